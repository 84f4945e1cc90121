/*
 * Exercises dir_swap on a small data directory on disk: prepare() copies a source folder's files
 * beside the target, commit() puts the prepared folders in place, and complete_swaps() finishes or
 * undoes what a killed run left. The fixture writes a source and a target tree and keeps a
 * snapshot of the targets, so a test can compare whole trees byte for byte. Failures come from a
 * disk that fills up, a free-space hook and a child process that exits at a chosen step. A failing
 * swap object has to be destroyed before the checks, since its leftovers must be cleared by then.
 */
#include "data/dir_swap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "child_process.h"
#include "dir_tree.h"
#include "files.h"
#include "platform/xbase/error.h"
#include "temp_dir.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using kelt_test::read_file;
using kelt_test::write_file;

using tree = kelt_test::dir_tree;
// With targets_only, what a swap makes beside its targets is left out.
tree snapshot(const fs::path& root, bool targets_only = false) {
  return kelt_test::snapshot(root, targets_only ? is_swap_name : nullptr);
}

// Names in dir that a swap made and did not clear away.
std::vector<std::string> leftovers(const fs::path& dir) {
  // Looks at one level, which is enough because a swap puts its own folders and markers next to
  // the targets, not inside them.
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (is_swap_name(e.path().filename().string())) out.push_back(e.path().filename().string());
  }
  return out;
}

using kelt_test::filling_disk;

class dir_swap_test : public ::testing::Test {
 protected:
  dir_swap_test() {
    // The source: a year and the classifiers as a backup holds them.
    write_file(src_ / "2005/VOYAGE.DBF", std::string(3000, 'n'));
    write_file(src_ / "2005/EXPENS.DBF", "new expens");
    write_file(src_ / "CLASS/SHIPFILE.DBF", "new ships");
    write_file(src_ / "2005/SUB/ignored.txt", "a source's subfolder is not copied");
    // The targets: what the data directory holds now.
    write_file(dst_ / "2005/voyage.dbf", "old voyage");
    write_file(dst_ / "2005/ONLYHERE.DBF", "kept");
    write_file(dst_ / "2005/DOCS/letter.txt", "kept letter");
    write_file(dst_ / "CLASS/SHIPFILE.DBF", "old ships");
    before_ = snapshot(dst_);
  }

  // Tests index this list: [0] is the classifiers, one file of 9 bytes, and [1] the year, whose
  // files are copied in name order, EXPENS before VOYAGE.
  std::vector<dir_pair> pairs() const {
    return {{(src_ / "CLASS").string(), (dst_ / "CLASS").string()},
            {(src_ / "2005").string(), (dst_ / "2005").string()}};
  }
  // voyage.dbf in small letters is gone, since the source's VOYAGE.DBF takes its place, and SUB is
  // absent because the source's subfolders stay behind.
  tree after_swap() const {
    return {{"2005", "<dir>"},
            {"2005/VOYAGE.DBF", std::string(3000, 'n')},
            {"2005/EXPENS.DBF", "new expens"},
            {"2005/ONLYHERE.DBF", "kept"},
            {"2005/DOCS", "<dir>"},
            {"2005/DOCS/letter.txt", "kept letter"},
            {"CLASS", "<dir>"},
            {"CLASS/SHIPFILE.DBF", "new ships"}};
  }

  // Declared first because the initialisers of src_ and dst_ read its path.
  kelt_test::temp_dir tmp_{"dir_swap"};
  fs::path src_ = tmp_.path() / "back";
  fs::path dst_ = tmp_.path() / "soft";
  tree before_;
};

TEST_F(dir_swap_test, replaces_every_target_and_keeps_what_the_source_lacks) {
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange);
    // The first round has already swapped the targets, so the second needs them written anew to
    // match before_.
    fs::remove_all(dst_);
    write_file(dst_ / "2005/voyage.dbf", "old voyage");
    write_file(dst_ / "2005/ONLYHERE.DBF", "kept");
    write_file(dst_ / "2005/DOCS/letter.txt", "kept letter");
    write_file(dst_ / "CLASS/SHIPFILE.DBF", "old ships");
    std::vector<std::string> seen;
    dir_swap_options o;
    o.exchange = exchange;
    o.progress = [&](const std::string& from, const std::string&, size_t done, size_t total) {
      seen.push_back(fs::path(from).filename().string() + " " + std::to_string(done) + "/" +
                     std::to_string(total));
    };
    dir_swap s(xb::env::posix(), o);
    for (const auto& p : pairs()) s.prepare(p);
    EXPECT_EQ(snapshot(dst_, true), before_) << "nothing changes before the swap";
    s.commit();
    // "VOYAGE.DBF" replaces "voyage.dbf": one file, never two differing in case.
    EXPECT_EQ(snapshot(dst_), after_swap());
    EXPECT_TRUE(leftovers(dst_).empty());
    // Progress gives the number of files done before each file, then reports once more with an
    // empty name when the folder is finished, so two files give 0/2, 1/2 and 2/2.
    EXPECT_EQ(seen, (std::vector<std::string>{"SHIPFILE.DBF 0/1", " 1/1", "EXPENS.DBF 0/2",
                                              "VOYAGE.DBF 1/2", " 2/2"}));
  }
}

TEST_F(dir_swap_test, a_missing_target_is_made) {
  fs::remove_all(dst_ / "2005");
  dir_swap s;
  s.prepare(pairs()[1]);
  s.commit();
  EXPECT_EQ(read_file(dst_ / "2005/EXPENS.DBF"), "new expens");
  EXPECT_FALSE(fs::exists(dst_ / "2005/ONLYHERE.DBF"));
}

TEST_F(dir_swap_test, a_copy_failing_half_way_leaves_every_target_byte_for_byte) {
  // Room for: nothing; part of the first file; the classifiers and part of the year; all but
  // the target's kept files; all but the kept subfolder.
  for (uint64_t room : {0, 4, 20, 3019, 3023}) {
    // The copy takes 9 bytes of ships, 10 of expens, 3000 of voyage, then 4 of ONLYHERE.DBF and 11
    // of the letter. Room for 20 thus ends one byte into VOYAGE.DBF, 3019 at the kept file and
    // 3023 at the letter.
    SCOPED_TRACE(room);
    filling_disk disk(room);
    {
      dir_swap s(disk);
      try {
        for (const auto& p : pairs()) s.prepare(p);
        ADD_FAILURE() << "the copy should fail";
      } catch (const swap_error& e) {
        EXPECT_EQ(e.fault(), swap_fault::copy_failed);
      }
    }
    EXPECT_EQ(snapshot(dst_), before_);
    EXPECT_TRUE(leftovers(dst_).empty());
  }
}

TEST_F(dir_swap_test, too_little_room_stops_before_the_file_and_changes_nothing) {
  dir_swap_options o;
  // With 100 bytes free the 9 of the classifiers and the 10 of EXPENS.DBF fit, and the 3000 of
  // VOYAGE.DBF do not.
  o.free_space = [](const std::string&) { return uint64_t{100}; };
  {
    dir_swap s(xb::env::posix(), o);
    s.prepare(pairs()[0]);
    try {
      s.prepare(pairs()[1]);
      ADD_FAILURE() << "the copy should stop";
    } catch (const swap_error& e) {
      EXPECT_EQ(e.fault(), swap_fault::no_space);
      EXPECT_EQ(fs::path(e.file()).filename(), "VOYAGE.DBF");
    }
  }
  EXPECT_EQ(snapshot(dst_), before_);
  EXPECT_TRUE(leftovers(dst_).empty());
}

// A run killed at each moment, then a new start: every target whole, all old or all new.
TEST_F(dir_swap_test, a_run_killed_at_any_step_is_completed_or_undone_by_the_next_start) {
  struct kill_case {
    const char* at;  // the step (or "copy": while copying the second directory)
    bool exchange;
    bool replaced;
  };
  // A run killed while copying is undone; from the recorded step on, the swap is carried through
  // to the new files, with or without the exchange.
  const kill_case cases[] = {
      {"copy", true, false},     {"recorded", true, true},     {"swapped", true, true},
      {"recorded", false, true}, {"moved_aside", false, true}, {"swapped", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.at) + (c.exchange ? " exchange" : " two steps"));
    fs::remove_all(dst_);
    write_file(dst_ / "2005/voyage.dbf", "old voyage");
    write_file(dst_ / "2005/ONLYHERE.DBF", "kept");
    write_file(dst_ / "2005/DOCS/letter.txt", "kept letter");
    write_file(dst_ / "CLASS/SHIPFILE.DBF", "old ships");
    kelt_test::child run([&] {
      dir_swap_options o;
      o.exchange = c.exchange;
      o.step = [&](std::string_view step, const std::string&) {
        // _exit runs no destructors, so the half-done folders stay on disk as after a real kill.
        // The first report of the named step ends the child.
        if (step == c.at) ::_exit(7);
      };
      o.progress = [&](const std::string& from, const std::string&, size_t, size_t) {
        // VOYAGE.DBF belongs to the second pair, so the classifiers are already prepared and
        // EXPENS.DBF is copied when the child ends.
        if (std::string(c.at) == "copy" && fs::path(from).filename() == "VOYAGE.DBF") ::_exit(7);
      };
      dir_swap s(xb::env::posix(), o);
      for (const auto& p : pairs()) s.prepare(p);
      s.commit();
      return 0;
    });
    // If the named step is never reported the child returns 0, which fails here instead of passing
    // for a completed swap.
    ASSERT_EQ(run.wait(), 7);
    complete_swaps(dst_.string());
    EXPECT_EQ(snapshot(dst_), c.replaced ? after_swap() : before_);
    EXPECT_TRUE(leftovers(dst_).empty());
  }
}

TEST_F(dir_swap_test, a_start_leaves_the_directories_of_a_run_still_going_alone) {
  dir_swap s;
  s.prepare(pairs()[0]);
  // s still owns the prepared classifiers folder, so nothing may be completed or cleared; the
  // commit below depends on that folder.
  EXPECT_EQ(complete_swaps(dst_.string()), 0);
  s.prepare(pairs()[1]);
  s.commit();
  EXPECT_EQ(snapshot(dst_), after_swap());
}

TEST_F(dir_swap_test, a_marker_naming_anything_but_a_plain_name_beside_it_is_ignored) {
  // A path out of the directory, an absolute one, a swap's own kind of name and an empty one.
  for (const char* target : {"../soft2", "/abs", "~ktold.x.2005", ""}) {
    SCOPED_TRACE(target);
    write_file(dst_ / "~ktswap.0000000000000001",
               std::string("KELT DIRECTORY SWAP\n") + target + "\t1:2\nEND\n");
    EXPECT_EQ(complete_swaps(dst_.string()), 0);
    // The marker file itself must be gone too, because this snapshot leaves no swap names out and
    // before_ was taken without one.
    EXPECT_EQ(snapshot(dst_), before_);
  }
}

}  // namespace
}  // namespace kelt
