// The vessel's description text, byte for byte, and the details taken from an analog vessel.
#include "reference/ship_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

// Values that make formatting visible: dwt 45678.4 must round down to 45678 and dwcc 44000.6 up to
// 44001. The first hold text is 13 characters plus 37 blanks, so HO2 starts at character 51, the
// second slice of 50. SHIPTYP names another ship, so the analog tests can tell whether it was
// copied.
const xb::row_values atlantic_star = {
    {"shipname", "ATLANTIC STAR"},
    {"shiptyp", "OLD ANALOG"},
    {"type", "BULK CARRIER"},
    {"flag", "PA"},
    {"blt", "1998 JAPAN"},
    {"dwt", 45678.4},
    {"dwcc", 44000.6},
    {"draft", 11.25},
    {"loa", 185.5},
    {"beam", 30.4},
    {"ccgr", "1850000"},
    {"grt", 25500.123},
    {"nrt", 14000.5},
    {"ho", "5"},
    {"ha", "5"},
    {"tanktop", "18 MT/SQM"},
    {"holdh", "HO1 20.0X15.0" + blanks(37) + "HO2 21.0X15.0"},
    {"htch", "14.0X12.0"},
    {"gear", "4 X 30 MT CRANES"},
    {"vescostqty", 8500},
    {"vescostval", "USD"},
    {"bunktyp1", "IFO"},
    {"bunktyp2", "MDO"},
    {"sl1", 13.5},
    {"sb1", 14},
    {"cl1", 28.5},
    {"cl2", 0.5},
    {"cb1", 26},
    {"cb2", 0.4},
    {"conprt1", 2.5},
    {"conprt2", 1.75},
};

class ship_text_test : public data_dir {
 protected:
  // The blank record is taken from VESSEL itself, so every record built by ship() has the table's
  // full set of fields. BALTIC has only a name and a dwt.
  ship_text_test() {
    auto v = xb::table::open(make("VESSEL"));
    xb::append_rows(*v, {atlantic_star, {{"shipname", "BALTIC"}, {"dwt", 3000}}});
    blank_ = v->blank_record();
    auto k = xb::table::open(make("KLASVAL"));
    xb::append_rows(*k, {{{"kod_count", "PA"}, {"name_count", "PANAMA REPUBLIC"}},
                         {{"kod_count", "MT"}, {"name_count", "MALTA"}}});
  }

  // A record object of the vessels filled from these values, as the editor holds it.
  xb::record ship(const xb::row_values& values) const {
    // Each call starts from a fresh copy of the blank record, so fields that are not given stay
    // blank and no values carry over from an earlier call.
    xb::record rec = blank_;
    for (const auto& [field, v] : values) rec[field] = v;
    return rec;
  }

  xb::record blank_;
};

TEST_F(ship_text_test, the_description_byte_for_byte) {
  // The name line is 10 blanks, "M/V " and the name padded to 20: ATLANTIC STAR has 13 characters,
  // hence 7 blanks after it. Hold lines keep their full width of 50, trailing blanks included.
  const std::string expected = blanks(10) + "M/V ATLANTIC STAR" + blanks(7) + "\r\n" +
                               "blt 1998 JAPAN, PANAMA flag\r\n"
                               "BULK CARRIER, 45678mts DWT\r\n"
                               "44001mts DWCC, 1850000' grain capacity\r\n"
                               "25500.123mts GRT, 14000.500mts NRT,\r\n"
                               "185.50m loa, 30.40m beam\r\n"
                               "drft 11.25m, 18 MT/SQM\r\n"
                               "5 holds/5 hatches\r\n"
                               "HO1 20.0X15.0" +
                               blanks(37) + "\r\n" + "HO2 21.0X15.0" + blanks(37) + "\r\n" +
                               "4 X 30 MT CRANES\r\n";
  EXPECT_EQ(vessel_description(r, ship(atlantic_star)), expected);
  // This form is handed the country's name instead of looking it up by the flag's code; both forms
  // must give the same bytes.
  EXPECT_EQ(vessel_description(ship(atlantic_star), "PANAMA REPUBLIC"), expected);
  EXPECT_EQ(r.areas.area_of("KLASVAL"), 0) << "closed again";
}

// No flag, a blank second slice of the hold dimensions that hides the later ones, and a grain
// capacity of 21 characters on a line of its own; blank numbers show as 0 in their decimals.
TEST_F(ship_text_test, no_flag_a_blank_slice_and_a_long_grain_capacity) {
  // HO1 fills characters 1 to 50 with its padding, 51 to 100 are blank, and HO3 starts at 101, so
  // it must not appear in the text. The grain capacity and the counts of holds and hatches carry
  // outer blanks to show that they are trimmed.
  const xb::record s = ship({{"shipname", "BALTIC"},
                             {"blt", "2001"},
                             {"type", "MPP"},
                             {"ccgr", "  12345678 CBFT IN BULK  "},
                             {"holdh", "HO1 10X8" + blanks(42) + blanks(50) + "HO3 12X8"},
                             {"ho", " 2 "},
                             {"ha", "2"}});
  const std::string expected = blanks(10) + "M/V BALTIC" + blanks(14) + "\r\n" +
                               "blt 2001,  flag\r\n"
                               "MPP, 0mts DWT\r\n"
                               "0mts DWCC, \r\n"
                               "12345678 CBFT IN BULK' grain capacity\r\n"
                               "0.000mts GRT, 0.000mts NRT,\r\n"
                               "0.00m loa, 0.00m beam\r\n"
                               "drft 0.00m, \r\n"
                               "2 holds/2 hatches\r\n"
                               "HO1 10X8" +
                               blanks(42) + "\r\n" + "\r\n";
  EXPECT_EQ(vessel_description(r, s), expected);

  struct row {
    const char* ccgr;
    bool own_line;
  };
  // The limit from both sides: 20 characters stay on the DWCC line, 21 move to the next. A move is
  // recognised by the DWCC line ending right after its comma and blank.
  for (const row& c : {row{"12345678901234567890", false}, row{"123456789012345678901", true}}) {
    const std::string text = vessel_description(ship({{"ccgr", c.ccgr}}), "");
    EXPECT_EQ(text.find("DWCC, \r\n") != std::string::npos, c.own_line) << c.ccgr;
  }
}

TEST_F(ship_text_test, a_flag_the_countries_do_not_know_names_nothing) {
  EXPECT_EQ(country_name(r, "XX"), "");
  EXPECT_EQ(country_name(r, ""), "");
  EXPECT_EQ(country_name(r, "MT"), "MALTA");
  // An empty country name leaves both blanks around it, hence the two spaces before "flag".
  const std::string text = vessel_description(r, ship({{"flag", "XX"}, {"blt", "1990"}}));
  EXPECT_NE(text.find("\r\nblt 1990,  flag\r\n"), std::string::npos);
}

// Every field comes from the analog; the name stays the one being edited, and the field
// "Analog" names the analog.
TEST_F(ship_text_test, the_analog_fills_the_record_but_its_name) {
  // SHIPTYP already holds the analog's name while the analog's own SHIPTYP is OLD ANALOG, so a
  // plain copy of every field would fail here. The dwt of 1 must give way to 45678.4.
  xb::record edited = ship({{"shipname", "NEW SHIP"}, {"shiptyp", "ATLANTIC STAR"}, {"dwt", 1}});
  const std::optional<xb::record> analog = analog_vessel(r, "ATLANTIC STAR");
  ASSERT_TRUE(analog.has_value());
  copy_analog(edited, *analog);
  const xb::record expected = ship(atlantic_star);
  // The loop runs over the table's field definitions rather than over atlantic_star, so fields
  // left blank in the analog are compared too. Definitions give names in upper case, unlike the
  // keys above.
  for (const xb::field_def& f : expected.fields().fields()) {
    SCOPED_TRACE(f.name);
    if (f.name == "SHIPNAME") {
      EXPECT_EQ(xb::trim_right(edited[f.name].as_text()), "NEW SHIP");
    } else if (f.name == "SHIPTYP") {
      EXPECT_EQ(xb::trim_right(edited[f.name].as_text()), "ATLANTIC STAR");
    } else if (f.type == xb::ftype::character) {
      // Text is compared without its trailing blanks, because a value read from the table may be
      // padded to the field's width.
      EXPECT_EQ(xb::trim_right(edited[f.name].as_text()),
                xb::trim_right(expected[f.name].as_text()));
    } else {
      EXPECT_EQ(edited[f.name], expected[f.name]);
    }
  }
  // The lookup must leave no VESSEL area open and show no message.
  EXPECT_EQ(r.areas.area_of("VESSEL"), 0);
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(ship_text_test, an_analog_that_is_no_vessel_is_not_found) {
  // Only the whole name in its own case matches: neither a leading part, a longer name nor a blank
  // one finds a vessel. Trailing blanks do not count, as the last check shows.
  for (const char* name : {"ATLANTIC", "ATLANTIC STAR II", "atlantic star", "", "   "}) {
    EXPECT_FALSE(analog_vessel(r, name).has_value()) << "'" << name << "'";
  }
  EXPECT_TRUE(analog_vessel(r, "BALTIC  ").has_value());
}

}  // namespace
}  // namespace kelt::testing
