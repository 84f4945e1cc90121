#include "data/backup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "data/catalogue.h"
#include "data_dir_fixture.h"
#include "dir_tree.h"
#include "files.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using kelt_test::dir_tree;
using kelt_test::read_file;
using kelt_test::snapshot;
using kelt_test::write_file;

constexpr const char* restore_warning = "WARNING! All Changes Since Last Backup Will Be Lost ...";
constexpr const char* restored = "Restore Is Complete, Databases Will Be Reindexed ...";

class backup_test : public testing::data_dir {
 protected:
  backup_test() { r.spr.spr_back = back_.string(); }

  // A directory with files: "A.DAT" (in both sides, with the side's text) and one of the
  // side's own, "<tag>.DAT".
  static void seed(const fs::path& dir, const std::string& tag) {
    write_file(dir / "A.DAT", tag + " " + dir.filename().string());
    write_file(dir / (tag + ".DAT"), tag);
  }
  // The target's tree once the directories ds are replaced from the source seeded "src".
  static dir_tree replaced(dir_tree t, const std::vector<std::string>& ds) {
    for (const auto& d : ds) {
      t[d] = "<dir>";
      t[d + "/A.DAT"] = "src " + d;
      t[d + "/src.DAT"] = "src";
    }
    return t;
  }

  const fs::path soft_ = root_ / "soft";
  const fs::path back_ = root_ / "back";
};

TEST_F(backup_test, backup_and_restore_over_the_rows) {
  struct copy_case {
    const char* name;
    backup_mode mode;
    const char* row;
    const char* firm;
    std::vector<std::string> source_dirs;  // directories of the source holding files
    std::vector<std::string> target_dirs;  // and of the target
    std::vector<msg::answer> answers;
    bool ok;
    std::vector<std::string> texts;     // every box in order
    std::vector<std::string> replaced;  // the target directories replaced
    std::vector<std::string> labels;    // the directory label, in order
  };
  const std::vector<std::string> base{"CLASS", "2005", "2004"};
  const copy_case cases[] = {
      {"BASE backup: CLASS, the current and the previous year",
       backup_mode::backup,
       "BASE05-04",
       "DUNO",
       base,
       {"2005"},
       {},
       true,
       {"Backup IsComplete ..."},
       base,
       {"CLASS", "2005", "2004", ""}},
      {"FIRZ keeps its classifiers out",
       backup_mode::backup,
       "BASE05-04",
       "FIRZ",
       base,
       {},
       {},
       true,
       {"Backup IsComplete ..."},
       {"2005", "2004"},
       {"2005", "2004", ""}},
      {"so does WOLN",
       backup_mode::backup,
       "BASE05-04",
       "WOLN",
       base,
       {},
       {},
       true,
       {"Backup IsComplete ..."},
       {"2005", "2004"},
       {"2005", "2004", ""}},
      {"a one-letter code is no FIRZ",
       backup_mode::backup,
       "BASE05-04",
       "F",
       base,
       {},
       {},
       true,
       {"Backup IsComplete ..."},
       base,
       {"CLASS", "2005", "2004", ""}},
      {"an empty code is none either",
       backup_mode::backup,
       "BASE05-04",
       "",
       base,
       {},
       {},
       true,
       {"Backup IsComplete ..."},
       base,
       {"CLASS", "2005", "2004", ""}},
      {"an empty CLASS stops before any year is copied",
       backup_mode::backup,
       "BASE05-04",
       "",
       {"2005", "2004"},
       {},
       {},
       false,
       {"No Data For CLASS"},
       {},
       {""}},
      {"a year without data",
       backup_mode::backup,
       "2003",
       "",
       {},
       {},
       {},
       false,
       {"No Data For 2003"},
       {},
       {""}},
      {"restore over a year with data: warned, OK",
       backup_mode::restore,
       "2003",
       "",
       {"2003"},
       {"2003"},
       {msg::answer::ok},
       true,
       {restore_warning, restored},
       {"2003"},
       {"2003", ""}},
      {"Cancel leaves everything",
       backup_mode::restore,
       "2003",
       "",
       {"2003"},
       {"2003"},
       {msg::answer::cancel},
       false,
       {restore_warning},
       {},
       {""}},
      {"restore into a missing year: no warning",
       backup_mode::restore,
       "2003",
       "",
       {"2003"},
       {},
       {},
       true,
       {restored},
       {"2003"},
       {"2003", ""}},
      {"BASE restore over an empty CLASS warns once for the year that holds data",
       backup_mode::restore,
       "BASE05-04",
       "",
       base,
       {"2005"},
       {msg::answer::ok},
       true,
       {restore_warning, restored},
       base,
       {"CLASS", "2005", "2004", ""}},
      {"BASE restore without the previous year in the backup changes nothing",
       backup_mode::restore,
       "BASE05-04",
       "",
       {"CLASS", "2005"},
       {"CLASS", "2005"},
       {},
       false,
       {"No Data For 2004"},
       {},
       {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(back_);
    fs::remove_all(soft_ / "CLASS");
    fs::remove_all(soft_ / "2005");
    fs::create_directories(soft_ / "CLASS");  // the fixture's: there, but empty
    fs::create_directories(soft_ / "2005");
    fs::remove_all(soft_ / "2004");
    fs::remove_all(soft_ / "2003");
    const bool restoring = c.mode == backup_mode::restore;
    const fs::path from = restoring ? back_ : soft_;
    const fs::path to = restoring ? soft_ : back_;
    for (const auto& d : c.source_dirs) seed(from / d, "src");
    for (const auto& d : c.target_dirs) seed(to / d, "dst");
    const dir_tree before = snapshot(to);
    const dir_tree source = snapshot(from);
    r.spr.spr_dun = c.firm;
    m.clear();
    m.answers.assign(c.answers.begin(), c.answers.end());
    std::vector<std::string> labels;
    backup b(r, c.row, {.directory = [&](const std::string& d) { labels.push_back(d); }});

    EXPECT_EQ(b(c.mode), c.ok);
    EXPECT_EQ(m.texts(), c.texts);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(snapshot(to), replaced(before, c.replaced));
    EXPECT_EQ(snapshot(from), source) << "the source is only read";
    for (const auto& box : m.boxes) EXPECT_EQ(box.title, "Keltravenor");
    if (!m.boxes.empty() && c.ok) {
      EXPECT_EQ(m.last().ic, msg::icon::none);
    }
    if (!c.answers.empty()) {
      EXPECT_EQ(m.boxes.front(), (msg::box{"Keltravenor", restore_warning, msg::icon::exclamation,
                                           msg::buttons::ok_cancel, msg::answer::cancel}));
    }
  }
}

TEST_F(backup_test, a_backup_directory_the_data_directory_begins_with_is_refused) {
  seed(soft_ / "2004", "src");
  const fs::path parent = root_;
  const std::string cases[] = {soft_.string(), "", root_.string(), (root_ / "so").string(),
                               "  " + soft_.string() + "  "};
  for (const std::string& back : cases) {
    for (backup_mode mode : {backup_mode::backup, backup_mode::restore}) {
      SCOPED_TRACE(back);
      r.spr.spr_back = back;
      m.clear();
      const dir_tree before = snapshot(parent);
      EXPECT_FALSE(backup(r, "2004")(mode));
      EXPECT_EQ(m.texts(),
                std::vector<std::string>{"Bad Backup Directory: " + std::string(xb::trim(back))});
      EXPECT_EQ(m.last().ic, msg::icon::stop);
      EXPECT_EQ(snapshot(parent), before);
    }
  }
}

// A disk that fills up half way, or too little room, at each point of a BASE run: every
// target stays byte for byte as it was, the source too, and the run says why.
TEST_F(backup_test, a_run_failing_half_way_leaves_every_target_as_it_was) {
  struct fail_case {
    backup_mode mode;
    uint64_t room;           // bytes written before the disk is full
    const char* full_under;  // or: no room under this directory
    uint64_t free_space;     // or: what the drive says is free
    const char* text;
  };
  const fail_case cases[] = {
      {backup_mode::backup, 0, "", UINT64_MAX, "Backup Error"},
      {backup_mode::backup, 40, "", UINT64_MAX, "Backup Error"},
      {backup_mode::backup, 43, "", UINT64_MAX, "Backup Error"},  // all copied, no marker
      {backup_mode::backup, UINT64_MAX, "", 5, "Backup Disk Is Full"},
      {backup_mode::restore, 30, "", UINT64_MAX, "Restore Error ..."},
      // The third pass fails: CLASS and the current year are as they were.
      {backup_mode::restore, UINT64_MAX, ".2004/", UINT64_MAX, "Restore Error ..."},
      {backup_mode::restore, UINT64_MAX, "", 5, "Restore Error: Disk Is Full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.room) + " " + c.full_under);
    fs::remove_all(back_);
    for (const char* d : {"CLASS", "2005", "2004"}) {
      fs::remove_all(soft_ / d);
      seed((c.mode == backup_mode::backup ? soft_ : back_) / d, "src");
      seed((c.mode == backup_mode::backup ? back_ : soft_) / d, "dst");
    }
    const dir_tree soft = snapshot(soft_);
    const dir_tree back = snapshot(back_);
    kelt_test::filling_disk disk(c.room, c.full_under);
    r.areas.set_environment(disk);
    m.clear();
    m.answers = {msg::answer::ok};
    dir_swap_options o;
    o.free_space = [&](const std::string&) { return c.free_space; };
    EXPECT_FALSE(backup(r, "BASE05-04", {}, o)(c.mode));
    r.areas.set_environment(xb::env::posix());
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", c.text, msg::icon::stop}));
    EXPECT_EQ(snapshot(soft_), soft);
    EXPECT_EQ(snapshot(back_), back);
  }
}

TEST_F(backup_test, a_restore_killed_between_the_steps_of_a_swap_is_finished_at_the_next_start) {
  for (const char* d : {"CLASS", "2005", "2004"}) {
    fs::remove_all(soft_ / d);
    seed(back_ / d, "src");
    seed(soft_ / d, "dst");
  }
  const dir_tree before = snapshot(soft_);
  kelt_test::child killed([&] {
    m.answers = {msg::answer::ok};
    dir_swap_options o;
    o.exchange = false;
    o.step = [](std::string_view step, const std::string& target) {
      if (step == "moved_aside" && fs::path(target).filename() == "2005") ::_exit(7);
    };
    return backup(r, "BASE05-04", {}, o)(backup_mode::restore) ? 0 : 1;
  });
  ASSERT_EQ(killed.wait(), 7);
  EXPECT_FALSE(fs::exists(soft_ / "2005")) << "killed between the two steps";
  complete_swaps(soft_.string());
  EXPECT_EQ(snapshot(soft_), replaced(before, {"CLASS", "2005", "2004"}));
}

TEST_F(backup_test, a_restore_is_refused_while_another_user_holds_a_table_of_the_row) {
  seed(back_ / "2005", "src");
  const std::string voyage = make("VOYAGE");
  const std::string expens = make("EXPENS");
  const dir_tree before = snapshot(soft_);
  kelt_test::channel ready;
  kelt_test::channel done;
  kelt_test::child other([&] {
    auto t = xb::table::open(voyage);
    ready.send('o');
    done.receive();
    return 0;
  });
  ASSERT_EQ(ready.receive(), 'o');
  // This run's own opens are closed, not refused.
  opn_basa(r, "EXPENS", 0, false, 0, true);
  m.answers = {msg::answer::ok};
  EXPECT_FALSE(backup(r, "2005")(backup_mode::restore));
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", voyage + " Can't Be Used ...", msg::icon::stop}));
  EXPECT_EQ(snapshot(soft_), before);
  done.send('x');
  EXPECT_EQ(other.wait(), 0);

  m.clear();
  m.answers = {msg::answer::ok};
  EXPECT_TRUE(backup(r, "2005")(backup_mode::restore));
  EXPECT_EQ(r.areas.area_of_file(expens), 0);
  EXPECT_EQ(read_file(soft_ / "2005" / "A.DAT"), "src 2005");
}

class reindex_test : public backup_test {
 protected:
  // Every catalogued table of the classifiers and of a year, as a company has them.
  void make_tables(table_dir where, std::string_view year = {}) {
    for (const table_decl* t : catalogue()) {
      if (t->dir == where) make(t->name, year);
    }
    if (where == table_dir::classifier) make("PORTEXP");  // the template of each PEXP<yyyy>
  }
};

TEST_F(reindex_test, base_reindex_without_the_previous_year) {
  make_tables(table_dir::classifier);
  make_tables(table_dir::year);
  std::vector<std::string> dirs;
  std::vector<std::string> labels;
  backup b(r, "BASE05-04",
           {.paths =
                [&](const std::string& left, const std::string& right) {
                  EXPECT_EQ(right, "");
                  if (!left.empty())
                    dirs.push_back(fs::path(left).parent_path().filename().string());
                },
            .directory = [&](const std::string& d) { labels.push_back(d); }});
  r.spr.spr_dun = "FIRZ";  // the reindex keeps CLASS whatever the firm
  EXPECT_TRUE(b(backup_mode::reindex));
  EXPECT_EQ(m.texts(), (std::vector<std::string>{"No Data For 2004", "Reindex Is Complete"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"CLASS", "2005", "2004", ""}));
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.front(), "CLASS");
  EXPECT_EQ(dirs.back(), "2005");
  EXPECT_FALSE(fs::exists(soft_ / "2004"));
}

TEST_F(reindex_test, a_restore_goes_on_with_the_reindex_of_its_row_and_a_failed_one_does_not) {
  make_tables(table_dir::classifier);
  make_tables(table_dir::year);
  make_tables(table_dir::year, "2004");
  for (const char* d : {"CLASS", "2005", "2004"}) {
    fs::create_directories(back_ / d);
    fs::copy(soft_ / d, back_ / d,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // A deleted record in the backup: the reindex after the restore packs it away.
  const std::string firm = path_of("FIRM");
  const uint32_t firm_rows = xb::table::open(firm)->reccount();
  {
    auto t = xb::table::open((back_ / "CLASS" / fs::path(firm).filename()).string());
    t->append_blank();
    t->remove();
  }
  for (const char* firm_code : {"WOLN", "DUNO"}) {
    SCOPED_TRACE(firm_code);
    r.spr.spr_dun = firm_code;
    m.clear();
    m.answers = {msg::answer::ok};
    std::vector<backup_mode> modes;
    std::vector<std::string> rebuilt;
    r.reindex_progress = [&](const std::string& p, double) { rebuilt.push_back(p); };
    backup b(r, "BASE05-04", {.mode = [&](backup_mode md) { modes.push_back(md); }});
    EXPECT_TRUE(b.start(backup_mode::restore));
    EXPECT_EQ(m.texts(),
              (std::vector<std::string>{restore_warning, restored, "Reindex Is Complete"}));
    EXPECT_EQ(modes, std::vector<backup_mode>{backup_mode::reindex});
    EXPECT_EQ(rebuilt.size(), 20u + 19 + 19) << "the classifiers and both years";
    EXPECT_EQ(xb::table::open(firm)->reccount(), firm_rows);
  }

  // A failed restore is not followed by the reindex.
  fs::remove_all(back_ / "2004");
  m.clear();
  std::vector<std::string> rebuilt;
  r.reindex_progress = [&](const std::string& p, double) { rebuilt.push_back(p); };
  EXPECT_FALSE(backup(r, "BASE05-04").start(backup_mode::restore));
  EXPECT_EQ(m.texts(), std::vector<std::string>{"No Data For 2004"});
  EXPECT_TRUE(rebuilt.empty());
}

}  // namespace
}  // namespace kelt
