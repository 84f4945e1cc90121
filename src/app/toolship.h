#pragma once
// The main toolbar "Keltravenor  MainMenu": five window buttons, the Info Run box and six tool
// buttons, each showing a picture (its second picture while disabled) and a tooltip. A control
// whose window does not exist is disabled; the whole bar is disabled while a modal window is
// open (keltrav::prev_close).
//
// What it needs of the windows it opens: "granalys" (the chart window; made straight into the
// slots GrAnalys1 to GrAnalys3 with the slot's number as its parameter), "velk" (the position
// ticker: a QToolBar docked at the bottom, with the command refresh_exp, main_kv.h), and the
// classifier browser "view_kls" (parameter from browser_param, main_kv.h).
#include <QToolBar>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;

namespace kelt {

class keltrav;

// The toolbar of a run; its controls keep their state while it is hidden.
class toolship : public QToolBar {
  Q_OBJECT
 public:
  explicit toolship(keltrav& app, QWidget* parent = nullptr);
  toolship(const toolship&) = delete;
  toolship& operator=(const toolship&) = delete;

  // The twelve controls, left to right.
  const std::vector<QAction*>& controls() const { return controls_; }
  // A control by its tooltip ("OperatingFiles" ...); nullptr when none.
  QAction* control(std::string_view tooltip) const;
  QAction* info_run() const { return info_run_; }

  // Enables the controls whose windows exist (the Exit button always).
  void refresh();

  // Graph Analysis: a chart window in the first free slot of three, or the first brought to
  // the front when all three are open.
  void graph_analysis();
  // Info Run ticked: a ticker made, filled, docked at the bottom and shown; cleared: released.
  void info_run_toggled(bool on);
  // Exit: "Do You Want To Quit ?" and, on Yes, the orderly exit.
  void exit_question();

 private:
  struct control_def {
    const char* tooltip;
    const char* picture;
    const char* disabled_picture;
    std::string window;  // what must exist for the control to be enabled; "" always
    std::function<void()> command;
  };
  void add_control(const control_def& d);
  void browser(const char* id, int top, int left);

  keltrav& app_;
  std::vector<QAction*> controls_;
  std::vector<std::string> needs_;  // parallel to controls_
  QAction* info_run_ = nullptr;
};

// The start-up hook: the toolbar named "toolship" (any case), nullptr for any other name.
QToolBar* make_toolship(keltrav& app, const std::string& name);

}  // namespace kelt
