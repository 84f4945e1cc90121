#pragma once
// The voyage expenses window: beside the route window, the expense postings of the current
// voyage section by section, for the port call selected there or for the whole voyage, with
// the totals of every section, the footer of the one shown, and the pages that edit and add a
// posting through the posting editor. In demurrage the listing re-links each port call's
// commissions to their claim, and its button books the commissions on the call's claim; a
// saved port cost goes into the port-expense databank.
#include <QDialog>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "voyage_accounts/demur_comm.h"
#include "voyage_accounts/expens_rows.h"
#include "voyage_accounts/list_exp.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelt {

class double_label;
class keltrav;
class list_exp_prt;
class list_exp_voy;
class txt;

class expens : public QDialog, public exp_list_host {
  Q_OBJECT
  // The section: its button (1 to 6, in the order of exp_sections) and its letter. The voyage
  // list's Demurrage command sets them from outside; the footer follows.
  Q_PROPERTY(int opr_kod READ opr_kod WRITE set_opr_kod)
  Q_PROPERTY(QString mr_kod READ mr_kod WRITE set_mr_kod)

 public:
  explicit expens(keltrav& app, QWidget* parent = nullptr);

  // Takes the route window's selected port call (or, at voyage level, the voyage): caption
  // and port call, then the listing with the top totals.
  Q_INVOKABLE void init_expens();
  // The visible list and the footer; with modi_top the top totals as well.
  Q_INVOKABLE void refresh_exp(bool modi_top) override;
  Q_INVOKABLE void refresh_top();
  // The footer's captions, which of its amounts show, and the colour of the gross.
  Q_INVOKABLE void refresh_bot();
  // "PORT" or "VOYAGE"; nothing when the window is there already.
  Q_INVOKABLE void swi_typlist(const QString& what_do);
  // The voyage accounts page: the whole voyage in the section set.
  Q_INVOKABLE void pagevoy_activate();
  // The commissions on the port call's claim, then the listing and the voyage result.
  Q_INVOKABLE void gen_commiss();
  // The net of the section shown into the port-expense databank (D and C at a port call).
  Q_INVOKABLE void to_databank();

  Q_INVOKABLE QString type_list() const { return type_list_; }
  // The latest claim of the last listing, the parent of a new demurrage posting.
  Q_INVOKABLE QString mpp_kod() const;
  Q_INVOKABLE QString mkod_act() const;

  int opr_kod() const;
  void set_opr_kod(int n);
  void set_mr_kod(const QString& letter);

  // exp_list_host
  QString window_name() const override { return QStringLiteral("FORMEXPENS"); }
  const std::vector<std::string>& akodes() const override { return akodes_; }
  QString mr_kod() const override;
  QTabBar* pageframe1() const override;

  // The pages' actions.
  void edit_row();
  void add_row();

  enum page { page_port = 0, page_edit = 1, page_add = 2, page_voyage = 3 };
  QTabWidget* pages;  // object name pageframe1
  std::array<QRadioButton*, 6> sections{};
  QButtonGroup* opr_kod_group;
  std::array<txt*, 6> top_totals{};
  list_exp_prt* list_exp_prt1;
  list_exp_voy* list_exp_voy1;
  exp_list* visible_list() const;
  // The footer: gross, middle and net amount with their captions, in the base currency.
  txt *txtgross, *txtmiddle, *txtnet;
  QLabel *labgross, *labmiddle, *labnet;
  double_label* labcur;
  QPushButton* ComGen;  // "Generate Commissions"

 private:
  void section_clicked(int id);
  void page_activated(int index);
  void back_to_level_page();
  void after_save();
  void select_row(int row);
  demur_call call_of() const;

  keltrav& app_;
  QString type_list_ = QStringLiteral("PORT");
  std::string mr_kod_ = "D";
  std::string mkod_act_;
  std::string mpp_kod_;
  std::vector<std::string> akodes_;
  exp_sums sums_;
  bool switching_ = false;
};

}  // namespace kelt
