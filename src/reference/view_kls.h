#pragma once
// The classifier browser: view_class set up from the classifier id table (kls_ids). Callers
// pick a row with view_kls::call(app, id, top, left, start name, doselect); the menu and the
// toolbar open it as "view_kls" with the parameter of browser_param ("<SHOW>" ids).
#include "reference/view_class.h"

namespace kelt {

class view_kls : public view_class {
  Q_OBJECT
 public:
  explicit view_kls(keltrav& app, QWidget* parent = nullptr);

  // Sets the window's properties from nkl (the id table of kls_ids).
  void case_nkl() override;

  // Runs the browser to its end and returns the pick: code and name at full width for a text
  // code, the number or date for others; on Cancel the start row when the start name was
  // found, else "". An id that is not text opens nothing and returns "".
  static xb::value call(keltrav& app, const xb::value& id, int top = 0, int left = 0,
                        const xb::value& start = xb::value(std::string()), bool doselect = false);
};

}  // namespace kelt
