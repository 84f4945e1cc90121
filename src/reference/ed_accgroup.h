#pragma once
// The editor of an account group (ACCGROUP): its name, the open accounts to choose from and the
// group's accounts in their order. A double click on an account adds it unless the group holds
// it, holds an account of another currency or is full; Delete removes the selected member.
#include "reference/acc_group.h"
#include "reference/ed_kls.h"

class QListWidget;

namespace kelt {

class ed_accgroup : public ed_kls {
  Q_OBJECT
 public:
  ed_accgroup(form_class& host, QWidget* parent);
  // Fills the two lists: every open account, and on EDIT the members acclist names.
  void refresh_edit(const std::string& what_do) override;
  // The name is not empty.
  bool check_save() override;
  // Writes the members, in their order, into acclist.
  void addreplace() override;

  // The double click on the account at row i of the left list; false when refused.
  bool add_account(int i);
  const acc_group& group() const { return group_; }

  QListWidget* accounts;
  QListWidget* members;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void show_members();

  std::vector<group_account> open_;
  acc_group group_;
};

}  // namespace kelt
