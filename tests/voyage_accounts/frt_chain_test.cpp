// The figures of a freight receipt, the reactions of its fields, the account checks and the
// rows its save writes, without a window.
#include "voyage_accounts/frt_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/text.h"

namespace kelt {
namespace {

const frt_items items{"FRT ", "CCHR", "CMAN", "COTH", "BANK"};
const xb::date day = xb::date::from_ymd(2005, 3, 14);

// A rate lookup that must not be asked.
double no_lookup(const std::string& cur, const xb::date&) {
  ADD_FAILURE() << "rate asked for " << cur;
  return 0;
}

// A cargo line of 100 000 in the freight currency with 2.5 / 1.25 / 1 % commissions.
frt_chain line(const std::string& frtcur, bool on_gross) {
  frt_chain ch("USD", on_gross);
  ch.frtcur = frtcur;
  ch.chrs = "F001";
  ch.percentages_changed(2.5, 1.25, 1);
  ch.gross_changed(100000);
  return ch;
}

std::string shown(double v) {
  return std::string(xb::trim(xb::str(v, 15, 2)));
}

TEST(frt_chain, the_worked_example_under_both_settings_of_the_management_base) {
  struct expected {
    bool on_gross;
    double m, price;
    const char* nr_shown;
  };
  for (const expected& e :
       {expected{true, 625, 50000, "47595.00"}, expected{false, 609.375, 48750, "47610.63"}}) {
    SCOPED_TRACE(e.on_gross ? "on gross" : "on gross less charterers'");
    frt_chain ch = line("USD", e.on_gross);
    ch.date_changed(day);
    ch.check_account("001", "USD");
    ch.p_changed(50);
    ch.r_entered(no_lookup);
    ch.b_changed(30);
    ch.k_entered(no_lookup);
    EXPECT_EQ(ch.f, 50000);
    EXPECT_EQ(ch.c, 1250);
    EXPECT_EQ(ch.n, 48750);
    EXPECT_EQ(ch.r, 1);
    EXPECT_EQ(ch.a, 48750);
    EXPECT_EQ(ch.received, 48720);
    EXPECT_EQ(ch.m, e.m);
    EXPECT_EQ(ch.o, 500);
    EXPECT_EQ(ch.k, 1);
    EXPECT_EQ(shown(ch.nr), e.nr_shown);
    EXPECT_EQ(shown(ch.nrb), e.nr_shown);
    EXPECT_EQ(ch.acctduno, "001") << "an empty management account takes the receipt's";
    EXPECT_EQ(ch.acctoth, "001");

    const std::vector<frt_row> rows = ch.rows(items);
    ASSERT_EQ(rows.size(), 5u);
    struct want_row {
      const char* typ;
      const char* typ_frei;
      const char* own_exp;
      double qty, price, amount;
      const char* to_firm;
    };
    const want_row want[] = {{"FRT ", "F", "R", 50, 0, 50000, "F001"},
                             {"CCHR", "C", "C", 2.5, 50000, 1250, ""},
                             {"CMAN", "C", "C", 1.25, e.price, e.m, ""},
                             {"COTH", "C", "C", 1, 50000, 500, ""},
                             {"BANK", "O", "C", 0, 0, 30, ""}};
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(want[i].typ);
      EXPECT_EQ(rows[i].typ, want[i].typ);
      EXPECT_EQ(rows[i].typ_frei, want[i].typ_frei);
      EXPECT_EQ(rows[i].own_exp, want[i].own_exp);
      EXPECT_EQ(rows[i].qty, want[i].qty);
      EXPECT_EQ(rows[i].price, want[i].price);
      EXPECT_EQ(rows[i].money.amount, want[i].amount);
      EXPECT_EQ(rows[i].money.amount_acc, want[i].amount);
      EXPECT_EQ(rows[i].money.amount_dm, want[i].amount);
      EXPECT_EQ(rows[i].to_firm, want[i].to_firm);
      EXPECT_EQ(rows[i].acct, "001");
      EXPECT_EQ(rows[i].cur, "USD");
      EXPECT_EQ(rows[i].cur_acc, "USD");
      EXPECT_EQ(rows[i].dat_exp, day);
    }
    EXPECT_EQ(ch.dunor(), 1.0);
  }
}

TEST(frt_chain, without_an_account_every_row_stays_in_the_freight_currency) {
  frt_chain ch = line("EUR", true);
  ch.date_changed(day);
  ch.check_account("", "");
  EXPECT_FALSE(ch.r_enabled);
  EXPECT_FALSE(ch.a_enabled);
  EXPECT_EQ(ch.k_currency(), "EUR");
  ch.p_changed(50);
  ch.b_changed(30);
  std::string asked;
  ch.k_entered([&](const std::string& cur, const xb::date& on) {
    asked = cur + " " + on.text();
    return 1.25;
  });
  EXPECT_EQ(asked, "EUR " + day.text());
  EXPECT_EQ(ch.r, 1);
  EXPECT_EQ(ch.received, 48720);
  EXPECT_DOUBLE_EQ(ch.nrb, 47595 * 1.25);
  for (const frt_row& row : ch.rows(items)) {
    SCOPED_TRACE(row.typ);
    EXPECT_EQ(row.cur, "EUR");
    EXPECT_EQ(row.cur_acc, "");
    EXPECT_EQ(row.acct, "");
    EXPECT_EQ(row.money.roe, 1);
    EXPECT_EQ(row.money.roe_acc, 1.25);
    EXPECT_EQ(row.money.amount_acc, row.money.amount);
    EXPECT_DOUBLE_EQ(row.money.amount_dm, row.money.amount * 1.25);
  }
  EXPECT_FALSE(ch.dunor()) << "no account in the freight currency";
}

TEST(frt_chain, an_account_in_a_third_currency_takes_its_rate_from_the_amount_credited) {
  frt_chain ch = line("EUR", true);
  ch.date_changed(day);
  ch.check_account("002", "GBP");
  EXPECT_FALSE(ch.r_enabled) << "only an account in the base currency has r typed";
  EXPECT_TRUE(ch.a_enabled);
  ch.p_changed(50);
  ch.a_changed(39000);  // N 48 750 credited as 39 000 GBP
  EXPECT_DOUBLE_EQ(ch.r, 0.8);
  ch.b_changed(24);
  ch.k_changed(1.5);
  EXPECT_DOUBLE_EQ(ch.a, 39000);
  EXPECT_DOUBLE_EQ(ch.received, 38976);
  EXPECT_DOUBLE_EQ(ch.m, 500) << "50 000 x 1.25 % x 0.8, in the account's currency";
  EXPECT_DOUBLE_EQ(ch.mb, 750);

  const std::vector<frt_row> rows = ch.rows(items);
  EXPECT_EQ(rows[0].cur, "EUR");
  EXPECT_EQ(rows[0].cur_acc, "GBP");
  EXPECT_DOUBLE_EQ(rows[0].money.roe, 0.8);
  EXPECT_DOUBLE_EQ(rows[0].money.amount_acc, 40000);
  EXPECT_DOUBLE_EQ(rows[0].money.amount_dm, 60000);
  EXPECT_EQ(rows[2].cur, "GBP") << "the management commission is in the account's currency";
  EXPECT_EQ(rows[2].cur_acc, "GBP");
  EXPECT_EQ(rows[2].money.roe, 1);
  const frt_row& bank = rows[4];
  EXPECT_EQ(bank.cur, "EUR");
  EXPECT_DOUBLE_EQ(bank.money.amount, 30) << "B / r";
  EXPECT_DOUBLE_EQ(bank.money.amount_acc, 24);
  EXPECT_DOUBLE_EQ(bank.money.amount_dm, 36);
  EXPECT_FALSE(ch.dunor());

  ch.r_changed(0);
  EXPECT_EQ(ch.rows(items)[4].money.amount, 0) << "no rate, no bank amount in EUR";
}

TEST(frt_chain,
     a_management_account_of_its_own_without_a_receipt_account_is_in_the_freight_currency) {
  frt_chain ch = line("EUR", true);
  ch.check_account("", "");
  ch.acctduno = ch.check_commission_account("003", "USD");
  ch.p_changed(50);
  ch.k_changed(1.2);
  const std::vector<frt_row> rows = ch.rows(items);
  const frt_row& man = rows[2];
  EXPECT_EQ(man.acct, "003");
  EXPECT_EQ(man.cur, "EUR");
  EXPECT_EQ(man.cur_acc, "USD");
  EXPECT_DOUBLE_EQ(man.money.roe, 1.2);
  EXPECT_EQ(man.money.roe_acc, 1);
  EXPECT_DOUBLE_EQ(man.money.amount, 625);
  EXPECT_DOUBLE_EQ(man.money.amount_acc, 750);
  EXPECT_DOUBLE_EQ(man.money.amount_dm, 750);

  // With a receipt account in EUR, the same account of its own gets M from EUR.
  frt_chain with = line("EUR", true);
  with.check_account("001", "EUR");
  with.acctduno = with.check_commission_account("003", "USD");
  with.p_changed(50);
  with.k_changed(1.2);
  const std::vector<frt_row> with_rows = with.rows(items);
  const frt_row& m2 = with_rows[2];
  EXPECT_EQ(m2.cur, "EUR");
  EXPECT_EQ(m2.cur_acc, "USD");
  EXPECT_DOUBLE_EQ(m2.money.amount_acc, 750);
  EXPECT_EQ(with.dunor(), 1.2);
}

TEST(frt_chain, a_commission_account_stays_only_as_the_receipts_or_in_the_base_currency) {
  frt_chain ch = line("EUR", true);
  ch.check_account("001", "EUR");
  struct row {
    const char* account;
    const char* currency;
    const char* kept;
  };
  for (const row& c : {row{"001", "EUR", "001"}, row{"003", "USD", "003"}, row{"004", "GBP", "001"},
                       row{"", "", "001"}}) {
    EXPECT_EQ(ch.check_commission_account(c.account, c.currency), c.kept) << c.account;
  }
  ch.check_account("", "");
  EXPECT_EQ(ch.check_commission_account("004", "GBP"), "");
}

TEST(frt_chain, the_account_check_sets_the_rates_it_knows) {
  frt_chain ch = line("EUR", true);
  ch.k = 1.3;
  ch.r = 0.9;
  ch.check_account("001", "USD");
  EXPECT_EQ(ch.k, 1) << "an account in the base currency has k 1";
  EXPECT_EQ(ch.r, 0.9) << "r of an account in the base currency is typed, not reset";
  EXPECT_TRUE(ch.r_enabled);
  ch.check_account("002", "EUR");
  EXPECT_EQ(ch.r, 1) << "an account in the freight currency";
  EXPECT_FALSE(ch.r_enabled);
  ch.acctduno = "002";
  ch.check_account("005", "EUR");
  EXPECT_EQ(ch.acctduno, "002") << "a chosen management account is not replaced here";

  // r proposed on entering it while 0: from the lookup for the freight currency on D.
  frt_chain usd = line("EUR", true);
  usd.date_changed(day);
  usd.check_account("001", "USD");
  usd.r = 0;
  usd.r_entered([](const std::string& cur, const xb::date&) { return cur == "EUR" ? 1.1 : 0; });
  EXPECT_EQ(usd.r, 1.1);
  usd.r_entered(no_lookup);  // set: not asked again
  usd.k_entered(no_lookup);
  EXPECT_EQ(usd.k, 1);
}

TEST(frt_chain, typed_figures_move_their_partners) {
  frt_chain ch = line("USD", true);
  ch.check_account("001", "USD");
  ch.k_changed(1);
  ch.f_changed(25000);
  EXPECT_EQ(ch.p, 25);
  ch.b_changed(10);
  ch.received_changed(24300);
  EXPECT_DOUBLE_EQ(ch.b, 25000 - 625 - 24300) << "B = A - R";
  ch.gross_changed(200000);
  EXPECT_EQ(ch.f, 50000) << "a new gross keeps the percent";
  ch.percentages_changed(5, 0, 0);
  EXPECT_EQ(ch.c, 2500);
  EXPECT_EQ(ch.m, 0);

  frt_chain none = line("USD", true);
  none.gross_changed(0);
  none.f_changed(100);
  EXPECT_EQ(none.p, 0) << "no gross, no percent";

  ch.date_changed(day);
  EXPECT_EQ(ch.datman, day);
  EXPECT_EQ(ch.datoth, day);
  ch.datman = xb::date::from_ymd(2005, 4, 1);
  ch.date_changed(xb::date::from_ymd(2005, 3, 20));
  EXPECT_EQ(ch.datman, xb::date::from_ymd(2005, 4, 1)) << "a set date stays";
}

TEST(frt_chain, a_row_to_be_written_without_its_item_is_named) {
  frt_chain ch = line("USD", true);
  ch.check_account("001", "USD");
  ch.p_changed(50);
  ch.k_changed(1);
  EXPECT_EQ(frt_missing_item(ch.rows(items)), "");
  frt_items no_other = items;
  no_other.com_oth = "";
  EXPECT_EQ(frt_missing_item(ch.rows(no_other)), "Other Commission");
  ch.percentages_changed(2.5, 1.25, 0);
  EXPECT_EQ(frt_missing_item(ch.rows(no_other)), "") << "a row of 0 is not written";
  frt_items no_bank = items;
  no_bank.bank = "    ";
  ch.b_changed(5);
  EXPECT_EQ(frt_missing_item(ch.rows(no_bank)), "Bank Charges");
}

}  // namespace
}  // namespace kelt
