// A freight receipt's family of postings written, read back, listed and deleted.
#include "voyage_accounts/frt_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/exp_money.h"

namespace kelt {
namespace {

const xb::date day = xb::date::from_ymd(2005, 3, 14);
const frt_link voyage{"V001", "CH01", "ANNA", "L001"};

class frt_store_test : public testing::data_dir {
 protected:
  frt_store_test() {
    for (const char* t : {"EXPENS", "DEL", "ACC_INF", "CH_CARG", "ACCOUNTS"}) make(t);
    r.kod_freight = "FRT ";
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.kod_bank = "BANK";
    append_to("ACCOUNTS",
              {{{"acc_id", "001"}, {"acc_cur", "USD"}}, {{"acc_id", "002"}, {"acc_cur", "GBP"}}});
    append_to("CH_CARG", {{{"kod_line", "L001"}, {"kod_chart", "CH01"}, {"v_pct", 10.0}}});
  }

  // The worked example: 50 % of 100 000 USD into a USD account, bank charges 30.
  static frt_chain example(bool on_gross, double cmoth = 1) {
    frt_chain ch("USD", on_gross);
    ch.frtcur = "USD";
    ch.chrs = "F001";
    ch.percentages_changed(2.5, 1.25, cmoth);
    ch.gross_changed(100000);
    ch.date_changed(day);
    ch.check_account("001", "USD");
    ch.p_changed(50);
    ch.b_changed(30);
    ch.k_changed(1);
    return ch;
  }

  std::string save(const frt_chain& ch, const std::string& key = "") {
    return save_frt_postings(r, "2005", voyage, key, ch.rows(frt_items::of(r)));
  }

  // EXPENS in file order: "<p_kod>|<pp_kod>|<typ>|<amount>|<amount_acc>|<amount_dm>".
  std::vector<std::string> stored() {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->deleted()) continue;
      v.push_back(std::string(xb::trim(t->text("p_kod"))) + "|" +
                  std::string(xb::trim(t->text("pp_kod"))) + "|" +
                  std::string(xb::trim(t->text("typ"))) + "|" +
                  std::string(xb::trim(xb::str(t->num("amount"), 12, 2))) + "|" +
                  std::string(xb::trim(xb::str(t->num("amount_acc"), 12, 2))) + "|" +
                  std::string(xb::trim(xb::str(t->num("amount_dm"), 12, 2))));
    }
    return v;
  }
};

TEST_F(frt_store_test, a_new_receipt_writes_its_family_in_order_rounded_to_the_cent) {
  const std::string key = save(example(false));
  ASSERT_FALSE(key.empty());
  const std::vector<std::string> rows = stored();
  ASSERT_EQ(rows.size(), 5u);
  const std::string k = key;
  EXPECT_EQ(rows[0], k + "||FRT|50000.00|50000.00|50000.00");
  EXPECT_EQ(rows[1].substr(rows[1].find('|')), "|" + k + "|CCHR|1250.00|1250.00|1250.00");
  EXPECT_EQ(rows[2].substr(rows[2].find('|')), "|" + k + "|CMAN|609.38|609.38|609.38")
      << "48 750 x 1.25 % = 609.375, halves away from zero";
  EXPECT_EQ(rows[3].substr(rows[3].find('|')), "|" + k + "|COTH|500.00|500.00|500.00");
  EXPECT_EQ(rows[4].substr(rows[4].find('|')), "|" + k + "|BANK|30.00|30.00|30.00");

  auto t = xb::table::open(path_of("EXPENS"));
  for (t->go_top(); !t->eof(); t->skip()) {
    EXPECT_EQ(t->text("r_kod"), "F");
    EXPECT_EQ(xb::trim(t->text("kod_voy")), "V001");
    EXPECT_EQ(xb::trim(t->text("kod_act")), "L001");
    EXPECT_EQ(xb::trim(t->text("kod_chart")), "CH01");
    EXPECT_EQ(xb::trim(t->text("p_vessel")), "ANNA");
    EXPECT_EQ(xb::trim(t->text("acct")), "001");
  }
  t->go_top();
  EXPECT_EQ(xb::trim(t->text("to_firm")), "F001");
  EXPECT_EQ(t->num("qty"), 50);
}

TEST_F(frt_store_test, a_stored_receipt_loads_back_with_its_rates_accounts_and_dates) {
  frt_chain ch("USD", true);
  ch.frtcur = "EUR";
  ch.percentages_changed(2.5, 1.25, 1);
  ch.gross_changed(100000);
  ch.date_changed(day);
  ch.check_account("002", "GBP");
  ch.acctduno = ch.check_commission_account("001", "USD");
  ch.datoth = xb::date::from_ymd(2005, 3, 20);
  ch.p_changed(50);
  ch.a_changed(39000);
  ch.b_changed(24);
  ch.k_changed(1.5);
  const std::string key = save(ch);

  frt_chain back("USD", true);
  back.frtcur = "EUR";
  back.percentages_changed(2.5, 1.25, 1);
  back.gross_changed(100000);
  ASSERT_TRUE(load_frt_receipt(r, "2005", voyage, key, back));
  back.check_account(back.acct, account_currency(r, back.acct));
  EXPECT_EQ(back.d, day);
  EXPECT_EQ(back.p, 50);
  EXPECT_EQ(back.f, 50000);
  EXPECT_EQ(back.acct, "002");
  EXPECT_EQ(back.acc_cur, "GBP");
  EXPECT_EQ(back.acctduno, "001");
  EXPECT_EQ(back.acctoth, "002");
  EXPECT_EQ(back.datoth, xb::date::from_ymd(2005, 3, 20));
  EXPECT_DOUBLE_EQ(back.r, 0.8);
  EXPECT_DOUBLE_EQ(back.k, 1.5);
  EXPECT_DOUBLE_EQ(back.b, 24);
  EXPECT_DOUBLE_EQ(back.a, 39000);
  EXPECT_DOUBLE_EQ(back.nr, ch.nr);
  EXPECT_FALSE(load_frt_receipt(r, "2005", voyage, "ZZZZ", back));
}

TEST_F(frt_store_test, a_zero_other_commission_is_not_appended_but_an_edited_one_is_zeroed) {
  const std::string key = save(example(true, 0));
  EXPECT_EQ(stored().size(), 4u) << "no other-commission row on a new receipt";

  const std::string again = save(example(true, 1), key);
  EXPECT_EQ(again, key);
  ASSERT_EQ(stored().size(), 5u);
  EXPECT_EQ(stored()[4].substr(stored()[4].find('|')), "|" + key + "|COTH|500.00|500.00|500.00");

  save(example(true, 0), key);
  const std::vector<std::string> rows = stored();
  ASSERT_EQ(rows.size(), 5u) << "the edited receipt's row stays, with zero amounts";
  EXPECT_EQ(rows[4].substr(rows[4].find('|')), "|" + key + "|COTH|0.00|0.00|0.00");
  EXPECT_EQ(rows[0], key + "||FRT|50000.00|50000.00|50000.00") << "rewritten, not appended";
}

TEST_F(frt_store_test, a_blank_item_code_finds_no_deduction_to_overwrite) {
  const std::string key = save(example(true, 0));
  append_to("EXPENS", {{{"p_kod", "OLD1"},
                        {"pp_kod", key},
                        {"r_kod", "F"},
                        {"typ", ""},
                        {"kod_voy", "V001"},
                        {"kod_act", "L001"},
                        {"amount", 77.0}}});
  r.kod_com_oth = "";
  save(example(true, 0), key);
  const std::vector<std::string> rows = stored();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4], "OLD1|" + key + "||77.00|0.00|0.00");
}

TEST_F(frt_store_test, receipts_are_listed_with_their_nets_and_deleted_with_their_own_deductions) {
  frt_chain first = example(true);
  first.p_changed(40);
  const std::string k1 = save(first);
  frt_chain second = example(true);
  second.p_changed(35.5);
  const std::string k2 = save(second);

  std::vector<frt_receipt_row> listed = frt_receipts(r, "2005", "V001", "L001");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].pct + listed[1].pct, 75.5);
  for (const frt_receipt_row& row : listed) {
    const double f = row.pct * 1000;
    EXPECT_EQ(row.date, day);
    EXPECT_EQ(row.cur, "USD");
    EXPECT_EQ(row.acct, "001");
    EXPECT_NEAR(row.received, f * 0.975 - 30, 0.005);
    EXPECT_NEAR(row.net, f * (1 - 0.025 - 0.0125 - 0.01) - 30, 0.005);
    EXPECT_NEAR(row.net_dm, row.net, 0.005);
  }

  EXPECT_EQ(delete_frt_receipt(r, "2005", k1), 5);
  listed = frt_receipts(r, "2005", "V001", "L001");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].p_kod, k2);
  EXPECT_EQ(stored().size(), 5u) << "the other receipt keeps its deductions";
  EXPECT_TRUE(frt_receipts(r, "2005", "V001", "L002").empty());
}

TEST_F(frt_store_test, the_percentage_received_is_written_to_an_existing_line_only) {
  ASSERT_TRUE(write_v_pct(r, "2005", "L001", 75.5));
  auto t = xb::table::open(path_of("CH_CARG"));
  t->go_top();
  EXPECT_EQ(t->num("v_pct"), 75.5);
  EXPECT_FALSE(write_v_pct(r, "2005", "L009", 1));
  EXPECT_EQ(account_currency(r, "002"), "GBP");
  EXPECT_EQ(account_currency(r, "009"), "");
}

}  // namespace
}  // namespace kelt
