/*
 * Checks, within one process, the counter keys kept in ACC_INF, the waits for a busy record or
 * table, the deletion notes in DEL, the wording of a table position and the names of temporary
 * files. Another user is played by a second session on the same file. A waiting call does not
 * return to the test, so that session lets go from the on_inkey hook, which runs while the waiting
 * code polls for a key. Hooks, scripted keys and answers are therefore set before the call that
 * waits, and the polls recorded in m show how it waited.
 */
#include "data/locks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data_dir_fixture.h"
#include "files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/session.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using kelt_test::read_file;
using kelt_test::write_file;

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Keys hold bytes such as 15 and 255 that read badly in a literal, so they are spelt as numbers.
// The cast keeps the byte: 255 is stored as the same eight bits whether char is signed or not.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// Bytes 32, 34 and 39 are stepped over, so 31 gives 33, 33 gives 35 and 38 gives 40. Past 255 a
// byte returns to 15 and carries to its left, where the same skipping holds: 15 15 31 255 becomes
// 15 15 33 15. A blank key counts as 15 15 15 15, so its successor ends in 16.
TEST(next_key, steps_the_last_byte_past_blank_quote_and_apostrophe_and_carries) {
  struct row {
    std::string from;
    std::string to;
  };
  const std::vector<row> rows = {
      {"    ", bytes({15, 15, 15, 16})},
      {bytes({15, 15, 15, 16}), bytes({15, 15, 15, 17})},
      {bytes({15, 15, 15, 31}), bytes({15, 15, 15, 33})},
      {bytes({15, 15, 15, 33}), bytes({15, 15, 15, 35})},
      {bytes({15, 15, 15, 38}), bytes({15, 15, 15, 40})},
      {bytes({15, 15, 15, 254}), bytes({15, 15, 15, 255})},
      {bytes({15, 15, 15, 255}), bytes({15, 15, 16, 15})},
      {bytes({15, 15, 31, 255}), bytes({15, 15, 33, 15})},
      {bytes({15, 255, 255, 255}), bytes({16, 15, 15, 15})},
      {bytes({38, 255, 255, 255}), bytes({40, 15, 15, 15})},
  };
  for (const row& c : rows) EXPECT_EQ(next_key(c.from), c.to) << xb::cp1252_to_utf8(c.from);
  // With every byte at 255 there is nothing left to carry into; the empty result is what lets a
  // caller tell the end from a wrap back to keys already given out.
  EXPECT_EQ(next_key(bytes({255, 255, 255, 255})), std::nullopt);
}

// Reads and writes ACC_INF by its path, outside the run's areas, so a test sees what a draw left
// in the file and not what the run still has in hand.
class counter_test : public data_dir {
 protected:
  counter_test() { path_ = make("ACC_INF"); }

  // The counter records: name -> cur_key.
  std::vector<std::pair<std::string, std::string>> counters() const {
    std::vector<std::pair<std::string, std::string>> v;
    auto t = xb::table::open(path_);
    for (t->go_top(); !t->eof(); t->skip()) {
      v.emplace_back(std::string(xb::trim(t->text("typ_inf"))), t->text("cur_key"));
    }
    return v;
  }
  // Gives the counter this key, making its record if there is none. The table is opened
  // exclusively, so nobody else may have it open at that moment; that holds between draws, because
  // new_name closes ACC_INF again.
  void set_key(const std::string& counter, const std::string& key) {
    auto t = xb::table::open(path_, {.exclusive = true});
    if (!t->locate([&](const xb::table& x) { return xb::xeq(x.text("typ_inf"), counter); })) {
      t->append_blank();
      t->put("typ_inf", xb::value(counter));
    }
    t->put("cur_key", xb::value(key));
  }
  std::string path_;
};

TEST_F(counter_test, first_draw_makes_the_counter_record) {
  make("FIRM");
  // FIRM is opened first to give the caller a selected area, 11, and an open table that the draws
  // could disturb; both are looked at again at the end.
  ASSERT_EQ(opn_basa(r, "FIRM"), "FIRM");
  ASSERT_EQ(r.areas.selected_area(), 11);

  EXPECT_EQ(new_name(r, "PAYV"), bytes({15, 15, 15, 16}));
  EXPECT_EQ(new_name(r, "PAYV"), bytes({15, 15, 15, 17}));
  EXPECT_EQ(new_name(r, "VOYG"), bytes({15, 15, 15, 16}));
  EXPECT_THAT(counters(), ElementsAre(std::pair(std::string("PAYV"), bytes({15, 15, 15, 17})),
                                      std::pair(std::string("VOYG"), bytes({15, 15, 15, 16}))));
  EXPECT_EQ(r.areas.selected_area(), 11) << "the caller's selection is back";
  EXPECT_EQ(r.areas.area_of("ACC_INF"), 0) << "ACC_INF is open only for the draw";
  EXPECT_FALSE(r.areas.find("FIRM")->locked());
  EXPECT_EQ(m.count(), 0u);
}

// All rows use one counter, so its record is rewritten six times and never doubled. The last row
// blanks the stored key, which starts the counter over at its first key.
TEST_F(counter_test, draws_continue_from_the_stored_key) {
  struct row {
    std::string stored;
    std::string drawn;
  };
  for (const row& c : std::vector<row>{{bytes({15, 15, 15, 31}), bytes({15, 15, 15, 33})},
                                       {bytes({15, 15, 15, 33}), bytes({15, 15, 15, 35})},
                                       {bytes({15, 15, 15, 38}), bytes({15, 15, 15, 40})},
                                       {bytes({15, 15, 15, 255}), bytes({15, 15, 16, 15})},
                                       {bytes({15, 255, 255, 255}), bytes({16, 15, 15, 15})},
                                       {"    ", bytes({15, 15, 15, 16})}}) {
    set_key("CHAR", c.stored);
    EXPECT_EQ(new_name(r, "CHAR"), c.drawn);
    EXPECT_EQ(counters().at(0).second, c.drawn);
  }
  EXPECT_EQ(counters().size(), 1u);
}

TEST_F(counter_test, overflow_stops_and_leaves_the_counter) {
  const std::string full = bytes({255, 255, 255, 255});
  set_key("PAYV", full);
  // The stop handler of the fixture lets the stop come out as an exception, so the test can go on
  // to see that the full key was not overwritten and ACC_INF was closed on the way out.
  EXPECT_THROW(new_name(r, "PAYV"), stop_now);
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, " Counter <PAYV> Overflow !!!! ");
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(m.last().ic, msg::icon::stop);
  EXPECT_EQ(counters().at(0).second, full);
  EXPECT_EQ(r.areas.area_of("ACC_INF"), 0);
}

class lock_test : public data_dir {
 protected:
  lock_test() {
    path_ = make("FIRM");
    // This exclusive open ends with the constructor; were it kept, no test could open FIRM again.
    auto t = xb::table::open(path_, {.exclusive = true});
    for (int i = 0; i < 3; ++i) t->append_blank();
  }
  // Another user with the table open shared.
  xb::table& other() {
    // Opened at first use, not in the constructor, so that a test wanting FIRM exclusively finds
    // no second open in its way.
    if (!other_.find("FIRM")) other_.open(path_);
    return *other_.find("FIRM");
  }
  std::string path_;
  xb::session other_;
};

TEST_F(lock_test, exclusive_table_counts_as_locked_at_once) {
  ASSERT_EQ(opn_basa(r, "FIRM", 0, true, 0, true), "FIRM");
  r.areas.find("FIRM")->go(2);
  EXPECT_TRUE(rec_lock(r, "FIRM"));
  EXPECT_TRUE(m.waits.empty());
  EXPECT_TRUE(m.inkeys.empty());
}

// Each failed try costs a pause of 2.0 seconds and a look for a key of 0.2. The lock goes at the
// fourth poll, so two tries fail, the third succeeds and four polls are recorded.
TEST_F(lock_test, busy_record_is_tried_about_every_2_2_seconds_until_released) {
  other().go(2);
  ASSERT_TRUE(other().try_lock());
  ASSERT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
  // Another area is selected so that a lock taken by alias can be seen to leave the selection at
  // 4.
  r.areas.select_area(4);
  xb::table& t = *r.areas.find("FIRM");
  t.go(2);
  m.on_inkey = [this](int n) {
    if (n == 4) other().unlock();
  };
  EXPECT_TRUE(rec_lock(r, "FIRM"));
  EXPECT_TRUE(t.locked());
  ASSERT_EQ(m.waits.size(), 1u);
  EXPECT_EQ(m.waits[0].text, "Waiting Record ... Waiting Record ...");
  EXPECT_THAT(m.inkeys, ElementsAre(2.0, 0.2, 2.0, 0.2));
  EXPECT_EQ(m.showing(), "");
  EXPECT_EQ(r.areas.selected_area(), 4);
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(lock_test, escape_while_waiting_for_a_record_asks_to_quit) {
  struct row {
    int escape_at;  // 0: at the pause, 1: at the look for a key after it
    msg::answer answer;
  };
  for (const row& c :
       std::vector<row>{{0, msg::answer::no}, {1, msg::answer::no}, {0, msg::answer::yes}}) {
    // The rows share one message service, so the boxes and keys of the row before are dropped;
    // otherwise the count of one box below would not hold.
    m.clear();
    m.keys.clear();
    other().go(1);
    ASSERT_TRUE(other().try_lock());
    if (r.areas.area_of("FIRM") == 0) {
      ASSERT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
    }
    r.areas.find("FIRM")->go(1);
    // Each poll takes one scripted key. An empty one in front moves the escape from the first
    // poll, the pause, to the second, the short look after it.
    if (c.escape_at == 1) m.keys.push_back(msg::key_none);
    m.keys.push_back(msg::key_escape);
    m.answers.push_back(c.answer);
    // Restarted so that the hook's third poll is counted from this row. After a "no" the wait goes
    // on until that poll frees the record.
    m.inkey_calls = 0;
    m.on_inkey = [this](int n) {
      if (n == 3) other().unlock();
    };
    if (c.answer == msg::answer::yes) {
      EXPECT_THROW(rec_lock(r, "FIRM"), stop_now);
      // The "yes" ends the wait at the first poll, before the hook has let go, so the other user's
      // lock is still there to be dropped.
      other().unlock();
    } else {
      EXPECT_TRUE(rec_lock(r, "FIRM"));
      // The lock just won must go too, or the other user could not take the record at the start of
      // the next row.
      r.areas.find("FIRM")->unlock();
    }
    ASSERT_EQ(m.count(), 1u);
    EXPECT_EQ(m.last().text, "Do You Want To Quit ?");
    EXPECT_EQ(m.last().title, "Vandremor");
  }
}

// Here the whole table is held, and the wait polls once a second under the file's message, not the
// record's. The append goes through after the second poll and leaves the new fourth record
// current.
TEST_F(lock_test, append_waits_for_a_busy_table_like_an_open) {
  ASSERT_TRUE(other().try_lock_table());
  ASSERT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
  m.on_inkey = [this](int n) {
    if (n == 2) other().unlock_table();
  };
  EXPECT_TRUE(add_rec(r, "FIRM"));
  xb::table& t = *r.areas.find("FIRM");
  EXPECT_EQ(t.reccount(), 4u);
  EXPECT_EQ(t.recno(), 4u);
  ASSERT_EQ(m.waits.size(), 1u);
  EXPECT_EQ(m.waits[0].text, "Waiting File " + path_ + " ...");
  EXPECT_THAT(m.inkeys, ElementsAre(1.0, 1.0));
  EXPECT_EQ(m.showing(), "");
}

TEST_F(data_dir, d_rec_notes_each_table_once_by_its_full_name) {
  const std::string del = make("DEL");
  make("FIRM");
  ASSERT_EQ(opn_basa(r, "FIRM"), "FIRM");
  // HIRE comes after HIRELINE on purpose: a comparison by the start of the name would take it for
  // noted already. The lower case expens must match the EXPENS before it and add nothing.
  for (const char* name : {"HIRELINE", "EXPENS", "expens", "HIRE"}) d_rec(r, name);

  std::vector<std::pair<std::string, bool>> notes;
  auto t = xb::table::open(del);
  for (t->go_top(); !t->eof(); t->skip()) {
    notes.emplace_back(std::string(xb::trim(t->text("d_name"))), t->logic("d_del"));
  }
  EXPECT_THAT(notes, ElementsAre(std::pair(std::string("HIRELINE"), true),
                                 std::pair(std::string("EXPENS"), true),
                                 std::pair(std::string("HIRE"), true)));
  EXPECT_EQ(r.areas.selected_area(), 11);
  EXPECT_EQ(r.areas.area_of("DEL"), 0);
}

// A record number is padded on the left; stepping off either end gives a word instead. An empty
// table has no record at either end and reads BOTTOM, not TOP.
TEST_F(data_dir, cnrec_names_the_position) {
  make("FIRM");
  ASSERT_EQ(opn_basa(r, "FIRM"), "FIRM");
  xb::table& t = *r.areas.find("FIRM");
  // Without an order the table runs by record number, so the first record is 1 and the last is 3.
  t.set_order("");
  EXPECT_EQ(cnrec(r, "FIRM"), "BOTTOM") << "empty table";
  for (int i = 0; i < 3; ++i) t.append_blank();
  struct row {
    std::function<void()> move;
    std::string expected;
  };
  for (const row& c : std::vector<row>{{[&] { t.go(3); }, "         3"},
                                       {[&] { t.go_top(); }, "         1"},
                                       {[&] { t.go_top(), t.skip(-1); }, "TOP"},
                                       {[&] { t.go_bottom(), t.skip(); }, "BOTTOM"}}) {
    c.move();
    EXPECT_EQ(cnrec(r, "firm"), c.expected);
  }
}

TEST_F(data_dir, temporary_names_are_seven_digits_and_taken_exclusively) {
  const std::string name = name_tmp(r);
  ASSERT_EQ(name.size(), 7u);
  EXPECT_EQ(name.find_first_not_of("0123456789"), std::string::npos);
  // A day has 24 * 60 * 60 * 100 = 8640000 hundredths. The bound itself is allowed, as rounding in
  // the last half hundredth of the day reaches it.
  EXPECT_LE(std::stol(name), 8640000);

  // Another workstation holds the names of the next minute (in upper case).
  const long now = std::stol(name_tmp(r));
  std::set<std::string> taken;
  // A minute is 6000 hundredths. The names differ from the wanted one in the case of the
  // extension, which a case-sensitive file system takes for another file, so the search for a free
  // name has to ignore case.
  for (long n = now; n < now + 6000; ++n) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "D%07ld.DBF", n % 10000000);
    taken.insert(digits);
    write_file(r.dir_tmp + "/" + digits, "theirs");
  }
  const std::string mine = create_tmp_file(r, 'D', "dbf");
  const std::string file = fs::path(mine).filename().string();
  EXPECT_EQ(taken.count(xb::upper(file)), 0u) << file;
  EXPECT_EQ(file.size(), std::string("D1234567.dbf").size());
  EXPECT_EQ(fs::file_size(mine), 0u);
  // The extension may come with or without its dot, and the second call finds the name of the
  // first already taken by its empty file.
  EXPECT_NE(create_tmp_file(r, 'D', ".dbf"), mine);
  for (const std::string& t : taken) ASSERT_EQ(read_file(r.dir_tmp + "/" + t), "theirs");
}

// The run's clock, set by a test: every reading is the same moment.
class fixed_clock : public xb::env_wrapper {
 public:
  explicit fixed_clock(xb::datetime at) : at_(at) {}
  xb::datetime now() override { return at_; }

 private:
  xb::datetime at_;
};

// The time is held as milliseconds since midnight: 13:45:30.126 is 49530 * 1000 + 126 = 49530126.
xb::datetime at(int hour, int minute, int second, int ms) {
  return xb::datetime(xb::date::from_ymd(2005, 3, 14),
                      ((hour * 60 + minute) * 60 + second) * 1000 + ms);
}

// Milliseconds are divided by ten and rounded: 49530126 gives 4953012.6 and so 4953013, while 4 ms
// rounds down to 0 and 5 ms up to 1.
TEST_F(data_dir, temporary_names_are_the_runs_time_of_day_in_hundredths) {
  struct row {
    xb::datetime now;
    const char* name;
  };
  for (const row& c : std::vector<row>{{at(0, 0, 0, 0), "0000000"},
                                       {at(0, 0, 0, 4), "0000000"},
                                       {at(0, 0, 0, 5), "0000001"},  // rounded to the nearest
                                       {at(13, 45, 30, 126), "4953013"},
                                       {at(23, 59, 59, 994), "8639999"}}) {
    fixed_clock clock(c.now);
    r.areas.set_environment(clock);
    EXPECT_EQ(name_tmp(r), c.name) << c.now.text();
  }
  fixed_clock clock(at(13, 45, 30, 126));
  r.areas.set_environment(clock);
  EXPECT_EQ(fs::path(create_tmp_file(r, 'D', "dbf")).filename(), "D4953013.dbf");
  EXPECT_EQ(fs::path(create_tmp_file(r, 'D', "dbf")).filename(), "D4953014.dbf")
      << "the name of the same moment is taken";
  // The fixture outlives this local clock, so the ordinary environment is put back before the
  // clock goes.
  r.areas.set_environment(xb::env::posix());
}

}  // namespace
}  // namespace kelt::testing
