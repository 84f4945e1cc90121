// The stored distances between ports: sea distances in either order of a pair, river
// passages directed, and what the distance windows work out from them (route legs and totals,
// the distances from one port in TMPDIST).
#include "reference/disp12.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dist_ports.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "reference/dist_route.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// Checks the stored distances at the level of the tables, without a window: disp12 for sea,
// disp_riv12 for river, the leg and total functions built on them, and tmpdist, the work table of
// distances from one port. Storing and reading go through the same functions, which return the
// value held before the call, so tests store first and read with a second call. The helper rows
// opens the table separately to show what was really written, which tells a replaced record from
// an added one.
class disp12_test : public dist_ports {
 protected:
  // The rows of a distance table as "kodp1 kodp2 value(s)", in record order.
  std::vector<std::string> rows(const char* name) {
    std::vector<std::string> out;
    xb::table& t = r.areas.open(path_of(name), {.alias = "CHECK", .area = 6});
    // Only the river table has hrs_sea, and find gives a negative index for a missing field, so
    // one helper can read both layouts.
    const bool river = t.fields().find("hrs_sea") >= 0;
    for (t.go_top(); !t.eof(); t.skip()) {
      // The miles are padded to five characters after one separating space, so 120 reads as "BBBB
      // AAAA   120" with three spaces.
      out.push_back(t.text("kodp1") + " " + t.text("kodp2") + " " +
                    (river ? river_text({t.num("hrs_sea"), t.num("hrs_port")})
                           : xb::str(t.num("distance"), 5)));
    }
    r.areas.close("CHECK");
    return out;
  }
  void remove_port(const char* code) {
    xb::table& p = r.areas.open(path_of("PORTS"), {.alias = "SETUP", .area = 5});
    ASSERT_TRUE(p.locate([code](const xb::table& t) { return t.text("kod_port") == code; }));
    p.remove();
    r.areas.close("SETUP");
  }
};

TEST_F(disp12_test, a_sea_distance_serves_both_directions_and_a_second_store_replaces_it) {
  EXPECT_EQ(disp12(r, "AAAA", "BBBB"), 0) << "none stored";
  EXPECT_EQ(disp12(r, "BBBB", "AAAA", 120), 0) << "the value stored before";
  EXPECT_EQ(rows("DISTPORT"), std::vector<std::string>{"BBBB AAAA   120"})
      << "a new pair in the caller's order";
  EXPECT_EQ(disp12(r, "AAAA", "BBBB"), 120);
  EXPECT_EQ(disp12(r, "BBBB", "AAAA"), 120);

  EXPECT_EQ(disp12(r, "AAAA", "BBBB", 125), 120);
  EXPECT_EQ(rows("DISTPORT"), std::vector<std::string>{"BBBB AAAA   125"})
      << "replaced, not appended";
  // This pair shares AAAA with the stored one and must get a record of its own. The reads below
  // show that neither distance disturbs the other.
  EXPECT_EQ(disp12(r, "CCCC", "AAAA", 300), 0);
  EXPECT_EQ(disp12(r, "AAAA", "CCCC"), 300);
  EXPECT_EQ(disp12(r, "BBBB", "AAAA"), 125);
  EXPECT_EQ(rows("DISTPORT").size(), 2u);
}

TEST_F(disp12_test, equal_codes_give_0_and_store_nothing_and_a_stored_0_reads_as_none) {
  EXPECT_EQ(disp12(r, "AAAA", "AAAA", 50), 0);
  EXPECT_EQ(disp12(r, "AAAA", "AAAA"), 0);
  EXPECT_TRUE(rows("DISTPORT").empty());
  EXPECT_EQ(disp12(r, "AA", "AA  ", 50), 0) << "codes are compared at their width";
  EXPECT_TRUE(rows("DISTPORT").empty());
  // Storing 0 does add a record, as the count shows, so a result of 0 cannot tell a stored zero
  // from a missing pair.
  disp12(r, "AAAA", "BBBB", 0);
  EXPECT_EQ(disp12(r, "AAAA", "BBBB"), 0);
  EXPECT_EQ(rows("DISTPORT").size(), 1u);
}

TEST_F(disp12_test, codes_drawn_by_the_counters_are_found_in_either_order) {
  // The length is given explicitly so that the code is exactly these four bytes. The codes differ
  // first in the second byte, where 0xc8 is 200 as a byte but -56 as a signed char, so a signed
  // comparison would put high before low.
  const std::string low("\x0f\x0f\x0f\x10", 4);
  const std::string high("\x0f\xc8\x0f\x0f", 4);  // above 127: compared as a byte value
  disp12(r, high, low, 77);
  EXPECT_EQ(disp12(r, low, high), 77);
  EXPECT_EQ(disp12(r, high, low), 77);
  // Storing in the opposite order must find the existing record, so the count stays at 1.
  disp12(r, low, high, 78);
  EXPECT_EQ(rows("DISTPORT").size(), 1u);
  EXPECT_EQ(disp12(r, high, low), 78);
}

TEST_F(disp12_test, a_distance_too_wide_is_refused_and_nothing_is_written) {
  // The value has six digits and the distance is held in five.
  EXPECT_EQ(disp12(r, "AAAA", "BBBB", 100000), 0);
  EXPECT_EQ(m.last().ic, msg::icon::stop);
  EXPECT_TRUE(m.last().text.starts_with("Distance Was Not Saved In DISTPORT ...")) << m.last().text;
  EXPECT_TRUE(rows("DISTPORT").empty());
  disp12(r, "AAAA", "BBBB", 40);
  // A refused replacement leaves the old record alone: the call still returns 40 and the row below
  // is unchanged.
  EXPECT_EQ(disp12(r, "AAAA", "BBBB", 123456), 40);
  EXPECT_EQ(rows("DISTPORT"), std::vector<std::string>{"AAAA BBBB    40"});
  // Each hour value gets seven characters with three decimals, and 1000.000 needs eight. The 5
  // would fit, but the pair is refused as a whole.
  EXPECT_EQ(disp_riv12(r, "AAAA", "BBBB", 5, 1000), "  0.000  0.000");
  EXPECT_TRUE(m.last().text.starts_with("Distance Was Not Saved In DIST_RIV ...")) << m.last().text;
  EXPECT_TRUE(rows("DIST_RIV").empty());
}

TEST_F(disp12_test, river_passages_are_directed_and_returned_as_14_characters) {
  EXPECT_EQ(disp_riv12(r, "AAAA", "BBBB"), "  0.000  0.000");
  EXPECT_EQ(disp_riv12(r, "AAAA", "BBBB", 12.5, 3.25), "  0.000  0.000");
  EXPECT_EQ(disp_riv12(r, "AAAA", "BBBB"), " 12.500  3.250");
  EXPECT_EQ(disp_riv12(r, "BBBB", "AAAA"), "  0.000  0.000") << "never the other way round";
  // Both hours are replaced together, so the 0 overwrites 3.25 while the call still returns the
  // former pair.
  EXPECT_EQ(disp_riv12(r, "AAAA", "BBBB", 14, 0), " 12.500  3.250");
  EXPECT_EQ(disp_riv12(r, "BBBB", "AAAA", 9, 1), "  0.000  0.000");
  EXPECT_EQ(rows("DIST_RIV"),
            (std::vector<std::string>{"AAAA BBBB  14.000  0.000", "BBBB AAAA   9.000  1.000"}));
  EXPECT_EQ(disp_riv12(r, "CCCC", "CCCC", 5, 5), "  0.000  0.000");
  EXPECT_EQ(rows("DIST_RIV").size(), 2u);
  EXPECT_EQ(river_hours_of(" 12.500  3.250"), (river_hours{12.5, 3.25}));
  EXPECT_EQ(river_hours_of(""), (river_hours{}));
}

TEST_F(disp12_test, the_legs_and_totals_of_a_route) {
  disp12(r, "BBBB", "AAAA", 100);
  disp12(r, "BBBB", "CCCC", 250);
  // Each leg runs from the port before to the port itself: 0 for the first, 100 found from the
  // reversed pair, 250, 0 between CCCC and itself, and 0 for CCCC to AAAA, which is not stored.
  // The total is 350.
  const std::vector<double> legs = sea_legs(r, {"AAAA", "BBBB", "CCCC", "CCCC", "AAAA"});
  EXPECT_EQ(legs, (std::vector<double>{0, 100, 250, 0, 0}));
  EXPECT_EQ(sea_total(legs), 350);
  EXPECT_EQ(sea_legs(r, {"AAAA"}), std::vector<double>{0});
  EXPECT_EQ(sea_total(sea_legs(r, {"AAAA"})), 0) << "a route of one port";
  EXPECT_TRUE(sea_legs(r, {}).empty());

  disp_riv12(r, "AAAA", "BBBB", 10, 2);
  disp_riv12(r, "CCCC", "BBBB", 7, 7);
  // A leg without a value marks the first port, while a passage that is not stored is a leg of
  // zero hours. The total skips the former and adds the latter.
  const auto river = river_legs(r, {"AAAA", "BBBB", "CCCC"});
  ASSERT_EQ(river.size(), 3u);
  EXPECT_FALSE(river[0].has_value()) << "the first port has no leg";
  EXPECT_EQ(river[1], (river_hours{10, 2}));
  EXPECT_EQ(river[2], (river_hours{0, 0})) << "only B to C counts, not C to B";
  EXPECT_EQ(river_total(river), (river_hours{10, 2}));
  EXPECT_EQ(river_total(river_legs(r, {"CCCC"})), (river_hours{}));
}

// The rows of the work table in its order as "name code value(s)".
std::vector<std::string> listed(tmpdist& w) {
  std::vector<std::string> out;
  xb::table* t = w.table();
  const bool river = t->fields().find("sea") >= 0;
  for (t->go_top(); !t->eof(); t->skip()) {
    // The miles are trimmed but the river hours keep their padding, so 11 hours appear as "BBBB
    // 11.000" with two spaces.
    out.push_back(std::string(xb::trim(t->text("nameport"))) + " " + t->text("kodport") + " " +
                  (river ? river_text({t->num("sea"), t->num("port")})
                         : std::string(xb::trim(xb::str(t->num("dist"), 5)))));
  }
  return out;
}

TEST_F(disp12_test, the_distances_from_one_port_in_both_orders_by_port_name) {
  // The stored pairs have AAAA on either side, so the list must look at both columns. The expected
  // order follows the port names, not the codes or the order of storing.
  disp12(r, "AAAA", "CCCC", 300);
  disp12(r, "BBBB", "AAAA", 100);
  disp12(r, "AAAA", "DDDD", 200);
  disp12(r, "BBBB", "CCCC", 50);  // not from A
  // Declared outside the block so that the file can be looked for after the work table has been
  // destroyed.
  std::string path;
  {
    tmpdist w(r, tmpdist::kind::sea);
    ASSERT_TRUE(w.made());
    path = w.path();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(r.dir_tmp));
    // The leading D is what work_files in dist_fixture.h counts by.
    EXPECT_EQ(fs::path(path).filename().string().front(), 'D');
    EXPECT_TRUE(w.table()->exclusive());
    w.fill("AAAA");
    EXPECT_EQ(listed(w), (std::vector<std::string>{"ANTWERP BBBB 100", "BREMEN DDDD 200",
                                                   "HAMBURG CCCC 300"}));
    remove_port("DDDD");
    w.fill("AAAA");
    EXPECT_EQ(listed(w), (std::vector<std::string>{"ANTWERP BBBB 100", "HAMBURG CCCC 300"}))
        << "a port since deleted is left out, and the list is emptied first";
    w.fill("EEEE");
    EXPECT_TRUE(listed(w).empty());
  }
  EXPECT_FALSE(fs::exists(path)) << "erased when it goes";
}

TEST_F(disp12_test, river_distances_from_one_port_are_the_passages_leaving_it) {
  disp_riv12(r, "AAAA", "CCCC", 30, 1);
  // This passage arrives at AAAA, so it must not be listed. The sea list would have taken it.
  disp_riv12(r, "BBBB", "AAAA", 10, 2);
  disp_riv12(r, "AAAA", "BBBB", 11, 0.5);
  tmpdist w(r, tmpdist::kind::river);
  ASSERT_TRUE(w.made());
  w.fill("AAAA");
  EXPECT_EQ(listed(w), (std::vector<std::string>{"ANTWERP BBBB  11.000  0.500",
                                                 "HAMBURG CCCC  30.000  1.000"}));
}

}  // namespace
}  // namespace kelt::testing
