// The net of freight receipts and hire payments, and the deletion of a hire period's postings.
#include "data/calk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

// Rows are built positionally, so the order of these members is part of every table of test data
// below; a new one belongs at the end. p_kod is the row's own key and pp_kod the key of the row it
// is booked against, empty on a receipt or payment itself. Rows that stop early take account "001"
// and 14 March 2005, which is why only a few commissions spell out both.
struct posting {
  std::string p_kod, pp_kod, r_kod, typ, kod_voy, kod_act, kod_chart;
  double amount = 0, roe = 1, amount_acc = 0, amount_dm = 0;
  std::string acct = "001";
  xb::date dat_exp = xb::date::from_ymd(2005, 3, 14);
};

// Gives the run a known item code for each kind of deduction and starts each test with EXPENS and
// DEL made afresh. The codes must be the same texts that the rows carry in kod_act's neighbour typ
// and r_kod: "FRT " keeps its trailing blank in both places.
class calk_test : public testing::data_dir {
 protected:
  calk_test() {
    r.kod_bank = "BANK";
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.kod_freight = "FRT ";
    r.kod_pay_bnk = "PBNK";
    r.kod_pay_man = "PMAN";
    r.kod_pay_com = "PCOM";
    r.kod_rec_bnk = "RBNK";
    r.kod_rec_man = "RMAN";
    r.kod_rec_com = "RCOM";
    make("EXPENS");
    make("DEL");
  }

  // The year goes straight to append_to, so a test that names one must have made that year's
  // EXPENS first, as the erase_com test does for 2004.
  void add(const std::vector<posting>& rows, const std::string& year = {}) {
    std::vector<xb::row_values> values;
    for (const posting& p : rows) {
      values.push_back({{"p_kod", p.p_kod},
                        {"pp_kod", p.pp_kod},
                        {"r_kod", p.r_kod},
                        {"typ", p.typ},
                        {"kod_voy", p.kod_voy},
                        {"kod_act", p.kod_act},
                        {"kod_chart", p.kod_chart},
                        {"acct", p.acct},
                        {"dat_exp", p.dat_exp},
                        {"amount", p.amount},
                        {"roe", p.roe},
                        {"amount_acc", p.amount_acc},
                        {"amount_dm", p.amount_dm}});
    }
    append_to("EXPENS", values, year);
  }

  xb::table& expens() { return catalogued("EXPENS"); }
  // Puts EXPENS on the posting with that key, in the given order.
  xb::table& on(const std::string& p_kod, const std::string& order) {
    xb::table& t = expens();
    // The seek looks in the order that is active, so P_KOD has to be set first; the order asked
    // for comes afterwards and keeps the record found. calk starts from that record, so each
    // calculation needs this call before it.
    t.set_order("P_KOD");
    EXPECT_TRUE(t.seek(xb::value(p_kod))) << p_kod;
    t.set_order(order);
    return t;
  }
};

// A freight receipt of 1000 EUR at 1.2 into a USD account, and one of 500 EUR on the same
// cargo line, each with its own deductions; further rows that belong to neither.
const std::vector<posting> two_receipts = {
    {"R001", "", "F", "FRT ", "VOY1", "LIN1", "CH01", 1000, 1.2, 1200, 1200},
    {"D001", "R001", "F", "BANK", "VOY1", "LIN1", "CH01", 10, 1.2, 12, 12},
    {"D002", "R001", "F", "CCHR", "VOY1", "LIN1", "CH01", 25, 1.2, 30, 30},
    // Management and other commission carry their amount in the account's currency.
    {"D003", "R001", "F", "CMAN", "VOY1", "LIN1", "CH01", 60, 1, 0, 60, "002",
     xb::date::from_ymd(2005, 3, 20)},
    {"D004", "R001", "F", "COTH", "VOY1", "LIN1", "CH01", 24, 1, 0, 24, "003",
     xb::date::from_ymd(2005, 3, 21)},
    {"D005", "R001", "F", "MISC", "VOY1", "LIN1", "CH01", 99, 1, 99, 99},  // another item
    {"R002", "", "F", "FRT ", "VOY1", "LIN1", "CH01", 500, 1.2, 600, 600},
    {"D006", "R002", "F", "BANK", "VOY1", "LIN1", "CH01", 5, 1.2, 6, 6},
    {"D007", "R002", "F", "CMAN", "VOY1", "LIN1", "CH01", 30, 1, 0, 30, "004"},
    // Rows of R001's key elsewhere: another cargo line, another voyage, another section.
    {"D008", "R001", "F", "BANK", "VOY1", "LIN2", "CH01", 100, 1, 100, 100},
    {"D009", "R001", "F", "BANK", "VOY2", "LIN1", "CH02", 100, 1, 100, 100},
    {"D010", "R001", "R", "BANK", "VOY1", "LIN1", "CH01", 100, 1, 100, 100},
};

TEST_F(calk_test, a_receipt_without_deductions_nets_to_itself) {
  // The base amount 1150 differs from the account amount 1200, so a result taken from the wrong
  // column shows. R002 shares voyage and cargo line with R001 and must still add nothing.
  add({{"R001", "", "F", "FRT ", "VOY1", "LIN1", "CH01", 1000, 1.2, 1200, 1150},
       {"R002", "", "F", "FRT ", "VOY1", "LIN1", "CH01", 500, 1.2, 600, 575}});
  xb::table& t = on("R001", "KOD_VOY");
  calk_frt c(r);
  // A leftover value stands in for the result of an earlier call; with no commission row found,
  // calk has to blank it.
  c.macctdun = "old";
  c.calk("VOY1", "LIN1");
  EXPECT_EQ(c.rec_net, 1000);
  EXPECT_EQ(c.rec_net_acc, 1200);
  EXPECT_EQ(c.rec_net_dm, 1150);
  EXPECT_EQ(c.frt, 1000);
  EXPECT_EQ(c.mbankch + c.mcomm + c.mcommch + c.mcommoth, 0);
  EXPECT_EQ(c.macct, "001");
  EXPECT_EQ(c.macctdun, "") << "every result is set by every call";
  EXPECT_TRUE(c.datman.empty());
  EXPECT_EQ(t.text("p_kod"), "R001");
  EXPECT_EQ(t.order(), "KOD_VOY");
}

TEST_F(calk_test, each_receipt_takes_only_its_own_deductions_in_either_order) {
  add(two_receipts);
  // The key passed to calk has to suit the active order: VOY1 under KOD_VOY, CH01 under KOD_CHART.
  // D009 falls outside both keys, while D008 and D010 lie inside them and are kept out only by
  // their cargo line and section.
  for (const auto& [order, key] : {std::pair{"KOD_VOY", "VOY1"}, std::pair{"KOD_CHART", "CH01"}}) {
    SCOPED_TRACE(order);
    xb::table& t = on("R001", order);
    calk_frt c(r);
    c.calk(key, "LIN1");
    EXPECT_DOUBLE_EQ(c.mbankch, 10);
    EXPECT_DOUBLE_EQ(c.mbankch_acc, 12);
    EXPECT_DOUBLE_EQ(c.mcommch, 25);
    EXPECT_DOUBLE_EQ(c.mcommch_acc, 30);
    // D003 has amount_acc 0 and its 60 in amount, so the account figure comes from amount and the
    // receipt's currency from dividing by the receipt's own rate: 60 / 1.2 = 50. The rate 1 on the
    // commission row plays no part.
    EXPECT_DOUBLE_EQ(c.mcomm, 50) << "60 in the account's currency at 1.2";
    EXPECT_DOUBLE_EQ(c.mcomm_acc, 60);
    EXPECT_DOUBLE_EQ(c.mcomm_dm, 60);
    EXPECT_DOUBLE_EQ(c.mcommoth, 20);
    EXPECT_DOUBLE_EQ(c.mcommoth_acc, 24);
    // This gives 895 in the receipt's currency against 1074 in the account's. D005 is booked
    // against R001 too, but its item is none of the four kinds, so its 99 is not taken off.
    EXPECT_DOUBLE_EQ(c.rec_net, 1000 - 10 - 25 - 50 - 20);
    EXPECT_DOUBLE_EQ(c.rec_net_acc, 1200 - 12 - 30 - 60 - 24);
    EXPECT_DOUBLE_EQ(c.rec_net_dm, 1200 - 12 - 30 - 60 - 24);
    EXPECT_EQ(c.macctdun, "002");
    EXPECT_EQ(c.datman, xb::date::from_ymd(2005, 3, 20));
    EXPECT_EQ(c.macctoth, "003");
    EXPECT_EQ(c.datoth, xb::date::from_ymd(2005, 3, 21));
    EXPECT_EQ(t.text("p_kod"), "R001");
    EXPECT_EQ(t.order(), order);

    // The same object is used again without being rebuilt, so the results of R001 must not leak:
    // R002 has no other commission, and account "003" and its date have to be gone. Its net is 500
    // - 5 - 30 / 1.2 = 470.
    on("R002", order);
    c.calk(key, "LIN1");
    EXPECT_DOUBLE_EQ(c.frt, 500);
    EXPECT_DOUBLE_EQ(c.mbankch, 5);
    EXPECT_DOUBLE_EQ(c.mcomm, 25);
    EXPECT_DOUBLE_EQ(c.mcommch + c.mcommoth, 0);
    EXPECT_DOUBLE_EQ(c.rec_net, 470);
    EXPECT_DOUBLE_EQ(c.rec_net_acc, 600 - 6 - 30);
    EXPECT_EQ(c.macctdun, "004");
    EXPECT_EQ(c.macctoth, "");
    EXPECT_TRUE(c.datoth.empty());
    EXPECT_EQ(t.text("p_kod"), "R002");
  }
}

// With a rate of 0 the division into the receipt's currency cannot be done, so both commissions
// count as 0 there and the net stays 1000. The account net is 0 - 60 - 20 = -80, and the base net
// 1100 - 66 - 22 = 1012.
TEST_F(calk_test, a_receipt_at_rate_zero_counts_account_commissions_only_in_account_and_base) {
  add({{"R001", "", "F", "FRT ", "VOY1", "LIN1", "CH01", 1000, 0, 0, 1100},
       {"D001", "R001", "F", "CMAN", "VOY1", "LIN1", "CH01", 60, 1, 0, 66},
       {"D002", "R001", "F", "COTH", "VOY1", "LIN1", "CH01", 20, 1, 0, 22}});
  on("R001", "KOD_VOY");
  calk_frt c(r);
  c.calk("VOY1", "LIN1");
  EXPECT_EQ(c.mcomm, 0);
  EXPECT_EQ(c.mcommoth, 0);
  EXPECT_EQ(c.mcomm_acc, 60);
  EXPECT_EQ(c.mcommoth_acc, 20);
  EXPECT_EQ(c.mcomm_dm, 66);
  EXPECT_EQ(c.rec_net, 1000);
  EXPECT_EQ(c.rec_net_acc, -80);
  EXPECT_EQ(c.rec_net_dm, 1100 - 66 - 22);
}

TEST_F(calk_test, a_deduction_with_a_blank_item_is_no_item_of_a_missing_type) {
  // An empty code and a row's blank item would compare as equal, and the 7 would then be taken for
  // a commission charge, leaving 993. An empty code has to match nothing.
  r.kod_com_chr = "";  // no item type with that section and kind
  add({{"R001", "", "F", "FRT ", "VOY1", "LIN1", "CH01", 1000, 1, 1000, 1000},
       {"D001", "R001", "F", "", "VOY1", "LIN1", "CH01", 7, 1, 7, 7}});
  on("R001", "KOD_VOY");
  calk_frt c(r);
  c.calk("VOY1", "LIN1");
  EXPECT_EQ(c.mcommch, 0);
  EXPECT_EQ(c.rec_net, 1000);
}

// A hire payment of 1000 with bank charges 10 and management commission 30 booked against
// it, in section "Q" of the same hire record, plus rows that belong elsewhere.
std::vector<posting> hire_rows(const std::string& section, const std::string& bank,
                               const std::string& man) {
  // Only the payment's section varies; the deductions stay in "Q" whatever it is. Q001 and Q002
  // are the two that can count. Q003 to Q005 each break one link, and Q006 has every link right
  // but an item that the hire net does not use.
  return {
      {"P001", "", section, "HIRE", "0012", "HC01", "CH01", 1000, 1, 1000, 900},
      {"Q001", "P001", "Q", bank, "0012", "HC01", "CH01", 10, 1, 10, 9},
      {"Q002", "P001", "Q", man, "0012", "HC01", "CH01", 30, 1, 30, 27},
      {"Q003", "P002", "Q", bank, "0012", "HC01", "CH01", 50, 1, 50, 45},  // another payment
      {"Q004", "P001", "Q", bank, "0012", "HC02", "CH01", 50, 1, 50, 45},  // another period
      {"Q005", "P001", "Q", bank, "0013", "HC01", "CH02", 50, 1, 50, 45},  // another fixture
      {"Q006", "P001", "Q", "CCHR", "0012", "HC01", "CH01", 50, 1, 50, 45},
  };
}

TEST_F(calk_test, hire_paid_adds_the_deductions_and_hire_received_subtracts_them) {
  struct row {
    std::string kind, section, bank, man;
    double net, net_dm;
  };
  // Paid hire costs more by its deductions: 1000 + 10 + 30 = 1040, and in base 900 + 9 + 27 = 936.
  // Received hire brings in less: 960 and 864. Kind "B" is treated as "O", and the last case keeps
  // the rows but swaps the items, so nothing is deducted.
  const std::vector<row> rows = {
      {"I", "P", "PBNK", "PMAN", 1040, 936},
      {"O", "H", "RBNK", "RMAN", 960, 864},
      {"B", "H", "RBNK", "RMAN", 960, 864},
      {"O", "H", "PBNK", "PMAN", 1000, 900},  // the other direction's items count for nothing
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.kind + " " + c.bank);
    // EXPENS is closed and made again for each case; otherwise the rows of the previous case would
    // stay and P001 would occur twice.
    r.areas.close("EXPENS");
    make("EXPENS");
    add(hire_rows(c.section, c.bank, c.man));
    xb::table& t = on("P001", "KOD_VOY");
    calk_hire h(r);
    h.macct = "keep";
    h.calk("CH01", "HC01", c.kind);
    EXPECT_DOUBLE_EQ(h.frt, 1000);
    EXPECT_DOUBLE_EQ(h.rec_net, c.net);
    EXPECT_DOUBLE_EQ(h.rec_net_acc, c.net);
    EXPECT_DOUBLE_EQ(h.rec_net_dm, c.net_dm);
    EXPECT_EQ(h.mcommch, 0);
    EXPECT_EQ(h.macct, "keep") << "the account results are not touched";
    EXPECT_EQ(t.text("p_kod"), "P001");
    // Unlike the freight calculation, which puts the caller's order back, this one was entered in
    // KOD_VOY and leaves the table in KOD_CHART. Only the record is kept, so a caller that needs
    // its order must set it again.
    EXPECT_EQ(t.order(), "KOD_CHART");
  }
}

TEST_F(calk_test, erase_com_deletes_the_hire_records_postings_and_notes_it) {
  std::vector<posting> rows = hire_rows("P", "PBNK", "PMAN");
  rows.push_back({"H001", "", "H", "HIRE", "0012", "HC01", "CH01", 5, 1, 5, 5});
  rows.push_back({"F001", "", "F", "FRT ", "0012", "HC01", "CH01", 5, 1, 5, 5});
  std::filesystem::create_directories(dir("2004"));
  make("EXPENS", "2004");
  add(rows, "2004");

  // The caller works on this year's EXPENS and on the fixture year's own open.
  xb::table& mine = expens();
  // The 2004 table is opened under an alias of its own, so both years are open at once.
  // keep_selection is true here, which is why the area is selected separately below.
  ASSERT_EQ(opn_basa(r, "EXPENS", 0, false, 0, true, "2004", "HIRE_EXP"), "HIRE_EXP");
  xb::table& theirs = *r.areas.find("HIRE_EXP");
  theirs.go(2);
  r.areas.select("HIRE_EXP");

  calk_hire h(r);
  EXPECT_EQ(h.erase_com("CH01", "HC01", "2004"), 6) << "P001, H001 and Q001 to Q003, Q006";

  theirs.set_order("P_KOD");
  std::vector<std::string> left;
  for (theirs.go_top(); !theirs.eof(); theirs.skip()) left.push_back(theirs.text("p_kod"));
  // Sections P, H and Q of the hire record go, whichever payment they are booked against, so Q003
  // goes too. F001 has the same two keys but is freight, Q004 has another kod_act and Q005 another
  // kod_chart.
  EXPECT_EQ(left, (std::vector<std::string>{"F001", "Q004", "Q005"}));
  EXPECT_EQ(r.areas.find("EXPENS"), &mine) << "another year's open is left alone";
  EXPECT_EQ(r.areas.selected(), &theirs);
  EXPECT_FALSE(theirs.locked());

  xb::table& del = r.areas.open(path_of("DEL"), {.alias = "CHECK", .area = 5});
  // The name is trimmed because a character field comes back padded with blanks to its width.
  ASSERT_TRUE(del.locate(std::function<bool(const xb::table&)>(
      [](const xb::table& t) { return xb::trim(t.text("d_name")) == "EXPENS"; })));
  EXPECT_TRUE(del.logic("d_del"));
}

TEST_F(calk_test, erase_com_with_nothing_to_delete_notes_nothing) {
  add(hire_rows("P", "PBNK", "PMAN"));
  calk_hire h(r);
  EXPECT_EQ(h.erase_com("CH01", "HC09", "2005"), 0);
  xb::table& del = r.areas.open(path_of("DEL"), {.alias = "CHECK", .area = 5});
  EXPECT_EQ(del.count(), 0u);
  // opn_basa hands out areas from 11 upwards, so empty areas from there on show that erase_com
  // closed what it opened, even on the path where it deletes nothing.
  for (int a = 11; a < 40; ++a) EXPECT_EQ(r.areas.in_area(a), nullptr) << "area " << a;
}

}  // namespace
}  // namespace kelt
