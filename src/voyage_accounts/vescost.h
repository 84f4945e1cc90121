#pragma once
// The estimated running cost window: the periods of a vessel with their cost items, the cost
// per day of each, and the editor of one period (its dates, running days and items). Modal and
// on top; it sits in its slot while it runs, so the voyage list can reload it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/edit_form.h"
#include "voyage_accounts/vescost_store.h"

class QPushButton;
class QTabBar;
class QTreeWidget;

namespace kelt {

class double_label;
class ref_call;
class txt;
class vescost;

// The editor panel of one period: its fields on m.vescost, the item types offered, the
// selected item's text and amount.
class ed_vescost : public QWidget {
  Q_OBJECT
 public:
  ed_vescost(vescost& host, QWidget* parent);

  // Double click on an offered type: it is appended to the items with an empty amount.
  void add_pay();

  txt* dfrom;
  txt* dto;
  txt* runds;
  txt* cost;            // read-only
  QTreeWidget* source;  // "Source Expenses List": the item types offered
  txt* item_name;       // read-only
  txt* item_cost;

 private:
  vescost& host_;
  std::vector<offered_type> types_;
};

class vescost : public edit_form {
  Q_OBJECT
  Q_PROPERTY(QString mves READ mves_text WRITE set_mves_text)
 public:
  vescost(keltrav& app, QWidget* parent);
  vescost(const vescost&) = delete;
  vescost& operator=(const vescost&) = delete;
  ~vescost() override;

  // Opens VESCOST, makes m.vescost, guards the main window and takes the vessel (param, ""
  // for none); false when the table could not be opened.
  bool init(std::string_view param);
  // Runs the window to its end, in its slot; false when init refused.
  static bool run_modal(keltrav& app, std::string_view param);

  // The items, the total and the view fields from the period VESCOST stands on.
  Q_INVOKABLE void init_pic();
  // The periods of the vessel shown.
  Q_INVOKABLE void ini_ves();
  // "LIST", "EDIT" or "ADD" (what activating a page does); nothing when the mode stays.
  Q_INVOKABLE void swi_typlist(const QString& what_do);
  // Deletes the period VESCOST stands on with its items, after the question.
  Q_INVOKABLE void del_pay(const QString& alias);

  void addreplace() override;
  void ret_back(bool saved) override;

  const std::string& mves() const { return mves_; }
  QString mves_text() const;
  void set_mves_text(const QString& v);

  // One entry of the items list: its text and its amount (none until typed).
  struct listed_item {
    std::string text;
    std::optional<double> amount;
  };
  const std::vector<listed_item>& items() const { return items_; }
  void append_item(const std::string& text);

  QTabBar* pages() const { return pages_; }
  ref_call* vessel_lookup() const { return vessel_; }
  QTreeWidget* periods() const { return periods_; }
  QTreeWidget* ListPays;
  txt* total() const { return total_; }
  txt* view_from() const { return view_from_; }
  txt* view_to() const { return view_to_; }
  txt* view_cost() const { return view_cost_; }
  ed_vescost* panel() const { return ed_vescost1; }
  QPushButton* close_button() const { return close_; }

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  xb::table* periods_table() const;
  void refresh_periods();
  void period_selected();
  void show_items();
  void select_item(int row);
  void load_item();
  // A changed amount left: the item takes it, then the total and the cost per day.
  void leave_amount();
  void recalc_total();
  void recalc_cost();
  void remove_item();
  void set_pages();

  std::string mves_;
  std::vector<listed_item> items_;
  bool amount_typed_ = false;
  bool switching_ = false;
  QTabBar* pages_;
  QWidget* list_page_;
  ref_call* vessel_;
  QTreeWidget* periods_;
  txt* view_from_;
  txt* view_to_;
  txt* view_cost_;
  txt* total_;
  double_label* target_label_;
  ed_vescost* ed_vescost1;
  QPushButton* close_;
};

}  // namespace kelt
