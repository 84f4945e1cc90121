/*
 * Drives opn_basa, which turns a table name into an open table, a path or a maintenance run, and
 * answers with a string: the alias, the path, or an empty text when nothing was opened. Each test
 * lays out files in a temporary data directory, queues the user's answers and keys in m, calls
 * opn_basa on the run r, and then looks at the areas, the files and the messages shown. Answers
 * have to be queued before the call, because the questions come up inside it. The order of the
 * tests follows the course of an open: finding the path, choosing area and alias, making a table
 * that does not exist, waiting for one that is in use, and reindexing a whole group.
 */
#include "data/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/years.h"
#include "data_dir_fixture.h"
#include "files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/session.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using kelt_test::read_file;
using kelt_test::write_file;

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class catalogue_test : public data_dir {
 protected:
  // Dereferences without a check, so it is only for areas the test knows to be occupied; to prove
  // an area empty, ask in_area itself.
  xb::table& in(int area) { return *r.areas.in_area(area); }

  // Appends records whose first C field holds the given texts.
  static void fill(const std::string& path, const std::string& field,
                   const std::vector<std::string>& values) {
    std::vector<xb::row_values> rows;
    for (const std::string& v : values) rows.push_back({{field, v}});
    // Opened directly rather than through r.areas, so no area or alias is used up and the table
    // closes when t goes out of scope. The open is exclusive, so call this before the table is
    // opened for the test.
    auto t = xb::table::open(path, {.exclusive = true});
    xb::append_rows(*t, rows);
  }

  static uint8_t header_byte(const std::string& path, int off) {
    // The cast keeps bytes above 0x7F from coming out negative where char is signed; at() throws
    // if the file is shorter than the offset.
    return static_cast<uint8_t>(read_file(path).at(off));
  }
  static void set_header_byte(const std::string& path, int off, uint8_t b) {
    // Reading and writing together open the file without truncating it, so only the one byte
    // changes. With out alone the table would be emptied.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(off);
    f.put(static_cast<char>(b));
  }
};

TEST_F(catalogue_test, path_mode_resolves_names_in_catalogue_order) {
  for (const char* t : {"HIRELINE", "HIRE", "VESSEL", "EXPENS"}) make(t);
  struct row {
    const char* name;
    const char* year;
    std::string expected;
  };
  // A leading "?" asks for the path instead of an open. Letter case does not matter, two names
  // lead to the same shipfile, and the year changes the directory of a year table only.
  const std::vector<row> rows = {
      {"?HIRELINE", "", dir("2005/hireline.dbf")},
      {"?hire", "", dir("2005/hire.dbf")},
      {"?VESSEL", "", dir("CLASS/shipfile.dbf")},
      {"?vessels", "", dir("CLASS/shipfile.dbf")},
      {"?EXPENS", "2004", dir("2004/expens.dbf")},
      // An entry without tags: the file is not looked at.
      {"?EDG", "", dir("CLASS/edg.dbf")},
      {"?NOSUCH", "", ""},
  };
  for (const row& c : rows) {
    // An answer is queued for every row and what is left is cleared, so an unused one cannot
    // answer a later question. After "no" the path of the absent 2004 table is still returned.
    m.answers.push_back(msg::answer::no);  // only EXPENS of 2004 is missing and asks
    EXPECT_EQ(opn_basa(r, c.name, 0, false, 5, false, c.year), c.expected) << c.name;
    m.answers.clear();
  }
  EXPECT_THAT(m.texts(), ElementsAre(dir("2004/expens.dbf") + " Not Found ... Quit ? "));
  EXPECT_EQ(r.areas.lowest_free_area(1), 1) << "the path mode opens nothing";
  EXPECT_EQ(opn_basa(r, "NOSUCH"), "");
}

TEST_F(catalogue_test, opens_vessel_under_shipfile_from_area_11_in_its_first_tag) {
  make("VESSEL");
  r.areas.select_area(3);
  // The alias comes from the file, shipfile.dbf, and not from the name asked for, so callers have
  // to use the returned text. Area 3 was selected and free, yet the table goes to 11, where the
  // search for a free area starts.
  EXPECT_EQ(opn_basa(r, "VESSEL", 0, false, 0, true), "SHIPFILE");
  EXPECT_EQ(r.areas.area_of("SHIPFILE"), 11);
  EXPECT_EQ(r.areas.selected_area(), 3) << "keep_selection";
  EXPECT_EQ(in(11).order(), "SHIPFILE");

  make("FIRM");
  // Without keep_selection the new area becomes the selected one. The alias is in upper case
  // although the name was given in lower case.
  EXPECT_EQ(opn_basa(r, "firm"), "FIRM");
  EXPECT_EQ(r.areas.area_of("FIRM"), 12);
  EXPECT_EQ(r.areas.selected_area(), 12);
  EXPECT_EQ(in(12).order(), "FKEY");
  EXPECT_TRUE(in(12).has_tag("NAME"));
}

TEST_F(catalogue_test, catalogue_extra_tags_are_built_at_every_open) {
  make("CHART");
  make("EXPENS");
  ASSERT_EQ(opn_basa(r, "CHART", 0, false, 0, true), "CHART");
  for (const char* tag : {"KOD_CHART", "VESSEL_T", "FIXTN_S", "FIXTN_T", "FIXTN_A"}) {
    EXPECT_TRUE(r.areas.find("CHART")->has_tag(tag)) << tag;
  }
  ASSERT_EQ(opn_basa(r, "EXPENS", 0, false, 0, true), "EXPENS");
  EXPECT_TRUE(r.areas.find("EXPENS")->has_tag("KOD_CHART"));
  // Building the additional tag must not leave it active: the table still comes up in its main
  // order.
  EXPECT_EQ(r.areas.find("EXPENS")->order(), "P_KOD");
}

TEST_F(catalogue_test, same_name_of_another_year_opens_under_w_and_its_area) {
  make("EXPENS");
  make("EXPENS", "2004");
  // Stored as B, A, C, so key "B" is record 1 while the first key in order, "A", is record 2. A
  // stray go_top on this table would therefore change recno and be noticed.
  fill(path_of("EXPENS"), "p_kod", {"B", "A", "C"});
  ASSERT_EQ(opn_basa(r, "EXPENS", 0, false, 0, true), "EXPENS");
  in(11).set_order("P_KOD");
  in(11).seek(xb::value("B"));
  ASSERT_EQ(in(11).recno(), 1u);

  // The alias EXPENS is held by the 2005 file, so the 2004 file gets "W" and the number of its
  // area, here 12. Two years can then be open side by side.
  EXPECT_EQ(opn_basa(r, "EXPENS", 0, false, 0, true, "2004"), "W12");
  EXPECT_EQ(r.areas.area_of("W12"), 12);
  EXPECT_EQ(in(12).reccount(), 0u);
  EXPECT_EQ(in(11).recno(), 1u) << "the 2005 table is untouched";
  EXPECT_EQ(in(11).order(), "P_KOD");
}

TEST_F(catalogue_test, a_name_open_on_the_same_file_is_only_handed_back_when_kept_shared) {
  struct row {
    bool keep_selection;
    bool exclusive;
    std::string expected;
  };
  // Of the four combinations only a shared open that keeps the selection gets the alias back. The
  // other three return an empty text without any message, so a caller cannot tell them from a
  // failed open by the result alone.
  for (const row& c : std::vector<row>{
           {true, false, "EXPENS"}, {false, false, ""}, {true, true, ""}, {false, true, ""}}) {
    r.areas.close_all();
    make("EXPENS");
    fill(path_of("EXPENS"), "p_kod", {"A", "B", "C"});
    ASSERT_EQ(opn_basa(r, "EXPENS", 0, false, 0, true), "EXPENS");
    // An order other than the main tag and a record other than the first, so that a reopen or a
    // repositioning would show in the checks below.
    in(11).set_order("KOD_TCH");
    in(11).go(2);
    r.areas.select_area(5);

    EXPECT_EQ(opn_basa(r, "EXPENS", 0, c.exclusive, 0, c.keep_selection), c.expected)
        << c.keep_selection << c.exclusive;
    EXPECT_EQ(in(11).order(), "KOD_TCH");
    EXPECT_EQ(in(11).recno(), 2u);
    EXPECT_EQ(r.areas.in_area(12), nullptr) << "nothing else was opened";
    EXPECT_EQ(r.areas.selected_area(), 5);
    EXPECT_EQ(m.count(), 0u);
  }
}

TEST_F(catalogue_test, missing_file_asks_whether_to_quit) {
  // "No" to quitting means carrying on without the table: the result is empty and area and
  // selection stay as they were. "Yes" leaves through the exception stop_now, so code after the
  // call does not run.
  m.answers.push_back(msg::answer::no);
  r.areas.select_area(2);
  EXPECT_EQ(opn_basa(r, "EXPENS", 0, false, 0, true), "");
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, dir("2005/expens.dbf") + " Not Found ... Quit ? ");
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(m.last().ic, msg::icon::question);
  EXPECT_EQ(m.last().btn, msg::buttons::yes_no);
  EXPECT_EQ(r.areas.in_area(11), nullptr);
  EXPECT_EQ(r.areas.selected_area(), 2);

  m.answers.push_back(msg::answer::yes);
  EXPECT_THROW(opn_basa(r, "VOYAGE"), stop_now);
}

TEST_F(catalogue_test, tables_the_catalogue_makes_when_missing) {
  struct row {
    const char* name;
    uint32_t records;
    const char* order;
  };
  for (const row& c : std::vector<row>{{"REFLIST", 0, "KOD"},
                                       {"ROTTERDM", 1, "DFROM"},
                                       {"FRTRATES", 0, "LP"},
                                       {"RAZD_BUD", 14, "KOD"},
                                       {"SEAMANS", 0, "KOD_MAN"},
                                       {"SHIPCREW", 0, "KOD_SCR"},
                                       {"DIST_RIV", 0, "DIST12"},
                                       {"ACCGROUP", 0, "KOD"}}) {
    // Proves that the table comes from opn_basa and not from the fixture; make is deliberately not
    // called for these names.
    ASSERT_FALSE(fs::exists(path_of(c.name))) << c.name;
    const std::string alias = opn_basa(r, c.name, 0, false, 0, true);
    ASSERT_EQ(alias, c.name);
    xb::table& t = *r.areas.find(alias);
    EXPECT_EQ(t.reccount(), c.records) << c.name;
    EXPECT_EQ(t.order(), c.order) << c.name;
    EXPECT_EQ(t.path(), path_of(c.name));
  }
  EXPECT_EQ(m.count(), 0u);

  xb::table& rot = *r.areas.find("ROTTERDM");
  rot.go_top();
  EXPECT_EQ(rot.dat("dfrom"), xb::date::from_ymd(2000, 1, 1));
  // The period runs to the end of 2005, the year the fixture works in.
  EXPECT_EQ(rot.dat("dto"), xb::date::from_ymd(2005, 12, 31));
  EXPECT_DOUBLE_EQ(rot.num("c1729"), 1.729);
  EXPECT_DOUBLE_EQ(rot.num("c045"), 0.45);

  xb::table& razd = *r.areas.find("RAZD_BUD");
  // With no order set the records come in the order they were written. Under KOD they would be
  // sorted, and the sequence of the letters could not be checked.
  razd.set_order("");
  std::string letters;
  for (razd.go_top(); !razd.eof(); razd.skip()) letters += razd.text("kod");
  EXPECT_EQ(letters, "RPODECHGIMLNSQ");
}

TEST_F(catalogue_test, pexp_of_a_year_is_copied_from_portexp) {
  const std::string portexp = make("PORTEXP");
  fill(portexp, "d_port", {"ROTTERDAM"});
  // The year is part of the name, not the year argument, and the copy lies in CLASS beside its
  // source rather than in a year directory. The record of PORTEXP comes along, so this is a copy
  // of the data and not just of the structure.
  EXPECT_EQ(opn_basa(r, "pexp2007", 0, false, 0, true), "PEXP2007");
  xb::table& t = *r.areas.find("PEXP2007");
  EXPECT_EQ(t.path(), dir("CLASS/PEXP2007.dbf"));
  EXPECT_EQ(t.order(), "D_KODVOY");
  t.go_top();
  EXPECT_EQ(std::string(xb::trim(t.text("d_port"))), "ROTTERDAM");
  EXPECT_EQ(read_file(portexp), read_file(dir("CLASS/PEXP2007.dbf")));
}

TEST_F(catalogue_test, year_tables_are_built_in_the_template_and_copied_into_the_year) {
  // Neither file exists beforehand. The table is first made in NEW_YEAR and then copied to 2005,
  // so one call leaves two files behind.
  EXPECT_EQ(opn_basa(r, "VOYBUNK", 0, false, 0, true), "VOYBUNK");
  EXPECT_TRUE(fs::exists(dir("NEW_YEAR/voybunk.dbf")));
  EXPECT_EQ(r.areas.find("VOYBUNK")->order(), "KOD_VOY");

  // With a memo file, which comes along.
  EXPECT_EQ(opn_basa(r, "BNK", 0, false, 0, true), "BNK");
  EXPECT_TRUE(fs::exists(dir("NEW_YEAR/bnk.fpt")));
  EXPECT_TRUE(fs::exists(dir("2005/bnk.fpt")));
  EXPECT_EQ(r.areas.find("BNK")->fields().find("p_note") >= 0, true);

  // A year that does not exist gets nothing: the question follows.
  m.answers.push_back(msg::answer::no);
  // The directory 1999 is not created for the table's sake. The copy has nowhere to go, and the
  // call ends in the same question as for any absent file.
  EXPECT_EQ(opn_basa(r, "MILE_VOY", 0, false, 0, true, "1999"), "");
  EXPECT_THAT(m.last().text, HasSubstr("mile_voy.dbf Not Found"));
}

TEST_F(catalogue_test, code_page_mark_is_zeroed_unless_the_header_is_not_a_dbf) {
  struct row {
    bool bad_header;
    uint8_t mark_after;
  };
  for (const row& c : std::vector<row>{{false, 0}, {true, 0x57}}) {
    r.areas.close_all();
    m.clear();
    const std::string path = make("FIRM");
    // Offset 29 of a DBF header holds the code page mark. It has to be written after make and
    // before the open, since the open is what clears it.
    set_header_byte(path, 29, 0x57);
    // Offset 30 is reserved and normally 0. Any other value here makes the step report a file that
    // is not a DBF and leave the mark at 0x57, yet the open itself goes on and succeeds.
    if (c.bad_header) set_header_byte(path, 30, 1);

    EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
    EXPECT_EQ(header_byte(path, 29), c.mark_after);
    ASSERT_GE(m.waits.size(), 1u);
    EXPECT_EQ(m.waits[0].text, "CPZERO " + path);
    EXPECT_EQ(m.waits[0].mode, msg::wait_mode::nowait);
    if (c.bad_header) {
      ASSERT_EQ(m.waits.size(), 2u);
      EXPECT_EQ(m.waits[1].text, path + ": NON DBF <<CPZERO>>");
      EXPECT_EQ(m.waits[1].mode, msg::wait_mode::until_key);
    }
    EXPECT_EQ(m.showing(), "");
    EXPECT_EQ(r.areas.find("FIRM")->order(), "FKEY");
  }
}

// Keeps FIRM held by a second session, so an open through r.areas meets a real sharing conflict.
// The session has its own areas, and closing them is what sets the file free.
class busy_file_test : public catalogue_test {
 protected:
  static xb::area_options exclusive_open() {
    xb::area_options o;
    o.exclusive = true;
    return o;
  }
  busy_file_test() {
    path_ = make("FIRM");
    other_.open(path_, exclusive_open());
  }
  void release_at_inkey(int call) {
    // The hook runs inside opn_basa's own wait, on the given pause, so the file comes free while
    // the call is still trying. Without it, wait 0 would go on for as long as the file is held.
    m.on_inkey = [this, call](int n) {
      if (n == call) other_.close_all();
    };
  }
  std::string path_;
  xb::session other_;  // another user holding the table exclusively
};

TEST_F(busy_file_test, wait_0_waits_about_a_second_between_tries_until_free) {
  release_at_inkey(3);
  EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
  ASSERT_EQ(m.waits.size(), 1u);
  EXPECT_EQ(m.waits[0].text, "Waiting File " + path_ + " ...");
  EXPECT_EQ(m.waits[0].mode, msg::wait_mode::nowait);
  // The file is let go during the third pause and the next try succeeds, which gives three pauses
  // of one second. The message is put up once for the whole wait and not once per try.
  EXPECT_THAT(m.inkeys, ElementsAre(1.0, 1.0, 1.0));
  EXPECT_EQ(m.showing(), "") << "the wait window is cleared";
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(busy_file_test, escape_while_waiting_asks_to_quit) {
  // Escape is read at the first pause and brings the question. "No" returns to waiting, and the
  // release at the second pause then lets the open finish with its alias.
  m.keys.push_back(msg::key_escape);
  m.answers.push_back(msg::answer::no);
  release_at_inkey(2);
  EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, "Do You Want To Quit ?");
  EXPECT_EQ(m.last().title, "Vandremor");
  EXPECT_EQ(m.last().ic, msg::icon::question);
  EXPECT_EQ(m.last().btn, msg::buttons::yes_no);

  r.areas.close_all();
  // The first half ended with the file free, so it has to be taken again before the second Escape
  // can be tested.
  other_.open(path_, exclusive_open());
  m.keys.push_back(msg::key_escape);
  m.answers.push_back(msg::answer::yes);
  EXPECT_THROW(opn_basa(r, "FIRM", 0, false, 0, true), stop_now);
}

TEST_F(busy_file_test, wait_above_0_offers_retry_or_cancel) {
  r.wait_scale = 0;  // the engine's own retrying must not really sleep here
  // Each answer belongs to one round of tries: "retry" starts a second round, which fails as well,
  // and "cancel" ends it. That makes two boxes, one closing message and an empty result.
  m.answers = {msg::answer::retry, msg::answer::cancel};
  EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 2, true), "");
  ASSERT_EQ(m.count(), 2u);
  EXPECT_EQ(m.boxes[0].text, "File " + path_ + " Can't Be Locked..");
  EXPECT_EQ(m.boxes[0].title, "Vandremor");
  EXPECT_EQ(m.boxes[0].btn, msg::buttons::retry_cancel);
  ASSERT_EQ(m.waits.size(), 1u);
  EXPECT_EQ(m.waits[0].text, path_ + " Can't Be Used ...");
  EXPECT_EQ(m.waits[0].mode, msg::wait_mode::until_key);

  m.clear();
  m.answers = {msg::answer::retry};
  // The file is set free while the box is on screen, so the round started by "retry" succeeds and
  // no second box follows.
  m.on_show = [this](const msg::box&) { other_.close_all(); };
  EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 2, true), "FIRM");
  EXPECT_EQ(m.count(), 1u);
}

// The engine's own retrying pauses through the run, so a test can count the pauses without
// waiting them out; the run's wait_scale still scales them.
TEST_F(busy_file_test, the_engines_retrying_pauses_through_the_run) {
  // Records the length of each pause instead of sleeping, so twenty pauses take no time and can be
  // compared one by one.
  class counted_pauses : public xb::env_wrapper {
   public:
    void sleep(double seconds) override { pauses.push_back(seconds); }
    std::vector<double> pauses;
  } pauses;
  r.areas.set_environment(pauses);
  for (double scale : {1.0, 0.5}) {
    pauses.pauses.clear();
    r.wait_scale = scale;
    m.answers = {msg::answer::cancel};
    EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 2, true), "");
    // Two seconds of tries, 0.1 s apart, before the user is asked.
    EXPECT_EQ(pauses.pauses, std::vector<double>(20, 0.1 * scale)) << scale;
    EXPECT_EQ(m.last().text, "File " + path_ + " Can't Be Locked..");
  }
  // The counting object is local to this test and r.areas outlives it, so the usual environment
  // has to go back in before the test ends. Otherwise r.areas would keep a reference to a
  // destroyed object.
  r.areas.close_all();
  r.areas.set_environment(xb::env::posix());
}

TEST_F(catalogue_test, another_engine_error_is_retried_once_then_given_up) {
  const std::string path = path_of("FIRM");
  // Content that is no table raises an error other than "in use". That path shows a message for
  // two seconds, tries once more and gives up with an empty result, without asking the user
  // anything.
  write_file(path, "this is not a table at all, not even close to one.");
  EXPECT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "");
  ASSERT_EQ(m.waits.size(), 2u);
  EXPECT_THAT(m.waits[0].text, ::testing::StartsWith("Waiting "));
  EXPECT_THAT(m.waits[0].text, ::testing::EndsWith(" (0 ) ..."));
  EXPECT_EQ(m.waits[0].mode, msg::wait_mode::timeout);
  EXPECT_DOUBLE_EQ(m.waits[0].seconds, 2.0);
  EXPECT_EQ(m.waits[1].text, path + " Can't Be Used ...");
  EXPECT_EQ(r.areas.in_area(11), nullptr);
}

TEST_F(catalogue_test, classifier_reindex_packs_removes_index_files_and_adds_the_note) {
  for (const table_decl* t : catalogue()) {
    // The class reindex covers entries 1 to 20, so each of these tables has to exist beforehand.
    if (t->entry->number >= 1 && t->entry->number <= 20) make(t->name);
  }
  // ACCOUNTS as an older version left it, without acc_note.
  std::vector<xb::field_def> older;
  for (const xb::field_def& f : find_table("ACCOUNTS")->fields.fields()) {
    if (xb::upper(f.name) != "ACC_NOTE") older.push_back(f);
  }
  // Replaces the table just made with one that lacks the field, so the check for acc_note further
  // down can only pass if the reindex added it.
  xb::table::create(path_of("ACCOUNTS"), xb::structure(older));
  const std::string firm = path_of("FIRM");
  fill(firm, "fkey", {"A", "B", "C"});
  {
    auto t = xb::table::open(firm, {.exclusive = true});
    t->go(2);
    // In an xBase table this only marks the record as deleted; it stays in the file until a pack.
    // The count of 2 at the end therefore shows that the pack took place.
    t->remove();
  }
  // Two spellings of the index name, because on a case-sensitive file system they are two files
  // and both have to go.
  write_file(dir("CLASS/firm.CDX"), "stray");
  write_file(dir("CLASS/FIRM.cdx"), "stray");

  std::vector<std::pair<std::string, double>> progress;
  r.reindex_progress = [&](const std::string& p, double f) { progress.emplace_back(p, f); };
  EXPECT_EQ(opn_basa(r, "REINDEXCLASS", 0, true, 0, false), "");

  ASSERT_EQ(progress.size(), 20u);
  EXPECT_EQ(progress.front().first, path_of("DEL"));
  // The second argument is the share done including the table just named, so it starts at 1/20 and
  // ends at exactly 1.
  EXPECT_DOUBLE_EQ(progress.front().second, 1 / 20.0);
  EXPECT_EQ(progress[5].first, path_of("VESSEL"));
  EXPECT_DOUBLE_EQ(progress.back().second, 1.0);
  EXPECT_FALSE(fs::exists(dir("CLASS/firm.CDX")));
  EXPECT_FALSE(fs::exists(dir("CLASS/FIRM.cdx")));
  EXPECT_EQ(xb::table::open(firm)->reccount(), 2u);
  EXPECT_GE(xb::table::open(path_of("ACCOUNTS"))->fields().find("acc_note"), 0);
  EXPECT_EQ(r.areas.lowest_free_area(1), 1) << "every table is closed again";
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(catalogue_test, year_reindex_visits_entries_25_to_43_and_makes_the_built_tables) {
  // PEXP2004 is copied from PORTEXP during the reindex, so its source has to be there first.
  make("PORTEXP");
  for (const table_decl* t : catalogue()) {
    // Makes only the tables whose absence would raise a question. The rest stay absent on purpose,
    // to see which of them the reindex builds itself.
    if (t->dir == table_dir::year && t->entry->missing == if_missing::question) {
      make(t->name, "2004");
    }
  }
  std::vector<std::string> visited;
  r.reindex_progress = [&](const std::string& p, double) { visited.push_back(p); };
  opn_basa(r, "REINDEX_YEAR", 0, true, 0, false, "2004");

  // Entries 25 to 43 inclusive are 19 tables. Index 8 is therefore entry 33, the one that lies in
  // CLASS although the others checked here are in the year's directory.
  ASSERT_EQ(visited.size(), 19u);
  EXPECT_EQ(visited.front(), path_of("EXPENS", "2004"));
  EXPECT_EQ(visited[8], dir("CLASS/PEXP2004.dbf"));
  EXPECT_EQ(visited.back(), path_of("UND_PERF", "2004"));
  for (const char* t : {"voybunk", "mile_voy", "crewls", "crewlist", "bnk", "und_perf"}) {
    EXPECT_TRUE(fs::exists(dir(std::string("2004/") + t + ".dbf"))) << t;
  }
  // userdocs was not made above, so its entry does not ask when the file is absent. It is not
  // built either, and the run passes over it without a message.
  EXPECT_FALSE(fs::exists(dir("2004/userdocs.dbf")));
  EXPECT_TRUE(fs::exists(dir("CLASS/PEXP2004.dbf")));
  EXPECT_EQ(m.count(), 0u);
}

}  // namespace
}  // namespace kelt::testing
