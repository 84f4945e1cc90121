#pragma once
// The analysis tree report: its text (analis_text) shown in the text report PR_NOTE, then
// offered for printing on a printer the user picks.
#include <string>

#include "ui/print_com.h"

namespace kelt {

class keltrav;

// One run of the report. Registered as "analis_tree"; the parameter "ERRORS" runs the error
// form. The main toolbar and close box stay disabled while the report is up.
class analis_tree {
 public:
  explicit analis_tree(keltrav& app);

  // Builds the text, previews it and asks "Do You Want To Print Analysis Tree ?"; Yes prints
  // it through the print dialog.
  void operator()(bool errors_only);

  // Where the preview and the print go; tests put their own here.
  print_output output = platform_output();
  std::string dir_reports = reports_dir();
  // The text of the last run.
  const std::string& text() const { return text_; }

 private:
  keltrav& app_;
  std::string text_;
};

}  // namespace kelt
