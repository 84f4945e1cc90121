// The commissions booked on a port call's demurrage claim and the port-expense databank rows
// written after a save of port costs.
#include "voyage_accounts/demur_comm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

const xb::date day1 = xb::date::from_ymd(2005, 3, 14);
const xb::date day2 = xb::date::from_ymd(2005, 3, 20);

class demur_comm_test : public testing::data_dir {
 protected:
  demur_comm_test() {
    for (const char* t :
         {"EXPENS", "DEL", "ACC_INF", "CH_CARG", "ACT_VOY", "PORTS", "CARGO", "PORTEXP"}) {
      make(t);
    }
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.spr.spr_calcmancomm = 2;
    append_to("CARGO", {{{"kod_cargo", "C001"}, {"name_cargo", "COAL"}}});
    append_to("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                        {{"kod_port", "P002"}, {"name_port", "SUEZ"}}});
    append_to("ACT_VOY", {{{"kod_act", "A001"},
                           {"kod_voy", "V001"},
                           {"kod_port", "P001"},
                           {"arriv", xb::datetime(day1, 0)}},
                          {{"kod_act", "A002"},
                           {"kod_voy", "V001"},
                           {"kod_port", "P002"},
                           {"arriv", xb::datetime(day1, 0)}},
                          {{"kod_act", "A003"},
                           {"kod_voy", "V001"},
                           {"kod_port", "P001"},
                           {"arriv", xb::datetime(day2, 0)}}});
  }

  demur_call call(std::string kod_act = "A001") const {
    return {"2005", "V001", "CH01", "2005", std::move(kod_act), "F001", "ANNA"};
  }

  void line(double chr, double man, double oth) {
    append_to("CH_CARG", {{{"kod_line", "L001"},
                           {"kod_chart", "CH01"},
                           {"cargo", "C001"},
                           {"cqtty", 25000.5},
                           {"cunit", "MT"},
                           {"cmchr", chr},
                           {"cmduno", man},
                           {"cmoth", oth}}});
  }

  // A posting of section R; side "R" is a claim.
  void posting(const char* key, const char* voy, const char* act, xb::date d, const char* side,
               double amount) {
    append_to("EXPENS", {{{"p_kod", key},
                          {"r_kod", "R"},
                          {"kod_voy", voy},
                          {"kod_act", act},
                          {"kod_chart", "CH01"},
                          {"p_vessel", "ANNA"},
                          {"dat_exp", d},
                          {"own_exp", side},
                          {"cur", "EUR"},
                          {"acct", "001"},
                          {"cur_acc", "USD"},
                          {"roe", 1.2},
                          {"roe_acc", 1.0},
                          {"amount", amount},
                          {"amount_acc", amount * 1.2},
                          {"amount_dm", amount * 1.2}}});
  }

  // The commissions in file order: "<pp_kod>|<typ>|<qty>|<price>|<amount>|<amount_acc>".
  std::vector<std::string> commissions() {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->deleted() || t->text("own_exp") != "C") continue;
      EXPECT_EQ(t->text("typ_frei"), "C");
      EXPECT_EQ(t->text("r_kod"), "R");
      EXPECT_EQ(t->text("kod_act"), "A001");
      EXPECT_EQ(t->text("cur"), "EUR");
      EXPECT_EQ(t->text("acct"), "001");
      EXPECT_EQ(t->dat("dat_exp"), day1);
      EXPECT_FALSE(xb::is_blank(t->text("p_kod")));
      auto n = [&](const char* f) { return std::string(xb::trim(xb::str(t->num(f), 12, 2))); };
      v.push_back(std::string(xb::trim(t->text("pp_kod"))) + "|" +
                  std::string(xb::trim(t->text("typ"))) + "|" + n("qty") + "|" + n("price") + "|" +
                  n("amount") + "|" + n("amount_acc"));
    }
    return v;
  }
};

TEST_F(demur_comm_test, commissions_follow_the_management_setting) {
  struct row {
    double setting;
    std::vector<std::string> expected;
  };
  for (const row& c :
       {row{2, {"K001|CCHR|2.50|10000.00|250.00|300.00", "K001|CMAN|2.00|9750.00|195.00|234.00"}},
        row{1,
            {"K001|CCHR|2.50|10000.00|250.00|300.00", "K001|CMAN|2.00|10000.00|200.00|240.00"}}}) {
    SCOPED_TRACE(c.setting);
    make("EXPENS");
    make("CH_CARG");
    line(2.5, 2, 0);
    posting("K001", "V001", "A001", day1, "R", 10000);
    r.spr.spr_calcmancomm = c.setting;
    EXPECT_EQ(gen_commiss(r, call()), 2) << "no posting for the zero other commission";
    EXPECT_EQ(commissions(), c.expected);
  }
}

TEST_F(demur_comm_test, every_press_books_a_further_set) {
  line(2.5, 2, 1);
  posting("K001", "V001", "A001", day1, "R", 10000);
  EXPECT_EQ(gen_commiss(r, call()), 3);
  EXPECT_EQ(gen_commiss(r, call()), 3);
  const std::vector<std::string> one{"K001|CCHR|2.50|10000.00|250.00|300.00",
                                     "K001|CMAN|2.00|9750.00|195.00|234.00",
                                     "K001|COTH|1.00|10000.00|100.00|120.00"};
  std::vector<std::string> two = one;
  two.insert(two.end(), one.begin(), one.end());
  EXPECT_EQ(commissions(), two);
}

TEST_F(demur_comm_test, the_claim_is_the_earliest_of_the_port_call_shown) {
  line(1, 0, 0);
  // Not claims, or claims elsewhere: another voyage, another port call, another side on the
  // same date (it comes first in the order).
  posting("X001", "V002", "A001", day1 - 5, "R", 111);
  posting("X002", "V001", "A003", day1 - 5, "R", 222);
  posting("X003", "V001", "A001", day1, "G", 333);
  posting("K002", "V001", "A001", day2, "R", 5000);
  posting("K001", "V001", "A001", day1, "R", 10000);
  EXPECT_EQ(gen_commiss(r, call()), 1);
  EXPECT_EQ(commissions(), std::vector<std::string>{"K001|CCHR|1.00|10000.00|100.00|120.00"});
}

TEST_F(demur_comm_test, nothing_is_booked_without_a_cargo_line_or_a_claim) {
  posting("K001", "V001", "A001", day1, "R", 10000);
  EXPECT_EQ(gen_commiss(r, call()), 0) << "no cargo line";
  line(2.5, 2, 0);
  posting("X001", "V001", "A002", day1, "R", 10000);
  posting("X002", "V002", "A003", day1, "R", 10000);
  EXPECT_EQ(gen_commiss(r, call("A003")), 0) << "the claims are in another call and voyage";
  EXPECT_TRUE(commissions().empty());
}

// PEXP2005 in file order: "<d_kodvoy>|<d_port>|<d_fix>|<d_vessel>|<d_cargo>|<d_qty>|<d_unit>|
// <d_am_dm>|<d_date>".
std::vector<std::string> databank(const std::string& path) {
  std::vector<std::string> v;
  auto t = xb::table::open(path);
  for (t->go_top(); !t->eof(); t->skip()) {
    std::string s;
    for (const char* f : {"d_kodvoy", "d_port", "d_fix", "d_vessel", "d_cargo"}) {
      s += std::string(xb::trim(t->text(f))) + "|";
    }
    s += std::string(xb::trim(xb::str(t->num("d_qty"), 12, 3))) + "|" +
         std::string(xb::trim(t->text("d_unit"))) + "|" +
         std::string(xb::trim(xb::str(t->num("d_am_dm"), 12, 2))) + "|" + t->dat("d_date").dtos();
    v.push_back(s);
  }
  return v;
}

TEST_F(demur_comm_test, a_voyage_and_port_keep_one_databank_row_the_last_save_winning) {
  line(2.5, 2, 0);
  EXPECT_TRUE(to_databank(r, call("A001"), "D", 1234.565));
  EXPECT_TRUE(to_databank(r, call("A002"), "C", 700));
  demur_call later = call("A003");
  later.v_fixtn = "F999";  // written only when the row is made
  later.vessel = "OTHER";
  EXPECT_TRUE(to_databank(r, later, "C", 800.1));
  for (const char* s : {"O", "B", "L", "R"}) EXPECT_FALSE(to_databank(r, call(), s, 1)) << s;
  EXPECT_FALSE(to_databank(r, call(""), "D", 1)) << "voyage level";
  EXPECT_EQ(databank(path_of("PEXP2005")),
            (std::vector<std::string>{"V001|ROTTERDAM|F001|ANNA|COAL|25000.500|MT|800.10|20050320",
                                      "V001|SUEZ|F001|ANNA|COAL|25000.500|MT|700.00|20050314"}));
}

TEST_F(demur_comm_test, a_fixture_without_cargo_lines_leaves_the_cargo_empty) {
  EXPECT_TRUE(to_databank(r, call("A001"), "D", 10.005));
  EXPECT_EQ(databank(path_of("PEXP2005")),
            std::vector<std::string>{"V001|ROTTERDAM|F001|ANNA||0.000||10.01|20050314"});
}

}  // namespace
}  // namespace kelt
