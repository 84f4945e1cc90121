// The account of a fixture without its window: the postings of the voyage's year and the
// fixture book's year in each view, the footer sums and top totals, the display currency with
// its rates, and the management commission estimate.
#include "voyage_accounts/fixt_acc_sums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/roe.h"
#include "fixt_data.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

// The two dates lie apart so that a rate asked for per posting date can differ between them. day1
// is also the charter party date of the fixture below, which is why the fixed-rate case ends up
// with the rate of day1.
const xb::date day1 = xb::date::from_ymd(2005, 3, 5);
const xb::date day2 = xb::date::from_ymd(2005, 3, 20);

// One posting of the fixture CH01.
struct post {
  // The defaults describe a posting on the fixture's freight account 001, in USD and for CH01, so
  // a test spells out just what makes its posting special. A field further back can be set only by
  // spelling out those before it, hence the empty strings in the lists below.
  const char* key;
  const char* section;
  const char* typ;
  const char* side;
  double dm;
  const char* acct = "001";
  const char* kuda = "";
  const char* notes = "";
  const char* kod_act = "";
  const char* cur_acc = "USD";
  const char* kod_chart = "CH01";
};

// Item codes, tables and the cargo line are prepared by the constructor; a test then books its
// postings, builds a fixt_acc_sums on the shared run state r, and refreshes it. What a test
// changes in r it changes before building the object it checks.
class fixt_acc_sums_test : public testing::data_dir {
 protected:
  fixt_acc_sums_test() {
    // The base currency. A fixture in USD therefore needs no rate, and one in EUR has its postings
    // converted.
    r.spr.spr_cur = "USD";
    r.kod_com_rec = "RC";
    r.kod_com_man = "CMAN";
    r.kod_com_chr = "CCHR";
    r.kod_bank = "BANK";
    r.kod_com_oth = "COTH";
    for (const char* t : {"DEL", "ACC_INF", "CH_CARG", "CH_AG", "CURVAL", "CURVFIX", "MTYP"})
      make(t);
    // The postings have one table per year. Both years must exist, because a voyage of 2006 in a
    // book of 2005 reads the two of them.
    make("EXPENS");
    make("EXPENS", "2006");
    // FR, PR, PM and DM are left out: row_texts_follow_side_section_and_kind counts on FR having
    // no name here and expects an empty text for it.
    append_to("MTYP", {{{"typ", "AG"}, {"acc_name", "AGENCY FEE"}},
                       {{"typ", "BU"}, {"acc_name", "BUNKERS FUEL OIL"}},
                       {{"typ", "CMAN"}, {"acc_name", "MANAGEMENT COMMISSION"}},
                       {{"typ", "RC"}, {"acc_name", "COMMISSION RECEIVED"}}});
    // With this line, the management commission estimate is 1250 as long as none is booked. The
    // estimate tests below compare with that figure.
    append_to("CH_CARG", {testing::coal_line()});
  }
  // The freight account 001 decides which voyage expenses count: a posting on 002 stays out. An
  // empty year_voy stands for a fixture that has no voyage year yet.
  fixt_info fixture(const char* year_voy = "2005", const char* cur = "USD") const {
    fixt_info f;
    f.kod_chart = "CH01";
    f.fixtn = "0042";
    f.vessel = "ANNA";
    f.frtcur = cur;
    f.frtacct = "001";
    f.year_voy = year_voy;
    f.cpdate = day1;
    return f;
  }

  // Writes the one figure of a post into amount, amount_acc and amount_dm with both rates at 1.0,
  // so 300 is 300 whichever amount the sums read. The year picks the table, not the date: postings
  // in the 2006 table still carry day1 by default.
  void book(const std::vector<post>& posts, const char* year = "2005", xb::date d = day1) {
    std::vector<xb::row_values> rows;
    for (const post& p : posts) {
      rows.push_back({{"p_kod", p.key},
                      {"r_kod", p.section},
                      {"typ", p.typ},
                      {"own_exp", p.side},
                      {"kuda", p.kuda},
                      {"acct", p.acct},
                      {"kod_chart", p.kod_chart},
                      {"kod_act", p.kod_act},
                      {"dat_exp", d},
                      {"cur", "USD"},
                      {"cur_acc", p.cur_acc},
                      {"amount", p.dm},
                      {"amount_acc", p.dm},
                      {"amount_dm", p.dm},
                      {"roe", 1.0},
                      {"roe_acc", 1.0},
                      {"notes", p.notes},
                      {"qty", 0.0}});
    }
    append_to("EXPENS", rows, year);
  }

  // The year is put before the key because rows of two tables are merged into one list, and a key
  // alone would not tell which table a row came from. Keys come padded from the table, so they are
  // trimmed before comparing.
  static std::vector<std::string> keys(const fixt_acc_sums& s) {
    std::vector<std::string> v;
    for (const fixt_row& row : s.rows)
      v.push_back(row.year + ":" + std::string(xb::trim_right(row.p_kod)));
    return v;
  }
};

// A voyage expense on the fixture's freight account, one on another account, an owners'
// expense without an account, a received commission, a credit and a debt.
const std::vector<post> one_of_each = {
    {"E001", "D", "AG", "G", 300},
    {"E002", "D", "AG", "G", 50, "002"},
    {"E003", "D", "AG", "O", 70, ""},
    {"E004", "Z", "RC", "R", 900, "001", "C"},
    {"E005", "Z", "PR", "R", 5000, "", "F", "Freight\r\n50 % paid"},
    {"E006", "S", "PM", "G", 1200, "", "F", "Refund"},
    {"E007", "F", "FR", "R", 10000, "001", "", "", "L001"},
    {"E008", "R", "DM", "R", 800},
};

TEST_F(fixt_acc_sums_test, views_over_one_year_and_over_two) {
  // One view of the account. In the summary the footer holds income, outgoings and their
  // difference; in the expense and credit views just the first figure is filled.
  struct row {
    const char* name;
    const char* voyage_year;
    const char* book_year;
    const char* view;
    std::vector<std::string> listed;
    std::array<double, 3> footer;
  };
  // In the summary, income is 10000 freight + 800 other income + 5000 credit = 15800, outgoings
  // are 300 + 1200 = 1500, and 14300 remains. E002 (account 002), E003 (owners' side) and E004
  // (received commission) must turn up in none of the lists.
  const row cases[] = {
      {"same year: expenses", "2005", "2005", "E", {"2005:E001"}, {300, 0, 0}},
      {"same year: credits", "2005", "2005", "Z", {"2005:E005"}, {5000, 0, 0}},
      {"same year: summary",
       "2005",
       "2005",
       "R",
       {"2005:E007", "2005:E008", "2005:E005", "2005:E001", "2005:E006"},
       {15800, 1500, 14300}},
      {"same year: other income", "2005", "2005", "I", {"2005:E008"}, {800, 0, 800}},
      // The voyage of the next year: its rows come first and keep their year.
      {"two years: expenses", "2006", "2005", "E", {"2006:E001"}, {300, 0, 0}},
      {"two years: summary",
       "2006",
       "2005",
       "R",
       {"2006:E007", "2006:E008", "2006:E001", "2005:E005", "2005:E006"},
       {15800, 1500, 14300}},
      {"no voyage year: summary", "", "2005", "R", {"2005:E005", "2005:E006"}, {5000, 1200, 3800}},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are made anew for each case; otherwise the postings of the case before would be
    // listed and summed again.
    make("EXPENS");
    make("EXPENS", "2006");
    std::vector<post> voyage, payments;
    // Sections Z and S, the credits and debts, belong to the fixture book's year, and the other
    // sections to the voyage's year. Splitting them here puts each posting into the table where
    // the account looks for it.
    for (const post& p : one_of_each) {
      (std::string_view(p.section) == "Z" || std::string_view(p.section) == "S" ? payments : voyage)
          .push_back(p);
    }
    // Without a voyage year the voyage postings still go into 2006, where this fixture must not
    // find them. Its freight, other income and expenses are then expected to be 0 although such
    // postings exist.
    book(voyage, c.voyage_year[0] ? c.voyage_year : "2006");
    book(payments, c.book_year);
    // The book's year comes from the run state and not from the fixture, so it has to be set
    // before the account is built.
    r.cur_year_fixt = c.book_year;
    fixt_acc_sums s(r, fixture(c.voyage_year), "S");
    // The second argument asks for the top totals too. The tests that read top or estimate pass
    // true; those that pass false look at rows and footer only.
    s.refresh_exp(c.view, true);
    EXPECT_EQ(keys(s), c.listed);
    EXPECT_EQ(s.footer(), c.footer);
    // The top totals do not depend on the view: the same figures are expected for E, Z, R and I.
    // Only a missing voyage year takes the first three to 0.
    const bool has_voyage = c.voyage_year[0] != 0;
    EXPECT_DOUBLE_EQ(s.top.freight, has_voyage ? 10000 : 0);
    EXPECT_DOUBLE_EQ(s.top.oth_income, has_voyage ? 800 : 0);
    EXPECT_DOUBLE_EQ(s.top.expenses, has_voyage ? 300 : 0) << "other account and owners' out";
    EXPECT_DOUBLE_EQ(s.top.credit, 5000) << "the received commission is never counted";
    EXPECT_DOUBLE_EQ(s.top.debt, 1200);
  }
}

TEST_F(fixt_acc_sums_test, row_texts_follow_side_section_and_kind) {
  book({{"E001", "D", "AG", "O", 300},
        {"E005", "Z", "PR", "R", 5000, "", "F", "Freight 25000.000 MT at 12.50 USD/MT\r\nfirst"},
        {"E007", "F", "FR", "R", 10000, "001", "", "", "L001"},
        {"E009", "F", "CMAN", "C", 125, "001", "", "", "L001"}});
  fixt_acc_sums s(r, fixture(), "S");
  s.refresh_exp("R", false);
  ASSERT_EQ(s.rows.size(), 4u);
  // The rows come out as E009, E007, E005, E001, not in booking order. Indexes 0 to 3 below follow
  // that order, so row 2 is the credit and row 3 the owners' expense.
  EXPECT_EQ(s.rows[0].columns[0], "  MANAGEMENT COMMISSION");
  EXPECT_EQ(s.rows[1].columns[0], "") << "the receipt's item is not in MTYP";
  EXPECT_EQ(s.rows[2].columns[0], "Freight 25000.000 MT at 12.50 ") << "30 characters of notes";
  EXPECT_EQ(s.rows[3].columns[0], "     AGENCY FEE");
  // An incoming amount stands in column 8 and an outgoing one in column 7, each right-aligned to
  // 12 characters; the column of the other side stays empty.
  EXPECT_EQ(s.rows[2].columns[1], "05.03.2005");
  EXPECT_EQ(s.rows[2].columns[8], "     5000.00");
  EXPECT_EQ(s.rows[2].columns[7], "");
  EXPECT_EQ(s.rows[0].columns[7], "      125.00");
  // The owners' expense is neither income, gross nor commission.
  EXPECT_EQ(s.footer(), (std::array<double, 3>{15000, 125, 14875}));
}

TEST_F(fixt_acc_sums_test, estimate_from_booked_commission_or_cargo_lines) {
  // typ_list is the kind of fixture handed to the account, and booked tells whether a management
  // commission of 333.33 is posted in the voyage's year.
  struct row {
    const char* name;
    const char* voyage_year;
    const char* typ_list;
    bool booked;
    double estimate;
  };
  // A booked commission replaces the 1250 of the cargo line. With the voyage in 2006 the 2006 pass
  // finds 333.33, but the pass over 2005 that follows finds none and leaves 1250. An agency
  // fixture takes 777 from CH_AG instead, and a time charter has no estimate.
  for (const row& c :
       {row{"cargo lines", "2005", "S", false, 1250}, row{"booked", "2005", "S", true, 333.33},
        // The fixture-year pass runs last and holds no receipts.
        row{"booked in the voyage's other year", "2006", "S", true, 1250},
        row{"agency fixture", "2005", "A", false, 777},
        row{"time charter", "2005", "T", false, 0}}) {
    SCOPED_TRACE(c.name);
    make("EXPENS");
    make("EXPENS", "2006");
    make("CH_AG");
    append_to("CH_AG", {{{"kod_chart", "CH01"}, {"dunodm", 777.0}}});
    // Posted on account 005, not on the fixture's 001: the booked commission counts for the
    // estimate whatever account it is on.
    if (c.booked) book({{"E009", "F", "CMAN", "C", 333.33, "005"}}, c.voyage_year);
    fixt_acc_sums s(r, fixture(c.voyage_year), c.typ_list);
    s.refresh_exp("R", true);
    EXPECT_DOUBLE_EQ(s.estimate, c.estimate);
  }
}

TEST_F(fixt_acc_sums_test, missing_item_types_match_no_posting) {
  book(one_of_each);
  // Both postings have a blank item. If a cleared code matched a blank item, E011 would pass for a
  // management commission and the estimate would be 60 instead of 1250.
  book({{"E010", "D", "", "G", 40}, {"E011", "F", "", "C", 60, "009"}});
  // With the code for received commissions gone, E004 is an ordinary credit: 5000 + 900 = 5900.
  r.kod_com_rec.clear();
  r.kod_com_man.clear();
  fixt_acc_sums s(r, fixture(), "S");
  s.refresh_exp("E", true);
  EXPECT_EQ(keys(s), (std::vector<std::string>{"2005:E010", "2005:E001"})) << "by item";
  EXPECT_DOUBLE_EQ(s.top.credit, 5900) << "without the item no posting is a received commission";
  EXPECT_DOUBLE_EQ(s.estimate, 1250) << "a blank item books no management commission";
}

TEST_F(fixt_acc_sums_test, other_currency_converts_at_the_dates_or_the_fixed_rate) {
  book({{"E001", "D", "AG", "G", 300}}, "2005", day1);
  book({{"E002", "D", "AG", "G", 600}}, "2005", day2);
  int asked = 0;
  std::vector<std::string> dates;
  // Stands in for the question to the user and answers by date. Amounts are divided by the rate:
  // 300 / 1.5 = 200 on day1 and 600 / 1.2 = 500 on day2.
  scoped_rate_dialog dialog([&](run&, const rate_request& q) {
    ++asked;
    dates.push_back(q.date.text());
    return q.date == day1 ? 1.5 : 1.2;
  });
  {
    fixt_acc_sums s(r, fixture("2005", "EUR"), "S");
    s.refresh_exp("E", false);
    EXPECT_EQ(s.footer()[0], 200 + 500);
    EXPECT_EQ(asked, 2);
  }
  asked = 0;
  dates.clear();
  // The fixed rate is tested with both switches on, the one in the settings and the one of the
  // fixture itself.
  r.spr.spr_isroefix = true;
  fixt_info f = fixture("2005", "EUR");
  f.isfixroe = true;
  f.cpdate = day1;
  fixt_acc_sums s(r, f, "S");
  // Refreshed twice to show that the second pass does not ask again. Both postings now use the 1.5
  // of day1, so the second gives 600 / 1.5 = 400 in place of 500.
  s.refresh_exp("E", false);
  s.refresh_exp("E", false);
  EXPECT_EQ(s.footer()[0], 200 + 400);
  EXPECT_EQ(asked, 1) << "the fixture's one rate is kept";
  EXPECT_EQ(dates, std::vector<std::string>{"05.03.2005"}) << "asked for the charter party date";
}

TEST_F(fixt_acc_sums_test, a_currency_without_rate_counts_nothing_and_is_named) {
  book(one_of_each);
  // A rate of 0 means that none was given. Dividing by it would blow up the sums, so postings in
  // need of it count 0 and the account remembers what was missing.
  scoped_rate_dialog dialog([](run&, const rate_request&) { return 0.0; });
  fixt_acc_sums s(r, fixture("2005", "EUR"), "S");
  s.refresh_exp("R", true);
  EXPECT_EQ(s.footer(), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(s.top.credit, 0);
  EXPECT_EQ(s.rows.size(), 5u) << "the rows are listed all the same";
  ASSERT_TRUE(s.missing());
  EXPECT_EQ(s.missing()->message(),
            "No Rate Of Exchange Of EUR On 05.03.2005: Its Postings Count 0 ...");
  EXPECT_GT(s.left_out(), 0);
  // An account in the display currency needs no rate.
  fixt_acc_sums usd(r, fixture(), "S");
  usd.refresh_exp("R", true);
  EXPECT_FALSE(usd.missing());
  EXPECT_EQ(usd.left_out(), 0);
}

TEST_F(fixt_acc_sums_test, freight_view_sums_receipts_and_their_deductions) {
  // A receipt in the base currency of 10,000.00 with a management commission of 125.00 and
  // bank charges of 30.00.
  append_to("EXPENS", {{{"p_kod", "F001"},
                        {"r_kod", "F"},
                        {"typ", "FR"},
                        {"own_exp", "R"},
                        {"acct", "001"},
                        {"kod_chart", "CH01"},
                        {"kod_act", "L001"},
                        {"dat_exp", day1},
                        {"cur", "USD"},
                        {"cur_acc", "USD"},
                        {"qty", 10.0},
                        {"roe", 1.0},
                        {"roe_acc", 1.0},
                        {"amount", 10000.0},
                        {"amount_acc", 10000.0},
                        {"amount_dm", 10000.0}},
                       {{"p_kod", "F002"},
                        {"pp_kod", "F001"},
                        {"r_kod", "F"},
                        {"typ", "CMAN"},
                        {"own_exp", "C"},
                        {"acct", "001"},
                        {"kod_chart", "CH01"},
                        {"kod_act", "L001"},
                        {"dat_exp", day1},
                        {"cur", "USD"},
                        {"cur_acc", "USD"},
                        {"amount", 125.0},
                        {"amount_acc", 125.0},
                        {"amount_dm", 125.0}},
                       {{"p_kod", "F003"},
                        {"pp_kod", "F001"},
                        {"r_kod", "F"},
                        {"typ", "BANK"},
                        {"own_exp", "C"},
                        {"acct", "001"},
                        {"kod_chart", "CH01"},
                        {"kod_act", "L001"},
                        {"dat_exp", day1},
                        {"cur", "USD"},
                        {"cur_acc", "USD"},
                        {"amount", 30.0},
                        {"amount_acc", 30.0},
                        {"amount_dm", 30.0}}});
  // F002 and F003 point at F001 through pp_kod and so become deductions in its row. The bank
  // charges give 10000 - 30 = 9970, the commission then 9970 - 125 = 9845. The footer shows 10000
  // gross, 125 + 30 = 155 deducted and 9845 net, while the freight total stays gross.
  fixt_acc_sums s(r, fixture(), "S");
  s.refresh_frt(true);
  ASSERT_EQ(s.receipts.size(), 1u);
  EXPECT_EQ(s.receipts[0].p_kod, "F001");
  EXPECT_EQ(s.receipts[0].columns[1], " 10%");
  EXPECT_EQ(s.receipts[0].columns[4], "     9970.00 USD");
  EXPECT_EQ(s.receipts[0].columns[6], "    125.00");
  EXPECT_EQ(s.receipts[0].columns[9], "     9845.00");
  EXPECT_EQ(s.footer(), (std::array<double, 3>{10000, 155, 9845}));
  EXPECT_EQ(s.top.freight, 10000);

  // Without a voyage year there are no receipts to list, yet the book's year is still searched for
  // a booked commission, so the estimate is 125 and not the 1250 of the cargo line.
  fixt_acc_sums none(r, fixture(""), "S");
  none.refresh_frt(true);
  EXPECT_TRUE(none.receipts.empty());
  EXPECT_EQ(none.footer(), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(none.top.freight, 0);
  EXPECT_DOUBLE_EQ(none.estimate, 125) << "the commission booked in the book's year";
}

}  // namespace
}  // namespace kelt
