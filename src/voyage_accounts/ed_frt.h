#pragma once
// The freight receipt editor: one receipt of a cargo line of the current voyage's fixture,
// with the line's commission percentages (and, editing the line itself, its cargo, quantity
// and rate). Save writes the cargo line back to the fixture's year and then the receipt with
// its four deductions into the voyage's year. It edits a copy of the cargo line of its own,
// so a cargo lines editor open meanwhile keeps what it holds.
#include <QString>
#include <string>
#include <vector>

#include "data/roe.h"
#include "ui/edit_form.h"
#include "voyage_accounts/frt_chain.h"
#include "voyage_accounts/frt_store.h"

class QLabel;

namespace kelt {

class ref_call;
class txt;

// In a namespace of its own: the reference data has an editor of that name for its base
// freight rates.
namespace voyage_accounts {

class ed_frt : public edit_form {
  Q_OBJECT
 public:
  ed_frt(keltrav& app, QWidget* parent);
  ed_frt(const ed_frt&) = delete;
  ed_frt& operator=(const ed_frt&) = delete;
  ~ed_frt() override;

  // Opens on the cargo line (and the receipt, "" for a new one) in mode "PAY" or "CARGO";
  // false, after telling the user, when there is no current voyage or no such line.
  bool init(const std::string& kod_line, const std::string& receipt, const std::string& mode);
  // Opens the editor modally: the cargo line's key after a save, "" after Cancel.
  static std::string call(keltrav& app, const std::string& what_do, const std::string& kod_line,
                          const std::string& receipt, const std::string& mode);

  const frt_chain& figures() const { return chain_; }
  const std::string& receipt_key() const { return receipt_; }

  bool may_save() override;
  void addreplace() override;
  void ret_back(bool saved) override;

  // The cargo line's fields.
  ref_call *ref_callcargo = nullptr, *ref_callunit = nullptr, *ref_callfrtcur = nullptr,
           *ref_callfrtun = nullptr;
  txt *txtqty, *txtrat, *txtgrfrt;
  txt *txtcmchr, *txtcmduno, *txtcmoth;
  // The receipt's fields, by the letters of the figures.
  txt *txtdate, *txtpct, *txtfrt, *txtcomchr, *txtnet, *txtroe, *txtacc, *txtbank, *txtrcvd,
      *txtroeacc, *txtman, *txtmandm, *txtdatman, *txtoth, *txtothdm, *txtdatoth, *txtnr, *txtnrb;
  // The lookups of the cash accounts: the receipt's, the management and the other commission's
  // (on the window's properties macct, macctduno, macctoth).
  ref_call *ref_callacct = nullptr, *ref_callacctman = nullptr, *ref_callacctoth = nullptr;
  QLabel* labacccur;  // the account's currency
  QLabel* labkcur;    // the currency of k

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void show_figures();
  void leave(txt* f);
  void account_picked(ref_call* lookup);
  void gross_again();
  double number(txt* f) const;
  void take_percentages();
  std::string lookup_currency(const std::string& acct);

  frt_chain chain_;
  frt_link link_;
  std::string receipt_;
  std::string mode_;
  get_roe get_roe1;
};

}  // namespace voyage_accounts
}  // namespace kelt
