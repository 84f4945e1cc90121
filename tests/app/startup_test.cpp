/*
 * Exercises what happens around a run's start and end: names from the command line, the start
 * directory from kelt.ini, the caption, the sweep of old temporary files, the upgrade of older
 * tables, the window size and the exit. Most fixtures derive from frame_test and share its
 * directory dir_, run state r_ and message recorder m_. Their constructors point the paths in r_
 * into dir_, the test lays out files or tables there, and then the code under test is called.
 * Where a question is expected, its answer is queued in m_.answers before the call, and the box is
 * read back from m_ afterwards.
 */
#include "app/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMainWindow>
#include <QPointer>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/keltrav.h"
#include "app/settings.h"
#include "data/tables.h"
#include "frame_fixture.h"
#include "platform/memvars/memvars.h"
#include "platform/xbase/env.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;

// Runs during static initialisation, so the environment is registered before any test starts.
// GoogleTest takes ownership and deletes it, so the pointer is never freed here.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// ---- the command line, kelt.ini and the caption

TEST(command_line, names_are_cut_cleaned_and_defaulted) {
  struct name_case {
    const char* arg;
    const char* name;
  };
  // The steps show in the results: cut to eight characters, drop what is not allowed, put in
  // capitals, and take the default if nothing is left. Eight dots survive the cut but are all
  // dropped, which gives KELTRAV. The last name is seven bytes long because its second letter
  // takes two in UTF-8; both are dropped and five letters remain.
  const name_case cases[] = {
      {"demo", "DEMO"},
      {"", "KELTRAV"},
      {"   ", "KELTRAV"},
      {"  abc  ", "ABC"},
      {"abcdefghij", "ABCDEFGH"},
      {" abcdefghij", "ABCDEFG"},  // cut to 8 first, then the blank goes
      {"Oder-2_x", "ODER-2_X"},
      // Names become file names: nothing that could lead out of a directory survives.
      {"../../etc", "ET"},  // cut to "../../et" first
      {"..\\..\\x", "X"},
      {"a/b\\c:d", "ABCD"},
      {"a b", "AB"},
      {"........", "KELTRAV"},
      {"M\xC3\xBCller", "MLLER"},
  };
  for (const name_case& c : cases) EXPECT_EQ(command_name(c.arg), c.name) << c.arg;
}

TEST(command_line, company_then_user_each_with_the_default) {
  struct args_case {
    QStringList args;
    const char* company;
    const char* user;
  };
  // An empty first argument takes the default but still holds its place, so "anna" stays the user
  // and does not move up to be the company.
  const args_case cases[] = {
      {{}, "KELTRAV", "KELTRAV"},
      {{"nordsee"}, "NORDSEE", "KELTRAV"},
      {{"nordsee", "anna"}, "NORDSEE", "ANNA"},
      {{"", "anna"}, "KELTRAV", "ANNA"},
  };
  for (const args_case& c : cases) {
    // A fresh run for each case keeps the names of the case before from passing the checks.
    run r;
    // Starting from 0 proves that the 4 expected below is put there by take_command_line.
    r.num_version = 0;
    take_command_line(r, c.args);
    EXPECT_EQ(r.comp_name, c.company);
    EXPECT_EQ(r.user_name, c.user);
    EXPECT_EQ(r.num_version, 4);
  }
}

// Gives the tests three directories for MAINDIR to name: two that hold a file and one that holds
// only a subdirectory. All of them are made before kelt.ini is written, because the reader looks
// into the directory a line names before accepting it.
class kelt_ini_test : public frame_test {
 protected:
  kelt_ini_test() {
    // The blank inside this name must survive, while the blanks around the value in the ini line
    // are trimmed off.
    full_ = dir_ / "Data One";
    other_ = dir_ / "data2";
    empty_ = dir_ / "empty";
    write_file(full_ / "KELTRAV7.mem", "x");
    write_file(other_ / "x.txt", "x");
    // The directory exists but lists no files, so it is a different case from a directory that is
    // missing. Both give an empty result.
    fs::create_directories(empty_ / "only_a_subdirectory");
  }
  std::string ini(const std::string& text) {
    write_file(dir_ / "kelt.ini", text);
    return read_kelt_ini(dir_);
  }
  // The start directory is returned with one closing separator, whether or not the line in
  // kelt.ini was typed with one.
  std::string with_sep(const fs::path& p) { return p.string() + "/"; }
  fs::path full_, other_, empty_;
};

TEST_F(kelt_ini_test, missing_file_gives_the_current_directory) {
  EXPECT_EQ(read_kelt_ini(dir_), "");
}

TEST_F(kelt_ini_test, the_lines_that_count) {
  const std::string full = full_.string();
  const std::string other = other_.string();
  struct ini_case {
    std::string text;
    std::string startdir;
  };
  // A line that counts replaces the result of the one before even when it gives nothing: other_
  // followed by empty_ ends as "", not as other_. A line with blanks in front or without "=" does
  // not count and leaves the earlier result standing. MAINDIRECTORY is accepted too, so the key
  // only has to begin with MAINDIR.
  const ini_case cases[] = {
      {"MAINDIR=" + full + "\n", with_sep(full_)},
      {"MAINDIR = " + full + "  \r\n", with_sep(full_)},
      {"maindir=" + full, with_sep(full_)},  // the key in any case; the directory as typed
      {"MAINDIR=" + full + "/\n", with_sep(full_)},
      {"MAINDIR=" + full + "\nMAINDIR=" + other + "\n", with_sep(other_)},   // the last wins
      {"MAINDIR=" + full + "\n  MAINDIR=" + other + "\n", with_sep(full_)},  // blanks before
      {"MAINDIR=" + full + "\nMAINDIR=\n", ""},                              // nothing after "="
      {"MAINDIR=" + full + "\nMAINDIR   \n", with_sep(full_)},  // no "=": not such a line
      {"MAINDIR=" + empty_.string() + "\n", ""},                // a directory listing no files
      {"MAINDIR=" + (dir_ / "missing").string() + "\n", ""},
      {"MAINDIR=" + other + "\nMAINDIR=" + empty_.string() + "\n", ""},
      {"[paths]\nHELP=" + other + "\nMAINDIRECTORY=" + full + "\n", with_sep(full_)},
  };
  for (const ini_case& c : cases) EXPECT_EQ(ini(c.text), c.startdir) << c.text;
}

TEST(caption, keltravenor_and_the_company_except_the_default_family) {
  struct caption_case {
    const char* company;
    const char* caption;
  };
  // For the default family the company is left out but the blank before it stays, so the caption
  // ends in a blank. KELTRA is one letter short of the family name and is shown like any other
  // company.
  const caption_case cases[] = {
      {"KELTRAV", "Keltravenor "},
      {"KELTRAV2", "Keltravenor "},  // eight characters beginning "KELTRAV"
      {"KELTRA", "Keltravenor KELTRA"},
      {"NORDSEE", "Keltravenor NORDSEE"},
  };
  for (const caption_case& c : cases) EXPECT_EQ(main_caption(c.company), c.caption);
}

TEST_F(frame_test, the_application_object_puts_its_caption_and_gives_it_back) {
  QMainWindow w;
  w.setWindowTitle("before");
  // The company has to be in r_ before the object is made, since the caption is built from it.
  r_.comp_name = "NORDSEE";
  {
    keltrav app(r_, &w);
    EXPECT_EQ(app.cmainwindcaption(), "Keltravenor NORDSEE");
    EXPECT_EQ(w.windowTitle(), "Keltravenor NORDSEE");
    // Called while app is still alive, so the old title is seen to come back through cleanup() and
    // not through the destructor.
    EXPECT_TRUE(app.cleanup());
    EXPECT_EQ(w.windowTitle(), "before");
  }
}

// ---- the temporary-file sweep

// The run's day is one of its own, and its pauses between tries are instant.
class delcor_test : public frame_test {
 protected:
  struct clock : xb::env_wrapper {
    xb::datetime now() override { return xb::datetime::from_parts(2030, 6, 15, 9, 30); }
    void sleep(double) override {}
  };
  delcor_test() {
    r_.spr.spr_soft = dir_.string();
    r_.dir_tmp = (dir_ / "TMP").string();
    fs::create_directories(dir_ / "TMP");
    // delcor takes the day and its pauses from the environment held in r_.areas, so the clock must
    // be in place before any sweep.
    r_.areas.set_environment(clock_);
    // Has to be the same day as clock::now(): aged() counts back from today_, while delcor counts
    // from the clock.
    today_ = *xb::date::parse("15.06.2030");
  }
  // clock_ belongs to this class and is destroyed before r_ in the base class. Putting the plain
  // environment back first keeps r_.areas from being left with a clock that is gone.
  ~delcor_test() override { r_.areas.set_environment(xb::env::posix()); }
  // A file in TMP last changed at noon, days before today.
  fs::path aged(const std::string& name, int days) {
    const fs::path p = dir_ / "TMP" / name;
    // The file is written before its time is set, because writing stamps it with the real current
    // time.
    write_file(p, "x");
    const xb::date d = today_ - days;
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so June 2030 becomes 130 and 5.
    t.tm_year = d.year() - 1900;
    t.tm_mon = d.month() - 1;
    t.tm_mday = d.day();
    // mktime works in local time. Noon leaves hours on both sides, so a daylight saving shift
    // cannot move the file into a neighbouring day, and -1 below lets mktime find out whether that
    // time applies.
    t.tm_hour = 12;
    t.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
    // File times run on their own clock, so the system time is converted before it is stored.
    fs::last_write_time(p, std::chrono::file_clock::from_sys(when));
    return p;
  }
  std::string lastpack() { return read_file(dir_ / "LASTPACK"); }
  delcor_options quick() {
    delcor_options o;
    // Bounds the number of attempts on a marker that another handle has locked, so that test ends
    // after three.
    o.tries = 3;
    return o;
  }
  clock clock_;
  xb::date today_;
};

// Pins the limit on both sides. Counted from 15 June 2030, the file of 10 June is five days old
// and stays, while the one of 9 June is six days old and goes.
TEST_F(delcor_test, five_days_stay_six_go_and_the_day_is_recorded) {
  const fs::path young = aged("young.dbf", 0);
  const fs::path five = aged("five.dbf", 5);
  const fs::path six = aged("six.dbf", 6);
  const fs::path old = aged("old.fpt", 40);
  fs::create_directories(dir_ / "TMP" / "sub");  // directories are not swept
  EXPECT_TRUE(delcor(r_, quick()));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(five));
  EXPECT_FALSE(fs::exists(six));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(dir_ / "TMP" / "sub"));
  EXPECT_EQ(lastpack(), today_.text());
}

TEST_F(delcor_test, a_day_already_swept_is_not_swept_again) {
  const fs::path six = aged("six.dbf", 6);
  // The line end after the day must not spoil the comparison with today.
  write_file(dir_ / "LASTPACK", today_.text() + "\r\n");
  EXPECT_FALSE(delcor(r_, quick()));
  EXPECT_TRUE(fs::exists(six));
  // The line end is still there, so a skipped sweep leaves the marker unwritten.
  EXPECT_EQ(lastpack(), today_.text() + "\r\n");
}

TEST_F(delcor_test, yesterdays_marker_sweeps_and_is_overwritten) {
  const fs::path six = aged("six.dbf", 6);
  write_file(dir_ / "LASTPACK", (today_ - 1).text());
  EXPECT_TRUE(delcor(r_, quick()));
  EXPECT_FALSE(fs::exists(six));
  EXPECT_EQ(lastpack(), today_.text());
}

TEST_F(delcor_test, a_missing_marker_is_made_with_blanks_and_an_empty_tmp_keeps_them) {
  fs::remove_all(dir_ / "TMP");
  fs::create_directories(dir_ / "TMP");
  // With nothing in TMP no day is recorded. The blanks match no date, so a later start on the same
  // day can still sweep.
  EXPECT_FALSE(delcor(r_, quick()));
  EXPECT_EQ(lastpack(), std::string(10, ' '));
}

TEST_F(delcor_test, a_marker_held_by_another_workstation_skips_the_sweep_after_a_while) {
  const fs::path six = aged("six.dbf", 6);
  write_file(dir_ / "LASTPACK", std::string(10, ' '));
  // Opened through the plain environment on a handle of its own, which is how another workstation
  // would hold the file.
  auto other = xb::env::posix().open((dir_ / "LASTPACK").string(), xb::open_mode::read_write);
  // Locks the ten bytes from offset 0, the same length as the blank marker.
  ASSERT_TRUE(other->try_lock(0, 10, xb::lock_kind::exclusive));
  EXPECT_FALSE(delcor(r_, quick()));
  EXPECT_TRUE(fs::exists(six));
  // Closing the handle frees the lock. The failed attempt recorded no day, so the next call sweeps
  // at once.
  other.reset();
  EXPECT_TRUE(delcor(r_, quick()));
  EXPECT_FALSE(fs::exists(six));
}

// ---- the classifier upgrades

class upgrade_test : public frame_test {
 protected:
  // app_ is a member and is built before this body runs. The paths set here therefore reach it
  // through r_ when upgrade_tables() is called, not at construction.
  upgrade_test() {
    r_.spr.spr_soft = dir_.string();
    r_.spr.spr_klas = (dir_ / "CLASS").string();
    r_.cur_year = "2024";
    fs::create_directories(dir_ / "CLASS");
  }
  fs::path klas(const char* file) { return dir_ / "CLASS" / file; }
  // A table in an older shape with rows given as field/value lists.
  void old_table(const char* file, xb::structure s, const std::vector<xb::row_values>& rows) {
    xb::table::create(klas(file).string(), s);
    // Exclusive use lasts until t goes out of scope at the end of the helper. The table is then
    // closed and the upgrade can open it.
    auto t = xb::table::open(klas(file).string(), {.exclusive = true});
    for (const xb::row_values& row : rows) {
      // Fields that a row does not name keep their blank value.
      xb::record rec = t->blank_record();
      for (const auto& [f, v] : row) rec[f] = v;
      t->append(rec);
    }
  }
  // Every table the upgrades open, in its present shape.
  void present(const char* name) {
    const table_decl* t = find_table(name);
    // Built from the catalogue's own declaration, so the upgrades find nothing to change in it.
    create_table(*t, klas(t->file.c_str()).string());
  }
  std::unique_ptr<xb::table> open(const char* file) { return xb::table::open(klas(file).string()); }
  static const xb::field_def& field(const xb::table& t, const char* name) {
    const int i = t.fields().find(name);
    EXPECT_GE(i, 0) << name;
    // EXPECT_GE records a missing field but does not stop the test, so field 0 is returned in its
    // place to avoid an index of -1.
    return t.fields()[i < 0 ? 0 : i];
  }
  std::vector<std::string> wait_texts() const {
    std::vector<std::string> v;
    for (const auto& w : m_.waits) v.push_back(w.text);
    return v;
  }
  keltrav app_{r_};
};

using f = xb::field_def;

// Each table lacks something different: accounts has no isclosed, mtyp also has no acc_namer and a
// narrower acc_name, shipfile has no grt or nrt and narrower consumption fields, and k_stat has no
// row with code T.
TEST_F(upgrade_test, old_tables_get_the_present_fields_and_keep_their_values) {
  // Old shapes still hold the fields the catalogue's tags are built on.
  old_table("accounts.dbf", {f::c("acc_id", 3), f::c("acc_cur", 3), f::c("name_firm", 40)},
            {{{"acc_id", "001"}}});
  old_table("mtyp.dbf",
            {f::c("typ", 4), f::c("acc_name", 20), f::c("razdel", 15), f::c("b_typ", 4)},
            {{{"typ", "A001"}, {"acc_name", "PORT DUES"}, {"razdel", "D"}}});
  old_table("shipfile.dbf",
            {f::c("shipname", 20), f::n("conprt1", 5, 2), f::n("conprt2", 5, 2), f::n("cb1", 5, 2),
             f::n("cb2", 5, 2), f::n("cl1", 5, 2), f::n("cl2", 5, 2)},
            {{{"shipname", "ANNA"}, {"conprt1", 12.25}, {"cl2", -3.5}}});
  old_table("k_stat.dbf", {f::c("kod", 1), f::c("name", 30)}, {{{"kod", "L"}, {"name", "Load"}}});

  app_.upgrade_tables();

  auto acc = open("accounts.dbf");
  EXPECT_EQ(field(*acc, "isclosed").type, xb::ftype::logical);
  acc->go_top();
  EXPECT_EQ(acc->text("acc_id"), "001");

  auto mtyp = open("mtyp.dbf");
  EXPECT_EQ(field(*mtyp, "acc_namer").type, xb::ftype::character);
  EXPECT_EQ(field(*mtyp, "acc_namer").width, 30);
  EXPECT_EQ(field(*mtyp, "acc_name").width, 30);
  EXPECT_EQ(field(*mtyp, "isclosed").type, xb::ftype::logical);
  mtyp->go_top();
  EXPECT_EQ(std::string(xb::trim(mtyp->text("acc_name"))), "PORT DUES");

  auto ship = open("shipfile.dbf");
  for (const char* name : {"grt", "nrt"}) {
    EXPECT_EQ(field(*ship, name).type, xb::ftype::numeric) << name;
    EXPECT_EQ(field(*ship, name).width, 10) << name;
    EXPECT_EQ(field(*ship, name).decimals, 3) << name;
  }
  for (const char* name : {"conprt1", "conprt2", "cb1", "cb2", "cl1", "cl2"}) {
    EXPECT_EQ(field(*ship, name).width, 6) << name;
    EXPECT_EQ(field(*ship, name).decimals, 3) << name;
  }
  ship->go_top();
  // The values fit the new shape of six characters with three decimals: 12.25 is stored as 12.250
  // and -3.5 as -3.500, each exactly six long.
  EXPECT_DOUBLE_EQ(ship->num("conprt1"), 12.25);
  EXPECT_DOUBLE_EQ(ship->num("cl2"), -3.5);

  auto kstat = open("k_stat.dbf");
  ASSERT_EQ(kstat->reccount(), 2u);
  // The new row is appended, so it comes second, after the Load row that was already there.
  kstat->go(2);
  EXPECT_EQ(kstat->text("kod"), "T");
  EXPECT_EQ(std::string(xb::trim(kstat->text("name"))), "Transit");
  EXPECT_FALSE(kstat->locked());

  // grt came with its present width, so only the bunker widths needed a message.
  EXPECT_THAT(wait_texts(), ElementsAre("UPGRADE BUNKER CONSUMPTION"));
  // The wait message has been taken down again, and no box was put up that a user would have to
  // answer.
  EXPECT_EQ(m_.showing(), "");
  EXPECT_EQ(m_.count(), 0u);
  for (const char* alias : {"ACCOUNTS", "MTYP", "SHIPFILE", "K_STAT"}) {
    EXPECT_EQ(r_.areas.find(alias), nullptr) << alias;  // every table closed again
  }
}

TEST_F(upgrade_test, a_narrow_grt_is_widened_with_its_message) {
  present("ACCOUNTS");
  present("MTYP");
  present("K_STAT");
  // At width 8 with two decimals, 12345.67 fills the field completely; at 10 with three it is
  // stored as 12345.670. The one message covers nrt as well, and conprt1 already has its present
  // shape, so no bunker message follows.
  old_table("shipfile.dbf",
            {f::c("shipname", 20), f::n("grt", 8, 2), f::n("nrt", 8, 2), f::n("conprt1", 6, 3)},
            {{{"shipname", "ANNA"}, {"grt", 12345.67}, {"nrt", 8000.5}}});
  app_.upgrade_tables();
  auto ship = open("shipfile.dbf");
  EXPECT_EQ(field(*ship, "grt").width, 10);
  EXPECT_EQ(field(*ship, "nrt").decimals, 3);
  ship->go_top();
  EXPECT_DOUBLE_EQ(ship->num("grt"), 12345.67);
  EXPECT_DOUBLE_EQ(ship->num("nrt"), 8000.5);
  EXPECT_THAT(wait_texts(), ElementsAre("UPGRADE GRT"));
}

TEST_F(upgrade_test, present_tables_are_left_alone_and_a_t_code_keeps_transit_out) {
  for (const char* name : {"ACCOUNTS", "MTYP", "VESSEL"}) present(name);
  // T is already taken by a row with another name. The upgrade goes by the code, so it neither
  // renames that row nor adds a second T.
  old_table("k_stat.dbf", {f::c("kod", 1), f::c("name", 30)},
            {{{"kod", "L"}}, {{"kod", "T"}, {"name", "Transshipment"}}});
  // A second start finds nothing to do either.
  for (int start = 0; start < 2; ++start) {
    app_.upgrade_tables();
    EXPECT_TRUE(m_.waits.empty());
    EXPECT_EQ(open("k_stat.dbf")->reccount(), 2u);
  }
  // The VESSEL declaration is stored in shipfile.dbf. Equal field counts show that neither start
  // added a field twice.
  EXPECT_EQ(open("shipfile.dbf")->fields().size(), find_table("VESSEL")->fields.size());
}

TEST_F(upgrade_test, a_missing_table_asks_and_no_goes_on_with_the_others) {
  present("ACCOUNTS");
  present("VESSEL");
  present("K_STAT");
  // MTYP is missing: each of its two tests asks, and No skips it.
  m_.answers = {msg::answer::no, msg::answer::no};
  app_.upgrade_tables();
  EXPECT_EQ(m_.count(), 2u);
  EXPECT_THAT(m_.last().text, ::testing::HasSubstr("Not Found"));
  // An empty queue shows that both answers were used, so the second test asked again after the
  // first No.
  EXPECT_TRUE(m_.answers.empty());
}

// ---- the main window size and the exit

class size_test : public frame_test {
 protected:
  size_test() { r_.home_mem = (dir_ / "kelt_KEL.mem").string(); }
  void user_file(double w, double h) {
    memvars::set v;
    v.put("USR_SCR_WIDTH", w);
    v.put("USR_SCR_HEIGHT", h);
    // This value has nothing to do with the size. It is there to show that saving a size keeps the
    // rest of the file.
    v.put("USR_PRN_REP", "DEFAULT");
    memvars::save(r_.home_mem, v);
  }
  memvars::set stored() { return *memvars::read(r_.home_mem); }
  keltrav app_{r_};
};

TEST_F(size_test, a_stored_size_over_100_is_used) {
  user_file(640, 480);
  app_.main_window()->show();
  app_.restore_window_size();
  EXPECT_EQ(app_.main_window()->width(), 640);
  EXPECT_EQ(app_.main_window()->height(), 480);
  EXPECT_FALSE(app_.main_window()->isMaximized());
}

TEST_F(size_test, a_size_of_100_or_less_or_none_is_measured_once_and_saved) {
  // 100 is the limit itself and still counts as too small. The height of 700 would do, so a width
  // that is too small is enough to have both measured.
  for (double small : {100.0, 0.0}) {
    user_file(small, 700);
    // Cleared so that values kept in memory from the first round cannot take the place of the file
    // just written.
    r_.usr.clear();
    app_.main_window()->show();
    app_.restore_window_size();
    const memvars::set v = stored();
    const double w = v.get("USR_SCR_WIDTH").as_number();
    const double h = v.get("USR_SCR_HEIGHT").as_number();
    EXPECT_GT(w, 100) << small;
    EXPECT_GT(h, 100) << small;
    EXPECT_EQ(v.get("USR_PRN_REP").as_text(), "DEFAULT");  // other values survive
    EXPECT_EQ(app_.main_window()->width(), static_cast<int>(w));
    EXPECT_FALSE(app_.main_window()->isMaximized());
  }
}

class exit_test : public frame_test {
 protected:
  exit_test() {
    r_.home_mem = (dir_ / "kelt_KEL.mem").string();
    // Registered with a capital but opened as "operat" below, since window names are matched in
    // any case.
    register_window("Operat",
                    {[](keltrav&, const std::string&) -> QWidget* { return new QWidget; }, false});
    register_window("route",
                    {[](keltrav&, const std::string&) -> QWidget* { return new QWidget; }, false});
    app_.main_window()->show();
    // This is the size that the exit is expected to save, so it must agree with the 700 and 500
    // checked later.
    app_.main_window()->resize(700, 500);
    app_.dosinglform("operat");
    app_.dosinglform("route");
    stray_ = new QWidget;  // a window outside the slots
    // Qt deletes such a widget some time after it closes. The tests therefore accept either a null
    // stray_ or one that is no longer visible.
    stray_->setAttribute(Qt::WA_DeleteOnClose);
    stray_->show();
  }
  // Delivers only the close event, as a click on the close box would. The event starts out
  // accepted, so false means the main window refused it. Sending it this way does not hide the
  // window, so it can be sent again.
  bool close_box() {
    QCloseEvent e;
    QCoreApplication::sendEvent(app_.main_window(), &e);
    return e.isAccepted();
  }
  keltrav app_{r_};
  QPointer<QWidget> stray_;
};

TEST_F(exit_test, no_to_the_quit_question_keeps_everything_open) {
  m_.answers.push_back(msg::answer::no);
  EXPECT_FALSE(close_box());
  const msg::box& b = m_.last();
  EXPECT_EQ(b.text, "Do You Want To Quit ?");
  EXPECT_EQ(b.title, "Keltravenor");
  EXPECT_EQ(b.ic, msg::icon::question);
  EXPECT_EQ(b.btn, msg::buttons::yes_no);
  EXPECT_EQ(b.default_button, msg::answer::yes);
  EXPECT_NE(app_.slot("operat"), nullptr);
  EXPECT_TRUE(stray_->isVisible());
  // The handler is still set and the run is not marked clean, so the next attempt to close asks
  // again.
  EXPECT_TRUE(app_.shutdown_handler());
  EXPECT_FALSE(app_.lisclean());
}

TEST_F(exit_test, yes_closes_every_window_saves_the_size_and_asks_no_more) {
  m_.answers.push_back(msg::answer::yes);
  close_box();
  EXPECT_EQ(m_.count(), 1u);
  EXPECT_EQ(app_.slot("operat"), nullptr);
  EXPECT_EQ(app_.slot("route"), nullptr);
  EXPECT_FALSE(stray_ && stray_->isVisible());
  // With the handler cleared a further close is no longer questioned, which the second close_box()
  // below confirms.
  EXPECT_FALSE(app_.shutdown_handler());
  EXPECT_TRUE(app_.lisclean());
  const memvars::set v = *memvars::read(r_.home_mem);
  EXPECT_EQ(v.get("USR_SCR_WIDTH").as_number(), 700);
  EXPECT_EQ(v.get("USR_SCR_HEIGHT").as_number(), 500);
  // Closing again now ends the run without another question.
  EXPECT_TRUE(close_box());
  EXPECT_EQ(m_.count(), 1u);
}

// kelt_exit() is the part that follows a Yes. The question is put by its callers, so a direct call
// asks nothing.
TEST_F(exit_test, the_menu_exit_closes_everything_without_a_question) {
  app_.kelt_exit();
  EXPECT_EQ(m_.count(), 0u);
  EXPECT_EQ(app_.slot("operat"), nullptr);
  EXPECT_FALSE(stray_ && stray_->isVisible());
  EXPECT_TRUE(app_.lisclean());
}

TEST_F(exit_test, an_immediate_stop_clears_the_shutdown_handler) {
  // The stop is raised on r_ and leaves as an exception, yet it also clears the handler in app_,
  // so a close that follows it is not held up by the question.
  EXPECT_THROW(r_.stop("counter overflow"), stop_now);
  EXPECT_FALSE(app_.shutdown_handler());
}

}  // namespace
}  // namespace kelt::testing
