/*
 * Computes the rows, footer sums and top totals of one fixture's account from the EXPENS postings
 * of up to two years. refresh_exp() and refresh_frt() are the entry points: each clears the
 * previous results, opens the postings by year and walks the fixture's records in KOD_CHART order.
 * check_exp() decides which postings belong to the account, and display() converts their amounts
 * to the freight currency. A missing exchange rate does not stop a refresh: the amount counts 0
 * and the first such rate is kept for a message. footer() then reads the sums according to the
 * view last refreshed.
 */
#include "voyage_accounts/fixt_acc_sums.h"

#include "common/run.h"
#include "common/text_helpers.h"
#include "data/calk.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/roe.h"
#include "fixtures/gen_sources.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

bool same_code(std::string_view a, std::string_view b) {
  return xb::trim_right(a) == xb::trim_right(b);
}

double round2(double v) {
  return xb::round_half_away(v, 2);
}

std::string trimmed(std::string_view s) {
  return std::string(xb::trim_right(s));
}

}  // namespace

// Puts a memo on one line: a CR LF pair becomes one blank and a lone CR or LF one each, so
// "A\r\nB" gives "A B".
std::string memo_line(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    out += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
  }
  return out;
}

// A blank code matches nothing. Otherwise, with the code not set up, every posting with a blank
// typ would count as that item.
bool same_item(std::string_view typ, std::string_view code) {
  return !xb::is_blank(code) && same_code(typ, code);
}

fixt_info fixt_info::of(const xb::record& chart) {
  fixt_info f;
  f.kod_chart = gen::field(chart, "kod_chart");
  f.fixtn = gen::field(chart, "fixtn");
  f.vessel = gen::field(chart, "vessel");
  f.own = gen::field(chart, "own");
  f.frtcur = gen::field(chart, "frtcur");
  f.frtacct = gen::field(chart, "frtacct");
  // Trimmed because passes() compares it with the trimmed book year and uses it to open the
  // postings.
  f.year_voy = std::string(xb::trim(gen::field(chart, "year_voy")));
  f.cpdate = gen::day_of(chart, "cpdate");
  // A record without the field, or with one that is not logical, counts as having no fixed rate.
  f.isfixroe = chart.has("isfixroe") && chart["isfixroe"].kind() == xb::vkind::logic &&
               chart["isfixroe"].as_logic();
  return f;
}

std::string missing_rate::message() const {
  return "No Rate Of Exchange Of " + std::string(xb::trim(currency)) + " On " + date.text() +
         ": Its Postings Count 0 ...";
}

fixt_acc_sums::fixt_acc_sums(run& r, fixt_info f, std::string typ_list)
    : r_(r), f_(std::move(f)), typ_list_(std::move(typ_list)) {}

// The voyage's year comes first and the book's year follows only if it differs. Voyage year 2003
// in book 2004 gives two passes, equal years give one marked as the voyage's, and a blank voyage
// year leaves the book's year alone.
std::vector<fixt_acc_sums::pass> fixt_acc_sums::passes() const {
  std::vector<pass> p;
  const std::string book(xb::trim(r_.cur_year_fixt));
  if (!f_.year_voy.empty()) p.push_back({f_.year_voy, true});
  if (f_.year_voy != book) p.push_back({book, false});
  return p;
}

// The tests run from the strictest to the widest: the section must be one of the given letters,
// received commission is out, and a fixture payment is in whatever its account. The rest must be
// on the fixture's freight account or, if that is blank, on some account.
bool fixt_acc_sums::check_exp(const xb::table& t, std::string_view sections) const {
  const std::string section = trimmed(t.text("r_kod"));
  // The length test keeps a blank section out, since find() of an empty string would succeed at
  // position 0.
  if (section.size() != 1 || sections.find(section) == std::string_view::npos) return false;
  if (same_item(t.text("typ"), r_.kod_com_rec)) return false;
  if (same_code(t.text("kuda"), posting::sub_kind::fixture_payment)) return true;
  const std::string acct = t.text("acct");
  if (xb::is_blank(f_.frtacct)) return !xb::is_blank(acct);
  return same_code(acct, f_.frtacct);
}

// With a fixed rate, all postings use the rate of the charter party date, looked up once and kept
// in fixed_roe_. Without it, the rate is that of the posting's own date.
double fixt_acc_sums::getroe(const xb::table& t) {
  const get_roe lookup(r_);
  if (f_.isfixroe) {
    if (fixed_roe_) return *fixed_roe_;
    const double v = lookup(f_.frtcur, f_.cpdate,
                            roe_fixture{std::string(xb::trim(r_.cur_year_fixt)), f_.fixtn});
    // A fixture without its rate asks again at the next conversion.
    if (v != 0) fixed_roe_ = v;
    return v;
  }
  return lookup(f_.frtcur, t.dat("dat_exp"));
}

// Prefers an amount already in the freight currency, dm or acc, and divides by a rate only when
// neither is: 150.00 in base currency at a rate of 1.5 gives 100.00. The zero test prevents a
// division by zero.
double fixt_acc_sums::display(const xb::table& t, double dm, double acc) {
  const std::string& base = r_.spr.spr_cur;
  if (same_code(f_.frtcur, base)) return dm;
  if (same_code(f_.frtcur, t.text("cur_acc"))) return acc;
  const double roe = getroe(t);
  if (roe == 0) {
    ++left_out_;
    // Only the first missing rate is kept, with the date the lookup used, while left_out_ counts
    // each amount that became 0.
    if (!missing_) missing_ = missing_rate{f_.frtcur, f_.isfixroe ? f_.cpdate : t.dat("dat_exp")};
    return 0;
  }
  return dm / roe;
}

void fixt_acc_sums::clear_missing() {
  missing_.reset();
  left_out_ = 0;
}

std::string fixt_acc_sums::item_name(std::string_view typ) {
  if (!items_read_) {
    // Set before the table is opened, so a failed open is not tried again for each row; the names
    // are then empty.
    items_read_ = true;
    own_open items(r_, "MTYP");
    if (items.is_open()) {
      xb::table& t = items.table();
      t.set_order("");
      for (t.go_top(); !t.eof(); t.skip()) {
        // emplace() keeps the first name when a typ occurs twice.
        if (!t.deleted()) item_names_.emplace(trimmed(t.text("typ")), trimmed(t.text("acc_name")));
      }
    }
  }
  const auto it = item_names_.find(trimmed(typ));
  return it == item_names_.end() ? std::string() : it->second;
}

// Payments show their notes instead of an item name. For a bunker purchase the name is cut to 13
// characters: "HEAVY FUEL OIL" with 125.5 gives "HEAVY FUEL OI 125.500 MT".
std::string fixt_acc_sums::item_text(const xb::table& t, size_t notes_width, bool fixed) {
  const std::string section = trimmed(t.text("r_kod"));
  if (section == posting::section::payments_out || section == posting::section::payments_in) {
    return memo_line(t.memo("notes")).substr(0, notes_width);
  }
  const std::string kind = trimmed(t.text("typ_frei"));
  const std::string name = item_name(t.text("typ"));
  auto number = [&](double v, int w, int d) { return fixed ? wd(v, w, d) : wd_left(v, w, d); };
  if (kind == posting::kind::bunker_purchase) {
    return name.substr(0, 13) + " " + number(t.num("qty"), 7, 3) + " MT";
  }
  if (kind == posting::kind::commission) {
    return name.substr(0, 13) + " " + number(t.num("qty"), 5, 2) + "%";
  }
  return name;
}

// One walk over the fixture's postings collects a sum per section, from which the totals are put
// together afterwards. Each amount is rounded before it is added.
void fixt_acc_sums::refresh_top(xb::table& t, bool voyage_year) {
  std::map<std::string, double> by_section;
  double booked_man = 0;
  const std::string key = tag_key(t, {{"kod_chart", f_.kod_chart}});
  for (t.seek(xb::value(key)); !t.eof() && t.text("kod_chart") == key; t.skip()) {
    const std::string section = trimmed(t.text("r_kod"));
    // Of freight and demurrage only the receipts and claims count.
    const bool receipt_side =
        (section != posting::section::freight && section != posting::section::demurrage) ||
        same_code(t.text("own_exp"), posting::side::income);
    if (receipt_side && check_exp(t, "DBCLORFZS")) by_section[section] += round2(display(t));
    // Outside the check_exp() test on purpose of the sum: the item counts in any section and on
    // any account, in base currency.
    if (same_item(t.text("typ"), r_.kod_com_man)) booked_man += t.num("amount_dm");
  }
  auto sum = [&](std::string_view s) {
    const auto it = by_section.find(std::string(s));
    return it == by_section.end() ? 0.0 : it->second;
  };
  // These three totals belong to the voyage's year, so the pass over the book's year must not
  // overwrite them. Credit, debt and the estimate are set on each call, and the later pass
  // replaces the earlier one.
  if (voyage_year) {
    top.freight = sum("F");
    top.oth_income = sum("R");
    top.expenses = sum("D") + sum("B") + sum("C") + sum("L") + sum("O");
  }
  top.credit = sum("Z");
  top.debt = sum("S");
  // Booked postings take precedence; the estimate from the cargo or agency data serves when their
  // sum is 0.
  estimate = booked_man != 0 ? booked_man : cargo_estimate();
}

double fixt_acc_sums::cargo_estimate() {
  const std::string year(xb::trim(r_.cur_year_fixt));
  if (typ_list_ == "S") {
    own_open lines(r_, "CH_CARG", {.year = year});
    if (!lines.is_open()) return 0;
    xb::table& t = lines.table();
    t.set_order("KOD_CHART");
    const std::string key = tag_key(t, {{"kod_chart", f_.kod_chart}});
    double total = 0;
    for (t.seek(xb::value(key)); !t.eof() && t.text("kod_chart") == key; t.skip()) {
      // Rounded after the percentage and again after the factor: 100000 at 1.25 percent gives
      // 1250.00, and times 1.5 gives 1875.00.
      total += round2(round2(t.num("grfrt") * t.num("cmduno") / 100) * t.num("dunor"));
    }
    return total;
  }
  if (typ_list_ == "A") {
    own_open agency(r_, "CH_AG", {.year = year});
    if (!agency.is_open()) return 0;
    xb::table& t = agency.table();
    t.set_order("KOD_CHART");
    const std::string key = tag_key(t, {{"kod_chart", f_.kod_chart}});
    return t.seek(xb::value(key)) && t.text("kod_chart") == key ? t.num("dunodm") : 0;
  }
  return 0;
}

// Appends to rows and adds to the sums without clearing them, so refresh_exp() can call it for
// several sections and years in turn.
void fixt_acc_sums::add_rows(xb::table& t, const std::string& year, std::string_view sections) {
  const std::string key = tag_key(t, {{"kod_chart", f_.kod_chart}});
  for (t.seek(xb::value(key)); !t.eof() && t.text("kod_chart") == key; t.skip()) {
    if (!check_exp(t, sections)) continue;
    const std::string section = trimmed(t.text("r_kod"));
    const std::string side = trimmed(t.text("own_exp"));
    // Decides the column of the base-currency amount: income goes into the last one, everything
    // else into the one before it, and the other of the two stays empty.
    const bool is_income =
        side == posting::side::income || section == posting::section::payments_in;
    std::string indent = "     ";
    if (side == posting::side::income) {
      indent.clear();
    } else if (section == posting::section::freight || section == posting::section::demurrage) {
      indent = "  ";
    }
    fixt_row row;
    row.year = year;
    row.p_kod = t.text("p_kod");
    const std::string dm = wd(t.num("amount_dm"), 12, 2);
    row.columns = {indent + item_text(t, 30, true), t.dat("dat_exp").text(),
                   wd(t.num("amount"), 12, 2),      trimmed(t.text("cur")),
                   trimmed(t.text("acct")),         trimmed(t.text("cur_acc")),
                   wd(t.num("amount_acc"), 12, 2),  is_income ? std::string() : dm,
                   is_income ? dm : std::string()};
    rows.push_back(std::move(row));
    // Rounding each row keeps the sum one of whole cents: 10.004 twice gives 20.00, not 20.01. A
    // posting that is neither income, gross nor commission is listed but enters no sum.
    const double amount = round2(display(t));
    if (is_income) income += amount;
    if (side == posting::side::gross) gross += amount;
    if (side == posting::side::commission) commis += amount;
  }
}

void fixt_acc_sums::refresh_exp(std::string_view view, bool modi_top) {
  view_ = std::string(view);
  rows.clear();
  receipts.clear();
  income = gross = commis = 0;
  clear_missing();
  // With a blank voyage year no pass sets these three totals, so they are cleared here instead of
  // keeping their old values.
  if (modi_top && f_.year_voy.empty()) top.freight = top.oth_income = top.expenses = 0;
  // Each string is a set of section letters and causes one walk per year. The summary thus lists
  // freight first, then "RZ" together in key order, then expenses and debts, and repeats this for
  // the second year.
  std::vector<std::string_view> steps;
  if (view == "E") steps = {posting::section::expenses};
  if (view == "Z") steps = {"Z"};
  if (view == "S") steps = {"S"};
  if (view == "I") steps = {"R"};
  if (view == "R") steps = {"F", "RZ", posting::section::expenses, "S"};
  for (const pass& p : passes()) {
    own_open postings(r_, "EXPENS", {.year = p.year});
    if (!postings.is_open()) continue;
    xb::table& t = postings.table();
    t.set_order("KOD_CHART");
    if (modi_top) refresh_top(t, p.voyage_year);
    for (std::string_view s : steps) add_rows(t, p.year, s);
  }
}

// Goes through the cargo lines of the book's year and, for each line of this fixture, through its
// freight postings in t, which must be in KOD_CHART order. A freight posting names its cargo line
// in kod_act.
void fixt_acc_sums::freight_rows(xb::table& t, const std::string& alias, const std::string& year) {
  own_open lines(r_, "CH_CARG", {.year = xb::trim(r_.cur_year_fixt)});
  if (!lines.is_open()) return;
  xb::table& l = lines.table();
  l.set_order("");
  const std::string fixture = tag_key(t, {{"kod_chart", f_.kod_chart}});
  for (l.go_top(); !l.eof(); l.skip()) {
    if (l.deleted() || !same_code(l.text("kod_chart"), f_.kod_chart)) continue;
    const std::string kod_line = l.text("kod_line");
    const std::string line = tag_key(t, {{"kod_act", kod_line}});
    // The seek joins fixture, section and line into one key, and the loop ends as soon as one of
    // the three changes.
    for (t.seek(xb::value(fixture + "F" + line));
         !t.eof() && t.text("kod_chart") == fixture && t.text("r_kod") == "F" &&
         t.text("kod_act") == line;
         t.skip()) {
      if (!check_exp(t, "F") || !same_code(t.text("own_exp"), posting::side::income)) continue;
      calk_frt net(r_);
      net.calk(f_.kod_chart, kod_line, alias);
      fixt_receipt_row row;
      row.year = year;
      row.p_kod = t.text("p_kod");
      row.columns = {
          t.dat("dat_exp").text(),
          wd(t.num("qty"), 3, 0) + "%",
          wd(net.mcommch, 8, 2),
          wd(net.mbankch, 7, 2),
          wd(t.num("amount") - net.mbankch - net.mcommch, 12, 2) + " " + trimmed(t.text("cur")),
          trimmed(t.text("acct")),
          wd(net.mcomm_acc, 10, 2),
          wd(net.mcommoth_acc, 8, 2),
          wd(net.rec_net_acc, 12, 2),
          wd(net.rec_net_dm, 12, 2)};
      receipts.push_back(std::move(row));
      income += display(t, net.frt_dm, net.frt_acc);
      // The deductions are the freight less what remains net, so the footer's income - commis
      // comes back to the net amount: 10000 - 400 = 9600. Both currencies are passed so that
      // display() can choose.
      commis += display(t, net.frt_dm - net.rec_net_dm, net.frt_acc - net.rec_net_acc);
    }
  }
}

void fixt_acc_sums::refresh_frt(bool modi_top) {
  view_ = "F";
  rows.clear();
  receipts.clear();
  income = gross = commis = 0;
  clear_missing();
  // Without a voyage year there are no receipts to list. The book's year is then read for the top
  // totals alone, with false so that freight, other income and expenses stay 0.
  if (f_.year_voy.empty()) {
    if (!modi_top) return;
    top.freight = top.oth_income = top.expenses = 0;
    own_open postings(r_, "EXPENS", {.year = xb::trim(r_.cur_year_fixt)});
    if (!postings.is_open()) return;
    postings.table().set_order("KOD_CHART");
    refresh_top(postings.table(), false);
    return;
  }
  own_open postings(r_, "EXPENS", {.year = f_.year_voy});
  if (!postings.is_open()) return;
  xb::table& t = postings.table();
  t.set_order("KOD_CHART");
  if (modi_top) refresh_top(t, true);
  freight_rows(t, postings.alias(), f_.year_voy);
}

// Depends on view_ as set by the last refresh. The first three cases cover the single-sum views
// and the summary; freight and other income fall through to the last line, where 5000 less 125
// commission gives 4875.
std::array<double, 3> fixt_acc_sums::footer() const {
  if (view_ == "E" || view_ == "S") return {gross, 0, 0};
  if (view_ == "Z") return {income, 0, 0};
  if (view_ == "R") return {income, commis + gross, balance()};
  return {income, commis, income - commis};
}

}  // namespace kelt
