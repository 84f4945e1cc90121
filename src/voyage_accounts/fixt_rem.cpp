/*
 * Builds the owners' remittance text for a fixture and books two kinds of fixture debt, a
 * commission and a final refund. gen_rem fills the template's head, then lets rem_body collect
 * lines in a fixed order: freight, account postings, totals. The first two steps raise three
 * running sums which the last one prints, so totals must come last. Conversion goes through the
 * shared fixt_acc_sums, whose note of a missing rate is cleared before the body and read after it.
 * Both bookings find a posting of the book's year and the debt item, build a record with debt_of,
 * and append it only after every check has passed.
 */
#include "voyage_accounts/fixt_rem.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/run.h"
#include "common/text_helpers.h"
#include "data/calk.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/roe.h"
#include "fixtures/gen_sources.h"
#include "fixtures/inv_tmpl.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// Amounts are 12 wide, so an expense fills columns 44 to 55 and an income starts right after it at
// 56. Changing one width without the other breaks the two-column layout that totals relies on.
constexpr size_t expense_width = 44;  // the text before an expense amount
constexpr size_t income_width = 56;   // the text before an income amount
constexpr size_t chunk = 44;          // a posting's text is written in lines of this length
constexpr int max_chunks = 5;

// Fills with blanks but also cuts: a text longer than width loses its end, which keeps the amount
// after it in its column.
std::string pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}
std::string amount12(double v) {
  return wd(v, 12, 2);
}
std::string trimmed(std::string_view s) {
  return std::string(xb::trim(s));
}
// Trailing blanks don't count, so a padded field equals a short constant. Two blank codes are
// equal here, unlike in same_item.
bool same_code(std::string_view a, std::string_view b) {
  return xb::trim_right(a) == xb::trim_right(b);
}
std::string lower(std::string s) {
  // tolower is undefined for negative values, so each byte passes as unsigned char; otherwise
  // letters above 127 could break it.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The lines of the remittance below its head, and the sums they add up to.
class rem_body {
 public:
  rem_body(run& r, fixt_acc_sums& s, char separator) : r_(r), s_(s), sep_(separator) {}

  void freight_part(gen::sources& src);
  void account_part();
  void totals();
  std::vector<std::string> lines;

 private:
  void pass(const fixt_acc_sums::pass& p);
  std::string port_of_call(const std::string& year, std::string_view kod_act);
  std::string posting_text(xb::table& t, const std::string& year);
  void ordinary(xb::table& t, const std::string& year, bool income_step);
  std::string owners_note(xb::table& t);

  run& r_;
  fixt_acc_sums& s_;
  char sep_;
  // Run through the freight part and all passes without a reset, so one rem_body serves one
  // remittance.
  double income_ = 0, gross_ = 0, commis_ = 0;
};

// Walks the cargo lines in stored order and, for each, sums its freight receipts among the
// postings. A line without receipts still prints its cargo text and a freight of 0.
void rem_body::freight_part(gen::sources& src) {
  const fixt_info& f = s_.fixture();
  if (f.year_voy.empty()) return;
  // Two years are in play: receipts come from the voyage's year, cargo lines from the fixture
  // book's year.
  own_open postings(r_, "EXPENS", {.year = f.year_voy});
  own_open lines_table(r_, "CH_CARG", {.year = xb::trim(r_.cur_year_fixt)});
  if (!postings.is_open() || !lines_table.is_open()) return;
  xb::table& t = postings.table();
  t.set_order("KOD_CHART");
  xb::table& l = lines_table.table();
  l.set_order("");
  // The loops compare field texts with this key by ==, not same_code, so the key must have exactly
  // the form of the stored field.
  const std::string fixture = tag_key(t, {{"kod_chart", f.kod_chart}});
  for (l.go_top(); !l.eof(); l.skip()) {
    if (l.deleted() || !same_code(l.text("kod_chart"), f.kod_chart)) continue;
    const std::string kod_line = l.text("kod_line");
    const std::string line = tag_key(t, {{"kod_act", kod_line}});
    double freight = 0, man = 0, chr = 0, oth = 0, bank = 0, pct = 0;
    // The seek key joins fixture, section F and cargo line in the order of the KOD_CHART tag.
    // Receipts of one line therefore stand together, and the loop can stop at the first posting
    // that differs in any of the three.
    for (t.seek(xb::value(fixture + "F" + line));
         !t.eof() && t.text("kod_chart") == fixture && t.text("r_kod") == "F" &&
         t.text("kod_act") == line;
         t.skip()) {
      if (!s_.check_exp(t, "F") || !same_code(t.text("own_exp"), posting::side::income)) continue;
      calk_frt net(r_);
      net.calk(f.kod_chart, kod_line, postings.alias());
      // display picks the base, account or converted amount for the posting t stands on, so it has
      // to run before the skip.
      freight += s_.display(t, net.frt_dm, net.frt_acc);
      man += s_.display(t, net.mcomm_dm, net.mcomm_acc);
      chr += s_.display(t, net.mcommch_dm, net.mcommch_acc);
      oth += s_.display(t, net.mcommoth_dm, net.mcommoth_acc);
      bank += s_.display(t, net.mbankch_dm, net.mbankch_acc);
      // Receipts carry their share of the freight in qty: two of 90 and 5 print as "Freight  95
      // %".
      pct += t.num("qty");
    }
    const std::string cargo = trimmed(src.cargo(l.text("cargo"), true));
    const std::string unit = trimmed(l.text("frtun"));
    // With 5000 MT at 12.5 USD per MT the line reads "<cargo> 5000.000 MT ON 12.50 USD Per MT";
    // unit LM ends it with LUMPSUM instead.
    lines.push_back(cargo + " " + wd_left(l.num("cqtty"), 9, 3) + " " + trimmed(l.text("cunit")) +
                    " ON " + wd_left(l.num("frtrat"), 12, 2) + " " + trimmed(l.text("frtcur")) +
                    (unit == "LM" ? std::string(" LUMPSUM") : " Per " + unit));
    lines.push_back(pad("Freight " + wd(pct, 3, 0) + " %", income_width) + amount12(freight));
    // The percents are the cargo line's terms, while the amounts are sums over its receipts.
    // Amounts of 0 are left out below.
    const struct {
      double amount;
      std::string text;
    } deductions[] = {
        {chr, wd(l.num("cmchr"), 5, 2) + "% Commission To Charterer "},
        {man, wd(l.num("cmduno"), 5, 2) + "% Commission To " + trimmed(r_.spr.spr_comp)},
        {oth, wd(l.num("cmoth"), 5, 2) + "% Other Commission "},
        {bank, "Bank Charges "},
    };
    for (const auto& d : deductions) {
      if (d.amount != 0) lines.push_back(pad(d.text, expense_width) + amount12(d.amount));
    }
    income_ += freight;
    commis_ += chr + man + oth + bank;
  }
}

// Looks the call up in the year of the pass, the same year its posting was read from. An unknown
// call gives an empty text, and the caller then adds no port.
std::string rem_body::port_of_call(const std::string& year, std::string_view kod_act) {
  gen::sources src(r_, year);
  const auto call = src.row("ACT_VOY", "KOD_ACT", "kod_act", kod_act);
  if (!call) return {};
  return trimmed(src.port(gen::field(*call, "kod_port"), true));
}

std::string rem_body::posting_text(xb::table& t, const std::string& year) {
  // The notes are taken at full length because ordinary does the wrapping.
  std::string text = trimmed(s_.item_text(t, std::string::npos, false));
  // A posting in another currency also shows its own amount and currency, since the amount column
  // holds only the converted figure.
  if (!same_code(t.text("cur"), s_.cur())) {
    text += " " + wd_left(t.num("amount"), 12, 2) + " " + trimmed(t.text("cur"));
  }
  text += " " + t.dat("dat_exp").text();
  if (!xb::is_blank(t.text("kod_act")) && !s_.fixture().year_voy.empty()) {
    const std::string port = port_of_call(year, t.text("kod_act"));
    if (!port.empty()) text += " " + port;
  }
  return text;
}

void rem_body::ordinary(xb::table& t, const std::string& year, bool income_step) {
  const std::string side = trimmed(t.text("own_exp"));
  // Rounded before it is printed and summed, so the total matches the printed lines: two amounts
  // of 10.004 show 10.00 each and add 20.00, not 20.01.
  const double amount = xb::round_half_away(s_.display(t), 2);
  const std::string text = posting_text(t, year);
  const size_t width = income_step && side == posting::side::income ? income_width : expense_width;
  // A text of 100 characters gives lines of 44, 44 and 12, with the amount on the first only;
  // anything past 220 characters is dropped. The text holds at least the blank before the date, so
  // the first piece is never empty and the amount is always printed.
  for (int i = 0; i < max_chunks; ++i) {
    const std::string part = i * chunk < text.size() ? text.substr(i * chunk, chunk) : "";
    if (part.empty()) break;
    lines.push_back(pad(part, width) + (i == 0 ? amount12(amount) : std::string()));
  }
  // The side alone decides the sum, whatever column the amount was printed in; a side other than
  // these three adds to none.
  if (side == posting::side::income) income_ += amount;
  if (side == posting::side::gross) gross_ += amount;
  if (side == posting::side::commission) commis_ += amount;
}

// A note for information: it shows the posting's own amount and currency, unconverted, and touches
// none of the sums. A memo adds a second line inside the same string, split by strend.
std::string rem_body::owners_note(xb::table& t) {
  std::string note = pad("   " + lower(trimmed(s_.item_text(t, std::string::npos, false))) + " " +
                             t.dat("dat_exp").text(),
                         28) +
                     amount12(t.num("amount")) + " " + trimmed(t.text("cur"));
  const std::string notes = trimmed(memo_line(t.memo("notes")));
  if (!notes.empty()) note += r_.strend + "   (" + lower(notes) + ")";
  return note;
}

void rem_body::pass(const fixt_acc_sums::pass& p) {
  own_open postings(r_, "EXPENS", {.year = p.year});
  if (!postings.is_open()) return;
  xb::table& t = postings.table();
  t.set_order("KOD_CHART");
  const std::string fixture = tag_key(t, {{"kod_chart", s_.fixture().kod_chart}});
  // Seeks afresh on every call, so the same postings can be scanned twice: first for sections R
  // and Z, then for the rest.
  auto each = [&](auto&& take) {
    for (t.seek(xb::value(fixture)); !t.eof() && t.text("kod_chart") == fixture; t.skip()) take();
  };
  each([&] {
    if (s_.check_exp(t, "RZ")) ordinary(t, p.year, true);
  });
  // Only the voyage's year writes the heading; lines of the book's year follow without a second
  // one.
  if (p.voyage_year) {
    lines.emplace_back();
    lines.emplace_back("LESS:");
    lines.emplace_back(5, sep_);
  }
  // Owners' expenses wait for the end of their port call.
  std::vector<std::string> held;
  std::string call;
  bool first = true;
  auto flush = [&] {
    for (std::string& n : held) lines.push_back(std::move(n));
    held.clear();
  };
  each([&] {
    const std::string kod_act = t.text("kod_act");
    // Depends on postings of one call standing together. With calls A, A, B, the notes held for A
    // are written when the first posting of B arrives, ahead of B's own lines.
    if (!first && kod_act != call) flush();
    first = false;
    call = kod_act;
    if (s_.check_exp(t, "DCBOLS")) {
      ordinary(t, p.year, false);
    } else if (same_code(t.text("own_exp"), posting::side::owners) &&
               std::string_view("DCBO").find(trimmed(t.text("r_kod"))) != std::string_view::npos &&
               !xb::is_blank(t.text("r_kod"))) {
      // Reached only by owners' postings that check_exp turned down. The blank test on r_kod is
      // needed because searching for an empty string succeeds at position 0, which would let
      // postings without a section in.
      held.push_back(owners_note(t));
    }
  });
  // No change of call follows the last one, so its notes are written here.
  flush();
}

void rem_body::account_part() {
  for (const fixt_acc_sums::pass& p : s_.passes()) pass(p);
}

void rem_body::totals() {
  const std::string cur = trimmed(s_.cur());
  // 24 characters rule off both 12-wide amount columns.
  lines.push_back(std::string(expense_width, ' ') + std::string(24, sep_));
  lines.emplace_back();
  // Income 1000, gross 300 and commissions 50 print 350.00 in the expense column and 1000.00 in
  // the income column; the balance below is 650.00. A negative balance keeps the same wording.
  lines.push_back(pad("TOTAL, " + cur, expense_width) + amount12(gross_ + commis_) +
                  amount12(income_));
  lines.emplace_back();
  lines.push_back(pad("Balance due to Owners favour, " + cur, income_width) +
                  amount12(income_ - (gross_ + commis_)));
  lines.push_back(std::string(income_width, ' ') + std::string(12, '='));
  lines.push_back(std::string(60, ' ') + "E.& O.E.");
}

// One blank in front of every line.
std::string indented(const std::string& text, const std::string& end) {
  std::string out = " ";
  size_t from = 0;
  // end must not be empty, or the search would never move on.
  for (size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
    out += text.substr(from, at + end.size() - from);
    // The blank is added only when text follows, so a closing line end isn't followed by a stray
    // one: "A", end, "B", end becomes " A", end, " B", end.
    if (at + end.size() < text.size()) out += ' ';
  }
  out += text.substr(from);
  return out;
}

// The first cargo line of the fixture in stored order.
std::optional<xb::record> first_line(run& r, std::string_view kod_chart) {
  own_open lines(r, "CH_CARG", {.year = xb::trim(r.cur_year_fixt)});
  if (!lines.is_open()) return std::nullopt;
  xb::table& l = lines.table();
  l.set_order("");
  for (l.go_top(); !l.eof(); l.skip()) {
    // Deleted records are still met in stored order and have to be passed over by hand.
    if (!l.deleted() && same_code(l.text("kod_chart"), kod_chart)) return l.scatter();
  }
  return std::nullopt;
}

std::string missing_item_message() {
  return "No Item Type Of Section S With Additional Details F In Item Types: Nothing Was Booked "
         "...";
}

std::string no_rate_message(std::string_view cur, xb::date on) {
  return "No Rate Of Exchange Of " + trimmed(cur) + " On " + on.text() + ": Nothing Was Booked ...";
}

// A fixture debt over the links of a posting of the book's year.
xb::record debt_of(const xb::table& t, const xb::record& from, const std::string& item) {
  xb::record rec = t.blank_record(true);
  // Only account and links come from the posting. Currency, date, notes and money are left to the
  // caller.
  for (const char* name : {"acct", "cur_acc", "kod_act", "kod_chart", "kod_voy", "p_vessel"}) {
    rec[name] = from[name];
  }
  rec["r_kod"] = xb::value(std::string(posting::section::payments_out));
  rec["typ"] = xb::value(item);
  rec["typ_frei"] = xb::value(std::string(posting::kind::amount_and_date));
  rec["own_exp"] = xb::value(std::string(posting::side::gross));
  rec["kuda"] = xb::value(std::string(posting::sub_kind::fixture_payment));
  return rec;
}

}  // namespace

fixt_rem_text gen_rem(run& r, fixt_acc_sums& sums) {
  const fixt_info& f = sums.fixture();
  gen::sources src(r, xb::trim(r.cur_year_fixt));
  const inv::stored_template tmpl = src.tmpl("FIXT_BAL");
  // The text is in the bytes of its font, so the rule character depends on the template's font
  // flag.
  const char separator = tmpl.typfont == "F" ? '\xC4' : '=';
  inv::split_template parts = inv::split(tmpl.text);

  std::string name, address;
  if (const auto owner = src.firm(f.own)) {
    name = std::string(xb::trim_right(gen::field(*owner, "name")));
    address = std::string(xb::trim_right(gen::field(*owner, "address")));
  }
  const std::vector<std::string> address_lines = inv::memo_lines(gen::address_text(address));
  std::string head = inv::fill(parts.header, {{"<<OWNS>>", name}});
  head = inv::put_address(head, address_lines, address_lines.size() + 1);
  const auto line = first_line(r, f.kod_chart);
  // A fixture without a cargo line yields empty values, so its placeholders are filled with
  // nothing.
  auto of_line = [&](const char* field) { return line ? gen::field(*line, field) : std::string(); };
  inv::fill_list values;
  // A blank VAT number gets no entry at all, while the other values are passed even when empty.
  if (!xb::is_blank(r.spr.spr_vat)) values.emplace_back("<<VAT>>", r.spr.spr_vat);
  values.insert(values.end(), {{"<<DATE>>", r.today().text()},
                               {"<<NUMBER>>", of_line("debit_note")},
                               {"<<VESSEL>>", trimmed(f.vessel)},
                               {"<<LOAD PORT>>", trimmed(src.port(of_line("klp1"), true))},
                               {"<<DISCH PORT>>", trimmed(src.port(of_line("kdp1"), true))},
                               {"<<CARGO>>", src.cargo(of_line("cargo"), true)},
                               {"<<CPDATE>>", f.cpdate.text()},
                               {"<<$>>", trimmed(f.frtcur)}});
  head = inv::fill(head, values);

  // Without this, a missing rate noted by an earlier view would refuse a remittance that needs no
  // such rate.
  sums.clear_missing();
  rem_body body(r, sums, separator);
  body.freight_part(src);
  body.lines.emplace_back();
  body.account_part();
  body.totals();
  fixt_rem_text out;
  // Known only once the whole body is built, since display counts a missing rate as 0 and carries
  // on. The lines are then thrown away, as their sums would be too small or too large.
  if (sums.missing()) {
    out.refusal = "No Rate Of Exchange Of " + trimmed(sums.missing()->currency) + " On " +
                  sums.missing()->date.text() + ": The Remittance Was Not Built ...";
    return out;
  }
  std::string text = head;
  for (const std::string& l : body.lines) text += l + r.strend;
  // Every body line already ends with strend, so one more leaves an empty line before the footer.
  if (parts.footer && !parts.footer->empty()) text += r.strend + *parts.footer;
  out.name = "Remittance " + r.today().text();
  // Done last, so the head, the second lines of owners' notes and the footer are indented too.
  out.text = indented(text, r.strend);
  out.typfont = tmpl.typfont;
  return out;
}

std::string fixture_debt_item(run& r) {
  own_open items(r, "MTYP");
  if (!items.is_open()) return {};
  xb::table& t = items.table();
  t.set_order("");
  for (t.go_top(); !t.eof(); t.skip()) {
    if (!t.deleted() && t.text("razdel").starts_with(posting::section::payments_out) &&
        same_code(t.text("kuda"), posting::sub_kind::fixture_payment)) {
      // The first match wins, so the stored order of MTYP decides between several. Callers test
      // the result for blank.
      return t.text("typ");
    }
  }
  return {};
}

fixt_booking gen_commiss(run& r, std::string_view kod_line, std::string_view credit_key) {
  const std::string year(xb::trim(r.cur_year_fixt));
  double percent = 0;
  {
    own_open lines(r, "CH_CARG", {.year = year});
    if (!lines.is_open() || xb::is_blank(kod_line)) return {};
    xb::table& l = lines.table();
    l.set_order("KOD_LINE");
    const std::string key = tag_key(l, {{"kod_line", kod_line}});
    // The field is compared after the seek, so only an exact match supplies the percents.
    if (!l.seek(xb::value(key)) || l.text("kod_line") != key) return {};
    percent = l.num("cmchr") + l.num("cmduno") + l.num("cmoth");
  }
  // No commission or no credit is no error: both strings stay empty and the caller has nothing to
  // report.
  if (percent == 0 || xb::is_blank(credit_key)) return {};
  own_open postings(r, "EXPENS", {.year = year});
  if (!postings.is_open() || !find_posting(r, postings.alias(), credit_key)) return {};
  xb::table& t = postings.table();
  const std::string item = fixture_debt_item(r);
  if (xb::is_blank(item)) return {"", missing_item_message()};
  const xb::record credit = t.scatter();
  xb::record rec = debt_of(t, credit, item);
  // Ties the debt to its credit, whose currency and date it also takes.
  rec["pp_kod"] = credit["p_kod"];
  rec["cur"] = credit["cur"];
  rec["dat_exp"] = credit["dat_exp"];
  rec["notes"] = xb::value(wd(percent, 5, 2) + " % Commissions");
  // The money is a share of the credit's own amounts, so no rate is looked up: 3.75 percent of
  // 10000 gives 375. t must still stand on the credit here.
  put_money(rec, share_of(money_of(t), percent));
  return {append_posting(r, postings.alias(), rec), ""};
}

fixt_booking gen_final(run& r, const fixt_acc_sums& sums, std::string_view first_key,
                       double balance) {
  // Checked first, because a balance that counted postings as 0 must not become a debt.
  if (const auto& m = sums.missing(); m && sums.left_out() > 0) {
    return {"", "No Rate Of Exchange Of " + trimmed(m->currency) + " On " + m->date.text() +
                    ": The Balance Leaves Postings Out, Nothing Was Booked ..."};
  }
  if (xb::is_blank(first_key)) return {};
  const std::string year(xb::trim(r.cur_year_fixt));
  own_open postings(r, "EXPENS", {.year = year});
  if (!postings.is_open() || !find_posting(r, postings.alias(), first_key)) return {};
  xb::table& t = postings.table();
  const std::string item = fixture_debt_item(r);
  if (xb::is_blank(item)) return {"", missing_item_message()};
  const xb::record first = t.scatter();

  const fixt_info& f = sums.fixture();
  const std::string& base = r.spr.spr_cur;
  const std::string cur = f.frtcur;
  const std::string cur_acc = t.text("cur_acc");
  const xb::date today = r.today();
  std::optional<roe_fixture> fixed;
  if (f.isfixroe) fixed = roe_fixture{year, f.fixtn};
  const get_roe lookup(r);
  auto rate = [&](const std::string& c) {
    // The base currency is worth 1 without a lookup; 0 from the lookup means no rate, and each use
    // below tests for it.
    return same_code(c, base) ? 1.0 : lookup(c, today, fixed);
  };
  posting_money money;
  if (xb::is_blank(cur_acc)) {
    // No account: the posting editor's form.
    const double roe_acc = rate(cur);
    if (roe_acc == 0) return {"", no_rate_message(cur, today)};
    money = without_account(without_account_form::posting_editor, balance, roe_acc);
  } else {
    double roe = 1;
    if (!same_code(cur, cur_acc)) {
      const double of_cur = rate(cur);
      if (of_cur == 0) return {"", no_rate_message(cur, today)};
      const double of_acc = rate(cur_acc);
      if (of_acc == 0) return {"", no_rate_message(cur_acc, today)};
      // The cross rate from display to account currency: at 1.2 and 0.8 in base it is 1.5, so 100
      // becomes 150 in the account. Both zero tests have to precede the division.
      roe = of_cur / of_acc;
    }
    // Needed here as well, because equal currencies skip the block above and the account's rate to
    // the base would go unchecked.
    const double roe_acc = rate(cur_acc);
    if (roe_acc == 0) return {"", no_rate_message(cur_acc, today)};
    money = with_account(balance, cur, cur_acc, base, roe, roe_acc);
  }
  // The first posting lends only its account and links; pp_kod isn't set, so the refund isn't tied
  // to a single credit.
  xb::record rec = debt_of(t, first, item);
  rec["cur"] = xb::value(cur);
  rec["dat_exp"] = xb::value(today);
  rec["notes"] = xb::value(std::string("Refund Final Balance"));
  put_money(rec, money);
  return {append_posting(r, postings.alias(), rec), ""};
}

}  // namespace kelt
