#include "platform/archive/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_builders.h"
#include "child_process.h"
#include "dir_tree.h"
#include "files.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using kelt_test::archived;
using kelt_test::read_file;
using kelt_test::write_file;

namespace {

bool year_or_class(const std::string& folder) {
  return folder == "2004" || folder == "CLASS";
}

TEST(archive, zip_is_read_back_by_a_second_reader_and_replaces_the_old_one_whole) {
  kelt_test::temp_dir d("zip");
  write_file(d / "work/2004/VOYAGE.DBF", std::string("\x30voyage\0\x1A", 9));
  write_file(d / "work/2004/expens.fpt", std::string(70000, 'm'));
  write_file(d / "work/CLASS/ACCOUNTS.DBF", "accounts");
  write_file(d / "kt_2004.zip", "the old archive");
  std::uint64_t last = 0, total = 0;
  arc::write_zip(d.file("kt_2004.zip"), d.file("work"), [&](std::uint64_t done, std::uint64_t all) {
    EXPECT_GE(done, last);
    last = done;
    total = all;
  });
  EXPECT_EQ(last, total);
  EXPECT_EQ(total, 9u + 70000u + 8u);
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in sorted(z.infolist(), key=lambda i: i.filename):\n"
      "    print(i.filename, i.file_size, z.read(i).hex() if i.file_size < 100 else '')\n";
  write_file(d / "read.py", script);
  EXPECT_EQ(kelt_test::run_command("python3 " + d.file("read.py") + " " + d.file("kt_2004.zip")),
            "2004/ 0 \n"
            "2004/VOYAGE.DBF 9 30766f7961676500"
            "1a\n"
            "2004/expens.fpt 70000 \n"
            "CLASS/ 0 \n"
            "CLASS/ACCOUNTS.DBF 8 6163636f756e7473\n");
  // Nothing but the archive is left beside it.
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(d.path())) beside.push_back(e.path().filename());
  EXPECT_THAT(beside, ::testing::UnorderedElementsAre("work", "read.py", "kt_2004.zip"));
}

TEST(archive, a_failed_zip_keeps_the_old_archive_and_leaves_no_companion) {
  kelt_test::temp_dir d("zipfail");
  write_file(d / "work/2004/VOYAGE.DBF", "v");
  ASSERT_EQ(::mkfifo(d.file("work/2004/pipe").c_str(), 0644), 0);
  write_file(d / "kt_2004.zip", "the old archive");
  try {
    arc::write_zip(d.file("kt_2004.zip"), d.file("work"));
    FAIL() << "a fifo was packed";
  } catch (const arc::archive_error& e) {
    EXPECT_EQ(e.archive(), d.file("kt_2004.zip"));
    EXPECT_THAT(e.reason(), ::testing::HasSubstr("pipe"));
  }
  EXPECT_EQ(read_file(d / "kt_2004.zip"), "the old archive");
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 2);
}

enum class format { zip, rar };

void build(format f, const std::string& path, const std::vector<archived>& entries) {
  if (f == format::zip) {
    kelt_test::write_raw_zip(path, entries);
  } else {
    kelt_test::write_rar4(path, entries);
  }
}

class both_formats : public ::testing::TestWithParam<format> {
 protected:
  std::string archive() const {
    return d.file(GetParam() == format::zip ? "kt_2004.zip" : "kt_2004.rar");
  }
  // Unpacks into the folders of target/ as they stand.
  void unpack() {
    arc::unpack(archive(), year_or_class,
                [&](const arc::entry& e) { return (d / "target" / e.folder / e.name).string(); });
  }
  kelt_test::temp_dir d{"unpack"};
};

TEST_P(both_formats, plain_files_of_the_folders_taken_are_unpacked_whole) {
  const std::string big(200000, 'x');
  build(GetParam(), archive(),
        {{"2004", "", archived::folder},
         {"2004\\VOYAGE.DBF", "voyage rows"},
         {"2004/EXPENS.FPT", big},
         {"CLASS/ACCOUNTS.DBF", ""}});
  fs::create_directories(d / "target/2004");
  fs::create_directories(d / "target/CLASS");
  const std::vector<arc::entry> listed = arc::entries(archive(), year_or_class);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].folder, "2004");
  EXPECT_EQ(listed[0].name, "VOYAGE.DBF");
  unpack();
  EXPECT_EQ(kelt_test::snapshot(d / "target"),
            (kelt_test::dir_tree{{"2004", "<dir>"},
                                 {"2004/VOYAGE.DBF", "voyage rows"},
                                 {"2004/EXPENS.FPT", big},
                                 {"CLASS", "<dir>"},
                                 {"CLASS/ACCOUNTS.DBF", ""}}));
}

struct refused_case {
  const char* label;
  std::vector<archived> entries;
  const char* named;  // the entry the refusal names
};

TEST_P(both_formats, a_refused_entry_stops_the_unpacking_before_anything_is_written) {
  const archived good{"2004/VOYAGE.DBF", "new rows"};
  const std::vector<refused_case> cases = {
      {"parent", {good, {"../x", "evil"}}, "../x"},
      {"absolute", {good, {"/abs", "evil"}}, "/abs"},
      {"parent inside", {good, {"2004/../x", "evil"}}, "2004/../x"},
      {"parent with backslashes", {good, {"2004\\..\\x", "evil"}}, "2004\\..\\x"},
      {"drive", {good, {"C:\\x", "evil"}}, "C:\\x"},
      {"drive relative", {good, {"C:2004\\x", "evil"}}, "C:2004\\x"},
      {"link", {good, {"2004/LINK.DBF", "/etc/passwd", archived::link}}, "2004/LINK.DBF"},
      {"outside the folders", {good, {"OTHER/x.dbf", "evil"}}, "OTHER/x.dbf"},
      {"at the root", {good, {"x.dbf", "evil"}}, "x.dbf"},
      {"in a subfolder", {good, {"2004/SUB/x.dbf", "evil"}}, "2004/SUB/x.dbf"},
      {"names differing in case", {good, {"2004\\voyage.dbf", "evil"}}, "2004\\voyage.dbf"},
      {"an empty part", {good, {"2004//x.dbf", "evil"}}, "2004//x.dbf"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(d / "target");
    write_file(d / "target/2004/voyage.dbf", "old rows");
    write_file(d / "target/CLASS/ACCOUNTS.DBF", "old accounts");
    const auto before = kelt_test::snapshot(d / "target");
    build(GetParam(), archive(), c.entries);
    try {
      unpack();
      ADD_FAILURE() << "unpacked";
    } catch (const arc::archive_error& e) {
      EXPECT_EQ(e.archive(), archive());
      // The readers give "\\" as "/" already; the message names the entry either way.
      std::string named = c.named;
      std::replace(named.begin(), named.end(), '\\', '/');
      EXPECT_THAT(e.reason(), ::testing::HasSubstr("\"" + named + "\""));
    }
    EXPECT_EQ(kelt_test::snapshot(d / "target"), before);
  }
}

TEST_P(both_formats, a_missing_or_broken_archive_is_reported_by_name) {
  for (const std::string& bytes : {std::string(), std::string("PK\x03\x04 cut short"),
                                   kelt_test::rar4_bytes({{"2004/A.DBF", "abc"}}).substr(0, 40)}) {
    fs::remove(archive());
    if (!bytes.empty()) write_file(archive(), bytes);
    fs::create_directories(d / "target/2004");
    try {
      unpack();
      ADD_FAILURE() << "read " << bytes.size() << " bytes";
    } catch (const arc::archive_error& e) {
      EXPECT_EQ(e.archive(), archive());
      EXPECT_FALSE(e.reason().empty());
    }
    EXPECT_TRUE(fs::is_empty(d / "target/2004"));
  }
}

INSTANTIATE_TEST_SUITE_P(archive, both_formats, ::testing::Values(format::zip, format::rar),
                         [](const auto& info) {
                           return info.param == format::zip ? "zip" : "rar";
                         });

}  // namespace
