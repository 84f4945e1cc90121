// The posting editor's calculations without widgets: the three amounts as one side is typed
// and the other follows, the stored cents of computed halves, the modes chosen by caption and
// section with their start fields and years, the item's codes and the detail panels' sums.
#include "voyage_accounts/exp_money.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

// Rates of the day, as the rate lookup would give them (base currency USD).
double rate(std::string_view cur) {
  static const std::map<std::string, double, std::less<>> rates = {
      {"EUR", 1.10}, {"GBP", 1.25}, {"USD", 1.0}};
  const auto it = rates.find(cur);
  return it == rates.end() ? 0 : it->second;
}

exp_money posting(const char* cur, double amount) {
  exp_money e("USD");
  e.cur = cur;
  e.m.amount = amount;
  e.m.roe = 1;
  e.m.roe_acc = 0;
  e.m.amount_acc = 0;
  e.m.amount_dm = 0;
  return e;
}

// The starting points of the cases, each as the user makes it in the money panel.
// EUR 1,000.00 on a dollar account (the base currency), the rate of the day proposed.
exp_money on_dollar_account() {
  exp_money e = posting("EUR", 1000);
  e.account_set("001", "USD");
  e.roe_entered(rate);
  return e;
}
// EUR 1,000.00 on a pound account, GBP 860.00 credited, the pound's rate proposed.
exp_money on_pound_account() {
  exp_money e = posting("EUR", 1000);
  e.account_set("002", "GBP");
  e.m.amount_acc = 860;
  e.amount_acc_left();
  e.roe_acc_entered(rate);
  return e;
}
// EUR 200.00 without an account, the euro's rate proposed.
exp_money without_account() {
  exp_money e = posting("EUR", 200);
  e.amount_left();
  e.roe_acc_entered(rate);
  return e;
}
// A stored EUR posting on a dollar account at a true rate of 1.
exp_money stored_one_to_one() {
  exp_money e("USD");
  e.cur = "EUR";
  e.acct = "001";
  e.cur_acc = "USD";
  e.m = {1000, 1, 1000, 1, 1000};
  return e;
}

struct triple_case {
  const char* name;
  std::function<void(exp_money&)> steps;
  exp_money (*start)();
  posting_money expected;
};

void nothing(exp_money&) {}

const triple_case triple_cases[] = {
    {"EUR on an account in the base currency: the proposed rate, then the base",
     nothing,
     on_dollar_account,
     {1000, 1.10, 1100, 1, 1100}},
    {"an account in a third currency: the typed account amount gives the rate",
     nothing,
     on_pound_account,
     {1000, 0.86, 860, 1.25, 1075}},
    {"no account, the base currency",
     [](exp_money& e) {
       e.cur = "USD";
       e.m.amount = 500;
       e.amount_left();
     },
     [] { return posting("USD", 0); },
     {500, 1, 0, 1, 500}},
    {"no account, another currency: its rate to the base",
     nothing,
     without_account,
     {200, 1, 0, 1.10, 220}},
    {"no account: a typed base amount gives the rate",
     [](exp_money& e) {
       e.m.amount_dm = 230;
       e.amount_dm_left();
     },
     without_account,
     {200, 1, 0, 1.15, 230}},
    {"a new amount on a base-currency account: account and base amounts follow",
     [](exp_money& e) {
       e.m.amount = 2000;
       e.amount_left();
     },
     on_dollar_account,
     {2000, 1.10, 2200, 1, 2200}},
    {"a new amount on a third-currency account: the typed account amount stays",
     [](exp_money& e) {
       e.m.amount = 2000;
       e.amount_left();
     },
     on_pound_account,
     {2000, 0.43, 860, 1.25, 1075}},
    {"amount 0 on a third-currency account keeps the rate",
     [](exp_money& e) {
       e.m.amount = 0;
       e.amount_left();
     },
     on_pound_account,
     {0, 0.86, 860, 1.25, 1075}},
    {"a new currency on a base-currency account drops the old rate and its amounts",
     [](exp_money& e) { e.currency_set("GBP"); },
     on_dollar_account,
     {1000, 0, 0, 1, 0}},
    {"... and entering the rate proposes the new currency's",
     [](exp_money& e) {
       e.currency_set("GBP");
       e.roe_entered(rate);
     },
     on_dollar_account,
     {1000, 1.25, 1250, 1, 1250}},
    {"a new currency without an account drops the base rate and the base amount",
     [](exp_money& e) { e.currency_set("GBP"); },
     without_account,
     {200, 1, 0, 0, 0}},
    {"the account's currency as the new currency: one to one",
     [](exp_money& e) { e.currency_set("USD"); },
     on_dollar_account,
     {1000, 1, 1000, 1, 1000}},
    {"a stored one-to-one rate between two currencies stands at opening and for a new amount",
     [](exp_money& e) {
       e.account_check(exp_cause::opening);
       e.account_check(exp_cause::item);
       e.m.amount = 1200;
       e.amount_left();
     },
     stored_one_to_one,
     {1200, 1, 1200, 1, 1200}},
    {"... and is dropped when the user picks another account",
     [](exp_money& e) { e.account_set("003", "USD"); },
     stored_one_to_one,
     {1000, 0, 0, 1, 0}},
    {"clearing the account: amount_acc 0, roe 1, the base rate of the posting's currency asked",
     [](exp_money& e) {
       e.account_set("", "");
       e.roe_acc_entered(rate);
     },
     on_pound_account,
     {1000, 1, 0, 1.10, 1100}},
};

TEST(exp_money_test, the_derived_side_follows_the_typed_side) {
  for (const triple_case& c : triple_cases) {
    exp_money e = c.start();
    c.steps(e);
    EXPECT_NEAR(e.m.amount, c.expected.amount, 1e-9) << c.name;
    EXPECT_NEAR(e.m.roe, c.expected.roe, 1e-9) << c.name;
    EXPECT_NEAR(e.m.amount_acc, c.expected.amount_acc, 1e-9) << c.name;
    EXPECT_NEAR(e.m.roe_acc, c.expected.roe_acc, 1e-9) << c.name;
    EXPECT_NEAR(e.m.amount_dm, c.expected.amount_dm, 1e-9) << c.name;
  }
}

TEST(exp_money_test, the_rate_to_the_account_is_typed_only_on_an_account_in_the_base_currency) {
  exp_money e = posting("EUR", 1);
  EXPECT_FALSE(e.roe_enabled());
  EXPECT_FALSE(e.amount_acc_enabled());
  EXPECT_EQ(e.roe_acc_currency(), "EUR");
  e.account_set("002", "GBP");
  EXPECT_FALSE(e.roe_enabled());
  EXPECT_TRUE(e.amount_acc_enabled());
  EXPECT_EQ(e.roe_acc_currency(), "GBP");
  e.account_set("001", "USD");
  EXPECT_TRUE(e.roe_enabled());
}

// The stored figures of a posting, written through the postings table as every writer does.
class exp_money_store_test : public data_dir {};

TEST_F(exp_money_store_test, halves_are_stored_away_from_zero_as_the_user_means_them) {
  make("EXPENS");
  struct row {
    double amount;  // computed, not typed
    double roe;
    const char* amount_text;
    const char* roe_text;
  };
  // 1.15 % of 48,750.00 is 560.625 (binary 560.6249999999999), 2.3 % of 12,345.00 is 283.935
  // (binary 283.93499999999995).
  const row rows[] = {
      {commission_amount(1.15, 48750), 1.0 / 3, "560.63", "0.33333"},
      {commission_amount(2.3, 12345), 2.0 / 3, "283.94", "0.66667"},
      {609.375, 1.000005, "609.38", "1.00001"},
      {-609.375, -1.000005, "-609.38", "-1.00001"},
      {bunker_amount(0.125, 1), 0.000005, "0.13", "0.00001"},
  };
  ASSERT_EQ(commission_amount(1.15, 48750), 560.6249999999999);
  ASSERT_EQ(commission_amount(2.3, 12345), 283.93499999999995);
  xb::table& t = catalogued("EXPENS");
  for (const row& w : rows) {
    xb::record rec = t.blank_record(false);
    put_money(rec, {w.amount, w.roe, w.amount, w.roe, w.amount});
    t.append(rec);
    EXPECT_EQ(xb::trim(t.text("amount")), w.amount_text) << w.amount;
    EXPECT_EQ(xb::trim(t.text("amount_dm")), w.amount_text) << w.amount;
    EXPECT_EQ(xb::trim(t.text("roe")), w.roe_text) << w.roe;
    EXPECT_DOUBLE_EQ(xb::round_half_away(w.amount, 2), std::stod(w.amount_text));
  }
}

// ---- the modes

TEST(exp_money_test, the_caption_then_the_section_choose_the_mode) {
  struct row {
    const char* caption;
    const char* section;
    exp_mode mode;
  };
  const row rows[] = {
      {"Rcvd Comm", "Z", exp_mode::received_commission},
      {"Rcvd Comm Fixt 0042", "Z", exp_mode::received_commission},
      {"CREDIT Fixt", "Z", exp_mode::fixture_payment},
      {"DEBT Fixt", "S", exp_mode::fixture_payment},
      {"Separate Expenses", "V", exp_mode::separate_payment},
      {"Separate Expenses", "G", exp_mode::separate_payment},
      {"PAYS IN", "Z", exp_mode::pays_in_out},
      {"PAYS OUT", "S", exp_mode::pays_in_out},
      {"SALDO", "Q", exp_mode::pays_in_out},
      {"D/A", "D", exp_mode::voyage},
      {"DEMUR", "R", exp_mode::voyage},
      {"BUNKER", "B", exp_mode::voyage},
      {"Expenses Separate", "V", exp_mode::voyage},  // "Separate" must begin the caption
  };
  for (const row& w : rows) {
    EXPECT_EQ(exp_mode_of(w.caption, w.section), w.mode) << w.caption << " " << w.section;
  }
}

class exp_mode_test : public data_dir {
 protected:
  exp_mode_test() {
    r.cur_year = "2005";
    r.cur_year_fixt = "2004";
    r.spr.spr_cur = "USD";
    r.spr.spr_acct = "000";
    r.kod_com_rec = "RC";
    r.kod_saldo = "SALD";
  }
  std::map<std::string, std::string> fields(const exp_start& s) const {
    std::map<std::string, std::string> v;
    for (const auto& [f, val] : s.fields) {
      v[f] = val.kind() == xb::vkind::date     ? val.as_date().text()
             : val.kind() == xb::vkind::number ? std::to_string(val.as_number())
                                               : std::string(xb::trim(val.as_text()));
    }
    return v;
  }
  exp_host host() const {
    exp_host h;
    h.kod_voy = "V1";
    h.kod_chart = "C1";
    h.kod_sown = "OWN1";
    h.vessel = "BALTIC STAR";
    h.mpp_kod = "P9";
    h.myear = "2003";
    h.mvessel = "NORTH WIND";
    h.mkod_sown = "OWN2";
    h.mown = "OWN3";
    h.pays_nam = "PAYS IN";
    h.macct = "001";
    h.fixture_vessel = "SEA LION";
    h.fixture_item = "FX";
    return h;
  }
};

TEST_F(exp_mode_test, each_mode_reads_and_saves_in_its_year) {
  struct row {
    exp_call call;
    const char* read;
    const char* save;
  };
  const row rows[] = {
      {{"oFormFixt_acc", "ADD", "Z", "Rcvd Comm Fixt 0042", "SEA LION", "C1"}, "2003", "2003"},
      {{"oFormFixt_acc", "ADD", "Z", "CREDIT Fixt", "", "C1"}, "2004", "2004"},
      {{"oFormPayVes", "ADD", "V", "Separate Expenses", "", ""}, "2003", "2003"},
      {{"oFormPaysOut", "EDIT", "S", "PAYS OUT", "P1", "2002"}, "2002", "2002"},
      {{"oFormPaysOut", "ADD", "S", "PAYS OUT", "", ""}, "2005", "2005"},
      {{"oFormExpens", "ADD", "D", "D/A", "", "A1"}, "2005", "2005"},
  };
  for (const row& w : rows) {
    const exp_years y =
        exp_years_of(exp_mode_of(w.call.caption, w.call.section), w.call, host(), r);
    EXPECT_EQ(y.read, w.read) << w.call.caption;
    EXPECT_EQ(y.save, w.save) << w.call.caption;
  }
  // A received-commission panel without a year of its own: the fixture book's.
  exp_host no_year = host();
  no_year.myear.clear();
  EXPECT_EQ(exp_years_of(exp_mode::received_commission, {}, no_year, r).save, "2004");
}

TEST_F(exp_mode_test, a_new_posting_starts_with_its_mode_s_fields) {
  const std::string today = r.today().text();
  struct row {
    exp_call call;
    std::map<std::string, std::string> fields;
    bool item_enabled;
    std::string notes;
  };
  const row rows[] = {
      {{"oFormExpens", "ADD", "D", "D/A", "", "A1"},
       {{"dat_exp", today},
        {"kod_act", "A1"},
        {"kod_chart", "C1"},
        {"kod_voy", "V1"},
        {"p_sown", "OWN1"},
        {"p_vessel", "BALTIC STAR"},
        {"r_kod", "D"}},
       true,
       ""},
      {{"oFormExpens", "ADD", "R", "DEMUR", "", "A1"},
       {{"dat_exp", today},
        {"kod_act", "A1"},
        {"kod_chart", "C1"},
        {"kod_voy", "V1"},
        {"p_sown", "OWN1"},
        {"p_vessel", "BALTIC STAR"},
        {"r_kod", "R"},
        {"pp_kod", "P9"}},
       true,
       ""},
      {{"oFormPaysOut", "ADD", "Z", "PAYS IN", "", ""},
       {{"dat_exp", today},
        {"p_sown", "OWN3"},
        {"p_vessel", "PAYS IN"},
        {"acct", "001"},
        {"r_kod", "Z"}},
       true,
       ""},
      {{"oFormPaysOut", "ADD", "Q", "SALDO", "", ""},
       {{"dat_exp", today},
        {"p_sown", "OWN3"},
        {"p_vessel", "PAYS IN"},
        {"acct", "001"},
        {"r_kod", "Q"},
        {"typ", "SALD"}},
       false,
       ""},
      {{"oFormPayVes", "ADD", "V", "Separate Expenses", "", ""},
       {{"dat_exp", today}, {"p_sown", "OWN2"}, {"p_vessel", "NORTH WIND"}, {"r_kod", "V"}},
       true,
       ""},
      {{"oFormFixt_acc", "ADD", "S", "DEBT Fixt", "", "C1"},
       {{"typ", "FX"},
        {"dat_exp", today},
        {"r_kod", "S"},
        {"kod_chart", "C1"},
        {"kuda", "F"},
        {"typ_frei", "V"},
        {"own_exp", "G"},
        {"p_vessel", "SEA LION"}},
       false,
       ""},
      {{"oFormFixt_acc", "ADD", "Z", "Rcvd Comm Fixt 0042", "SEA LION", "C1"},
       {{"dat_exp", today},
        {"r_kod", "Z"},
        {"kod_chart", "C1"},
        {"typ", "RC"},
        {"kuda", "C"},
        {"typ_frei", "V"},
        {"own_exp", "R"},
        {"p_vessel", "SEA LION"},
        {"cur", "USD"},
        {"cur_acc", "USD"},
        {"acct", "000"},
        {"roe", std::to_string(1.0)},
        {"roe_acc", std::to_string(1.0)}},
       false,
       "Rcvd Comm Fixt 0042"},
  };
  for (const row& w : rows) {
    const exp_start s =
        exp_start_of(exp_mode_of(w.call.caption, w.call.section), w.call, host(), r);
    EXPECT_EQ(fields(s), w.fields) << w.call.caption;
    EXPECT_EQ(s.item_enabled, w.item_enabled) << w.call.caption;
    EXPECT_EQ(s.notes, w.notes) << w.call.caption;
  }
}

TEST_F(exp_mode_test,
       an_edit_keeps_the_stored_posting_but_takes_the_listed_company_when_there_is_one) {
  const exp_call edit{"oFormPaysOut", "EDIT", "Z", "PAYS IN", "P1", "2005"};
  const exp_start with_company = exp_start_of(exp_mode::pays_in_out, edit, host(), r);
  EXPECT_EQ(fields(with_company), (std::map<std::string, std::string>{{"p_sown", "OWN3"}}));
  EXPECT_FALSE(with_company.date_enabled);
  exp_host account_only = host();
  account_only.mown = "";
  EXPECT_TRUE(exp_start_of(exp_mode::pays_in_out, edit, account_only, r).fields.empty());
  // The other modes' edits write nothing over the stored posting.
  EXPECT_TRUE(
      exp_start_of(exp_mode::voyage, {"oFormExpens", "EDIT", "D", "D/A", "P1", "A1"}, host(), r)
          .fields.empty());
}

TEST_F(exp_mode_test, a_pays_date_is_taken_only_in_a_year_with_postings) {
  make("EXPENS", "2005");
  EXPECT_EQ(pays_date_year(r, xb::date::from_ymd(2005, 3, 1)), "2005");
  EXPECT_EQ(pays_date_year(r, xb::date::from_ymd(2006, 3, 1)), "");
  EXPECT_EQ(pays_date_year(r, xb::date()), "");
}

// ---- the item's codes

TEST_F(exp_mode_test, the_item_s_codes_are_copied_and_an_owners_item_leaves_no_account_outside_v) {
  make("MTYP");
  append_to("MTYP",
            {{{"typ", "T1"}, {"razdel", "DV"}, {"typ_frei", "O"}, {"own_exp", "O"}},
             {{"typ", "T2"}, {"razdel", "D"}, {"typ_frei", "C"}, {"own_exp", "C"}, {"kuda", "1"}},
             {{"typ", "F2"}, {"razdel", "ZS"}, {"typ_frei", "V"}, {"kuda", "F"}},
             {{"typ", "F1"}, {"razdel", "SZ"}, {"typ_frei", "V"}, {"kuda", "F"}},
             {{"typ", "F0"}, {"razdel", "Z"}, {"typ_frei", "V"}}});
  make("EXPENS");
  xb::record rec = catalogued("EXPENS").blank_record(false);
  exp_item_codes owners, commission;
  ASSERT_TRUE(read_item(r, "T1", owners));
  ASSERT_TRUE(read_item(r, "T2", commission));
  EXPECT_FALSE(read_item(r, "T9", owners));

  exp_item_effect e = apply_item(rec, owners, "D");
  EXPECT_TRUE(e.kind_changed);
  EXPECT_FALSE(e.account_allowed);
  EXPECT_TRUE(apply_item(rec, owners, "V").account_allowed);
  EXPECT_FALSE(apply_item(rec, owners, "V").kind_changed);
  e = apply_item(rec, commission, "D");
  EXPECT_TRUE(e.kind_changed);
  EXPECT_TRUE(e.account_allowed);
  EXPECT_EQ(rec["typ_frei"].as_text().substr(0, 1), "C");
  EXPECT_EQ(rec["own_exp"].as_text().substr(0, 1), "C");
  EXPECT_EQ(rec["kuda"].as_text().substr(0, 1), "1");

  // The first fixture item by code whose letters begin with the section.
  EXPECT_EQ(first_fixture_item(r, "Z"), "F2");
  EXPECT_EQ(first_fixture_item(r, "S"), "F1");
  EXPECT_EQ(first_fixture_item(r, "D"), "");
}

// ---- the detail panels

TEST(exp_money_test, the_panels_compute_their_amount_and_period) {
  EXPECT_EQ(commission_amount(2.5, 40000), 1000);
  EXPECT_EQ(commission_amount(0, 40000), 0);
  EXPECT_EQ(bunker_amount(250.5, 300), 75150);
  const xb::date jan1 = xb::date::from_ymd(2005, 1, 1);
  EXPECT_EQ(period_till(jan1, 0), jan1);
  EXPECT_EQ(period_till(jan1, 31), xb::date::from_ymd(2005, 2, 1));
  EXPECT_EQ(period_till(xb::date(), 31), xb::date());

  struct row {
    const char* section;
    const char* kind;
    exp_panel panel;
  };
  const row rows[] = {{"V", "C", exp_panel::period},    {"V", "", exp_panel::period},
                      {"D", "B", exp_panel::bunker},    {"R", "C", exp_panel::commission},
                      {"D", "O", exp_panel::none},      {"D", "", exp_panel::none},
                      {"G", "C", exp_panel::commission}};
  for (const row& w : rows) {
    EXPECT_EQ(exp_panel_of(w.section, w.kind), w.panel) << w.section << w.kind;
  }
}

}  // namespace
}  // namespace kelt::testing
