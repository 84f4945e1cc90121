#pragma once
// The classifier browser's window: a page frame "LIST", "EDIT", "ADD", "DELETE" over the
// window's table, with the find box and the list on LIST, the classifier's editor on EDIT and
// ADD, and two buttons whose captions follow the page. Save writes m.<alias> back under a
// record lock; a new row gets its key (from the counter) before it is appended whole.
#include <QPointer>
#include <string>

#include "app/keltrav.h"
#include "reference/form_class.h"
#include "reference/kls_ids.h"
#include "reference/pexp_year.h"

class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace kelt {

class ed_kls;
class list_grid;

class view_class : public form_class, public year_host {
  Q_OBJECT
 public:
  explicit view_class(keltrav& app, QWidget* parent = nullptr);
  ~view_class() override;

  // The id's settings (case_nkl fills it); what the window's properties were set from.
  kls_desc desc;
  bool only_show = false;
  bool doselect = false;
  int passw = 3;

  // The opening: the id, the position wanted, the start name and doselect. False when the id
  // is not text (the window then does not open).
  bool init(const xb::value& id, int top, int left, const xb::value& start, bool doselect);

  // Whether the start name was found (findstart), and the level read for EDIT and ADD.
  bool findstart(const std::string& start);
  void find_pass();

  // The page shown: "LIST", "EDIT", "ADD", "DELETE".
  std::string page() const;
  // Chooses a page as a click on its tab does.
  void set_page(const std::string& name);
  // The two buttons (OK/SAVE/DELETE and CANCEL).
  QPushButton* cmd_first() const { return first_; }
  QPushButton* cmd_second() const { return second_; }
  list_grid* grid() const { return grid_; }
  ed_kls* ref_edit1() const { return ref_edit1_; }
  QTabBar* tabs() const { return tabs_; }

  // The editor's fields and lookups call it: Save follows the editor's check_save().
  void check_save() override;
  // Enter or a double click in the list presses OK when it is enabled.
  void init_pic() override;
  // The port-expense databank's year picker (nullptr for other ids) and its switch: another
  // year's databank when its file exists, else "No Data For <year>" and false.
  pexp_year* year_picker() const { return year_; }
  bool new_year(int year) override;
  // Points the window at the picker's year (table "PEXP<yyyy>", caption "PortExpenses <yyyy>");
  // false when that year is the one shown already.
  bool inst_year();

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void show_list();
  void begin_edit(bool adding);
  void show_delete();
  void on_first();
  void on_second();
  bool save();
  void delete_row();
  void back_to_list();
  void add_grid();
  void add_editor();
  bool key_taken(const xb::record& rec);

  QTabBar* tabs_;
  QStackedWidget* stack_;
  QWidget* list_page_;
  QWidget* edit_page_;
  QVBoxLayout* edit_layout_;
  QLabel* find_label_;
  list_grid* grid_ = nullptr;
  ed_kls* ref_edit1_ = nullptr;
  pexp_year* year_ = nullptr;
  QPushButton* first_;
  QPushButton* second_;
  bool adding_ = false;
  int shown_page_ = 0;
  modal_guard guard_;
};

}  // namespace kelt
