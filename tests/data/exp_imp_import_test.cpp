/*
 * Runs kt_import on a data directory and compares the whole tree, byte for byte, before and after.
 * A test puts an archive where archive_name() says, scripts the user's answer to the warning
 * through import(), then checks the boxes shown and the files. A successful import replaces the
 * files the archive holds and keeps the others; a cancel, a refused entry, a broken archive, a
 * full disk or a table in use elsewhere must leave the data unchanged. The backup folder lies
 * inside the compared tree, so it matters whether an archive is written before or after a
 * snapshot.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archive_builders.h"
#include "child_process.h"
#include "data/exp_imp.h"
#include "data_dir_fixture.h"
#include "dir_tree.h"
#include "exp_imp_dirs.h"
#include "files.h"
#include "platform/xbase/table.h"

namespace fs = std::filesystem;
using kelt_test::archived;
using kelt_test::read_file;
using kelt_test::write_file;

namespace kelt {
namespace {

using tree = kelt_test::dir_tree;

class exp_imp_import : public testing::data_dir {
 protected:
  // The base class has already made soft/ with CLASS and 2005. These files are text rather than
  // tables, which is enough where bytes are compared.
  exp_imp_import() {
    testing::exp_imp_dirs(r, root_);
    write_file(root_ / "soft/2004/voyage.dbf", "old voyages");
    write_file(root_ / "soft/2004/expens.dbf", "old postings");
    write_file(root_ / "soft/2004/notes/plan.txt", "a subfolder of the year");
    write_file(root_ / "soft/2005/voyage.dbf", "this year's voyages");
    write_file(root_ / "soft/CLASS/ACCOUNTS.DBF", "old accounts");
    write_file(root_ / "soft/CLASS/DISTPORT.DBF", "sea distances");
    write_file(root_ / "soft/CLASS/PEXP2005.DBF", "port expenses");
  }

  // Every file and folder of the data directory with its bytes.
  kelt_test::dir_tree data() const { return kelt_test::snapshot(root_ / "soft"); }

  exp_imp_choice choice(const std::string& entry, const std::string& archive) {
    exp_imp_choice c;
    c.entry = entry;
    c.all = true;
    c.archive = archive;
    return c;
  }

  bool import(const std::string& entry, const std::string& archive, bool ok = true) {
    // The answer must be queued before kt_import runs, since the warning box takes it during the
    // call.
    m.answers.push_back(ok ? msg::answer::ok : msg::answer::cancel);
    return kt_import(r, choice(entry, archive));
  }

  // Comparing m.boxes with a vector of just this box also proves that no second box appeared.
  const msg::box warning{"Keltravenor", "WARNING! Keltravenor Data Will Be Replaced ...",
                         msg::icon::exclamation, msg::buttons::ok_cancel, msg::answer::cancel};
};

TEST_F(exp_imp_import, a_rar_replaces_the_files_it_holds_whatever_their_case) {
  const std::string rar = archive_name(r, "2004", "rar");
  kelt_test::write_rar4(rar, {{"2004", "", archived::folder},
                              {"2004\\VOYAGE.DBF", "voyages of the archive"},
                              {"2004\\HIRE.DBF", "hire of the archive"},
                              {"class\\accounts.dbf", "accounts of the archive"},
                              {"2001\\VOYAGE.DBF", "a year the data directory lacks"}});
  // There is no zip for this year, so the lookup settles on the rar.
  EXPECT_EQ(import_archive_name(r, "2004"), rar);
  // Taken after the archive was written, so the rar in soft/BACK is part of both trees.
  tree expected = data();
  // The old spelling is erased because a file replaced under another case must not stay beside the
  // new one. expens.dbf and notes/ are not in the archive and so remain in expected.
  expected.erase("2004/voyage.dbf");
  expected["2004/VOYAGE.DBF"] = "voyages of the archive";
  expected["2004/HIRE.DBF"] = "hire of the archive";
  expected.erase("CLASS/ACCOUNTS.DBF");
  expected["CLASS/accounts.dbf"] = "accounts of the archive";
  expected["2001"] = "<dir>";
  expected["2001/VOYAGE.DBF"] = "a year the data directory lacks";
  ASSERT_TRUE(import("2004", rar));
  EXPECT_EQ(m.boxes, std::vector<msg::box>{warning});
  EXPECT_EQ(data(), expected);
}

TEST_F(exp_imp_import, a_base_archive_replaces_only_what_it_holds) {
  // The export of this data directory, then changes that the import must undo or keep.
  write_file(root_ / "soft/2005/expens.dbf", "postings of 2005");
  exp_imp_choice out = choice("BASE_2005", archive_name(r, "BASE_2005"));
  m.answers.clear();
  ASSERT_TRUE(kt_export(r, out));
  // Holds the new archive as well as the data as exported, so the archive does not count as a
  // difference later.
  const tree exported = data();
  write_file(root_ / "soft/2005/expens.dbf", "changed after the export");
  write_file(root_ / "soft/2005/mile_voy.dbf", "made after the export");
  write_file(root_ / "soft/CLASS/ACCOUNTS.DBF", "changed accounts");
  write_file(root_ / "soft/CLASS/DISTPORT.DBF", "distances changed after the export");
  write_file(root_ / "soft/2004/voyage.dbf", "another year, changed");
  // Three changes survive: mile_voy.dbf did not exist at the export, DISTPORT.DBF is left out of a
  // base archive, and 2004 is another year. The edits to expens.dbf and ACCOUNTS.DBF are undone.
  tree expected = exported;
  expected["2005/mile_voy.dbf"] = "made after the export";
  expected["CLASS/DISTPORT.DBF"] = "distances changed after the export";
  expected["2004/voyage.dbf"] = "another year, changed";
  EXPECT_EQ(import_archive_name(r, "BASE_2005"), archive_name(r, "BASE_2005"));
  // Drops the boxes of the export, so that the check below sees those of the import alone.
  m.boxes.clear();
  ASSERT_TRUE(import("BASE_2005", archive_name(r, "BASE_2005")));
  EXPECT_EQ(m.boxes, std::vector<msg::box>{warning});
  EXPECT_EQ(data(), expected);
}

TEST_F(exp_imp_import, nothing_changes_on_cancel_a_refused_entry_or_a_bad_archive) {
  const std::string zip = archive_name(r, "2004");
  const std::string missing = archive_name(r, "2003");
  struct refusal {
    const char* label;
    std::vector<archived> entries;  // none: the archive is missing
    bool ok;
    std::string says;  // the start of the last box's text; "" the warning
  };
  // The refused entries come after a good 2004/voyage.dbf, so an import that wrote files as it
  // read them would leave that one behind and fail the comparison with before.
  const std::vector<refusal> cases = {
      {"cancel", {{"2004/voyage.dbf", "new"}}, false, ""},
      {"outside the data",
       {{"2004/voyage.dbf", "new"}, {"../x", "evil"}},
       true,
       zip + ": entry \"../x\" refused"},
      {"absolute",
       {{"2004/voyage.dbf", "new"}, {"/tmp/x", "evil"}},
       true,
       zip + ": entry \"/tmp/x\" refused"},
      {"not a data folder",
       {{"2004/voyage.dbf", "new"}, {"NEW_YEAR/voyage.dbf", "x"}},
       true,
       zip + ": entry \"NEW_YEAR/voyage.dbf\" refused"},
      {"a link",
       {{"2004/voyage.dbf", "new"}, {"2004/L.DBF", "/etc", archived::link}},
       true,
       zip + ": entry \"2004/L.DBF\" refused"},
      {"case twins",
       {{"2004/voyage.dbf", "new"}, {"2004/VOYAGE.DBF", "new"}},
       true,
       zip + ": entry \"2004/VOYAGE.DBF\" refused"},
      {"empty", {{"2004", "", archived::folder}}, true, zip + ": holds no data"},
  };
  // No archive exists yet, so each round has to remove its zip before it compares the trees.
  const tree before = data();
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.label);
    kelt_test::write_raw_zip(zip, c.entries);
    m.boxes.clear();
    EXPECT_FALSE(import("2004", zip, c.ok));
    // An import that stops before the warning would leave its answer queued, and the next round
    // must not get it.
    m.answers.clear();
    if (c.says.empty()) {
      EXPECT_EQ(m.boxes, std::vector<msg::box>{warning});
    } else {
      EXPECT_EQ(m.last().ic, msg::icon::stop);
      EXPECT_THAT(m.last().text, ::testing::StartsWith(c.says));
    }
    fs::remove(zip);
    EXPECT_EQ(data(), before);
  }
  // The empty string means no file at all, tried under 2003; the other text is a broken file in
  // the place of the 2004 archive.
  for (const std::string& bytes : {std::string(), std::string("PK\x03\x04 broken")}) {
    if (!bytes.empty()) write_file(zip, bytes);
    m.boxes.clear();
    EXPECT_FALSE(import("2004", bytes.empty() ? missing : zip));
    m.answers.clear();
    EXPECT_EQ(m.last().ic, msg::icon::stop);
    EXPECT_THAT(m.last().text, ::testing::HasSubstr(bytes.empty() ? missing : zip));
    fs::remove(zip);
    EXPECT_EQ(data(), before);
  }
}

TEST_F(exp_imp_import, a_full_disk_while_the_folders_are_made_ready_changes_nothing) {
  const std::string zip = archive_name(r, "BASE_2005");
  kelt_test::write_raw_zip(
      zip, {{"2005/voyage.dbf", "new voyages"}, {"CLASS/ACCOUNTS.DBF", std::string(100000, 'a')}});
  const tree before = data();
  // The 100000 bytes of accounts cannot fit in 50000, though the 11 of the voyages can, so one
  // folder may be ready when the other fails.
  kelt_test::filling_disk disk(50000);
  r.areas.set_environment(disk);
  EXPECT_FALSE(import("BASE_2005", zip));
  EXPECT_EQ(m.last().ic, msg::icon::stop);
  EXPECT_THAT(m.last().text, ::testing::HasSubstr("no space left"));
  EXPECT_EQ(data(), before);
}

TEST_F(exp_imp_import, refused_while_another_user_holds_a_table_it_replaces) {
  // A real table, since the child process opens it as one.
  xb::table::create(dir("2004/hire.dbf"), xb::structure{xb::field_def::c("h_cod", 4)});
  const std::string zip = archive_name(r, "2004");
  // The archive does not hold hire.dbf, yet its being open in the 2004 folder is enough to refuse
  // the import.
  kelt_test::write_raw_zip(zip, {{"2004/voyage.dbf", "new voyages"}});
  const tree before = data();
  // Two channels keep the order: this process waits for the child's open before it imports, and
  // the child holds the table until it is told to stop.
  kelt_test::channel opened, done;
  kelt_test::child other([&] {
    auto t = xb::table::open(dir("2004/hire.dbf"));
    opened.send('o');
    done.receive();
    return 0;
  });
  ASSERT_EQ(opened.receive(), 'o');
  EXPECT_FALSE(import("2004", zip));
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", dir("2004/hire.dbf") + " Can't Be Used ...",
                                msg::icon::stop}));
  EXPECT_EQ(data(), before);
  done.send('q');
  // Waiting for the child's end makes sure its open is gone before the second import.
  EXPECT_EQ(other.wait(), 0);
  // Once the other user is gone the import goes through; this run's own open is closed first.
  r.areas.open(dir("2004/hire.dbf"), {.alias = "HIRE"});
  // A second alias of the same file, so an import that closed just the first one it found would
  // still meet an open table.
  r.areas.open(dir("2004/hire.dbf"), {.alias = "HIRE2"});
  m.boxes.clear();
  ASSERT_TRUE(import("2004", zip));
  EXPECT_EQ(r.areas.find("HIRE"), nullptr);
  EXPECT_EQ(r.areas.find("HIRE2"), nullptr);
  EXPECT_EQ(read_file(root_ / "soft/2004/voyage.dbf"), "new voyages");
}

}  // namespace
}  // namespace kelt
