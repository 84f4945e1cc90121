// The remittance of a fixture byte for byte, and the commission and final-balance debts it
// books, over a company's data directory.
#include "voyage_accounts/fixt_rem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/roe.h"
#include "fixt_data.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"
#include "test_clock.h"

namespace kelt {
namespace {

// Default date of a post and the charter date of the fixture, so the rate refusals about postings
// name 05.03.2005, while a refusal about the final debt names the clock's 14.03.2005.
const xb::date day1 = xb::date::from_ymd(2005, 3, 5);
// Carried by the demurrage claim D001 alone; 07.03.2005 in the expected text shows that a table
// line prints its posting's own date.
const xb::date day2 = xb::date::from_ymd(2005, 3, 7);
const xb::date today = xb::date::from_ymd(2005, 3, 14);

// The template: owner, a run of address lines, the VAT, the head's values and a foot.
const char* const templ =
    "<<OWNS>>\r\n<<ADDRESS>>\r\n<<ADDRESS>>\r\n<<ADDRESS>>\r\nVAT: <<VAT>>\r\n"
    "Date: <<DATE>>  No: <<NUMBER>>\r\n<<VESSEL>> <<LOAD PORT>>/<<DISCH PORT>> <<CARGO>>|"
    "<<CPDATE>> <<$>>\r\n<<TABLE>>\r\nWith regards\r\n";

// The lines of a text as the remittance writes them: a blank in front of each, CR LF after.
std::string lines_of(const std::vector<std::string>& lines) {
  // An empty entry still gives " \r\n", since the leading blank is written for it too.
  std::string s;
  for (const std::string& l : lines) s += " " + l + "\r\n";
  return s;
}
// resize cuts as well as fills: a string longer than w loses its tail without notice, so expected
// texts must fit the width they are padded to.
std::string pad(std::string s, size_t w) {
  s.resize(w, ' ');
  return s;
}

// One EXPENS row in short form. The tests fill it by position, so a new field belongs at the end;
// put in the middle, it would shift the values of the longer rows in one_of_each.
struct post {
  const char* key;
  const char* section;
  const char* typ;
  const char* side;
  double amount;
  // Empty means a posting without an account: book() then leaves cur_acc blank and amount_acc at
  // zero.
  const char* acct = "001";
  const char* kuda = "";
  const char* notes = "";
  const char* kod_act = "";
  // book() knows two cases only: USD at rate 1, and anything else at 1.25.
  const char* cur = "USD";
  xb::date d = day1;
  const char* pp_kod = "";
  const char* typ_frei = "";
  // For the freight receipt this is the percentage paid: 100 on F001 comes out as "Freight 100 %".
  double qty = 0;
};

// The constructor lays down the master data and an empty EXPENS. A booking test then adds postings
// with book(), calls mark_booked(), runs the generator and reads what it appended through debts().
class fixt_rem_test : public testing::data_dir {
 protected:
  fixt_rem_test() {
    r.areas.set_environment(clock);
    // The base currency: amount_dm of the postings is in it, and the rates expected below are USD
    // for one unit of the other currency.
    r.spr.spr_cur = "USD";
    r.spr.spr_comp = "KELT SHIPPING";
    // These codes are matched by typ in one_of_each: CCHR, CMAN and BANK are the deductions of
    // receipt F001, RC the received commission Z002.
    r.kod_com_rec = "RC";
    r.kod_com_man = "CMAN";
    r.kod_com_chr = "CCHR";
    r.kod_com_oth = "COTH";
    r.kod_bank = "BANK";
    for (const char* t : {"DEL", "ACC_INF", "CH_CARG", "CURVAL", "CURVFIX", "EXPENS", "ACT_VOY",
                          "PORTS", "CARGO", "FIRM", "INV_SET", "MTYP"}) {
      make(t);
    }
    // The debts are expected under FD. PM shares section S but has no F in kuda, and FD2 has the F
    // but stands later, with section SZ.
    append_to("MTYP",
              {{{"typ", "AG"}, {"acc_name", "AGENCY FEE"}, {"razdel", "D"}},
               {{"typ", "DM"}, {"acc_name", "DEMURRAGE"}, {"razdel", "R"}},
               {{"typ", "PM"}, {"acc_name", "PAYMENT MADE"}, {"razdel", "S"}},
               {{"typ", "FD"}, {"acc_name", "FIXTURE DEBT"}, {"razdel", "S"}, {"kuda", "F"}},
               {{"typ", "FD2"}, {"acc_name", "LATER DEBT"}, {"razdel", "SZ"}, {"kuda", "F"}}});
    append_to("CARGO", {{{"kod_cargo", "C001"}, {"name_cargo", "COAL"}}});
    append_to("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                        {{"kod_port", "P002"}, {"name_port", "SUEZ"}}});
    // Ties the postings with kod_act A001 to port P001, which is where ROTTERDAM on the demurrage
    // and agency lines comes from.
    append_to("ACT_VOY", {{{"kod_act", "A001"}, {"kod_voy", "V001"}, {"kod_port", "P001"}}});
    // Two address lines against three address marks in the template: the expected text has no line
    // for the third mark.
    append_to(
        "FIRM",
        {{{"fkey", "OWN1"}, {"name", "NORDIC OWNERS"}, {"address", "1 Quay Street\r\nOslo\r\n"}}});
    // No typfont is stored here, so the "F" expected of the first remittance is what gen_rem gives
    // for a blank one.
    append_to("INV_SET", {{{"inv_id", "FIXT_BAL"}, {"inv_txt", templ}}});
    append_to("CH_CARG", {testing::coal_line()});
  }
  // The areas belong to the base class and outlive the clock member handed to them in the
  // constructor, so they are closed here while the clock still exists.
  ~fixt_rem_test() override { r.areas.close_all(); }

  fixt_info fixture(const char* year_voy = "2005", const char* cur = "USD") const {
    fixt_info f;
    f.kod_chart = "CH01";
    f.fixtn = "0042";
    // The blanks around the name must not reach the output: the remittance is expected to read
    // "ANNA ROTTERDAM/SUEZ".
    f.vessel = " ANNA ";
    f.own = "OWN1";
    f.frtcur = cur;
    f.frtacct = "001";
    f.year_voy = year_voy;
    f.cpdate = day1;
    return f;
  }

  // Appends the posts in the order given, with amounts derived from currency and account. 800 EUR
  // on account 001 gets roe 1.25, amount_acc 1000 and roe_acc 1; without an account amount_acc is
  // 0 and roe_acc 1.25. amount_dm is 1000 both times.
  void book(const std::vector<post>& posts) {
    std::vector<xb::row_values> rows;
    for (const post& p : posts) {
      const bool usd = std::string_view(p.cur) == "USD";
      const bool no_account = std::string_view(p.acct).empty();
      rows.push_back({{"p_kod", p.key},
                      {"pp_kod", p.pp_kod},
                      {"r_kod", p.section},
                      {"typ", p.typ},
                      {"typ_frei", p.typ_frei},
                      {"own_exp", p.side},
                      {"kuda", p.kuda},
                      {"acct", p.acct},
                      {"kod_chart", "CH01"},
                      {"kod_voy", "V001"},
                      {"p_vessel", "ANNA"},
                      {"kod_act", p.kod_act},
                      {"dat_exp", p.d},
                      {"cur", p.cur},
                      {"cur_acc", no_account ? "" : "USD"},
                      {"qty", p.qty},
                      {"amount", p.amount},
                      {"roe", usd ? 1.0 : 1.25},
                      {"amount_acc", no_account ? 0.0 : (usd ? p.amount : p.amount * 1.25)},
                      {"roe_acc", usd || !no_account ? 1.0 : 1.25},
                      {"amount_dm", usd ? p.amount : p.amount * 1.25},
                      {"notes", p.notes}});
    }
    append_to("EXPENS", rows);
  }

  // A receipt of the whole freight with its deductions, a demurrage claim in euro, an expense
  // and an owners' expense at the port call, a credit and a long debt.
  void one_of_each() {
    // The deductions name F001 as their parent. In USD the credits are 100000 + 1000 (800 EUR at
    // 1.25) + 5000 = 106000, and the debits 2500 + 1250 + 30 + 300 + 1000 = 5080. The owners'
    // expense E003 and the received commission Z002 stay out of both totals.
    book({{"F001", "F", "FR", "R", 100000, "001", "", "", "L001", "USD", day1, "", "F", 100},
          {"F002", "F", "CCHR", "C", 2500, "001", "", "", "L001", "USD", day1, "F001"},
          {"F003", "F", "CMAN", "C", 1250, "001", "", "", "L001", "USD", day1, "F001"},
          {"F004", "F", "BANK", "C", 30, "001", "", "", "L001", "USD", day1, "F001"},
          {"D001", "R", "DM", "R", 800, "001", "", "", "A001", "EUR", day2},
          {"E001", "D", "AG", "G", 300, "001", "", "", "A001"},
          {"E003", "D", "AG", "O", 800, "", "", "", "A001", "EUR"},
          {"Z001", "Z", "PR", "R", 5000, "", "F", "Freight\r\nadvance"},
          {"Z002", "Z", "RC", "R", 900, "001", "C", "Rcvd Comm Fixt 0042"},
          {"S001", "S", "PM", "G", 1000, "", "F",
           "Refund of the owners' share of the port costs at Rotterdam"}});
  }

  // The debts in file order: "<pp_kod>|<typ>|<cur>|<cur_acc>|<notes>|amount|roe|amount_acc|
  // roe_acc|amount_dm|<date>".
  std::vector<std::string> debts() {
    // Besides listing the debts, this checks the fields they have in common, so a test that reads
    // them also verifies section, side, fixture and vessel.
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      // Records up to booked_ are the test's own postings or debts checked before; what lies
      // beyond was appended by the call under test.
      if (t->deleted() || xb::trim(t->text("p_kod")).empty() || t->recno() <= booked_) continue;
      EXPECT_EQ(t->text("r_kod"), "S");
      EXPECT_EQ(t->text("typ_frei"), "V");
      EXPECT_EQ(t->text("own_exp"), "G");
      EXPECT_EQ(t->text("kuda"), "F");
      EXPECT_EQ(xb::trim(t->text("kod_chart")), "CH01");
      EXPECT_EQ(xb::trim(t->text("p_vessel")), "ANNA");
      auto n = [&](const char* f, int d) {
        return std::string(xb::trim(xb::str(t->num(f), 14, d)));
      };
      v.push_back(std::string(xb::trim(t->text("pp_kod"))) + "|" +
                  std::string(xb::trim(t->text("typ"))) + "|" +
                  std::string(xb::trim(t->text("cur"))) + "|" +
                  std::string(xb::trim(t->text("cur_acc"))) + "|" + t->memo("notes") + "|" +
                  n("amount", 2) + "|" + n("roe", 5) + "|" + n("amount_acc", 2) + "|" +
                  n("roe_acc", 5) + "|" + n("amount_dm", 2) + "|" + t->dat("dat_exp").text());
    }
    return v;
  }
  // Moves the boundary to the present end of EXPENS. Call it after book() and before the
  // generator; called later, it would hide the new debts from debts().
  void mark_booked() { booked_ = xb::table::open(path_of("EXPENS"))->reccount(); }

  kelt_test::test_clock clock;  // today is 14.03.2005
  uint32_t booked_ = 0;
};

const std::string sep(1, '\xC4');
// Repeats s n times. The rule seps(24) spans the two amount columns of 12 characters each, from
// column 44 to 68.
std::string seps(size_t n, const std::string& s = sep) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(fixt_rem_test, remittance_of_a_fixture_with_its_voyage) {
  one_of_each();
  // The sums are built after the postings are in the file, as the remittance draws its table from
  // them.
  fixt_acc_sums sums(r, fixture(), "S");
  const fixt_rem_text rem = gen_rem(r, sums);
  EXPECT_EQ(rem.refusal, "");
  EXPECT_EQ(rem.name, "Remittance 14.03.2005");
  EXPECT_EQ(rem.typfont, "F");
  // Text takes 44 columns, debits end at 56 and credits at 68. The refund's note is longer than
  // 44, so it breaks after "port cost", with the amount on the first part and the date on the
  // second. The VAT mark stays as typed because no VAT number is set.
  const std::string expected = lines_of({
      "NORDIC OWNERS",
      "1 Quay Street",
      "Oslo",
      "VAT: <<VAT>>",
      // The number and the cargo name as stored, at their widths.
      "Date: 14.03.2005  No: DN-7  ",
      "ANNA ROTTERDAM/SUEZ " + pad("COAL", 30) + "|05.03.2005 USD",
      "COAL 25000.000 MT ON 4.00 USD Per MT",
      pad("Freight 100 %", 56) + "   100000.00",
      pad(" 2.50% Commission To Charterer ", 44) + "     2500.00",
      pad(" 1.25% Commission To KELT SHIPPING", 44) + "     1250.00",
      pad("Bank Charges ", 44) + "       30.00",
      "",
      // In another currency than the remittance's: its own amount named.
      pad("DEMURRAGE 800.00 EUR 07.03.2005 ROTTERDAM", 56) + "     1000.00",
      pad("Freight advance 05.03.2005", 56) + "     5000.00",
      "",
      "LESS:",
      seps(5),
      pad("AGENCY FEE 05.03.2005 ROTTERDAM", 44) + "      300.00",
      pad("   agency fee 05.03.2005", 28) + "      800.00 EUR",
      "Refund of the owners' share of the port cost     1000.00",
      pad("s at Rotterdam 05.03.2005", 44),
      std::string(44, ' ') + seps(24),
      "",
      pad("TOTAL, USD", 44) + "     5080.00   106000.00",
      "",
      pad("Balance due to Owners favour, USD", 56) + "   100920.00",
      std::string(56, ' ') + "============",
      std::string(60, ' ') + "E.& O.E.",
      "",
  });
  // The foot follows as typed after the mark, its line end first.
  EXPECT_EQ(rem.text, expected + " \r\n With regards\r\n");
}

TEST_F(fixt_rem_test, remittance_without_voyage_year_or_table_mark) {
  // One credit and one debit: 5000 - 1200 = 3800 due to the owners.
  book({{"Z001", "Z", "PR", "R", 5000, "", "F", "Advance"},
        {"S001", "S", "PM", "G", 1200, "", "F", "Refund"}});
  // Another font: separators of "=", and no foot without the mark; a VAT number is filled.
  {
    auto t = xb::table::open(path_of("INV_SET"));
    t->go_top();
    // With no table mark in the text, the table is still expected, placed after the last template
    // line.
    t->put("inv_txt", xb::value(std::string("<<OWNS>> <<VAT>>\r\n")));
    t->put("typfont", xb::value(std::string("W")));
  }
  r.spr.spr_vat = "DE123";
  fixt_acc_sums sums(r, fixture(""), "S");
  const fixt_rem_text rem = gen_rem(r, sums);
  EXPECT_EQ(rem.typfont, "W");
  EXPECT_EQ(rem.text, lines_of({
                          "NORDIC OWNERS DE123",
                          "",
                          pad("Advance 05.03.2005", 56) + "     5000.00",
                          pad("Refund 05.03.2005", 44) + "     1200.00",
                          std::string(44, ' ') + std::string(24, '='),
                          "",
                          pad("TOTAL, USD", 44) + "     1200.00     5000.00",
                          "",
                          pad("Balance due to Owners favour, USD", 56) + "     3800.00",
                          std::string(56, ' ') + "============",
                          std::string(60, ' ') + "E.& O.E.",
                      }));
}

TEST_F(fixt_rem_test, remittance_refused_for_a_currency_without_rate) {
  one_of_each();
  // A rate of 0 from the dialog means that none was given. The handler must stay in scope while
  // the sums and the remittance are built.
  scoped_rate_dialog dialog([](run&, const rate_request&) { return 0.0; });
  fixt_acc_sums sums(r, fixture("2005", "EUR"), "S");
  const fixt_rem_text rem = gen_rem(r, sums);
  // The refusal is total: no partly filled text is handed back.
  EXPECT_EQ(rem.text, "");
  EXPECT_EQ(rem.refusal,
            "No Rate Of Exchange Of EUR On 05.03.2005: The Remittance Was Not Built ...");
}

TEST_F(fixt_rem_test, commission_debt_on_a_credit) {
  // The line's commissions add up to 2.5 + 1.25 + 1.25 = 5 %, and 5 % of this credit of 50000 is
  // the 2500.00 expected. The debt takes the credit's date and names it as parent.
  book({{"Z001", "Z", "PR", "R", 50000, "001", "F", "Advance"}});
  mark_booked();
  const fixt_booking first = gen_commiss(r, "L001", "Z001");
  EXPECT_EQ(first.refusal, "");
  EXPECT_FALSE(first.key.empty());
  gen_commiss(r, "L001", "Z001");
  const std::string debt =
      "Z001|FD|USD|USD| 5.00 % Commissions|2500.00|1.00000|2500.00|1.00000|2500.00|05.03.2005";
  EXPECT_EQ(debts(), (std::vector<std::string>{debt, debt})) << "every press books another";

  // Puts the two debts just checked behind the boundary, so that the empty list below proves the
  // unknown and blank keys booked nothing.
  mark_booked();
  for (const auto& [line, credit] : {std::pair{"L009", "Z001"}, std::pair{"L001", "Z009"},
                                     std::pair{"", "Z001"}, std::pair{"L001", ""}}) {
    EXPECT_EQ(gen_commiss(r, line, credit).key, "") << line << credit;
  }
  EXPECT_TRUE(debts().empty());
}

TEST_F(fixt_rem_test, final_balance_debt) {
  // EUR and GBP have rates to the base currency; the 0 for others makes CHF the currency without
  // one.
  scoped_rate_dialog dialog([](run&, const rate_request& q) {
    if (q.currency == "EUR") return 1.25;
    if (q.currency == "GBP") return 2.0;
    return 0.0;
  });
  // The first posting decides the account side of the debt: Z001 has a USD account, Z002 has none.
  book({{"Z001", "Z", "PR", "R", 100, "001", "F", "Advance"},
        {"Z002", "Z", "PR", "R", 100, "", "F", "Advance"}});
  // A first posting on a GBP account.
  append_to("EXPENS", {{{"p_kod", "Z003"},
                        {"r_kod", "Z"},
                        {"kuda", "F"},
                        {"acct", "003"},
                        {"cur_acc", "GBP"},
                        {"kod_chart", "CH01"},
                        {"p_vessel", "ANNA"}}});
  struct row {
    const char* name;
    const char* cur;
    const char* first;
    double balance;
    std::string debt;
  };
  // EUR to the USD account gives 100 * 1.25 = 125.00; to the GBP account 1.25 / 2.0 = 0.625, so
  // 62.50 there and 125.00 in base currency. Without an account the 1.25 moves from roe to
  // roe_acc. The parent is blank and the date is the clock's, not the posting's.
  const row cases[] = {
      {"all in the base currency", "USD", "Z001", 12345.67,
       "|FD|USD|USD|Refund Final Balance|12345.67|1.00000|12345.67|1.00000|12345.67|14.03.2005"},
      {"a negative balance", "USD", "Z001", -500,
       "|FD|USD|USD|Refund Final Balance|-500.00|1.00000|-500.00|1.00000|-500.00|14.03.2005"},
      {"display currency to a base account", "EUR", "Z001", 100,
       "|FD|EUR|USD|Refund Final Balance|100.00|1.25000|125.00|1.00000|125.00|14.03.2005"},
      // Neither currency is the base one: the rate of EUR over that of GBP.
      {"display currency to another account", "EUR", "Z003", 100,
       "|FD|EUR|GBP|Refund Final Balance|100.00|0.62500|62.50|2.00000|125.00|14.03.2005"},
      {"first posting without account", "EUR", "Z002", 100,
       "|FD|EUR||Refund Final Balance|100.00|1.00000|0.00|1.25000|125.00|14.03.2005"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.name);
    // Within the loop, so that debts() returns this case's record alone and not those of the cases
    // before it.
    mark_booked();
    fixt_acc_sums sums(r, fixture("2005", c.cur), "S");
    const fixt_booking b = gen_final(r, sums, c.first, c.balance);
    EXPECT_EQ(b.refusal, "");
    EXPECT_EQ(debts(), std::vector<std::string>{c.debt});
  }
  // A currency without a rate books nothing and is named.
  mark_booked();
  fixt_acc_sums chf(r, fixture("2005", "CHF"), "S");
  EXPECT_EQ(gen_final(r, chf, "Z001", 100).refusal,
            "No Rate Of Exchange Of CHF On 14.03.2005: Nothing Was Booked ...");
  EXPECT_TRUE(debts().empty());
}

TEST_F(fixt_rem_test, refusals_without_the_debt_item_or_with_postings_left_out) {
  book({{"Z001", "Z", "PR", "R", 50000, "001", "F", "Advance"}});
  mark_booked();
  // Postings left out of the balance for want of a rate.
  {
    // Limited to this block: the EUR sums need a rate and get none, while the USD checks further
    // down run without the dialog.
    scoped_rate_dialog dialog([](run&, const rate_request&) { return 0.0; });
    fixt_acc_sums sums(r, fixture("2005", "EUR"), "S");
    // Must come before balance() and gen_final: the refusal tested here is about postings this
    // calculation had to leave out.
    sums.refresh_exp("R", false);
    EXPECT_EQ(gen_final(r, sums, "Z001", sums.balance()).refusal,
              "No Rate Of Exchange Of EUR On 05.03.2005: The Balance Leaves Postings Out, Nothing "
              "Was Booked ...");
  }
  // Starts the table afresh, dropping the FD item that the constructor had put in.
  make("MTYP");
  // Two near misses: PM has section S but no F, while ZF has the F but its section ZS does not
  // begin with S.
  append_to("MTYP",
            {{{"typ", "PM"}, {"razdel", "S"}}, {{"typ", "ZF"}, {"razdel", "ZS"}, {"kuda", "F"}}});
  EXPECT_EQ(fixture_debt_item(r), "");
  const std::string missing =
      "No Item Type Of Section S With Additional Details F In Item Types: Nothing Was Booked ...";
  EXPECT_EQ(gen_commiss(r, "L001", "Z001").refusal, missing);
  fixt_acc_sums sums(r, fixture(), "S");
  EXPECT_EQ(gen_final(r, sums, "Z001", 10).refusal, missing);
  // The boundary was set before the first refusal, so this covers the three refused calls
  // together.
  EXPECT_TRUE(debts().empty());
}

}  // namespace
}  // namespace kelt
