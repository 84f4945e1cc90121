#pragma once
// The data of the voyage window tests: the working year's voyages, port calls and periods,
// ports and statuses, a vessel with its bunker types, an owner, and the voyage list standing in
// its slot with voyage V001 (a single voyage of ANNA) current.
#include <QLineEdit>
#include <QtTest/QTest>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "platform/xbase/value.h"
#include "voyage_list_standin.h"

namespace kelt::testing {

inline xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

class voyage_test : public ui_test {
 protected:
  voyage_test() {
    for (const char* t : {"ACC_INF", "DEL", "K_STAT", "ACT_VOY", "SHELT", "EXPENS"}) make(t);
    add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                             {{"kod_port", "P002"}, {"name_port", "ANTWERP"}},
                             {{"kod_port", "P003"}, {"name_port", "HAMBURG"}}});
    add_rows(make("VESSEL"), {{{"shipname", "ANNA"}, {"bunktyp1", "IFO180"}, {"bunktyp2", "MGO"}}});
    add_rows(make("FIRM"), {{{"fkey", "F001"}, {"name", "NORDIC OWNERS"}}});
    add_rows(make("VOYAGE"), {{{"kod_voy", "V001"},
                               {"vessel", "ANNA"},
                               {"num_voy", "  7"},
                               {"kod_sown", "F001"},
                               {"v_fixtn", "0012"},
                               {"v_stch", "S"},
                               {"commen_day", at("01.03.2005 00:00")},
                               {"bq_bunk1", 100.0},
                               {"bp_bunk1", 150.0}},
                              {{"kod_voy", "V002"},
                               {"vessel", "BERTA"},
                               {"num_voy", " 12"},
                               {"v_fixtn", "0020"},
                               {"v_stch", "I"},
                               {"commen_day", at("05.04.2005 00:00")}}});
    voyages = std::make_unique<voyage_list_standin>(app);
    voyages->make_current("V001");
  }

  // Rows of a year table of 2005 in record order, the fields asked for.
  std::vector<std::vector<std::string>> rows_of(const char* table,
                                                const std::vector<const char*>& fields) {
    std::vector<std::vector<std::string>> out;
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) {
      std::vector<std::string> row;
      for (const char* f : fields) {
        const xb::value v = t->get(f);
        row.push_back(v.kind() == xb::vkind::number ? xb::str(v.as_number(), 3, 0)
                      : v.kind() == xb::vkind::datetime
                          ? (v.as_datetime().empty() ? "" : v.as_datetime().text())
                          : std::string(xb::trim_right(t->text(f))));
      }
      out.push_back(row);
    }
    return out;
  }

  // Made once the tables are there.
  std::unique_ptr<voyage_list_standin> voyages;
};

}  // namespace kelt::testing
