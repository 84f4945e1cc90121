#pragma once
// The editor of one port call of the current voyage: port, status, arrival and departure,
// with the days in port shown. Save is enabled at once and nothing typed is refused: a call
// leaving before it arrived is kept as typed.
#include <string>

#include "voyages/voyage_editor.h"

namespace kelt {

class ed_route : public voyage_editor {
  Q_OBJECT
 public:
  // mode "ADD" or "EDIT", key of the call for EDIT, the number of a new call.
  ed_route(keltrav& app, const std::string& mode, const std::string& key, int num_point);

  bool ready() const { return ready_; }
  // Runs the editor; the key of the saved call, or "" when cancelled or not shown.
  static std::string run(keltrav& app, const std::string& mode, const std::string& key,
                         int num_point);

  ref_call* ref_callport = nullptr;
  ref_call* ref_callstat = nullptr;

 private:
  bool ready_ = false;
};

}  // namespace kelt
