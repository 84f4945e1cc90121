// Several processes on one data directory: open modes, appends, record locks and tags kept
// current across processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <utility>

#include "child_process.h"
#include "engine_fixture.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/env.h"
#include "platform/xbase/table.h"

namespace xb {
namespace {

using kelt_test::channel;
using kelt_test::child;

errc code_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const xbase_error& e) {
    return e.code();
  }
  return errc::invalid;  // "no error" reads as a code none of these tests expects
}

// Files that pass every call on, with two faults to arm: the process killed right after its
// nth write reached the file, or one read of a record's bytes torn as by a rewrite under way
// (the record's second half as it was before).
class faulty_env final : public env_wrapper {
 public:
  int kill_after_writes = 0;  // 0: never
  struct {
    uint64_t offset = 0;
    std::string before;  // empty: not armed
  } tear;

  std::unique_ptr<file> open(const std::string& path, open_mode mode) override {
    return std::make_unique<faulty_file>(env_wrapper::open(path, mode), *this);
  }

 private:
  class faulty_file final : public file_wrapper {
   public:
    faulty_file(std::unique_ptr<file> inner, faulty_env& e)
        : file_wrapper(std::move(inner)), e_(e) {}
    size_t read_at(uint64_t off, void* buf, size_t n) override {
      size_t got = file_wrapper::read_at(off, buf, n);
      auto& t = e_.tear;
      if (!t.before.empty() && off <= t.offset && t.offset + t.before.size() <= off + got) {
        const size_t half = t.before.size() / 2;
        t.before.copy(static_cast<char*>(buf) + (t.offset - off) + half, t.before.size() - half,
                      half);
        t.before.clear();
      }
      return got;
    }
    void write_at(uint64_t off, const void* buf, size_t n) override {
      file_wrapper::write_at(off, buf, n);
      if (e_.kill_after_writes > 0 && --e_.kill_after_writes == 0) ::raise(SIGKILL);
    }

   private:
    faulty_env& e_;
  };
};

class multiprocess_test : public xb_test::temp_dir_test {
 protected:
  std::string make_table() {
    std::string p = path("shared.dbf");
    table::create(p, structure{field_def::c("who", 1), field_def::n("seq", 5),
                               field_def::c("kod", 4), field_def::m("note")});
    return p;
  }
};

TEST_F(multiprocess_test, an_exclusive_open_is_refused_while_another_holds_the_table) {
  const std::string p = make_table();
  {
    auto mine = table::open(p);
    child other([&] {
      if (code_of([&] { table::open(p, {.exclusive = true}); }) != errc::file_in_use) return 1;
      auto shared = table::open(p);  // a shared open beside a shared open is fine
      return shared->reccount() == 0 ? 0 : 2;
    });
    EXPECT_EQ(other.wait(), 0);
  }
  auto mine = table::open(p, {.exclusive = true});
  child other([&] {
    try {
      table::open(p);
    } catch (const xbase_error& e) {
      return e.code() == errc::file_in_use && e.number() == 108 ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(other.wait(), 0);
  mine.reset();
  child after([&] { return table::open(p, {.exclusive = true})->exclusive() ? 0 : 1; });
  EXPECT_EQ(after.wait(), 0);
}

TEST_F(multiprocess_test, two_processes_appending_a_thousand_records_each) {
  const std::string p = make_table();
  auto appender = [&](const char* who) {
    return [&p, who] {
      auto t = table::open(p);
      for (int i = 0; i < 1000; ++i) {
        for (;;) {
          try {
            if (i % 2 == 0) {
              record r = t->blank_record(true);
              r["who"] = who;
              r["seq"] = i;
              r["note"] = std::string(who) + std::to_string(i);
              t->append(r);
            } else {
              t->append_blank();
              t->put("who", who);
              t->put("seq", i);
            }
            break;
          } catch (const xbase_error& e) {
            if (e.code() != errc::record_in_use) throw;
            std::this_thread::yield();  // the other holds the table lock for a moment
          }
        }
      }
      return 0;
    };
  };
  child a(appender("A"));
  child b(appender("B"));
  ASSERT_EQ(a.wait(), 0);
  ASSERT_EQ(b.wait(), 0);

  auto t = table::open(p);
  ASSERT_EQ(t->reccount(), 2000u);
  std::set<std::pair<std::string, int>> seen;
  for (t->go_top(); !t->eof(); t->skip()) {
    const std::string who = t->text("who");
    const int seq = static_cast<int>(t->num("seq"));
    EXPECT_TRUE(who == "A" || who == "B") << t->recno();
    EXPECT_TRUE(seen.emplace(who, seq).second) << who << seq;
    if (seq % 2 == 0) {
      EXPECT_EQ(t->memo("note"), who + std::to_string(seq));
    }
  }
  EXPECT_EQ(seen.size(), 2000u);
  const std::string bytes = read_bytes(p);
  EXPECT_EQ(bytes.size(), xb_test::le16(bytes, 8) + 2000u * t->fields().record_length() + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(multiprocess_test, a_record_lock_is_refused_to_the_other_until_unlocked) {
  const std::string p = make_table();
  {
    auto t = table::open(p);
    t->append_blank();
    t->put("kod", "OLD");
    t->append_blank();
  }
  auto mine = table::open(p);
  mine->go(1);
  channel to_child, to_parent;
  child other([&] {
    auto t = table::open(p);
    t->go(1);
    if (!t->try_lock()) return 1;
    t->put("kod", "NEW");
    to_parent.send('L');
    if (to_child.receive() != 'U') return 2;
    t->unlock();
    to_parent.send('R');
    return to_child.receive() == 'E' ? 0 : 3;
  });
  ASSERT_EQ(to_parent.receive(), 'L');
  EXPECT_FALSE(mine->try_lock());
  EXPECT_EQ(code_of([&] { mine->put("kod", "MINE"); }), errc::record_in_use);
  mine->go(2);
  EXPECT_TRUE(mine->try_lock());  // another record is free
  to_child.send('U');
  ASSERT_EQ(to_parent.receive(), 'R');
  mine->go(1);
  EXPECT_TRUE(mine->try_lock());
  EXPECT_EQ(mine->text("kod"), "NEW ");  // locking rereads the record
  mine->put("kod", "MINE");
  to_child.send('E');
  EXPECT_EQ(other.wait(), 0);
  auto check = table::open(p);
  EXPECT_EQ(check->text("kod"), "MINE");
}

TEST_F(multiprocess_test, a_tag_sees_what_another_process_appended_and_changed) {
  const std::string p = make_table();
  auto mine = table::open(p);
  for (const char* k : {"B", "D", "F"}) {
    mine->append_blank();
    mine->put("kod", k);
  }
  mine->add_tag({"KOD", "kod", ""});
  mine->add_tag({"SEQ", "seq", "who = 'X'"});
  mine->set_order("KOD");

  child other([&] {
    auto t = table::open(p);
    t->go(2);
    t->put("kod", "E");  // D becomes E
    t->append_blank();
    t->put("kod", "A");
    t->append_blank();
    t->put("kod", "C");
    t->put("who", "X");
    t->put("seq", 7);
    return 0;
  });
  ASSERT_EQ(other.wait(), 0);

  EXPECT_FALSE(mine->seek(value("D")));
  ASSERT_TRUE(mine->seek(value("E")));
  EXPECT_EQ(mine->recno(), 2u);
  ASSERT_TRUE(mine->seek(value("A")));
  EXPECT_EQ(mine->recno(), 4u);
  std::vector<uint32_t> order;
  for (mine->go_top(); !mine->eof(); mine->skip()) order.push_back(mine->recno());
  EXPECT_EQ(order, (std::vector<uint32_t>{4, 1, 5, 2, 3}));
  EXPECT_EQ(mine->reccount(), 5u);
  mine->set_order("SEQ");
  ASSERT_TRUE(mine->seek(value(7)));
  EXPECT_EQ(mine->recno(), 5u);

  // And the other way round: what this process writes, a fresh process finds by its tag.
  mine->go(1);
  mine->put("kod", "Z");
  child reader([&] {
    auto t = table::open(p);
    t->add_tag({"KOD", "kod", ""});
    t->set_order("KOD");
    t->go_bottom();
    return t->recno() == 1 ? 0 : 1;
  });
  EXPECT_EQ(reader.wait(), 0);
}

// Two fields written under one record lock: the other process goes on seeing the record as
// it was while the lock is held, and both new values (its tag following) once it is released,
// however it is released. The change counter moves once for the two writes. A table lock held
// with the record lock counts as well: what others decide under the table lock (whether a
// record exists yet) sees the writes made while it was held.
TEST_F(multiprocess_test, fields_written_under_one_lock_are_seen_together_after_its_release) {
  const struct {
    const char* how;
    bool with_table_lock;
    std::function<void(std::unique_ptr<table>&)> release;
    bool record_free_after;
  } cases[] = {
      {"unlock", false, [](std::unique_ptr<table>& t) { t->unlock(); }, true},
      {"locking another record", false,
       [](std::unique_ptr<table>& t) {
         t->go(2);
         if (!t->try_lock()) throw std::runtime_error("record 2 is locked");
       },
       true},
      {"closing the table", false, [](std::unique_ptr<table>& t) { t.reset(); }, true},
      {"unlocking the table", true, [](std::unique_ptr<table>& t) { t->unlock_table(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string p = make_table();
    {
      auto t = table::open(p);
      for (const char* k : {"B", "D", "F"}) {
        t->append_blank();
        t->put("kod", k);
        t->put("seq", 1);
      }
    }
    auto mine = table::open(p);
    mine->add_tag({"KOD", "kod", ""});
    mine->set_order("KOD");
    auto counter = [&] { return xb_test::le32(read_bytes(p), 16); };
    const uint32_t counted_before = counter();
    channel to_child, to_parent;
    child other([&] {
      auto t = table::open(p);
      if (c.with_table_lock && !t->try_lock_table()) return 4;
      t->go(1);
      if (!t->try_lock()) return 1;
      t->put("kod", "E");  // B becomes E: its key moves past D
      t->put("seq", 42);
      to_parent.send('W');
      if (to_child.receive() != 'R') return 2;
      c.release(t);
      to_parent.send('D');
      return to_child.receive() == 'E' ? 0 : 3;
    });
    // Expectations only from here on: the child must get every message to end.
    EXPECT_EQ(to_parent.receive(), 'W');
    mine->go(1);
    EXPECT_EQ(mine->text("kod"), "B   ");
    EXPECT_EQ(mine->num("seq"), 1);
    EXPECT_FALSE(mine->try_lock());
    EXPECT_TRUE(mine->seek(value("B")));
    EXPECT_EQ(counter(), counted_before);
    to_child.send('R');
    EXPECT_EQ(to_parent.receive(), 'D');
    EXPECT_EQ(counter(), counted_before + 1);
    mine->go(1);
    EXPECT_EQ(mine->text("kod"), "E   ");
    EXPECT_EQ(mine->num("seq"), 42);
    EXPECT_FALSE(mine->seek(value("B")));
    EXPECT_TRUE(mine->seek(value("E")));
    EXPECT_EQ(mine->recno(), 1u);
    std::vector<uint32_t> order;
    for (mine->go_top(); !mine->eof(); mine->skip()) order.push_back(mine->recno());
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 3}));
    mine->go(1);
    EXPECT_EQ(mine->try_lock(), c.record_free_after);
    to_child.send('E');
    EXPECT_EQ(other.wait(), 0);
    mine.reset();
    std::filesystem::remove(p);
    std::filesystem::remove(path("shared.fpt"));
  }
}

// A writer killed under its record lock: once the lock has gone with it, a long-lived open
// elsewhere finds what reached the file (its tag following), and tells the others by the
// counter. Killed before its record write, nothing changed. Writes: the mark, the record.
TEST_F(multiprocess_test, a_writer_killed_under_its_lock_is_seen_once_the_lock_is_gone) {
  for (const auto& [writes, seen] : {std::pair{1, "B   "}, std::pair{2, "E   "}}) {
    SCOPED_TRACE(writes);
    const std::string p = make_table();
    {
      auto t = table::open(p);
      for (const char* k : {"B", "D", "F"}) {
        t->append_blank();
        t->put("kod", k);
      }
    }
    auto mine = table::open(p);
    mine->add_tag({"KOD", "kod", ""});
    mine->set_order("KOD");
    auto reader = table::open(p, {.read_only = true});  // refreshes, but cannot bump
    auto counter = [&] { return xb_test::le32(read_bytes(p), 16); };
    const uint32_t before = counter();
    child writer([&] {
      faulty_env e;
      auto t = table::open(p, {}, e);
      t->go(1);
      if (!t->try_lock()) return 1;
      e.kill_after_writes = writes;
      t->put("kod", "E");
      return 2;
    });
    EXPECT_EQ(writer.wait(), -1);
    reader->go(1);
    EXPECT_EQ(reader->text("kod"), seen);
    EXPECT_EQ(counter(), before);
    mine->go(1);
    EXPECT_EQ(mine->text("kod"), seen);
    EXPECT_EQ(mine->seek(value("E")), writes == 2);
    EXPECT_EQ(counter(), before + 1);
    EXPECT_EQ(xb_test::le32(read_bytes(p), 20), 0u);  // the mark is gone
    child other([&] {
      auto t = table::open(p);
      t->go(1);
      return t->try_lock() && t->text("kod") == seen ? 0 : 1;
    });
    EXPECT_EQ(other.wait(), 0);
    mine.reset();
    reader.reset();
    std::filesystem::remove(p);
    std::filesystem::remove(path("shared.fpt"));
  }
}

// While a writer holds its lock with a change not told of yet, a refresh made for another
// user's append takes the new record but not the half-edited one.
TEST_F(multiprocess_test, a_refresh_leaves_a_record_under_a_writers_lock_as_it_was) {
  const std::string p = make_table();
  {
    auto t = table::open(p);
    t->append_blank();
    t->put("kod", "B");
  }
  auto mine = table::open(p);
  mine->go_top();
  channel to_child, to_parent;
  child writer([&] {
    auto t = table::open(p);
    t->go(1);
    if (!t->try_lock()) return 1;
    t->put("kod", "E");
    to_parent.send('W');
    if (to_child.receive() != 'U') return 2;
    t->unlock();
    to_parent.send('D');
    return 0;
  });
  ASSERT_EQ(to_parent.receive(), 'W');
  child appender([&] {
    table::open(p)->append_blank();
    return 0;
  });
  EXPECT_EQ(appender.wait(), 0);
  mine->go_top();
  EXPECT_EQ(mine->reccount(), 2u);
  EXPECT_EQ(mine->text("kod"), "B   ");
  to_child.send('U');
  EXPECT_EQ(to_parent.receive(), 'D');
  EXPECT_EQ(writer.wait(), 0);
  mine->go_top();
  EXPECT_EQ(mine->text("kod"), "E   ");
}

// A reader holding a record reads the memo text that record points at, whatever others
// write meanwhile: a changed text on a shared table goes to new blocks, and the record's
// pointer moves with the record.
TEST_F(multiprocess_test, a_changed_memo_text_leaves_the_text_others_hold) {
  const std::string p = make_table();
  {
    auto t = table::open(p);
    t->append_blank();
    t->put("kod", "A");
    t->put("note", "first text");
  }
  auto mine = table::open(p);
  mine->go(1);
  ASSERT_EQ(mine->memo("note"), "first text");
  const double block = mine->scatter().operator[]("note").as_number();
  child writer([&] {
    auto t = table::open(p);
    t->go(1);
    if (!t->try_lock()) return 1;
    record r = t->scatter(true);
    r["kod"] = "B";
    r["note"] = "other text";
    t->gather(r);
    return 0;
  });
  ASSERT_EQ(writer.wait(), 0);
  EXPECT_EQ(mine->memo("note"), "first text");  // the copy not refreshed yet
  EXPECT_EQ(mine->text("kod"), "A   ");
  mine->go(1);
  EXPECT_EQ(mine->memo("note"), "other text");
  EXPECT_EQ(mine->text("kod"), "B   ");
  EXPECT_NE(mine->scatter().operator[]("note").as_number(), block);
}

// An append refused because another holds the table lock writes nothing, memo texts
// included.
TEST_F(multiprocess_test, a_refused_append_writes_nothing) {
  const std::string p = make_table();
  auto holder = table::open(p);
  auto mine = table::open(p);
  ASSERT_TRUE(holder->try_lock_table());
  const std::string dbf = read_bytes(p), fpt = read_bytes(path("shared.fpt"));
  record r = mine->blank_record(true);
  r["kod"] = "X";
  r["note"] = "a note";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(code_of([&] { mine->append(r); }), errc::record_in_use);
  }
  EXPECT_EQ(read_bytes(p), dbf);
  EXPECT_EQ(read_bytes(path("shared.fpt")), fpt);
  holder->unlock_table();
  mine->append(r);
  EXPECT_EQ(read_bytes(path("shared.fpt")).size(), fpt.size() + 64);
  EXPECT_EQ(mine->memo("note"), "a note");
}

// A refresh that reads a record while another rewrites it across a page keeps it only when
// two reads agree.
TEST_F(multiprocess_test, a_record_read_torn_by_a_rewrite_is_read_again) {
  const std::string p = make_table();
  {
    auto t = table::open(p);
    t->append_blank();
    t->put("kod", "OLD");
    t->put("who", "O");
  }
  faulty_env e;
  auto mine = table::open(p, {}, e);
  const std::string old_file = read_bytes(p);
  const uint64_t offset = xb_test::le16(old_file, 8);  // record 1: who in its first half,
  const std::string old_record = old_file.substr(offset, mine->fields().record_length());
  child writer([&] {  // kod in its second
    auto t = table::open(p);
    t->go(1);
    if (!t->try_lock()) return 1;
    t->put("who", "N");
    t->put("kod", "NEW");
    return 0;
  });
  ASSERT_EQ(writer.wait(), 0);
  e.tear.offset = offset;
  e.tear.before = old_record;
  mine->go_top();
  EXPECT_EQ(mine->text("who"), "N");
  EXPECT_EQ(mine->text("kod"), "NEW ");
  EXPECT_TRUE(e.tear.before.empty());  // the torn read happened
}

TEST_F(multiprocess_test, a_process_killed_while_appending_leaves_every_record_whole) {
  const std::string p = make_table();
  channel ready;
  child appender([&] {
    auto t = table::open(p);
    for (int i = 0;; ++i) {
      record r = t->blank_record(true);
      r["who"] = "K";
      r["seq"] = i % 100000;
      r["note"] = "note " + std::to_string(i);
      t->append(r);
      if (i == 200) ready.send('G');
    }
    return 0;
  });
  ASSERT_EQ(ready.receive(), 'G');
  appender.kill();
  appender.wait();

  auto t = table::open(p);
  const uint32_t n = t->reccount();
  ASSERT_GT(n, 200u);
  for (t->go_top(); !t->eof(); t->skip()) {
    const int seq = static_cast<int>(t->num("seq"));
    ASSERT_EQ(seq, static_cast<int>(t->recno()) - 1);
    ASSERT_EQ(t->text("who"), "K");
    ASSERT_EQ(t->memo("note"), "note " + std::to_string(seq));
  }
  // Whatever lies past the count (half a record, a lost end mark) is overwritten.
  const uint32_t len = t->fields().record_length();
  std::string bytes = read_bytes(p);
  const size_t end = xb_test::le16(bytes, 8) + uint64_t{n} * len;
  bytes.resize(end);
  bytes.append(len / 2, '#');
  write_bytes(p, bytes);
  t.reset();
  t = table::open(p);
  EXPECT_EQ(t->reccount(), n);
  t->append_blank();
  t->put("who", "L");
  bytes = read_bytes(p);
  EXPECT_EQ(bytes.size(), end + len + 1);
  EXPECT_EQ(bytes.find('#', end), std::string::npos);
  EXPECT_EQ(bytes.back(), 0x1A);
  auto again = table::open(p);
  again->go_bottom();
  EXPECT_EQ(again->recno(), n + 1);
  EXPECT_EQ(again->text("who"), "L");
}

TEST_F(multiprocess_test, tags_follow_a_large_change_by_another_process) {
  const std::string p = make_table();
  auto mine = table::open(p, {.exclusive = true});
  for (int i = 0; i < 1000; ++i) {
    record r = mine->blank_record();
    r["kod"] = std::to_string(1000 + i);
    mine->append(r);
  }
  mine.reset();
  mine = table::open(p);
  mine->add_tag({"KOD", "kod", ""});
  mine->set_order("KOD");
  child other([&] {
    auto t = table::open(p);
    for (uint32_t r = 1; r <= 600; ++r) {
      t->go(r);
      std::string k = t->text("kod");
      std::reverse(k.begin(), k.end());
      t->put("kod", k);
    }
    for (int i = 0; i < 300; ++i) {
      t->append_blank();
      t->put("kod", std::to_string(5000 - i));
    }
    return 0;
  });
  ASSERT_EQ(other.wait(), 0);

  std::vector<std::pair<std::string, uint32_t>> expected;
  {
    auto plain = table::open(p);
    for (plain->go_top(); !plain->eof(); plain->skip()) {
      expected.emplace_back(plain->text("kod"), plain->recno());
    }
  }
  std::sort(expected.begin(), expected.end());
  std::vector<uint32_t> want, got;
  for (auto& e : expected) want.push_back(e.second);
  for (mine->go_top(); !mine->eof(); mine->skip()) got.push_back(mine->recno());
  EXPECT_EQ(mine->reccount(), 1300u);
  EXPECT_EQ(got, want);
  ASSERT_TRUE(mine->seek(value("5000")));  // reversed keys all end in 1
  EXPECT_EQ(mine->recno(), 1001u);
  ASSERT_TRUE(mine->seek(value("4701")));  // equal keys: the first in record order
  EXPECT_EQ(mine->recno(), 75u);
}

// Making a table that may be missing for several users at once: put in place only while its
// name is free, with its rows, memo file first; a memo file in place without its table is
// waited for while its maker holds it and taken over when nobody does.
TEST_F(multiprocess_test, making_a_table_never_replaces_what_another_user_made) {
  const std::string p = path("made.dbf");
  const std::string memo = path("made.fpt");
  const structure s{field_def::c("who", 1), field_def::m("note")};
  auto one_row = [](const char* who) {
    return [who](table& t) {
      record r = t.blank_record(true);
      r["who"] = who;
      r["note"] = std::string("by ") + who;
      t.append(r);
    };
  };
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir_)) {
      names.insert(f.path().filename().string());
    }
    return names;
  };
  auto rows = [&] {
    auto t = table::open(p);
    return t->reccount() == 1 ? t->text("who") + t->memo("note") : std::string("?");
  };
  const std::set<std::string> made{"made.dbf", "made.fpt"};

  ASSERT_TRUE(table::make(p, s, table::placing::if_free, env::posix(), one_row("A")));
  EXPECT_FALSE(table::make(p, s, table::placing::if_free, env::posix(), one_row("B")));
  EXPECT_EQ(rows(), "Aby A");
  EXPECT_EQ(files(), made);

  // A memo file whose maker is gone: nobody holds it, so it is replaced.
  std::filesystem::remove(p);
  ASSERT_TRUE(table::make(p, s, table::placing::if_free, env::posix(), one_row("C")));
  EXPECT_EQ(rows(), "Cby C");
  EXPECT_EQ(files(), made);

  // A memo file whose maker is at work: waited for until its table comes.
  const std::string table_bytes = read_bytes(p);
  std::filesystem::remove(p);
  auto maker = env::posix().open(memo, open_mode::read_write);
  ASSERT_TRUE(maker->try_lock(dbf::lock_making, 1, lock_kind::exclusive));
  const std::string id = maker->identity();
  struct finishing_env : env_wrapper {
    std::function<void()> on_sleep;
    void sleep(double) override { std::exchange(on_sleep, nullptr)(); }
  } e;
  e.on_sleep = [&] { write_bytes(p, table_bytes); };  // the other maker puts its table in place
  EXPECT_FALSE(table::make(p, s, table::placing::if_free, e, one_row("D")));
  EXPECT_EQ(env::posix().open(memo, open_mode::read_only)->identity(), id);
}

// A zap killed at any of its file calls leaves a table that opens, with its records or without.
TEST_F(multiprocess_test, a_zap_killed_anywhere_leaves_a_table_that_opens) {
  // The real disk, but the process dies at one point: just after a memo file is created (before
  // anything is written into it), or just before or after a rename.
  struct killing_env final : env_wrapper {
    enum class at { created_memo, before_rename, after_rename } point;
    explicit killing_env(at p) : point(p) {}
    std::unique_ptr<file> open(const std::string& path, open_mode mode) override {
      auto f = env_wrapper::open(path, mode);
      if (point == at::created_memo && mode == open_mode::create_always &&
          path.find(".fpt") != std::string::npos) {
        ::_exit(0);
      }
      return f;
    }
    void rename(const std::string& from, const std::string& to) override {
      if (point == at::before_rename) ::_exit(0);
      env_wrapper::rename(from, to);
      if (point == at::after_rename) ::_exit(0);
    }
  };
  for (auto point : {killing_env::at::created_memo, killing_env::at::before_rename,
                     killing_env::at::after_rename}) {
    SCOPED_TRACE(static_cast<int>(point));
    const std::string p = make_table();
    {
      auto t = table::open(p);
      for (int i = 0; i < 3; ++i) {
        t->append_blank();
        t->put("note", "text " + std::to_string(i));
      }
    }
    child zapper([&] {
      killing_env e(point);
      table::open(p, {.exclusive = true}, e)->zap();
      return 1;  // not reached: the kill comes first
    });
    ASSERT_EQ(zapper.wait(), 0);
    std::unique_ptr<table> t;
    ASSERT_NO_THROW(t = table::open(p));
    EXPECT_TRUE(t->reccount() == 0 || t->reccount() == 3);
    t->append_blank();
    t->put("note", "after the zap");
    EXPECT_EQ(t->memo("note"), "after the zap");
  }
}

}  // namespace
}  // namespace xb
