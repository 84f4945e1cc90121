#pragma once
// The route window of the current voyage: its port calls with the pages to edit and add them,
// its bunker stock and commencement. The voyage list loads it (init_route) when it opens it
// and whenever its current voyage changes; the expenses window follows its selected call.
#include <QDialog>
#include <QString>
#include <string>

#include "voyages/br_down.h"
#include "voyages/result_link.h"

class QCloseEvent;
class QTabBar;

namespace kelt {

class keltrav;
class list_route;

class route : public QDialog {
  Q_OBJECT
 public:
  explicit route(keltrav& app, QWidget* parent = nullptr);

  // The current voyage: caption "m/v <vessel> Owner <owner name>", the parent time charter,
  // the panel's fields and the list.
  Q_INVOKABLE void init_route();
  Q_INVOKABLE void refresh_route();
  // The voyage's duration and end after a change of its calls, stored by the window's own
  // voyage result with its parent time charter; the voyage list then shows them.
  Q_INVOKABLE void refresh_dur();
  // The voyage result, through the voyage list.
  Q_INVOKABLE void refresh_inc();
  // What the expenses window does after a bunker posting changed: set the average-price flag
  // and recompute.
  Q_INVOKABLE void set_docalcb(bool on);
  Q_INVOKABLE void calc_b();
  // Shows the voyage's fields again after another window changed them (the bunker lots, the
  // stocks carried to later voyages).
  Q_INVOKABLE void refresh_fields();

  Q_INVOKABLE QString mf_ytch() const { return mf_ytch_; }
  Q_INVOKABLE QString mf_fntch() const { return mf_fntch_; }
  Q_INVOKABLE QString type_list() const { return QStringLiteral("ROUTE"); }
  // The list's keys by item id, the selected row's item id (0 none), its columns 1 to 4 and
  // its displayed value (the port name).
  Q_INVOKABLE QString akodes(int id) const;
  Q_INVOKABLE int listindex() const;
  Q_INVOKABLE QString list_column(int column) const;
  Q_INVOKABLE QString list_value() const;

  // The pages "SHEDULE", "EDIT", "ADD".
  enum page { page_schedule = 0, page_edit = 1, page_add = 2 };
  QTabBar* pageframe1;
  list_route* list_route1;

  void add_call();
  void edit_call();
  // A double click on a call: an open expenses window shows that call's port expenses.
  void follow_call();

 signals:
  void duration_refreshed();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void page_activated(int index);

  keltrav& app_;
  QString mf_ytch_, mf_fntch_;
  voyage_result_link result_link_{app_, mf_ytch_, mf_fntch_};

 public:
  // The voyage result that refresh_dur runs.
  br_down br_down1;

 private:
  bool switching_page_ = false;
};

}  // namespace kelt
