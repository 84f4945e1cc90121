#pragma once
// The data of the freight receipt tests: voyage V001 of ANNA on fixture CH01 of 2005 with one
// cargo line of 100 000 USD gross at 2.5 / 1.25 / 1 % commissions, its charterer, cargo, three
// cash accounts, the item codes of a receipt's postings, and a voyage list in its slot (V002
// has no fixture).
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/frt_store.h"
#include "voyage_list_standin.h"

namespace kelt::testing {

// The voyage list in its slot, whose result recomputation stores the voyage's net freight
// received in net_inc, each call recorded.
class freight_voyage_list : public voyage_list_standin {
  Q_OBJECT
 public:
  explicit freight_voyage_list(keltrav& app) : voyage_list_standin(app) { current = "V001"; }
  Q_INVOKABLE void refresh_inc() {
    calls << "refresh_inc";
    if (!find_voy()) return;
    run& r = app_.state();
    double net = 0;
    for (const frt_receipt_row& row : frt_receipts(r, r.cur_year, current, "L001")) {
      net += row.net_dm;
    }
    xb::table& t = r.areas.get("VOYAGE");
    t.try_lock();
    t.put("net_inc", xb::value(net));
    t.unlock();
  }
};

class freight_test_base : public ui_test {
 protected:
  freight_test_base() {
    r.spr.spr_cur = "USD";
    r.spr.spr_dun = "DUNO";
    r.spr.spr_calcmancomm = 1;
    r.kod_freight = "FRT ";
    r.kod_com_chr = "CCHR";
    r.kod_com_man = "CMAN";
    r.kod_com_oth = "COTH";
    r.kod_bank = "BANK";
    for (const char* t : {"ACC_INF", "DEL", "EXPENS", "CH_CARG", "ACCOUNTS", "CARGO", "CURVAL",
                          "EDG", "FRED", "KLASVAL"}) {
      make(t);
    }
    add_rows(make("FIRM"), {{{"fkey", "F001"}, {"name", "NORDIC OWNERS"}}});
    add_rows(make("VOYAGE"), {{{"kod_voy", "V001"},
                               {"vessel", "ANNA"},
                               {"num_voy", "  7"},
                               {"kod_chart", "CH01"},
                               {"y_chart", "2005"}},
                              {{"kod_voy", "V002"}, {"vessel", "BERTA"}, {"num_voy", " 12"}}});
    add_rows(path_of("ACCOUNTS"), {{{"acc_id", "001"}, {"acc_cur", "USD"}},
                                   {{"acc_id", "002"}, {"acc_cur", "GBP"}},
                                   {{"acc_id", "003"}, {"acc_cur", "USD"}}});
    add_rows(path_of("CARGO"), {{{"kod_cargo", "WHT"}, {"name_cargo", "WHEAT"}}});
    add_rows(path_of("CH_CARG"), {{{"kod_line", "L001"},
                                   {"kod_chart", "CH01"},
                                   {"cargo", "WHT"},
                                   {"cqtty", 50000.0},
                                   {"cunit", "MT"},
                                   {"frtcur", "USD"},
                                   {"frtrat", 2.0},
                                   {"frtun", "MT"},
                                   {"grfrt", 100000.0},
                                   {"cmchr", 2.5},
                                   {"cmduno", 1.25},
                                   {"cmoth", 1.0},
                                   {"chrs", "F001"}}});
    voyages = std::make_unique<freight_voyage_list>(app);
  }
  ~freight_test_base() override { voyages.reset(); }

  // A receipt of the line written as the editor writes it: pct % into account 001.
  std::string book(double pct, double bank = 30) {
    frt_chain ch("USD", true);
    ch.frtcur = "USD";
    ch.chrs = "F001";
    ch.percentages_changed(2.5, 1.25, 1);
    ch.gross_changed(100000);
    ch.date_changed(xb::date::from_ymd(2005, 3, 14));
    ch.check_account("001", "USD");
    ch.p_changed(pct);
    ch.b_changed(bank);
    ch.k_changed(1);
    return save_frt_postings(r, "2005", {"V001", "CH01", "ANNA", "L001"}, "",
                             ch.rows(frt_items::of(r)));
  }

  // The postings in file order, "<pp_kod>|<typ>|<amount>|<amount_acc>|<amount_dm>", the
  // receipts with a blank parent.
  std::vector<std::string> postings() {
    std::vector<std::string> v;
    auto t = xb::table::open(path_of("EXPENS"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->deleted()) continue;
      v.push_back(std::string(xb::trim(t->text("pp_kod"))) + "|" +
                  std::string(xb::trim(t->text("typ"))) + "|" +
                  std::string(xb::trim(xb::str(t->num("amount"), 12, 2))) + "|" +
                  std::string(xb::trim(xb::str(t->num("amount_acc"), 12, 2))) + "|" +
                  std::string(xb::trim(xb::str(t->num("amount_dm"), 12, 2))));
    }
    return v;
  }

  // A number field of the cargo line L001.
  double line_number(const char* field) {
    auto t = xb::table::open(path_of("CH_CARG"));
    t->go_top();
    return t->num(field);
  }
  // A number field of voyage V001.
  double voyage_number(const char* field) {
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go_top();
    return t->num(field);
  }

  std::unique_ptr<freight_voyage_list> voyages;
};

}  // namespace kelt::testing
