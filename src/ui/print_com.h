#pragma once
// The Print and Preview commands of a window: they run a named report layout over the
// selected table (the one-row STAT_ONE when none is selected) to the preview window or to the
// user's report or invoice printer, with the main toolbar guarded meanwhile; every failure (a
// missing layout, a layout that does not fit the table, a printer that is not ready or fails)
// is told to the user naming the report or printer. print_com_pg adds reprinting a page range
// of the last full run.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"
#include "platform/xbase/value.h"

class QRadioButton;
class QSpinBox;
class QToolButton;

namespace xb {
class table;
}

namespace kelt {

class keltrav;
struct run;

// The directory of the report layouts: resources/reports in the program's directory, its
// parent or the one above (where the build and an installation put them); "" when none of
// them has it.
std::string reports_dir();

// The printer a per-user value names: "" (the system's default printer) for "DEFAULT" (any
// case), an empty value, or a printer that is not installed; otherwise the value.
std::string choose_printer(std::string_view setting, const std::vector<std::string>& installed);

// Where the commands send a finished run: the platform's preview window and printers. A test
// puts its own functions here (a PDF writer), so preview and print run the same steps.
struct print_output {
  // The names of the installed printers.
  std::function<std::vector<std::string>()> printers;
  // The state of a printer by name ("" the default one).
  std::function<report::printer_state(const std::string& printer)> state;
  // Shows the pages until the user closes the preview.
  std::function<void(const report::document& d, QWidget* parent)> preview;
  // Prints on a printer ("" the default one) after the platform's print dialog, showing
  // nothing else; false when the user cancelled the dialog. Throws report::report_error.
  std::function<bool(const report::document& d, const std::string& printer, QWidget* parent)> print;
};
print_output platform_output();

// The Print and Preview pair.
class print_com : public QWidget {
  Q_OBJECT
 public:
  // app may be nullptr (no application object: the toolbar guard and the always-on-top
  // windows are then left alone).
  print_com(run& r, keltrav* app, QWidget* parent = nullptr);
  print_com(const print_com&) = delete;
  print_com& operator=(const print_com&) = delete;
  ~print_com() override;

  std::string filrep;                    // the layout's name, without extension
  std::string targ_prn = "USR_PRN_rep";  // the per-user value naming the printer
  std::string dir_reports = reports_dir();
  print_output output = platform_output();
  // Values and functions of the host that its layout asks for (see report::run_options).
  std::function<std::optional<xb::value>(std::string_view name)> variable;
  std::function<std::optional<xb::value>(std::string_view name, const std::vector<xb::value>& args,
                                         int page)>
      function;
  // What the buttons call instead of do_rep: hosts select their print list and set filrep
  // there, then call do_rep themselves.
  std::function<void(const std::string& what)> replace_do_rep;

  // "VIEW" previews, "PRINT" prints (any case; anything else does nothing). True when the
  // pages were shown or printed.
  bool do_rep(std::string_view what);
  // The buttons' commands: Print, and Preview with the always-on-top windows lowered.
  void print_click();
  void preview_click();

  QToolButton* print_button() const { return print_; }
  QToolButton* preview_button() const { return preview_; }

 protected:
  run& state() const { return r_; }
  // Around a run: begin_run may add a FOR condition; end_run learns whether the layout ran
  // to its end (the pages then exist, whether or not they went out).
  virtual void begin_run(report::run_options& o);
  virtual void end_run(bool laid_out);
  // A function of the commands themselves that layouts call; nullopt when not one of them.
  virtual std::optional<xb::value> own_function(std::string_view name,
                                                const std::vector<xb::value>& args, int page);
  // The slots of the windows that lose always-on-top during a preview.
  virtual std::vector<std::string> on_top_slots() const;
  // The table being printed, while a run lasts.
  xb::table* running() const { return running_; }

 private:
  void dispatch(const std::string& what);
  bool send(const std::string& name, bool view, const std::string& printer);

  run& r_;
  keltrav* app_;
  QToolButton* print_;
  QToolButton* preview_;
  xb::table* running_ = nullptr;
};

// The pair with an All / Pages choice that reprints the pages of a range of the last full
// run; its layouts call add_num_pg() once per printed row, and its tables carry num_pg N(3).
class print_com_pg : public print_com {
  Q_OBJECT
 public:
  print_com_pg(run& r, keltrav* app, QWidget* parent = nullptr);

  int pgfrom = 0;  // the pages of the last full run
  int pgto = 0;
  bool print_fst = false;  // a full run is under way

  // During a full run, writes the page into num_pg of the row being printed and widens the
  // page range to it; always true (layouts call it where a true result is needed).
  bool add_num_pg(int page);
  // Starts (true) or ends (false) a full run.
  void new_report(bool isnew);

  QRadioButton* all_option() const { return all_; }
  QRadioButton* pages_option() const { return pages_; }
  QSpinBox* from_spinner() const { return from_; }
  QSpinBox* to_spinner() const { return to_; }

 protected:
  void begin_run(report::run_options& o) override;
  void end_run(bool laid_out) override;
  std::optional<xb::value> own_function(std::string_view name, const std::vector<xb::value>& args,
                                        int page) override;
  std::vector<std::string> on_top_slots() const override;

 private:
  bool pages_run() const;
  void choice_changed();

  QRadioButton* all_;
  QRadioButton* pages_;
  QSpinBox* from_;
  QSpinBox* to_;
  bool full_run_ = false;  // the run under way numbers the rows
};

}  // namespace kelt
