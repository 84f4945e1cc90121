// The route days and off days of the voyage result: legs split into ballast and laden,
// sheltering taken out of the leg it lies in, off-hire over the voyage, time off for owners'
// account, their rows of the voyage file, and the reading of the year tables.
#include "voyages/route_days.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "data/print_bas.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyages/bunk_result.h"

namespace kelt::testing {
namespace {

// The parse result is dereferenced unchecked, so an empty or malformed text must not get here;
// call() tests for the empty one first.
xb::datetime at(const char* text) {
  return *xb::datetime::parse(text);
}

// An empty arrival or departure text becomes an empty time, which stands for a call not yet
// reached or not yet left. The port name is the code with N before it, so a printed NP001 shows
// that the name was used and not the code.
route_call call(const char* port, const char* st, const char* arriv, const char* depart) {
  return {port, std::string("N") + port, st, *arriv ? at(arriv) : xb::datetime(),
          *depart ? at(depart) : xb::datetime()};
}

// Both ends go through at(), so a period built here has two times; it may still run backwards,
// which several tests use.
route_period period(const char* port, const char* from, const char* till, const char* note = "") {
  return {port, std::string("N") + port, at(from), at(till), note};
}

// A print row: id and the fields that carry something, as "field=value".
using row = std::vector<std::string>;

class route_days_test : public data_dir {
 protected:
  // Reads the printed list back in record order and leaves its table at the end. Only trailing
  // blanks are cut, so leading ones count in a comparison: " Load" and "  1.000" must match with
  // theirs. Empty fields are dropped, so an expected row also states that the fields it doesn't
  // name are blank.
  std::vector<row> rows() {
    std::vector<row> out;
    xb::table& t = *list.table();
    for (t.go_top(); !t.eof(); t.skip()) {
      row w{std::string(xb::trim_right(t.text("id")))};
      for (const char* f : {"text", "zag", "amo", "text1", "text2", "text3", "text4", "text5"}) {
        const std::string v(xb::trim_right(t.text(f)));
        if (!v.empty()) w.push_back(std::string(f) + "=" + v);
      }
      out.push_back(w);
    }
    return out;
  }

  static void add_rows(const std::string& path, const std::vector<xb::row_values>& rows) {
    // The opened table is a temporary that lives to the end of this statement, long enough for the
    // append. Tests use this on tables by path, apart from the work areas of the run.
    xb::append_rows(*xb::table::open(path), rows);
  }

  // A memo (append_rows leaves memos blank).
  static void put_memo(const std::string& path, uint32_t recno, const char* field,
                       const char* text) {
    // The record is addressed by number, so its row must have been appended before. In the
    // HIRELINE test, 2 is the second appended line, the one of fixture 0007.
    auto t = xb::table::open(path);
    t->go(recno);
    t->put(field, xb::value(std::string(text)));
  }

  // As a member of the derived fixture it is built after the run r that it refers to and destroyed
  // before it.
  print_bas list{r};
};

// Commencement 01.03 00:00; calls L, L, D, D, B.
const std::vector<route_call> five_calls = {
    call("P001", "L", "03.03.2005 00:00", "04.03.2005 00:00"),
    call("P002", "L", "05.03.2005 12:00", "06.03.2005 00:00"),
    call("P003", "D", "10.03.2005 00:00", "11.03.2005 06:00"),
    call("P004", "D", "12.03.2005 00:00", "13.03.2005 00:00"),
    call("P005", "B", "15.03.2005 00:00", "15.03.2005 12:00"),
};

TEST_F(route_days_test, legs_into_load_and_discharge_calls_are_laden_until_the_last_discharge) {
  // With a null list nothing is printed and the figures are just returned.
  const route_days d = br_d_route(at("01.03.2005 00:00"), five_calls, {}, nullptr);
  EXPECT_EQ(d.cf_vdate, at("01.03.2005 00:00"));
  EXPECT_EQ(d.end_voy, at("15.03.2005 12:00"));
  EXPECT_DOUBLE_EQ(d.e_bq1, 4);     // into the first L 2, into B 2
  EXPECT_DOUBLE_EQ(d.e_sq1, 6.25);  // into the second L 1.5, both D 4 and 0.75
  // The five stays are 1, 0.5, 1.25, 1 and 0.5 days.
  EXPECT_DOUBLE_EQ(d.e_pq1, 4.25);
  EXPECT_DOUBLE_EQ(d.e_tq1, 0);
  // Of two L calls the first gives l_port, and of two D calls the last gives d_port.
  EXPECT_EQ(d.l_port, "P001");
  EXPECT_EQ(d.d_port, "P004");
  EXPECT_TRUE(d.isd);
}

TEST_F(route_days_test, commencement_end_and_discharge_flag_at_the_edges) {
  struct case_ {
    const char* what;
    xb::datetime commen_day;
    std::vector<route_call> calls;
    xb::datetime cf_vdate, end_voy;
    double e_bq1, e_sq1, e_pq1;
    bool isd;
  };
  // In the first case the stays give 1 + 1 port days and the leg from 04.03 to 06.03 gives 2
  // laden. In the third, the open stay at P002 counts 0, which leaves P001's 1 day, and the
  // discharge flag stays false because that D call has no departure. In the last, the three days
  // from the commencement to P002 go to neither kind of leg, as a call without times lies between;
  // only the six hours in port remain.
  const std::vector<case_> cases = {
      {"no commencement: the first arrival, its leg 0 days",
       {},
       {call("P001", "L", "03.03.2005 00:00", "04.03.2005 00:00"),
        call("P002", "D", "06.03.2005 00:00", "07.03.2005 00:00")},
       at("03.03.2005 00:00"),
       at("07.03.2005 00:00"),
       0,
       2,
       2,
       true},
      {"no calls: all 0, the end is the commencement",
       at("01.03.2005 00:00"),
       {},
       at("01.03.2005 00:00"),
       at("01.03.2005 00:00"),
       0,
       0,
       0,
       false},
      {"the last call without departure: no end; a discharge without departure",
       at("01.03.2005 00:00"),
       {call("P001", "L", "02.03.2005 00:00", "03.03.2005 00:00"),
        call("P002", "D", "05.03.2005 00:00", "")},
       at("01.03.2005 00:00"),
       {},
       1,
       2,
       1,
       false},
      {"a call without times adds nothing",
       at("01.03.2005 00:00"),
       {call("P001", "C", "", ""), call("P002", "T", "04.03.2005 00:00", "04.03.2005 06:00")},
       at("01.03.2005 00:00"),
       at("04.03.2005 06:00"),
       0,
       0,
       0.25,
       false},
  };
  for (const case_& c : cases) {
    const route_days d = br_d_route(c.commen_day, c.calls, {}, nullptr);
    EXPECT_EQ(d.cf_vdate, c.cf_vdate) << c.what;
    EXPECT_EQ(d.end_voy, c.end_voy) << c.what;
    EXPECT_DOUBLE_EQ(d.e_bq1, c.e_bq1) << c.what;
    EXPECT_DOUBLE_EQ(d.e_sq1, c.e_sq1) << c.what;
    EXPECT_DOUBLE_EQ(d.e_pq1, c.e_pq1) << c.what;
    EXPECT_EQ(d.isd, c.isd) << c.what;
  }
}

TEST_F(route_days_test, sheltering_counts_only_inside_one_leg_and_leaves_that_legs_kind) {
  struct case_ {
    const char* what;
    route_period s;
    double e_bq1, e_sq1, e_tq1;
  };
  // Without sheltering the voyage has 4 ballast, 6.25 laden and 4.25 port days. A period that
  // counts moves its length out of its leg: 0.5 gives 4 - 0.5 = 3.5 ballast, and 1.25 gives 6.25 -
  // 1.25 = 5 laden. The one named "across two legs" starts during the stay at P001 and ends on the
  // leg into P002, so no single leg holds it and it is ignored whole, not cut to fit.
  const std::vector<case_> cases = {
      {"in the ballast leg into the first L",
       period("P009", "01.03.2005 12:00", "02.03.2005 00:00"), 3.5, 6.25, 0.5},
      {"in the laden leg into the first D", period("P009", "07.03.2005 00:00", "08.03.2005 06:00"),
       4, 5, 1.25},
      {"in the ballast leg after the last D",
       period("P009", "13.03.2005 00:00", "14.03.2005 00:00"), 3, 6.25, 1},
      {"inside a port stay", period("P009", "10.03.2005 06:00", "10.03.2005 12:00"), 4, 6.25, 0},
      {"across two legs", period("P009", "03.03.2005 12:00", "05.03.2005 00:00"), 4, 6.25, 0},
      {"after the last arrival", period("P009", "15.03.2005 13:00", "16.03.2005 00:00"), 4, 6.25,
       0},
      {"its end before its start", period("P009", "08.03.2005 00:00", "07.03.2005 00:00"), 4, 6.25,
       0},
  };
  for (const case_& c : cases) {
    const route_days d = br_d_route(at("01.03.2005 00:00"), five_calls, {c.s}, nullptr);
    EXPECT_DOUBLE_EQ(d.e_bq1, c.e_bq1) << c.what;
    EXPECT_DOUBLE_EQ(d.e_sq1, c.e_sq1) << c.what;
    EXPECT_DOUBLE_EQ(d.e_tq1, c.e_tq1) << c.what;
    // Sheltering comes out of sea days only; the port days are the same in every case.
    EXPECT_DOUBLE_EQ(d.e_pq1, 4.25) << c.what;
  }
}

TEST_F(route_days_test, prints_the_calls_the_voyage_lines_and_the_sheltering) {
  const std::vector<route_call> calls = {
      call("P001", "L", "03.03.2005 00:00", "04.03.2005 00:00"),
      call("P002", "D", "10.03.2005 00:00", ""),
      call("P003", "X", "", ""),
  };
  // One period lies inside the leg into P002, one inside the stay that P002 has begun but not
  // ended, and one runs backwards.
  const std::vector<route_period> shelter = {
      period("P007", "05.03.2005 00:00", "06.03.2005 12:00", "STORM"),
      period("P008", "10.03.2005 06:00", "10.03.2005 12:00", "IN PORT"),
      period("P009", "08.03.2005 00:00", "07.03.2005 00:00", "TYPO"),
  };
  std::vector<std::string> openings;
  // Stands in for the bunker lines of the voyage. It keeps the opening text with its blanks, which
  // the printed rows lose when they are read back, and notes which of the two calls was for the
  // completion.
  const voy_det_writer voy_det = [&](print_bas& p, std::string_view opening, bool completion) {
    openings.push_back(std::string(opening) + (completion ? "|end" : "|start"));
    p.new_plist("", "VOY_DET");
    p.new_plist(opening);
  };
  print_route(list, "ANNA ", "  7", "0012");
  // The returned days are not looked at here; the rows left in the list are the result under test.
  br_d_route(at("01.03.2005 00:00"), calls, shelter, &list, voy_det);
  // The voyage has no end, as its last call has no departure, so the completion line is still
  // asked for but with blanks where the time would stand.
  EXPECT_EQ(openings, (std::vector<std::string>{"Voyage COMMENCED 01.03.2005 00:00 |start",
                                                "Voyage COMPLETED   |end"}));
  const std::vector<row> expected = {
      {"ROUTE", "text=ANNA  Voy 7  Fixt 0012"},
      {"ROAT", "text= Load", "text1=NP001", "text2=03.03.2005 00:00", "text3=04.03.2005 00:00",
       "text4=2.000", "text5=  1.000"},
      {"ROAT", "text= Disch", "text1=NP002", "text2=10.03.2005 00:00", "text4=6.000(1.500)",
       "text5=  0.000"},
      // Without times of its own, the leg holds every period: neither before nor after it.
      {"ROAT", "text1=NP003", "text4=0.000(1.750)", "text5=  0.000"},
      {"VOY_DET", "text=Voyage COMMENCED 01.03.2005 00:00"},
      {"VOY_DET", "text=Voyage COMPLETED"},
      {"OFF_ZAG", "zag=SHELTERING", "amo=Days"},
      {"OFF_DET", "text=NP007", "amo=  1.500 ds", "text1=05.03.2005 00:00 /06.03.2005 12:00",
       "text2=STORM"},
      {"OFF_DET", "text=NP008", "amo=  0.250 ds", "text1=10.03.2005 06:00 /10.03.2005 12:00",
       "text2=IN PORT"},
      {"OFF_DET", "text=NP009", "amo=????? ds", "text1=??.??.???? ??:?\?/??.??.???? ??:??",
       "text2=TYPO"},
  };
  EXPECT_EQ(rows(), expected);
}

// The voyage of the five calls: 01.03 00:00 till 15.03 12:00.
route_days voyage_of_march() {
  // It is worked out without sheltering, so the off-day tests depend only on the commencement, the
  // end and the times of the calls.
  return br_d_route(at("01.03.2005 00:00"), five_calls, {}, nullptr);
}

TEST_F(route_days_test, off_days_by_kind_of_voyage_and_settings) {
  const std::vector<off_hire_line> lines = {
      // over the voyage's start: 1.500 inside, all of it on the first sea leg
      {"D", at("28.02.2005 00:00"), at("02.03.2005 12:00"), "ENGINE"},
      {"H", at("09.03.2005 00:00"), at("10.03.2005 12:00"), "NOT OFF-HIRE"},
      {"D", at("20.04.2005 00:00"), at("21.04.2005 00:00"), "OUTSIDE"},
      {"D", at("12.03.2005 00:00"), at("11.03.2005 00:00"), "TILL BEFORE FROM"},
      // 1.000 at sea before the arrival of 10.03, 0.500 in port after it
      {"D", at("09.03.2005 00:00"), at("10.03.2005 12:00"), "WEATHER"},
  };
  const std::vector<route_period> time_off = {
      // 0.500 at sea, 0.500 in port from 05.03 12:00, 0.500 at sea again from 06.03 00:00
      period("P001", "05.03.2005 00:00", "06.03.2005 12:00"),
      period("P001", "15.03.2005 00:00", "16.03.2005 00:00"),  // ends after the end
      period("P001", "08.03.2005 00:00", "07.03.2005 00:00"),  // till before from
  };
  struct case_ {
    const char* what;
    const char* v_stch;
    bool tchjux, offbunjux;
    // No value means that the charter's year has no final statement, which differs from a
    // statement with no lines. The default of a case is to pass the same five lines, even to
    // voyages that must ignore them.
    std::optional<std::vector<off_hire_line>> lines;
    double off, sea, port;
  };
  // Of the lines, only ENGINE and WEATHER count, 1.5 days each, so the time charter has 3 days,
  // split into 1.5 + 1 at sea and 0.5 in port. The time off counts 1.5 days, 1 at sea and 0.5 in
  // port. tchjux adds it to the time charter, 3 + 1.5 = 4.5, while offbunjux only fills the split
  // and leaves the total alone. A single voyage takes the time off without tchjux and ignores the
  // lines.
  const std::vector<case_> cases = {
      {"single voyage: time off inside the voyage", "S", false, false, lines, 1.5, 0, 0},
      {"single voyage split", "S", false, true, lines, 1.5, 1, 0.5},
      {"time charter: the off-hire overlaps", "I", false, false, lines, 3, 0, 0},
      {"time charter split", "I", false, true, lines, 3, 2.5, 0.5},
      {"time charter with time off", "I", true, true, lines, 4.5, 3.5, 1},
      {"time charter whose year has no final statement", "I", false, true, std::nullopt, 0, 0, 0},
      {"another kind", "O", true, true, lines, 0, 0, 0},
  };
  for (const case_& c : cases) {
    const off_days d = br_d_off({c.v_stch, c.tchjux, c.offbunjux, c.lines, time_off},
                                voyage_of_march(), five_calls, nullptr);
    // The days are sums of date differences, so they are compared within a small tolerance and not
    // bit for bit.
    EXPECT_NEAR(d.mdur_off, c.off, 1e-9) << c.what;
    EXPECT_NEAR(d.mdur_off_sea, c.sea, 1e-9) << c.what;
    EXPECT_NEAR(d.mdur_off_port, c.port, 1e-9) << c.what;
  }
}

TEST_F(route_days_test, prints_off_hire_and_time_off_with_the_question_mark_rows) {
  const std::vector<off_hire_line> lines = {
      {"D", at("20.04.2005 00:00"), at("21.04.2005 00:00"), "OUTSIDE"},
      {"D", at("28.02.2005 00:00"), at("02.03.2005 12:00"), "ENGINE"},
  };
  // Only REPAIRS lies inside the voyage. LATE runs past its end on 15.03 12:00, TYPO runs
  // backwards, and NONE has no length.
  const std::vector<route_period> time_off = {
      period("P001", "05.03.2005 00:00", "06.03.2005 12:00", "REPAIRS"),
      period("P002", "15.03.2005 00:00", "16.03.2005 00:00", "LATE"),
      period("P003", "08.03.2005 00:00", "07.03.2005 00:00", "TYPO"),
      period("P004", "09.03.2005 00:00", "09.03.2005 00:00", "NONE"),
  };
  const off_days d =
      br_d_off({"I", true, false, lines, time_off}, voyage_of_march(), five_calls, &list);
  // The off-hire inside the voyage gives 1.5 and REPAIRS another 1.5; the rows with question marks
  // add nothing.
  EXPECT_DOUBLE_EQ(d.mdur_off, 3);
  // Off-hire is cut to the voyage, so ENGINE is printed from the commencement and not from 28.02,
  // and a line wholly outside gets no row. Time off is not cut: one that doesn't fit keeps its
  // row, with question marks, so that the user sees it was not counted. The period of no length
  // leaves no row.
  const std::vector<row> expected = {
      {"OFF_ZAG", "zag=OFF HIRE", "amo=Days"},
      {"OFF_DET", "text= FROM 01.03.2005 00:00  TILL 02.03.2005 12:00", "amo= 1.500 ds",
       "text2=ENGINE"},
      {"OFF_ZAG", "zag=TIME OFF FOR OWNERS ACCOUNT", "amo=Days"},
      {"OFF_DET", "text=NP001", "amo=  1.500 ds", "text1=05.03.2005 00:00 /06.03.2005 12:00",
       "text2=REPAIRS"},
      {"OFF_DET", "text=NP002", "amo=????? ds", "text1=??.??.???? ??:?\?/??.??.???? ?\?/??",
       "text2=LATE"},
      {"OFF_DET", "text=NP003", "amo=????? ds", "text1=??.??.???? ??:?\?/??.??.???? ?\?/??",
       "text2=TYPO"},
  };
  EXPECT_EQ(rows(), expected);
}

TEST_F(route_days_test, time_off_of_a_voyage_without_end_counts_from_the_commencement) {
  route_days open;
  // end_voy stays empty, so only the commencement limits the periods. The first two count 1.5 + 1
  // = 2.5; the one before 01.03 and the backward one are dropped.
  open.cf_vdate = at("01.03.2005 00:00");
  const std::vector<route_period> time_off = {
      period("P001", "05.03.2005 00:00", "06.03.2005 12:00"),
      period("P001", "20.03.2005 00:00", "21.03.2005 00:00"),
      period("P001", "27.02.2005 00:00", "28.02.2005 00:00"),  // before the commencement
      period("P001", "25.03.2005 00:00", "24.03.2005 00:00"),  // till before from
  };
  EXPECT_DOUBLE_EQ(br_d_off({"S", false, false, {}, time_off}, open, {}, nullptr).mdur_off, 2.5);
}

TEST_F(route_days_test, reads_calls_periods_and_off_hire_lines_of_the_year_tables) {
  // V001's second call is stored before its first, and a call of another voyage lies between them.
  // The result must therefore be picked by voyage and sorted by num_point, not taken in record
  // order.
  add_rows(make("ACT_VOY"), {{{"kod_voy", "V001"},
                              {"num_point", 2.0},
                              {"kod_port", "P002"},
                              {"st_port", "D"},
                              {"arriv", at("05.03.2005 00:00")}},
                             {{"kod_voy", "V002"}, {"num_point", 1.0}, {"kod_port", "P001"}},
                             {{"kod_voy", "V001"},
                              {"num_point", 1.0},
                              {"kod_port", "P001"},
                              {"st_port", "L"},
                              {"depart", at("02.03.2005 00:00")}}});
  // The kind of a period decides its list: S goes to the sheltering and H to the time off. The row
  // of V002 must turn up in neither.
  add_rows(make("SHELT"), {{{"kod_voy", "V001"},
                            {"typ_set", "H"},
                            {"kod_port", "P002"},
                            {"d_from", at("03.03.2005 00:00")},
                            {"s_note", "OWNERS"}},
                           {{"kod_voy", "V001"}, {"typ_set", "S"}, {"kod_port", "P001"}},
                           {{"kod_voy", "V002"}, {"typ_set", "S"}}});
  add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                           {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
  // Open in the run as the engine holds them.
  ASSERT_EQ(opn_basa(r, "PORTS"), "PORTS");
  ASSERT_EQ(opn_basa(r, "ACT_VOY"), "ACT_VOY");
  xb::table* ports = &r.areas.get("PORTS");
  // The port table is shared with the caller, and looking up names has to move it. An order and
  // record set here show afterwards whether the read put both back.
  ports->set_order("PORTS2");
  ports->go_top();
  const uint32_t at_port = ports->recno();

  // The caller's ACT_VOY stays on its order and record.
  xb::table* act = &r.areas.get("ACT_VOY");
  act->set_order("KOD_ACT");
  // Record 2 belongs to the other voyage, so it is not where a read of V001 would come to rest by
  // itself.
  act->go(2);
  const std::vector<route_call> calls = read_calls(r, "V001", ports, act);
  EXPECT_EQ(act->order(), "KOD_ACT");
  EXPECT_EQ(act->recno(), 2u);
  EXPECT_EQ(ports->order(), "PORTS2");
  EXPECT_EQ(ports->recno(), at_port);
  ASSERT_EQ(calls.size(), 2u);
  // The names come from PORTS by port code; ACT_VOY holds only the code.
  EXPECT_EQ(calls[0].name_port, "ROTTERDAM");
  EXPECT_EQ(calls[0].depart, at("02.03.2005 00:00"));
  EXPECT_EQ(calls[1].kod_port, "P002");
  EXPECT_EQ(calls[1].st_port, "D");
  // With the caller's table closed, the read has to open ACT_VOY itself. Area 0 afterwards means
  // that it is no longer open.
  r.areas.close("ACT_VOY");
  EXPECT_EQ(read_calls(r, "V001").size(), 2u);  // opened for the read and closed
  EXPECT_EQ(r.areas.area_of("ACT_VOY"), 0);

  ASSERT_EQ(opn_basa(r, "SHELT"), "SHELT");
  xb::table* shelt = &r.areas.get("SHELT");
  shelt->set_order("KOD_SET");
  // Again a record of the other voyage, to show that a table handed in by the caller is put back
  // and not merely left where the search ended.
  shelt->go(3);
  EXPECT_EQ(read_periods(r, "V001", ports, shelt).shelter.size(), 1u);
  EXPECT_EQ(shelt->order(), "KOD_SET");
  EXPECT_EQ(shelt->recno(), 3u);
  r.areas.close("SHELT");
  const route_periods p = read_periods(r, "V001", ports);
  ASSERT_EQ(p.time_off.size(), 1u);
  EXPECT_EQ(p.time_off[0].name_port, "ANTWERP");
  EXPECT_EQ(p.time_off[0].s_note, "OWNERS");
  EXPECT_EQ(p.time_off[0].d_from, at("03.03.2005 00:00"));
  ASSERT_EQ(p.shelter.size(), 1u);
  EXPECT_EQ(p.shelter[0].kod_port, "P001");

  // Off-hire lines of the time charter's year: none without FINAL, FINAL replaces HIRELINE.
  std::filesystem::create_directories(dir("2004"));
  // The year's directory exists but holds no tables yet, and this must give no value, not an error
  // or an empty list.
  EXPECT_FALSE(read_off_hire(r, "2004", "0007").has_value());
  const std::string hireline_path = make("HIRELINE", "2004");
  add_rows(hireline_path, {{{"lh_fixcod", "0008"}, {"typ_frei", "D"}},
                           {{"lh_fixcod", "0007"}, {"typ_frei", "D"}}});
  put_memo(hireline_path, 2, "l_note", "FROM HIRE");
  // HIRELINE alone is not enough, even though it already has a matching line; the existence of
  // FINAL decides whether there is off-hire at all.
  EXPECT_FALSE(read_off_hire(r, "2004", "0007").has_value());
  const std::string final_path = make("FINAL", "2004");
  // FINAL exists but is empty, so the lines come from HIRELINE. One is expected, as the other
  // belongs to fixture 0008.
  auto lines = read_off_hire(r, "2004", "0007");
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0].l_note, "FROM HIRE");
  add_rows(final_path,
           {{{"lh_fixcod", "0007"}, {"typ_frei", "D"}, {"l_dfrom", at("01.03.2005 00:00")}}});
  put_memo(final_path, 1, "l_note", "FINAL");
  lines = read_off_hire(r, "2004", "0007");
  // Still one line: the line in FINAL takes the place of the one in HIRELINE and is not added to
  // it.
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0].l_note, "FINAL");
  EXPECT_EQ((*lines)[0].l_dfrom, at("01.03.2005 00:00"));
  // The lines were read from 2004, but the run must stay in its own year with FINAL closed again,
  // or later table names would lead to the wrong year.
  EXPECT_EQ(r.cur_year, "2005");
  EXPECT_EQ(r.areas.area_of("FINAL"), 0);
}

TEST_F(route_days_test, the_whole_step_of_a_chartered_in_voyage_over_the_year_tables) {
  // The first switch counts time off for a time charter as well, the second splits the off days
  // into sea and port.
  r.spr.spr_tchjux = true;
  r.spr.spr_offbunjux = true;
  r.spr.spr_cur = "USD";
  add_rows(make("ACT_VOY"), {{{"kod_voy", "V002"},
                              {"num_point", 1.0},
                              {"kod_port", "P001"},
                              {"st_port", "L"},
                              {"arriv", at("03.03.2005 00:00")},
                              {"depart", at("04.03.2005 00:00")}},
                             {{"kod_voy", "V002"},
                              {"num_point", 2.0},
                              {"kod_port", "P002"},
                              {"st_port", "D"},
                              {"arriv", at("08.03.2005 00:00")},
                              {"depart", at("09.03.2005 00:00")}}});
  // The sheltering lies on the laden leg from 04.03 to 08.03, and the owners' time off is the
  // second half of the stay at P001.
  add_rows(make("SHELT"), {{{"kod_voy", "V002"},
                            {"typ_set", "S"},
                            {"kod_port", "P002"},
                            {"d_from", at("05.03.2005 00:00")},
                            {"d_till", at("06.03.2005 00:00")}},
                           {{"kod_voy", "V002"},
                            {"typ_set", "H"},
                            {"kod_port", "P001"},
                            {"d_from", at("03.03.2005 12:00")},
                            {"d_till", at("04.03.2005 00:00")},
                            {"s_note", "OWNERS"}}});
  add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                           {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
  std::filesystem::create_directories(dir("2004"));
  make("HIRELINE", "2004");
  // The off-hire begins a day before the commencement, so only 01.03 to 02.03 counts. HIRELINE is
  // there but empty, which leaves FINAL as the source.
  add_rows(make("FINAL", "2004"), {{{"lh_fixcod", "0007"},
                                    {"typ_frei", "D"},
                                    {"l_dfrom", at("28.02.2005 00:00")},
                                    {"l_dto", at("02.03.2005 00:00")}}});
  ASSERT_EQ(opn_basa(r, "PORTS"), "PORTS");

  const ship_rates ship{.cbunk1 = "IFO180", .cbunk2 = "MGO"};
  route_step_input in{.kod_voy = "V002",
                      .commen_day = at("01.03.2005 00:00"),
                      .v_stch = "I",
                      .mf_ytch = "2004",
                      .mf_fntch = "0007",
                      .list = &list,
                      .voy_det =
                          [&](print_bas& p, std::string_view opening, bool completion) {
                            // The completion flag selects the quantities: 100 and 20 at the start,
                            // 40 and 0 at the end, at the same prices. The two VOY_DET rows would
                            // be alike in their figures if the flag were passed wrongly.
                            print_on_board(
                                p, on_board_texts(opening, ship, false, completion ? 40 : 100, 150,
                                                  completion ? 0 : 20, 400, {}, "USD"));
                          },
                      .ports = &r.areas.get("PORTS")};
  // Only PORTS is open beforehand; the step reads the other tables itself, by voyage V002 and by
  // fixture 0007 of 2004.
  const route_step_result s = route_and_off(r, in);
  EXPECT_EQ(s.calls.size(), 2u);
  EXPECT_DOUBLE_EQ(s.route.e_bq1, 2);
  EXPECT_DOUBLE_EQ(s.route.e_sq1, 3);  // 4 laden less 1 sheltered
  EXPECT_DOUBLE_EQ(s.route.e_tq1, 1);
  EXPECT_DOUBLE_EQ(s.route.e_pq1, 2);
  EXPECT_EQ(s.route.end_voy, at("09.03.2005 00:00"));
  EXPECT_TRUE(s.route.isd);
  EXPECT_NEAR(s.off.mdur_off, 1.5, 1e-9);       // 1 off-hire inside, 0.5 time off
  EXPECT_NEAR(s.off.mdur_off_sea, 1, 1e-9);     // the off-hire's day on the first leg
  EXPECT_NEAR(s.off.mdur_off_port, 0.5, 1e-9);  // the time off in the load port
  // The order of the blocks is part of the test: calls, the two voyage lines, sheltering,
  // off-hire, time off. The second leg is printed at its full 4 days with the sheltered day in
  // brackets, though the result counts 3. There is no ROUTE row, since print_route is not called
  // here.
  const std::vector<row> expected = {
      {"ROAT", "text= Load", "text1=ROTTERDAM", "text2=03.03.2005 00:00", "text3=04.03.2005 00:00",
       "text4=2.000", "text5=  1.000"},
      {"ROAT", "text= Disch", "text1=ANTWERP", "text2=08.03.2005 00:00", "text3=09.03.2005 00:00",
       "text4=4.000(1.000)", "text5=  1.000"},
      {"VOY_DET",
       "text=Voyage COMMENCED 01.03.2005 00:00 IFO180 100.000mt Per 150.00USD    MGO  "
       "20.000mt Per 400.00USD"},
      {"VOY_DET",
       "text=Voyage COMPLETED  09.03.2005 00:00 IFO180  40.000mt Per 150.00USD    MGO  "
       " 0.000mt Per 400.00USD"},
      {"OFF_ZAG", "zag=SHELTERING", "amo=Days"},
      {"OFF_DET", "text=ANTWERP", "amo=  1.000 ds", "text1=05.03.2005 00:00 /06.03.2005 00:00"},
      {"OFF_ZAG", "zag=OFF HIRE", "amo=Days"},
      {"OFF_DET", "text= FROM 01.03.2005 00:00  TILL 02.03.2005 00:00", "amo= 1.000 ds"},
      {"OFF_ZAG", "zag=TIME OFF FOR OWNERS ACCOUNT", "amo=Days"},
      {"OFF_DET", "text=ROTTERDAM", "amo=  0.500 ds", "text1=03.03.2005 12:00 /04.03.2005 00:00",
       "text2=OWNERS"},
  };
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(r.cur_year, "2005");
  // Each table that the step needed must be closed afterwards, including those of the other year.
  for (const char* t : {"ACT_VOY", "SHELT", "FINAL", "HIRELINE"}) {
    EXPECT_EQ(r.areas.area_of(t), 0) << t;
  }
}

}  // namespace
}  // namespace kelt::testing
