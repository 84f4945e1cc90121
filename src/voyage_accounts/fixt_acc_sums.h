#pragma once
// The account of a single-voyage fixture without a widget: which postings belong to it, the
// amount each shows in the fixture's freight currency, the rows and footer sums of a view over
// the voyage's year and the fixture book's year, the top totals and the management commission
// estimate. A currency without a rate counts 0 and is reported, never shown as a huge amount.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace kelt {

struct run;

// The fixture as CHART holds it.
struct fixt_info {
  std::string kod_chart, fixtn, vessel, own, frtcur, frtacct, year_voy;
  xb::date cpdate;
  bool isfixroe = false;
  static fixt_info of(const xb::record& chart);
};

// A currency that had no rate (0) when a posting was converted: its postings counted 0.
struct missing_rate {
  std::string currency;
  xb::date date;
  // "No Rate Of Exchange Of <cur> On <date>" and what became of the postings.
  std::string message() const;
};

// One row of the account list, keeping the year whose postings it was read from.
struct fixt_row {
  std::string year, p_kod;
  std::array<std::string, 9> columns;
};

// One freight receipt of the freight view.
struct fixt_receipt_row {
  std::string year, p_kod;
  std::array<std::string, 10> columns;
};

struct fixt_top {
  double freight = 0, oth_income = 0, expenses = 0, credit = 0, debt = 0;
};

class fixt_acc_sums {
 public:
  // typ_list: the kind of fixtures the book lists ("S", "A", "T").
  fixt_acc_sums(run& r, fixt_info f, std::string typ_list);

  const fixt_info& fixture() const { return f_; }
  // The fixture read again (its voyage year may have come meanwhile); its fixed rate is kept.
  void set_fixture(fixt_info f) { f_ = std::move(f); }
  // The display currency, the fixture's freight currency.
  const std::string& cur() const { return f_.frtcur; }
  const std::string& typ_list() const { return typ_list_; }

  // The years of the two passes in their order, the voyage's first; a blank voyage year and a
  // voyage year equal to the book's give one pass.
  struct pass {
    std::string year;
    bool voyage_year;
  };
  std::vector<pass> passes() const;

  // Whether the current posting of t belongs to the fixture's account in one of the sections.
  bool check_exp(const xb::table& t, std::string_view sections) const;
  // The value of one unit of cur in the base currency for the current posting: the fixture's
  // fixed rate (asked once, a 0 asked again) or the rate of the posting's date. 0: no rate.
  double getroe(const xb::table& t);
  // An amount of the current posting in cur by the display rule: amount_dm in the base
  // currency, amount_acc in the posting's account currency, else amount_dm over the rate.
  // A missing rate gives 0, counts the posting as left out and notes the first such rate.
  double display(const xb::table& t, double dm, double acc);
  double display(const xb::table& t) { return display(t, t.num("amount_dm"), t.num("amount_acc")); }
  // Forgets the notes of missing rates (at the start of every refresh).
  void clear_missing();
  const std::optional<missing_rate>& missing() const { return missing_; }
  int left_out() const { return left_out_; }

  // The name of an item of MTYP ("" when there is none).
  std::string item_name(std::string_view typ);
  // The list's item text: notes of a fixture payment (at most `notes_width` characters, line
  // breaks as blanks), a bunker item's tonnes, a commission's percent, else the item's name.
  // Numbers are w.d when `fixed`, else without leading blanks.
  std::string item_text(const xb::table& t, size_t notes_width, bool fixed);

  // A view of every letter but F: the rows of both passes (the voyage's year first) and the
  // footer sums over both; with modi_top also the top totals and the estimate.
  void refresh_exp(std::string_view view, bool modi_top);
  // The freight view: the receipts of the voyage's year.
  void refresh_frt(bool modi_top);

  std::vector<fixt_row> rows;
  std::vector<fixt_receipt_row> receipts;
  double income = 0, gross = 0, commis = 0;  // the footer sums
  // The footer's three amounts for the view shown (a view with one shows it first).
  std::array<double, 3> footer() const;
  // The balance of the summary: income less commissions and gross.
  double balance() const { return income - commis - gross; }
  fixt_top top;
  double estimate = 0;  // the commission estimate, base currency

 private:
  void refresh_top(xb::table& t, bool voyage_year);
  double cargo_estimate();
  void add_rows(xb::table& t, const std::string& year, std::string_view sections);
  void freight_rows(xb::table& t, const std::string& alias, const std::string& year);

  run& r_;
  fixt_info f_;
  std::string typ_list_;
  std::string view_;
  std::optional<double> fixed_roe_;
  std::optional<missing_rate> missing_;
  int left_out_ = 0;
  std::map<std::string, std::string> item_names_;
  bool items_read_ = false;
};

// A memo on one line: its line breaks as blanks, a CR LF pair as one.
std::string memo_line(std::string_view memo);

// Whether two item codes are the same item; a blank code is no item and matches nothing.
bool same_item(std::string_view typ, std::string_view code);

}  // namespace kelt
