#pragma once
// A company whose distance tables are empty and whose port list holds four ports, AAAA
// ROTTERDAM to DDDD BREMEN: what the distance tests, with and without a window, start from.
#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt::testing {

class dist_ports : public data_dir {
 protected:
  dist_ports() {
    make("DISTPORT");
    make("DIST_RIV");
    make("PORTS");
    xb::table& p = r.areas.open(path_of("PORTS"), {.alias = "SETUP", .area = 5});
    xb::append_rows(p, {{{"kod_port", "AAAA"}, {"name_port", "ROTTERDAM"}},
                        {{"kod_port", "BBBB"}, {"name_port", "ANTWERP"}},
                        {{"kod_port", "CCCC"}, {"name_port", "HAMBURG"}},
                        {{"kod_port", "DDDD"}, {"name_port", "BREMEN"}}});
    r.areas.close("SETUP");
  }
};

}  // namespace kelt::testing
