// Postings: keys and the write protocol, families, deletions by owner, the three amounts and
// the sign of a posting in an account's balance.
#include "data/postings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

// The members stand in the order the tables below list them. A row that stops early gets an amount
// of 100 and one common date, so the date never decides the order between rows.
struct row {
  std::string p_kod, pp_kod, r_kod, typ, typ_frei, own_exp, kod_voy, kod_act, kod_chart;
  double amount = 100;
  xb::date dat_exp = xb::date::from_ymd(2005, 3, 14);
};

// Besides EXPENS itself the postings need two more tables: DEL, where a deletion is noted, and
// ACC_INF, from which an appended posting draws its key.
class postings_test : public testing::data_dir {
 protected:
  postings_test() {
    make("EXPENS");
    make("DEL");
    make("ACC_INF");
  }

  // Writes the rows straight into the file, past append_posting, so a test chooses the keys and
  // links itself and no counter is drawn.
  void add(const std::vector<row>& rows, const std::string& year = {}) {
    std::vector<xb::row_values> values;
    for (const row& p : rows) {
      values.push_back({{"p_kod", p.p_kod},
                        {"pp_kod", p.pp_kod},
                        {"r_kod", p.r_kod},
                        {"typ", p.typ},
                        {"typ_frei", p.typ_frei},
                        {"own_exp", p.own_exp},
                        {"kod_voy", p.kod_voy},
                        {"kod_act", p.kod_act},
                        {"kod_chart", p.kod_chart},
                        {"dat_exp", p.dat_exp},
                        {"amount", p.amount}});
    }
    append_to("EXPENS", values, year);
  }

  // Also called for its effect alone: the functions under test are given the alias EXPENS and work
  // on the table open under it in the run.
  xb::table& expens() { return catalogued("EXPENS"); }
  // The keys left in the table, in key order.
  std::vector<std::string> keys_left(const std::string& year = {}) {
    // A separate open of the file shows what is really stored and does not move the caller's
    // table. The keys are sorted afterwards because the table need not be read in key order.
    auto t = xb::table::open(path_of("EXPENS", year));
    std::vector<std::string> v;
    for (t->go_top(); !t->eof(); t->skip()) v.push_back(std::string(xb::trim(t->text("p_kod"))));
    std::sort(v.begin(), v.end());
    return v;
  }
  // True once any deletion from EXPENS has been noted. DEL is made anew for each test, so a note
  // from elsewhere cannot answer here.
  bool deletion_noted() {
    auto del = xb::table::open(path_of("DEL"));
    return del->locate([](const xb::table& t) {
      return xb::trim(t.text("d_name")) == "EXPENS" && t.logic("d_del");
    });
  }
};

// Section and side decide together. Income (R) adds in Z, F, R and H but has no effect in D; G
// subtracts in a cost section but not in H. The side O has no effect in D and B, yet subtracts in
// V.
TEST(postings_sign, each_posting_counts_in_the_balance_by_section_side_and_kind) {
  struct c {
    const char *r_kod, *own_exp, *typ_frei, *p_vessel;
    in_balance want;
  };
  // In section Q the side is blank and the kind decides: N, C, I, O, K and M subtract, V does not
  // count. The vessel SALDO comes before the kind, so it makes an opening balance of both V and O,
  // with or without the field's trailing blanks.
  const c cases[] = {
      {"Z", "R", "V", "PAYS IN", in_balance::adds},
      {"Z", "R", "V", "BALTIC STAR", in_balance::adds},  // a fixture credit
      {"S", "G", "V", "PAYS OUT", in_balance::subtracts},
      {"V", "O", "V", "BALTIC STAR", in_balance::subtracts},
      {"G", "G", "V", "BALTIC STAR", in_balance::subtracts},
      {"F", "R", "F", "BALTIC STAR", in_balance::adds},  // a freight receipt
      {"R", "R", "O", "BALTIC STAR", in_balance::adds},  // a demurrage claim
      {"H", "R", "A", "BALTIC STAR", in_balance::adds},  // hire received
      {"F", "C", "C", "BALTIC STAR", in_balance::subtracts},
      {"R", "C", "C", "BALTIC STAR", in_balance::subtracts},
      {"D", "G", "O", "BALTIC STAR", in_balance::subtracts},
      {"C", "G", "O", "BALTIC STAR", in_balance::subtracts},
      {"O", "G", "O", "BALTIC STAR", in_balance::subtracts},
      {"B", "G", "B", "BALTIC STAR", in_balance::subtracts},
      {"L", "G", "O", "BALTIC STAR", in_balance::subtracts},
      {"P", "G", "A", "BALTIC STAR", in_balance::subtracts},  // hire paid
      {"D", "O", "O", "BALTIC STAR", in_balance::none},       // owners' account: no cash
      {"B", "O", "B", "BALTIC STAR", in_balance::none},
      {"D", "R", "O", "BALTIC STAR", in_balance::none},  // income only in F, R and H
      {"H", "G", "A", "BALTIC STAR", in_balance::none},
      {"Q", "", "N", "BALTIC STAR", in_balance::subtracts},
      {"Q", "", "C", "BALTIC STAR", in_balance::subtracts},
      {"Q", "", "I", "BALTIC STAR", in_balance::subtracts},
      {"Q", "", "O", "BALTIC STAR", in_balance::subtracts},
      {"Q", "", "K", "BALTIC STAR", in_balance::subtracts},
      {"Q", "", "M", "BALTIC STAR", in_balance::subtracts},
      {"Q", "", "V", "SALDO", in_balance::opening},
      {"Q", "", "O", "SALDO               ", in_balance::opening},  // as the field holds it
      {"Q", "", "V", "BALTIC STAR", in_balance::none},
      {" ", " ", " ", "", in_balance::none},
  };
  for (const c& x : cases) {
    EXPECT_EQ(balance_effect(x.r_kod, x.own_exp, x.typ_frei, x.p_vessel), x.want)
        << x.r_kod << " " << x.own_exp << " " << x.typ_frei << " " << x.p_vessel;
  }
}

// The amounts form a chain: amount * roe gives amount_acc, and amount_acc * roe_acc gives
// amount_dm, the amount in the base currency. So 200 GBP at 1.5 is 300 USD, and at 0.8 that is 240
// EUR.
TEST(postings_money, three_amounts_with_and_without_an_account) {
  struct c {
    const char* what;
    posting_money got, want;
  };
  // A rate between equal currencies is forced to 1 over the one passed in: 1.3 is dropped in the
  // first case, 1.7 in the second. Without an account the base amount comes straight from the
  // amount, 1000 * 0.8, and the two forms differ in amount_acc alone: 0 for the editor, the amount
  // itself for a receipt. A share of 2.5 is a percentage: 200, 300 and 240 become 5, 7.5 and 6.
  const c cases[] = {
      {"account in the posting's currency: roe is 1 whatever was typed",
       with_account(1000, "USD", "USD", "EUR", 1.3, 0.8),
       {1000, 1, 1000, 0.8, 800}},
      {"account in the base currency",
       with_account(1000, "USD", "EUR", "EUR", 0.8, 1.7),
       {1000, 0.8, 800, 1, 800}},
      {"three currencies",
       with_account(200, "GBP", "USD", "EUR", 1.5, 0.8),
       {200, 1.5, 300, 0.8, 240}},
      {"posting editor without an account",
       without_account(without_account_form::posting_editor, 1000, 0.8),
       {1000, 1, 0, 0.8, 800}},
      {"freight receipt without an account",
       without_account(without_account_form::freight_receipt, 1000, 0.8),
       {1000, 1, 1000, 0.8, 800}},
      {"a commission takes its share of each amount and the parent's rates",
       share_of({200, 1.5, 300, 0.8, 240}, 2.5),
       {5, 1.5, 7.5, 0.8, 6}},
  };
  for (const c& x : cases) {
    EXPECT_DOUBLE_EQ(x.got.amount, x.want.amount) << x.what;
    EXPECT_DOUBLE_EQ(x.got.roe, x.want.roe) << x.what;
    EXPECT_DOUBLE_EQ(x.got.amount_acc, x.want.amount_acc) << x.what;
    EXPECT_DOUBLE_EQ(x.got.roe_acc, x.want.roe_acc) << x.what;
    EXPECT_DOUBLE_EQ(x.got.amount_dm, x.want.amount_dm) << x.what;
  }
  // This is the way back from two typed amounts to the rate between them. A zero amount gives a
  // rate of 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(rate_from(1234.5, 1000), 1.2345) << "the typed account amount gives roe";
  EXPECT_EQ(rate_from(50, 0), 0) << "nothing to divide by";
}

TEST_F(postings_test, appended_postings_take_counter_keys_and_store_both_forms_as_typed) {
  xb::table& t = expens();
  // An order other than the one a search by key needs, so that the append can be seen to give it
  // back.
  t.set_order("KOD_VOY");
  struct c {
    without_account_form form;
    double amount, roe_acc;
    double amount_acc, amount_dm;  // as stored
  };
  // Nothing is rounded while computing: the fields round what they store.
  const c cases[] = {
      {without_account_form::posting_editor, 333.33, 1.234567, 0, 411.52},
      {without_account_form::freight_receipt, 333.33, 1.234567, 333.33, 411.52},
  };
  std::vector<std::string> keys;
  for (const c& x : cases) {
    xb::record rec = t.blank_record();
    rec["r_kod"] = xb::value(x.form == without_account_form::freight_receipt ? "F" : "D");
    rec["cur"] = xb::value("USD");
    put_money(rec, without_account(x.form, x.amount, x.roe_acc));
    // The record carries no p_kod; the append draws one and returns it as the field holds it, four
    // bytes wide.
    const std::string key = append_posting(r, "EXPENS", rec);
    ASSERT_EQ(key.size(), 4u);
    EXPECT_EQ(t.text("p_kod"), key) << "the new posting is current";
    EXPECT_EQ(t.order(), "KOD_VOY") << "the caller's order is kept";
    // Read back from the fields, so the rounding shows: 1.234567 is kept as 1.23457, and 333.33 *
    // 1.234567 = 411.518 as 411.52.
    const posting_money stored = money_of(t);
    EXPECT_DOUBLE_EQ(stored.roe, 1);
    EXPECT_DOUBLE_EQ(stored.roe_acc, 1.23457);
    EXPECT_DOUBLE_EQ(stored.amount_acc, x.amount_acc);
    EXPECT_DOUBLE_EQ(stored.amount_dm, x.amount_dm);
    EXPECT_TRUE(xb::is_blank(t.text("cur_acc")));
    keys.push_back(key);
  }
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_FALSE(t.locked());
}

// An edit works on a copy of the record taken earlier. The save must find the posting again by the
// key in that copy, because the table may have moved or the posting may have gone in the meantime.
TEST_F(postings_test, rewrite_writes_the_posting_of_its_key_and_never_a_deleted_one) {
  add({{"A001", "", "D", "PORT", "O", "G", "V001", "C001", "CH01", 100},
       {"A002", "", "D", "PORT", "O", "G", "V001", "C001", "CH01", 200}});
  xb::table& t = expens();
  t.set_order("KOD_VOY");
  ASSERT_TRUE(find_posting(r, "EXPENS", "A002"));
  xb::record rec = t.scatter();
  rec["amount"] = xb::value(250.0);
  // Moves the table off A002. Were the save to write the current record, it would now overwrite
  // A001.
  t.go_top();
  ASSERT_TRUE(rewrite_posting(r, "EXPENS", rec));
  EXPECT_EQ(t.text("p_kod"), "A002");
  EXPECT_EQ(t.num("amount"), 250);
  EXPECT_EQ(t.order(), "KOD_VOY");
  EXPECT_FALSE(t.locked());

  EXPECT_FALSE(find_posting(r, "EXPENS", "A00")) << "a key is found whole, never by its start";
  EXPECT_EQ(t.text("p_kod"), "A002") << "a failed find leaves the table where it was";

  // Another user deletes the posting while it is being edited: the save writes nothing.
  ASSERT_TRUE(delete_posting(r, "EXPENS", "A002"));
  EXPECT_TRUE(deletion_noted());
  rec["amount"] = xb::value(999.0);
  // With the key gone both calls return false. Nothing is appended in its place and A001, the
  // remaining posting, is not touched.
  EXPECT_FALSE(rewrite_posting(r, "EXPENS", rec));
  EXPECT_FALSE(delete_posting(r, "EXPENS", "A002"));
  EXPECT_EQ(keys_left(), (std::vector<std::string>{"A001"}));
}

// A cargo line with two receipts: R1 with its four deductions, R2 with two; beside them rows
// that share a link but are no child of R1.
std::vector<row> two_receipts() {
  // A child needs more than the parent's key in pp_kod: its section, voyage and kod_act must fit
  // as well. Each X row links to R1 but differs in exactly one of these three.
  return {
      {"R1", "", "F", "FRT", "F", "R", "V001", "L001", "CH01", 1000},
      {"R1C", "R1", "F", "CCHR", "C", "C", "V001", "L001", "CH01", 25},
      {"R1M", "R1", "F", "CMAN", "C", "C", "V001", "L001", "CH01", 10},
      {"R1O", "R1", "F", "COTH", "C", "C", "V001", "L001", "CH01", 5},
      {"R1B", "R1", "F", "BANK", "O", "C", "V001", "L001", "CH01", 2},
      {"R2", "", "F", "FRT", "F", "R", "V001", "L001", "CH01", 500},
      {"R2C", "R2", "F", "CCHR", "C", "C", "V001", "L001", "CH01", 12.5},
      {"R2B", "R2", "F", "BANK", "O", "C", "V001", "L001", "CH01", 2},
      {"X1", "R1", "F", "CCHR", "C", "C", "V001", "L002", "CH01", 1},  // another cargo line
      {"X2", "R1", "R", "CCHR", "C", "C", "V001", "L001", "CH01", 1},  // another section
      {"X3", "R1", "F", "CCHR", "C", "C", "V002", "L001", "CH01", 1},  // another voyage
  };
}

TEST_F(postings_test, a_receipt_goes_with_its_deductions_and_nothing_of_a_sibling) {
  add(two_receipts());
  xb::table& t = expens();
  t.set_order("DAT_EXP");
  // Puts the caller on a posting of the other receipt, in an order by date, so that a search for
  // R1's children has both a position and an order to restore.
  ASSERT_TRUE(find_posting(r, "EXPENS", "R2B"));

  // The parent's key may come with trailing blanks or without, as in the deletion below; the
  // children's keys come back padded to the width of the field.
  EXPECT_EQ(family_children(r, "EXPENS", "R1 "),
            (std::vector<std::string>{"R1C ", "R1M ", "R1O ", "R1B "}));
  EXPECT_EQ(t.text("p_kod"), "R2B ") << "the caller's record and order are kept";
  EXPECT_EQ(t.order(), "DAT_EXP");

  // Five is the receipt and its four deductions. The X rows stay although the parent they link to
  // is now gone.
  EXPECT_EQ(delete_family(r, "EXPENS", "R1"), 5);
  EXPECT_EQ(keys_left(), (std::vector<std::string>{"R2", "R2B", "R2C", "X1", "X2", "X3"}));
  EXPECT_TRUE(deletion_noted());
  EXPECT_FALSE(t.locked());
  EXPECT_EQ(delete_family(r, "EXPENS", "R1"), 0) << "a parent already gone";
}

// Here the children are not in their parent's section: the payment is in P and its deductions in
// Q. The voyage and kod_act must still agree, which leaves out Q3, and Q4 has no parent at all.
TEST_F(postings_test, a_hire_payments_deductions_are_its_family_in_section_q) {
  add({
      {"P1", "", "P", "HPAY", "A", "G", "0012", "HC01", "CH07", 9000},
      {"Q1", "P1", "Q", "PMAN", "O", "C", "0012", "HC01", "CH07", 90},
      {"Q2", "P1", "Q", "PBNK", "M", "C", "0012", "HC01", "CH07", 9},
      {"Q3", "P1", "Q", "PBNK", "M", "C", "0012", "HC02", "CH07", 9},  // another hire record
      {"Q4", "", "Q", "SALD", "V", "", "", "", "", 5000},
  });
  expens();
  EXPECT_EQ(family_children(r, "EXPENS", "P1"), (std::vector<std::string>{"Q2  ", "Q1  "}))
      << "in the order of the fixture's tag: by item";
  EXPECT_TRUE(family_children(r, "EXPENS", "P9").empty());
}

// A cargo line and a port call can have the same kod_act, so the section has to tell them apart:
// F1 stays although its voyage and key are those of the call.
TEST_F(postings_test, deleting_a_port_call_takes_its_postings_in_its_sections_only) {
  add({
      {"D1", "", "D", "PORT", "O", "G", "V001", "C001", "CH01"},
      {"D2", "", "D", "AGNT", "O", "O", "V001", "C001", "CH01"},
      {"B1", "", "B", "IFO", "B", "G", "V001", "C001", "CH01"},
      {"R1", "", "R", "DEM", "O", "R", "V001", "C001", "CH01"},
      {"R1C", "R1", "R", "CCHR", "C", "C", "V001", "C001", "CH01"},
      {"F1", "", "F", "FRT", "F", "R", "V001", "C001", "CH01"},   // a cargo line of the same key
      {"D3", "", "D", "PORT", "O", "G", "V001", "C002", "CH01"},  // the next call
      {"D4", "", "D", "PORT", "O", "G", "V002", "C001", "CH01"},  // another voyage
  });
  // The caller's own open of the table stays where it was.
  xb::table& mine = expens();
  mine.set_order("VESSEL");
  // Record 7 is D3, which the deletion leaves alone, so the caller's position is still valid
  // afterwards and can be compared.
  mine.go(7);

  const deleted_postings gone = delete_port_call_postings(r, "2005", "V001", "C001");
  // D1, D2, B1, R1 and R1C go. Each section that lost a posting is listed once, although D and R
  // lost two each.
  EXPECT_EQ(gone.count, 5);
  EXPECT_EQ(gone.sections, "DBR");
  EXPECT_TRUE(gone.has("B"));
  EXPECT_FALSE(gone.has("C"));
  EXPECT_EQ(keys_left(), (std::vector<std::string>{"D3", "D4", "F1"}));
  EXPECT_TRUE(deletion_noted());
  EXPECT_EQ(mine.order(), "VESSEL");
  EXPECT_EQ(mine.recno(), 7u);

  const deleted_postings none = delete_port_call_postings(r, "2005", "V001", "C009");
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(none.sections.empty());
  EXPECT_EQ(delete_port_call_postings(r, "2005", "V001", "").count, 0)
      << "a blank call is no call: the voyage's other postings stay";

  // Deleting by voyage looks at neither section nor call, so it takes the cargo line's posting and
  // the next call's; D4 belongs to another voyage and stays.
  EXPECT_EQ(delete_voyage_postings(r, "2005", "V001").count, 2) << "D3 and F1";
  EXPECT_EQ(keys_left(), (std::vector<std::string>{"D4"}));
}

// The four rows agree in voyage, section, call and date, which leaves the side to order them. They
// are added as R, C, G, O, so reading them as CGOR shows that the tag sorts them and not the order
// of entry.
TEST_F(postings_test, within_one_call_and_date_commissions_sort_first_and_income_last) {
  add({
      {"K1", "", "R", "DEM", "O", "R", "V001", "C001", "CH01"},
      {"K2", "K1", "R", "CCHR", "C", "C", "V001", "C001", "CH01"},
      {"K3", "", "R", "DEM", "O", "G", "V001", "C001", "CH01"},
      {"K4", "", "R", "DEM", "O", "O", "V001", "C001", "CH01"},
  });
  xb::table& t = expens();
  t.set_order("KOD_VOY");
  std::string sides;
  // The key gives just the leading parts of the tag, so the seek lands on the first posting of
  // this call. Running on to the end of the table is enough, as it holds no other rows.
  for (t.seek(xb::value(tag_key(t, {{"kod_voy", "V001"}, {"r_kod", "R"}, {"kod_act", "C001"}})));
       !t.eof(); t.skip()) {
    sides += t.text("own_exp");
  }
  EXPECT_EQ(sides, "CGOR");
}

TEST_F(postings_test, an_opening_balance_is_found_by_its_pseudo_vessel_in_section_q) {
  xb::table& t = expens();
  xb::record rec = t.blank_record();
  rec["r_kod"] = xb::value("Q");
  rec["p_vessel"] = xb::value(std::string(posting::saldo));
  rec["acct"] = xb::value("001");
  rec["amount"] = xb::value(10.0);
  rec["amount_acc"] = xb::value(2500.0);
  const std::string key = append_posting(r, "EXPENS", rec);
  // The same record is appended again as a payment in, under a key of its own, so the search below
  // has a second posting it must not stop at.
  rec["p_vessel"] = xb::value(std::string(posting::pays_in));
  rec["r_kod"] = xb::value("Z");
  append_posting(r, "EXPENS", rec);

  t.set_order("VESSEL");
  ASSERT_TRUE(t.seek(xb::value(tag_key(t, {{"p_vessel", posting::saldo}, {"r_kod", "Q"}}))));
  EXPECT_EQ(t.text("p_kod"), key);
  // This form reads section, side, kind and vessel from the current record, so the seek before it
  // must have succeeded.
  EXPECT_EQ(balance_effect(t), in_balance::opening);
  EXPECT_EQ(t.num("amount_acc"), 2500) << "the balance, whatever amount holds";
}

}  // namespace
}  // namespace kelt
