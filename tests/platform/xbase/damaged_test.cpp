// Damaged input: every case a clear engine error naming the file, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "engine_fixture.h"
#include "platform/xbase/table.h"

namespace xb {
namespace {

using xb_test::descriptor;
using xb_test::put_be32;
using xb_test::put_le16;
using xb_test::put_le32;

// A sound table: NAME C(5), N N(3), M memo (binary pointer), two records, the second
// pointing at a memo.
struct files {
  std::string dbf;
  std::string fpt;
};

files sound() {
  std::string records = " ALPHA  1" + std::string(4, '\0') + " BETA   2" + std::string(4, '\0');
  put_le32(records, 13 + 9, 8);
  files f;
  f.dbf = xb_test::dbf_bytes(0x30,
                             descriptor("NAME", 'C', 5, 0, 1) + descriptor("N", 'N', 3, 0, 6) +
                                 descriptor("M", 'M', 4, 0, 9),
                             13, records, 2, true, 0x02);
  f.fpt = std::string(512, '\0');
  put_be32(f.fpt, 0, 9);
  f.fpt[7] = 64;
  std::string block(64, '\0');
  put_be32(block, 0, 1);
  put_be32(block, 4, 4);
  block.replace(8, 4, "memo");
  f.fpt += block;
  return f;
}

class damaged_test : public xb_test::temp_dir_test {
 protected:
  void write(const files& f, bool with_memo = true) {
    write_bytes(path("t.dbf"), f.dbf);
    if (with_memo) write_bytes(path("t.fpt"), f.fpt);
  }
};

TEST_F(damaged_test, the_sound_file_opens) {
  write(sound());
  auto t = table::open(path("t.dbf"));
  EXPECT_EQ(t->reccount(), 2u);
  t->go(2);
  EXPECT_EQ(t->memo("m"), "memo");
}

TEST_F(damaged_test, each_damage_is_reported_at_open) {
  struct damage {
    const char* name;
    std::function<void(files&)> apply;
    const char* reason;      // part of the error's reason
    bool memo_file = false;  // the error names the memo file
    bool drop_memo = false;
  };
  const std::vector<damage> cases = {
      {"truncated header", [](files& f) { f.dbf.resize(20); }, "header is truncated"},
      {"empty file", [](files& f) { f.dbf.clear(); }, "header is truncated"},
      {"unknown version", [](files& f) { f.dbf[0] = 0x7B; }, "known version"},
      {"header past the file", [](files& f) { put_le16(f.dbf, 8, 9000); },
       "runs past the end of the file"},
      {"header too small", [](files& f) { put_le16(f.dbf, 8, 20); }, "too small"},
      {"descriptor past the header", [](files& f) { put_le16(f.dbf, 8, 32 + 32 + 10); },
       "runs past the header length"},
      {"no terminator", [](files& f) { put_le16(f.dbf, 8, 32 + 3 * 32); }, "no terminator"},
      {"terminator overwritten", [](files& f) { f.dbf[32 + 96] = 'X'; }, ""},
      {"zero width", [](files& f) { f.dbf[32 + 32 + 16] = 0; }, "has width 0"},
      {"field past the record", [](files& f) { put_le16(f.dbf, 10, 8); },
       "runs past the record length"},
      {"record length 0", [](files& f) { put_le16(f.dbf, 10, 0); }, "record length is 0"},
      {"unknown field type", [](files& f) { f.dbf[32 + 11] = 'Q'; }, "unknown type"},
      {"fixed type of odd width", [](files& f) { f.dbf[32 + 64 + 16] = 3; }, "width 3"},
      {"count past the file", [](files& f) { put_le32(f.dbf, 4, 50); },
       "record count 50 is more than the file holds"},
      {"count just past the file",
       [](files& f) {
         f.dbf.pop_back();  // the end mark
         f.dbf.pop_back();  // and a byte of the last record
       },
       "more than the file holds"},
      {"memo file missing", [](files&) {}, "memo file", false, true},
      {"memo block size 0", [](files& f) { f.fpt[7] = 0; }, "block size is 0", true},
      {"memo header truncated", [](files& f) { f.fpt.resize(100); }, "truncated", true},
  };
  for (const damage& c : cases) {
    SCOPED_TRACE(c.name);
    files f = sound();
    c.apply(f);
    std::filesystem::remove(path("t.fpt"));
    write(f, !c.drop_memo);
    try {
      table::open(path("t.dbf"));
      ADD_FAILURE() << "opened";
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::damaged) << e.what();
      EXPECT_EQ(e.file(), path(c.memo_file ? "t.fpt" : "t.dbf")) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(damaged_test, a_memo_pointer_past_the_memo_file_fails_when_read) {
  const std::vector<std::pair<uint32_t, const char*>> cases = {
      {3, "in the memo file's header"}, {40, "past the end"}, {0xFFFFFFFFu, "past the end"}};
  for (auto [block, reason] : cases) {
    files f = sound();
    put_le32(f.dbf, f.dbf.size() - 1 - 4, block);
    write(f);
    auto t = table::open(path("t.dbf"));
    t->go(2);
    EXPECT_EQ(t->text("name"), "BETA ");  // the rest of the record reads
    try {
      t->memo("m");
      ADD_FAILURE() << "read block " << block;
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::damaged);
      EXPECT_EQ(e.file(), path("t.fpt"));
      EXPECT_NE(e.reason().find(reason), std::string::npos) << e.what();
    }
  }
  // A length that runs past the end of the memo file.
  files f = sound();
  put_be32(f.fpt, 512 + 4, 1000);
  write(f);
  auto t = table::open(path("t.dbf"));
  t->go(2);
  try {
    t->memo("m");
    ADD_FAILURE() << "read a memo longer than its file";
  } catch (const xbase_error& e) {
    EXPECT_EQ(e.code(), errc::damaged);
    EXPECT_NE(e.reason().find("runs past the end"), std::string::npos) << e.what();
  }
}

TEST_F(damaged_test, unreadable_values_read_as_empty) {
  files f = sound();
  f.dbf.replace(f.dbf.size() - 1 - 13 + 6, 3, "x*?");
  write(f);
  auto t = table::open(path("t.dbf"));
  t->go(2);
  EXPECT_EQ(t->num("n"), 0);
}

// A count that a file really backs (a sparse file past the engine's limit) is refused at open
// before the records are read into memory.
TEST_F(damaged_test, a_table_past_the_engines_limit_is_refused_at_open) {
  files f = sound();
  const uint32_t count = 200000000;  // 13 bytes each: 2.6 GB
  put_le32(f.dbf, 4, count);
  write(f);
  const uint64_t header = xb_test::le16(f.dbf, 8);
  std::filesystem::resize_file(path("t.dbf"), header + uint64_t{count} * 13 + 1);
  try {
    table::open(path("t.dbf"));
    ADD_FAILURE() << "opened";
  } catch (const xbase_error& e) {
    EXPECT_EQ(e.code(), errc::damaged) << e.what();
    EXPECT_EQ(e.file(), path("t.dbf"));
    EXPECT_NE(e.reason().find("more than the 2147483648 a table may hold"), std::string::npos)
        << e.what();
  }
}

// A date-time whose day lies outside the calendar reads as empty.
TEST_F(damaged_test, a_date_time_outside_the_calendar_reads_as_empty) {
  std::string rec = " " + std::string(8, '\0');
  put_le32(rec, 1, 0x7FFFFFFF);
  put_le32(rec, 5, 86399999);
  write_bytes(path("t.dbf"),
              xb_test::dbf_bytes(0x30, descriptor("MOMENT", 'T', 8, 0, 1), 9, rec, 1, true));
  auto t = table::open(path("t.dbf"));
  t->go(1);
  EXPECT_EQ(t->dtm("moment"), datetime());
  EXPECT_EQ(t->text("moment"), datetime().text());
}

// Random damage to the header and records: the engine opens and reads or refuses with its
// own error, and never crashes or writes.
TEST_F(damaged_test, random_header_damage_never_crashes) {
  std::mt19937 rng(20240517);
  const files good = sound();
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    files f = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) {
      size_t at = rng() % (round % 3 == 0 ? f.dbf.size() : 64);
      f.dbf[at] = static_cast<char>(rng());
    }
    if (round % 5 == 0) f.dbf.resize(rng() % f.dbf.size());
    if (round % 7 == 0) f.fpt[rng() % 8] = static_cast<char>(rng());
    write(f);
    try {
      auto t = table::open(path("t.dbf"));
      for (t->go_top(); !t->eof(); t->skip()) {
        for (const field_def& fd : t->fields().fields()) {
          if (fd.type == ftype::nullflags) continue;
          try {
            t->get(fd.name);
          } catch (const xbase_error& e) {
            EXPECT_EQ(e.code(), errc::damaged) << e.what();
          }
        }
      }
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::damaged) << e.what();
      ++refused;
    }
    EXPECT_EQ(read_bytes(path("t.dbf")), f.dbf);
    EXPECT_EQ(read_bytes(path("t.fpt")), f.fpt);
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace xb
