#pragma once
// The sheltering and time-off window of the current voyage: the periods of one kind at a time
// with their total in days, pages to edit and add them, Del to delete one. The voyage list
// reloads it (init_expens) when it opens it and whenever its current voyage changes.
#include <QDialog>
#include <QString>
#include <string>

#include "voyages/br_down.h"
#include "voyages/result_link.h"

class QTabBar;

namespace kelt {

class keltrav;
class key_list;
class txtview;

class shelt : public QDialog {
  Q_OBJECT
 public:
  explicit shelt(keltrav& app, QWidget* parent = nullptr);

  // Reloads for the voyage list's current voyage: caption, the time-off page by the voyage's
  // kind, the parent time charter, then the list.
  Q_INVOKABLE void init_expens();
  // Fills the list of the current voyage's periods of kind mr_kod and the total.
  Q_INVOKABLE void refresh_exp();
  // "SHELT" or "TIMOFF": shows that kind.
  Q_INVOKABLE void swi_typlist(const QString& kind);
  // The voyage's duration after a change of its periods, stored by the window's own voyage
  // result with its parent time charter; the voyage list then shows it.
  Q_INVOKABLE void refresh_dur();

  Q_INVOKABLE QString mr_kod() const { return QString::fromStdString(mr_kod_); }
  Q_INVOKABLE QString type_list() const { return QString::fromStdString(type_list_); }
  Q_INVOKABLE QString mf_ytch() const { return mf_ytch_; }
  Q_INVOKABLE QString mf_fntch() const { return mf_fntch_; }

  // The page frame: "SHELTERING", "EDIT", "ADD", "TIMEOFF".
  enum page { page_shelter = 0, page_edit = 1, page_add = 2, page_timeoff = 3 };
  QTabBar* pageframe1;
  key_list* list_shelt1;
  txtview* total;

  // The pages' actions and the Del key.
  void add_period();
  void edit_period();
  void delete_period();

 signals:
  void duration_refreshed();

 private:
  void page_activated(int index);
  void show_kind_page();
  void enable_page(int index, bool on);

  keltrav& app_;
  std::string mr_kod_ = "S";
  std::string type_list_ = "SHELT";
  QString mf_ytch_, mf_fntch_;
  voyage_result_link result_link_{app_, mf_ytch_, mf_fntch_};

 public:
  // The voyage result that refresh_dur runs.
  br_down br_down1;

 private:
  bool switching_page_ = false;
};

}  // namespace kelt
