// Several users on one data directory: each is a process of its own (fork), with its own run,
// session and scripted messages, as two workstations would be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "data/locks.h"
#include "data_dir_fixture.h"
#include "files.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

using kelt_test::read_file;
using kelt_test::write_file;

// The scripted service, but its key polls really take their (shortened) time, so a waiting
// user does not spin.
class pausing_service : public msg::scripted_scope {
 public:
  int inkey(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return scripted::inkey(seconds);
  }
};

using kelt_test::channel;
using kelt_test::child;
using kelt_test::start_gate;

class users_test : public data_dir {
 protected:
  // Runs body in a child process as another user of this data directory, after the gate
  // opens when there is one. The child's exit code is 0 when body returned, 99 when it threw.
  child as_user(start_gate* gate, const std::function<void(run&)>& body) {
    return child([this, gate, body] {
      if (gate) gate->wait();
      pausing_service messages;
      run user;
      user.spr = r.spr;
      user.cur_year = r.cur_year;
      user.dir_tmp = r.dir_tmp;
      user.wait_scale = 0.001;
      user.stop_handler = [](const stop_now& s) { throw s; };
      body(user);
      user.areas.close_all();
      return 0;
    });
  }
};

TEST_F(users_test, two_users_drawing_one_new_counter_never_share_a_key) {
  const std::string acc_inf = make("ACC_INF");
  constexpr int draws = 500;
  start_gate gate;
  std::vector<child> users;
  for (int u = 0; u < 2; ++u) {
    const std::string out = dir("TMP/keys" + std::to_string(u));
    users.push_back(as_user(&gate, [out](run& user) {
      std::string keys;
      for (int i = 0; i < draws; ++i) keys += new_name(user, "PAYV");
      write_file(out, keys);
    }));
  }
  gate.open();
  for (child& c : users) ASSERT_EQ(c.wait(), 0);

  std::set<std::string> all;
  std::string highest;
  for (int u = 0; u < 2; ++u) {
    const std::string keys = read_file(dir("TMP/keys" + std::to_string(u)));
    ASSERT_EQ(keys.size(), 4u * draws);
    std::string previous;
    for (size_t i = 0; i < keys.size(); i += 4) {
      const std::string key = keys.substr(i, 4);
      EXPECT_TRUE(all.insert(key).second) << "key drawn twice";
      EXPECT_LT(previous, key) << "one user's keys grow";
      previous = key;
      highest = std::max(highest, key);
    }
  }
  EXPECT_EQ(all.size(), 2u * draws);
  auto t = xb::table::open(acc_inf);
  EXPECT_EQ(t->reccount(), 1u) << "one record for the counter";
  t->go_top();
  EXPECT_EQ(std::string(xb::trim(t->text("typ_inf"))), "PAYV");
  EXPECT_EQ(t->text("cur_key"), highest);
}

TEST_F(users_test, two_users_starting_many_counters_make_one_record_each) {
  const std::string acc_inf = make("ACC_INF");
  constexpr int counters = 40;
  start_gate gate;
  std::vector<child> users;
  for (int u = 0; u < 2; ++u) {
    const std::string out = dir("TMP/first" + std::to_string(u));
    users.push_back(as_user(&gate, [out](run& user) {
      std::string keys;
      for (int i = 0; i < counters; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "K%03d", i);
        keys += new_name(user, name);
      }
      write_file(out, keys);
    }));
  }
  gate.open();
  for (child& c : users) ASSERT_EQ(c.wait(), 0);

  // Each counter gave its first two keys, one to each user.
  const std::string a = read_file(dir("TMP/first0"));
  const std::string b = read_file(dir("TMP/first1"));
  ASSERT_EQ(a.size(), 4u * counters);
  ASSERT_EQ(b.size(), 4u * counters);
  for (int i = 0; i < counters; ++i) {
    EXPECT_NE(a.substr(4 * i, 4), b.substr(4 * i, 4)) << "counter " << i;
  }
  auto t = xb::table::open(acc_inf);
  EXPECT_EQ(t->reccount(), static_cast<uint32_t>(counters));
}

TEST_F(users_test, a_record_held_by_another_user_is_granted_after_release) {
  const std::string firm = make("FIRM");
  {
    auto t = xb::table::open(firm, {.exclusive = true});
    t->append_blank();
  }
  channel held;
  child holder = as_user(nullptr, [&](run& user) {
    if (opn_basa(user, "FIRM", 0, false, 0, true) != "FIRM") throw std::runtime_error("open");
    xb::table& t = *user.areas.find("FIRM");
    t.go_top();
    rec_lock(user, "FIRM");
    held.send('L');
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.put("fkey", xb::value("HELD"));
    t.unlock();
  });
  ASSERT_EQ(held.receive(), 'L') << "the other user holds the record";

  r.wait_scale = 0.01;
  pausing_service waiting;
  ASSERT_EQ(opn_basa(r, "FIRM", 0, false, 0, true), "FIRM");
  xb::table& t = *r.areas.find("FIRM");
  t.go_top();
  EXPECT_TRUE(rec_lock(r, "FIRM"));
  EXPECT_TRUE(t.locked());
  EXPECT_EQ(std::string(xb::trim(t.text("fkey"))), "HELD") << "read after the lock";
  ASSERT_FALSE(waiting.waits.empty());
  EXPECT_EQ(waiting.waits[0].text, "Waiting Record ... Waiting Record ...");
  EXPECT_EQ(waiting.showing(), "");
  EXPECT_EQ(holder.wait(), 0);
}

// Users opening a missing table at one moment: the first to put it in place made it whole (its
// first rows in it), the others open that one; nobody is asked about a missing file and every
// record each user appends is there, memo texts with them.
TEST_F(users_test, users_making_one_missing_table_at_once_keep_every_record) {
  struct table_case {
    const char* name;
    const char* text;
    const char* memo;  // "" when the table has none
    uint32_t first_rows;
  };
  constexpr int users = 8;
  constexpr int appends = 25;
  for (const table_case& c :
       {table_case{"RAZD_BUD", "name", "", 14}, table_case{"USERDOCS", "doc_name", "doc_m", 0}}) {
    SCOPED_TRACE(c.name);
    start_gate gate;
    std::vector<child> all;
    for (int u = 0; u < users; ++u) {
      all.push_back(as_user(&gate, [&c, u](run& user) {
        const std::string alias = opn_basa(user, c.name);
        const auto* shown = dynamic_cast<const msg::scripted*>(&msg::current());
        if (alias.empty() || !shown || shown->count() != 0) throw std::runtime_error("not opened");
        xb::table& t = user.areas.get(alias);
        for (int i = 0; i < appends; ++i) {
          xb::record rec = t.blank_record(true);
          const std::string mark = "u" + std::to_string(u) + "-" + std::to_string(i);
          rec[c.text] = mark;
          if (*c.memo) rec[c.memo] = "memo of " + mark;
          for (;;) {
            try {
              t.append(rec);
              break;
            } catch (const xb::xbase_error& e) {
              if (e.code() != xb::errc::record_in_use) throw;
            }
          }
        }
      }));
    }
    gate.open();
    for (child& ch : all) ASSERT_EQ(ch.wait(), 0);

    auto t = xb::table::open(path_of(c.name));
    ASSERT_EQ(t->reccount(), c.first_rows + users * appends);
    std::set<std::string> marks;
    for (uint32_t n = c.first_rows + 1; n <= t->reccount(); ++n) {
      t->go(n);
      const std::string mark(xb::trim(t->text(c.text)));
      marks.insert(mark);
      if (*c.memo) {
        EXPECT_EQ(t->memo(c.memo), "memo of " + mark);
      }
    }
    EXPECT_EQ(marks.size(), size_t{users * appends});
  }
}

}  // namespace
}  // namespace kelt::testing
