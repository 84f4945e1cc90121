#pragma once
// The passages of the current voyage, each with its daily reports: the passage list with its
// totals (days added row by row), and below it the reports of the selected passage with
// theirs (days of the summed hours). Each list has pages to edit and add a row, an "N" toggle
// to drag its rows into a new order, and Del to delete one; the print pair prints the bunker
// report. The voyage list reloads it (init_route) whenever its current voyage changes.
#include <QDialog>
#include <QString>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTabBar;

namespace kelt {

class keltrav;
class key_list;
class perehody;
class print_bas;
class print_com;
class txtview;

// One list of rows of MILE_VOY under its page strip "LIST", "EDIT", "ADD", with its reorder
// toggle and its totals.
class mile_panel : public QWidget {
  Q_OBJECT
 public:
  enum page { page_list = 0, page_edit = 1, page_add = 2 };
  mile_panel(keltrav& app, const QStringList& headers, const char* name, QWidget* parent);

  QTabBar* pageframe;
  key_list* list;
  QPushButton* N;
  txtview *days, *shelt_days, *miles, *speed, *cons;

  // Shows the list page without it counting as the user's choice.
  void show_list_page();

 signals:
  void edit_chosen();
  void add_chosen();

 private:
  bool switching_ = false;
};

// The passage panel: the rows of kind mtyp_line "P" with the blank parent mmm_kod.
class list_speed : public mile_panel {
  Q_OBJECT
 public:
  list_speed(keltrav& app, QWidget* parent);
  // Refills the passages of the current voyage and their totals, the reorder toggle off; with
  // not_clear the row selected before is selected again, else the first row.
  void refresh_sp(bool not_clear);

  std::string mtyp_line = "P";
  std::string mmm_kod = "    ";

 private:
  keltrav& app_;
};

class perehody : public QDialog {
  Q_OBJECT
 public:
  explicit perehody(keltrav& app, QWidget* parent = nullptr);
  ~perehody() override;

  // Reloads for the voyage list's current voyage: caption, bunker type names, header, the
  // passages with the first one selected, and its reports.
  Q_INVOKABLE void init_route();
  // Refills the reports of the selected passage (widening an old table first); with not_clear
  // the row selected before is selected again.
  Q_INVOKABLE void refresh_day(bool not_clear);
  // Refills the passages and lets the reports follow the selected one.
  Q_INVOKABLE void refresh_sp(bool not_clear);
  // Appends the rows of the bunker report to the print list.
  Q_INVOKABLE void calc_speed();

  Q_INVOKABLE QString bunktyp1() const { return bunktyp1_; }
  Q_INVOKABLE QString bunktyp2() const { return bunktyp2_; }
  // The key of the selected passage, "" when none.
  Q_INVOKABLE QString mmm_kod() const;

  list_speed* list_speed1;
  mile_panel* list_day1;
  print_com* print;
  txtview *v_fixtn, *num_voy, *commen_day;
  print_bas& print_list() const { return *print_list_; }

  // The pages' actions, the Del key and a finished drag of each list.
  void edit_passage();
  void add_passage();
  void delete_passage();
  void edit_report();
  void add_report();
  void delete_report();
  void renumber(key_list& list);

 private:
  // The selected passage becomes the reports' passage: its key, the page caption, the list.
  void follow_passage();
  void print_report(const std::string& what);

  keltrav& app_;
  std::unique_ptr<print_bas> print_list_;
  QString bunktyp1_ = QStringLiteral("FuelOil"), bunktyp2_ = QStringLiteral("Diesel");
  std::string mmm_kod_;
};

}  // namespace kelt
