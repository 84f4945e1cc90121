/*
 * Builds the analysis text once, keeps it in text_ and runs the text report over it, first as a
 * preview and then, if the user says yes, as a print. It is reached by name through the window
 * registry, and since the whole report runs inside that call, no widget is handed back.
 */
#include "reference/analis_tree.h"

#include "app/keltrav.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "reference/analis_text.h"

namespace kelt {

namespace {

const bool registered = [] {
  register_window("analis_tree", {[](keltrav& app, const std::string& param) -> QWidget* {
                                    analis_tree report(app);
                                    report(xb::upper(xb::trim(param)) == "ERRORS");
                                    return nullptr;
                                  },
                                  true});
  return true;
}();

}  // namespace

analis_tree::analis_tree(keltrav& app) : app_(app) {}

void analis_tree::operator()(bool errors_only) {
  run& r = app_.state();
  text_ = analis_tree_text(r, errors_only);
  if (text_.empty()) return;  // a table could not be opened; its message was shown
  modal_guard guard;
  guard.take(&app_);
  print_com pc(r, &app_);
  pc.filrep = "PR_NOTE";
  pc.dir_reports = dir_reports;
  pc.output = output;
  // The report asks for its text by name, in either case; another name gets no value from here.
  pc.variable = [this](std::string_view name) -> std::optional<xb::value> {
    if (xb::upper(name) == "PR_NOTE") return xb::value(text_);
    return std::nullopt;
  };
  pc.do_rep("VIEW");
  if (msg::current().yes_no("Do You Want To Print Analysis Tree ?", r.prg_name)) pc.do_rep("PRINT");
}

}  // namespace kelt
