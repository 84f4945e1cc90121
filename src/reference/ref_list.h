#pragma once
// The references list: every classifier by name, each opened in its browser for upkeep, and
// the password level that guards editing and adding in each, set behind the ADMIN password.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QEvent;
class QObject;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace kelt {

class keltrav;

// Made anew at each opening, which adds the missing REFLIST rows and reads the levels; a
// level changed by another user shows at the next opening. Not modal: the browsers it opens
// are.
class ref_list : public QDialog {
  Q_OBJECT
 public:
  explicit ref_list(keltrav& app, QWidget* parent = nullptr);
  ref_list(const ref_list&) = delete;
  ref_list& operator=(const ref_list&) = delete;

  QTreeWidget* list() const { return list_; }
  QPushButton* view_button() const { return view_; }
  QPushButton* close_button() const { return close_; }
  QPushButton* password_toggle() const { return password_; }
  // The level buttons "F", "A", "No" and "E", their ids the levels 1 to 4.
  QButtonGroup* level_buttons() const { return levels_; }
  QWidget* level_panel() const { return level_panel_; }
  // The level each entry shows, in the order of the list.
  const std::vector<int>& levels() const { return entry_levels_; }

  // Opens the browser of an id ("<SHOW>" added) for upkeep and ignores what it returns. By
  // default the window manager's "view_kls", skipped while no browser is registered; a test
  // may replace it.
  std::function<void(const std::string& id)> open_browser;

  // VIEW (also Enter or a double click on an entry): the browser of the selected entry.
  void view();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int selected() const;  // -1: none
  void password_toggled(bool on);
  void show_levels(bool on);
  void entry_selected();
  void level_pressed(int level);
  void show_letter(int entry);

  keltrav& app_;
  QTreeWidget* list_;
  QPushButton* view_;
  QPushButton* close_;
  QPushButton* password_;
  QWidget* level_panel_;
  QButtonGroup* levels_;
  std::vector<int> entry_levels_;
};

}  // namespace kelt
