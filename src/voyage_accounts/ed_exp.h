#pragma once
// The posting editor: the one modal window in which a user adds or edits a single posting by
// hand. The caller's caption and section choose the mode, which decides the fields a new
// posting starts with, the years it is read from and saved in, and whether the item may be
// chosen. Below the item and date it shows a detail panel chosen by the item's kind and the
// money panel.
//
// What it reads of the windows in their slots (each a Q_INVOKABLE of that window, called only
// while the window is open): the voyage list's find_voy, isfixroe, mf_ytch and mf_fntch with
// its open VOYAGE row; the voyage expenses window's mpp_kod (the last claim listed); the
// separate payments window's myear, mvessel and mkod_sown; Pays In & Out's mown, pays_nam and
// macct; fixture accounting's list_carg_row (the columns of the selected cargo line, the first
// when none is; empty without lines) with the fixture book's open CHART row; and, for a
// received commission, the calling window's myear (the year of its received-commission panel).
#include <optional>
#include <string>

#include "data/roe.h"
#include "ui/edit_form.h"
#include "voyage_accounts/exp_money.h"

class QVBoxLayout;

namespace kelt {

class ed_exp_oth;
class ed_exp_panel;
class exp_lookup;
class txt;

class ed_exp : public edit_form {
  Q_OBJECT
 public:
  // host: the caller's slot ("oFormExpens", "oFormFixt_acc", "oFormHire", "oFormPayVes",
  // "oFormPaysOut"); what_do "ADD" or "EDIT"; section: r_kod; caption: the mode caption; key:
  // the posting to edit ("" to add; a new received commission: the vessel); link: the port
  // call, the fixture, or the year of a Pays In & Out posting to edit.
  ed_exp(keltrav& app, const exp_call& call, QWidget* parent = nullptr);
  ~ed_exp() override;

  // Runs the editor to its end: the key of the saved posting, "" when the user cancelled or
  // the editor could not open.
  static std::string call(keltrav& app, const std::string& host, const std::string& what_do,
                          const std::string& section, const std::string& caption,
                          const std::string& key, const std::string& link);

  bool ready() const { return ready_; }
  exp_mode mode() const { return mode_; }

  // The panels: the detail panel chosen again (section V, else the item's kind) and the money
  // panel below it; the window grows or shrinks by the detail panel's height.
  void add_edit_class();
  // After the item lookup stored a code: the item's current codes, the panels, the account.
  void item_check();
  // The account check and what follows a new amount, currency or account.
  void account_check(exp_cause why);
  void amount_changed();
  void currency_changed(const std::string& before);
  void account_changed(const std::string& before);
  // Entering and leaving the rates and the typed amounts of the money panel.
  void roe_entered();
  void roe_acc_entered();
  enum class left_field { roe, roe_acc, amount_acc, amount_dm };
  void field_left(left_field f);
  // Leaving a changed date; false when it is refused (a Pays In & Out date in a year without
  // postings).
  bool date_check();

  exp_money money() const;
  void set_money(const exp_money& m);

  void check_save() override;
  void addreplace() override;

  exp_lookup* ref_calltyp;
  txt* txtdat_exp;
  ed_exp_panel* edit_exp_add = nullptr;
  ed_exp_oth* edit_exp = nullptr;

 private:
  bool open(const exp_call& call);
  exp_host read_hosts(const exp_call& call);
  std::optional<exp_cargo_line> credit_line();
  void place(const exp_call& call);
  void find_time_charter();
  std::optional<roe_fixture> base_rate_fixture() const;
  void show_money();

  exp_mode mode_ = exp_mode::voyage;
  exp_call call_;
  QVBoxLayout* panels_ = nullptr;
  bool ready_ = false;
  bool opened_table_ = false;
  std::optional<roe_fixture> voyage_fixture_;
};

}  // namespace kelt
