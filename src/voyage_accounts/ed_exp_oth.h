#pragma once
// The posting editor's money panel: the amount in its currency, the account with its currency,
// the rate to the account's currency and the account amount, the rate to the base currency and
// the base amount, the counterparty and the remarks.
#include <QWidget>

#include "voyage_accounts/exp_money.h"

class QLabel;

namespace kelt {

class ed_exp;
class edt;
class exp_lookup;
class txt;
class txtview;

class ed_exp_oth : public QWidget {
  Q_OBJECT
 public:
  ed_exp_oth(ed_exp& host, QWidget* parent);

  // Shows the currency, the counterparty and the account, enables the account unless the
  // posting is an owners' expense, and runs the account check.
  void refresh_edit(exp_cause why);
  // Enables the rate and the account amount as the account allows.
  void enable_fields(const exp_money& money);

  txt* txtam;
  exp_lookup* ref_callcdem;
  exp_lookup* ref_callacct;
  txtview* txtcur_acc;
  txt* txtroe;
  txt* txtamount_acc;
  txt* txtroe_acc;
  txt* txtamount_dm;
  QLabel* base_header;
  exp_lookup* ref_callfirm;
  edt* remarks;  // "Remarks", on exp_notes

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  ed_exp& host_;
};

}  // namespace kelt
