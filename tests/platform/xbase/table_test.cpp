#include "platform/xbase/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <utility>

#include "engine_fixture.h"
#include "platform/xbase/dbf_format.h"
#include "test_clock.h"

namespace xb {
namespace {

using xb_test::be32;
using xb_test::le16;
using xb_test::le32;

class table_test : public xb_test::temp_dir_test {
 protected:
  // kod C(4), num N(3), s_t C(1), with the rows given as (kod, num, s_t).
  std::unique_ptr<table> coded(std::vector<std::tuple<std::string, int, std::string>> rows,
                               open_options o = {}) {
    std::string p = path("coded.dbf");
    table::create(
        p, structure{field_def::c("kod", 4), field_def::n("num", 3), field_def::c("s_t", 1)});
    auto t = table::open(p, o);
    for (auto& [kod, num, st] : rows) {
      t->append_blank();
      t->put("kod", kod);
      t->put("num", num);
      t->put("s_t", st);
    }
    t->go_top();
    return t;
  }

  // Record numbers met from the top in the current order and filter.
  static std::vector<uint32_t> walk(table& t) {
    std::vector<uint32_t> seen;
    for (t.go_top(); !t.eof(); t.skip()) seen.push_back(t.recno());
    return seen;
  }

  static errc code_of(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const xbase_error& e) {
      return e.code();
    }
    ADD_FAILURE() << "no error";
    return errc::io;
  }
};

using recs = std::vector<uint32_t>;

// The real file system with one failure put in, standing for a crash at that point: the n-th
// rename from now, or the creation of a file whose name ends so.
class failing_env final : public env_wrapper {
 public:
  int fail_rename = 0;
  std::string fail_create;

  std::unique_ptr<file> open(const std::string& path, open_mode mode) override {
    const bool creates = mode == open_mode::create_new || mode == open_mode::create_always;
    if (creates && !fail_create.empty() && path.size() >= fail_create.size() &&
        path.compare(path.size() - fail_create.size(), fail_create.size(), fail_create) == 0) {
      throw xbase_error(errc::io, path, "cannot create (injected)");
    }
    return env_wrapper::open(path, mode);
  }
  void rename(const std::string& from, const std::string& to) override {
    if (fail_rename > 0 && --fail_rename == 0) {
      throw xbase_error(errc::io, from, "cannot rename (injected)");
    }
    env_wrapper::rename(from, to);
  }
};

TEST_F(table_test, create_writes_the_version_30_layout) {
  std::string p = path("layout.dbf");
  table::create(p,
                structure{field_def::c("name", 10), field_def::c("note", 300),
                          field_def::n("amount", 12, 2), field_def::d("day"), field_def::m("text")},
                env::posix(), 0x03);
  std::string h = read_bytes(p);
  const size_t header_length = 32 + 32 * 5 + 1 + 263;
  ASSERT_EQ(h.size(), header_length + 1);
  EXPECT_EQ(static_cast<unsigned char>(h[0]), 0x30);
  EXPECT_EQ(le32(h, 4), 0u);
  EXPECT_EQ(le16(h, 8), header_length);
  EXPECT_EQ(le16(h, 10), 1u + 10 + 300 + 12 + 8 + 4);
  EXPECT_EQ(h[28], 0x02);  // memo fields, and no index flag
  EXPECT_EQ(h[29], 0x03);
  EXPECT_EQ(h.substr(32, 11), std::string("NAME\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(h[32 + 11], 'C');
  EXPECT_EQ(le32(h, 32 + 12), 1u);
  EXPECT_EQ(h[32 + 16], 10);
  // The wide text keeps its width's high byte where the decimals go.
  EXPECT_EQ(static_cast<unsigned char>(h[64 + 16]), 300 % 256);
  EXPECT_EQ(h[64 + 17], 1);
  EXPECT_EQ(le32(h, 96 + 12), 311u);
  EXPECT_EQ(h[96 + 17], 2);
  EXPECT_EQ(h[160 + 11], 'M');
  EXPECT_EQ(h[160 + 16], 4);
  EXPECT_EQ(h[32 + 160], 0x0D);
  EXPECT_EQ(h.substr(32 + 161, 263), std::string(263, '\0'));
  EXPECT_EQ(h.back(), 0x1A);

  std::string m = read_bytes(path("layout.fpt"));
  ASSERT_EQ(m.size(), 512u);
  EXPECT_EQ(be32(m, 0), 8u);  // the first free block after the 512-byte header
  EXPECT_EQ(static_cast<unsigned char>(m[6]) << 8 | static_cast<unsigned char>(m[7]), 64);

  auto t = table::open(p);
  EXPECT_EQ(t->version(), 0x30);
  EXPECT_EQ(t->codepage(), 0x03);
  EXPECT_EQ(t->fields()[1].width, 300);
}

TEST_F(table_test, every_type_round_trips_through_the_file) {
  std::string p = path("types.dbf");
  structure s{field_def::c("c", 8),     field_def::c("wide", 400), field_def::n("n", 10, 2),
              field_def::f("f", 12, 4), field_def::d("d"),         field_def::l("l"),
              field_def::m("m"),        field_def::g("g"),         field_def::t("t"),
              field_def::i("i"),        field_def::y("y"),         field_def::b("b", 3)};
  table::create(p, s);
  const std::string memo = "line one\r\nline two \xE9\xFC\r\n" + std::string(150, 'x');
  const std::string wide = std::string(390, 'w') + "end";
  const datetime when = datetime::from_parts(2024, 2, 29, 23, 59, 30);
  {
    auto t = table::open(p);
    t->append_blank();
    EXPECT_EQ(t->text("c"), "        ");
    EXPECT_EQ(t->num("n"), 0);
    EXPECT_TRUE(t->dat("d").empty());
    EXPECT_FALSE(t->logic("l"));
    EXPECT_EQ(t->memo("m"), "");
    EXPECT_TRUE(t->dtm("t").empty());
    t->put("c", "K\x0F\xFF");
    t->put("wide", wide);
    t->put("n", -1234.565);
    t->put("f", 3.14159);
    t->put("d", date::from_ymd(2004, 12, 31));
    t->put("l", true);
    t->put("m", memo);
    t->put("g", std::string("\x89PNG\0\1", 6));
    t->put("t", when);
    t->put("i", -70000);
    t->put("y", 12.3456);
    t->put("b", 1.0 / 3);
    t->append_blank();
    t->put("c", "second");
  }
  auto t = table::open(p);
  ASSERT_EQ(t->reccount(), 2u);
  t->go(1);
  EXPECT_EQ(t->text("c"), std::string("K\x0F\xFF     "));
  EXPECT_EQ(t->text("wide"), wide + "       ");
  EXPECT_DOUBLE_EQ(t->num("n"), -1234.57);
  EXPECT_EQ(t->text("n"), "  -1234.57");
  EXPECT_DOUBLE_EQ(t->num("f"), 3.1416);
  EXPECT_EQ(t->dat("d"), date::from_ymd(2004, 12, 31));
  EXPECT_TRUE(t->logic("l"));
  EXPECT_EQ(t->memo("m"), memo);
  EXPECT_EQ(t->get("m"), value(memo));
  EXPECT_EQ(t->memo("g"), std::string("\x89PNG\0\1", 6));
  EXPECT_EQ(t->dtm("t"), when);
  EXPECT_EQ(t->num("i"), -70000);
  EXPECT_DOUBLE_EQ(t->num("y"), 12.3456);
  EXPECT_DOUBLE_EQ(t->num("b"), 1.0 / 3);
  t->go(2);
  EXPECT_EQ(t->text("c"), "second  ");
  EXPECT_EQ(t->memo("m"), "");

  EXPECT_EQ(code_of([&] { t->num("nosuch"); }), errc::not_found);
  EXPECT_EQ(code_of([&] { t->put("c", "too long text"); }), errc::value_too_wide);
  EXPECT_EQ(code_of([&] { t->put("n", "text"); }), errc::wrong_type);
  EXPECT_EQ(t->text("c"), "second  ");
}

// Only where nobody else reads the table: on a shared one a changed text takes new blocks.
TEST_F(table_test, a_memo_stays_in_its_blocks_while_it_fits) {
  std::string p = path("memo.dbf");
  table::create(p, structure{field_def::c("k", 2), field_def::m("m")});
  auto t = table::open(p, {.exclusive = true});
  t->append_blank();
  auto block = [&] { return t->scatter().operator[]("m").as_number(); };
  t->put("m", std::string(40, 'a'));
  const double first = block();
  EXPECT_EQ(first, 8);
  t->put("m", "short");  // fits the one block it has
  EXPECT_EQ(block(), first);
  t->put("m", std::string(56, 'b'));  // 8 + 56 = 64: still one block
  EXPECT_EQ(block(), first);
  t->put("m", std::string(200, 'c'));  // needs four blocks: moves to the end
  EXPECT_EQ(block(), 9);
  std::string fpt = read_bytes(path("memo.fpt"));
  EXPECT_EQ(be32(fpt, 0), 9u + 4);
  EXPECT_EQ(be32(fpt, 9 * 64), 1u);  // text
  EXPECT_EQ(be32(fpt, 9 * 64 + 4), 200u);
  t->put("m", "");
  EXPECT_EQ(block(), 0);
  EXPECT_EQ(t->memo("m"), "");
  t->put("m", "again");
  t.reset();
  auto u = table::open(p);
  EXPECT_EQ(u->memo("m"), "again");
}

TEST_F(table_test, navigation_at_the_ends) {
  {
    auto t = coded({});
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recno(), 1u);
    t->skip(1);
    EXPECT_TRUE(t->eof());
    t->skip(-1);
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->text("kod"), "    ");  // the blank record at the end
  }
  auto t = coded({{"A", 1, "A"}, {"B", 2, "A"}, {"C", 3, "A"}});
  EXPECT_EQ(t->reccount(), 3u);
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_FALSE(t->bof());
  t->skip(-1);
  EXPECT_TRUE(t->bof());
  EXPECT_FALSE(t->eof());
  EXPECT_EQ(t->recno(), 1u);
  t->skip(1);
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_FALSE(t->bof());
  t->skip(5);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->recno(), 4u);
  t->skip(-1);
  EXPECT_EQ(t->recno(), 3u);
  t->skip(-10);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recno(), 1u);
  t->go_bottom();
  EXPECT_EQ(t->recno(), 3u);
  t->go(7);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->recno(), 4u);

  // Deleted records are passed over, but go() goes to one whatever its flag.
  t->go(2);
  t->remove();
  EXPECT_EQ(walk(*t), (recs{1, 3}));
  t->go(2);
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_TRUE(t->deleted());
  t->skip(1);
  EXPECT_EQ(t->recno(), 3u);
  t->go(2);
  t->skip(-1);
  EXPECT_EQ(t->recno(), 1u);
  t->go(1);
  t->remove();
  t->go(3);
  t->remove();
  t->go_top();
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(t->bof());
  t->show_deleted(true);
  EXPECT_EQ(walk(*t), (recs{1, 2, 3}));
}

TEST_F(table_test, delete_recall_pack_and_zap) {
  std::string p = path("pack.dbf");
  table::create(p, structure{field_def::n("n", 2), field_def::m("m")});
  {
    auto t = table::open(p);
    for (int i = 1; i <= 5; ++i) {
      t->append_blank();
      t->put("n", i);
      t->put("m", "memo " + std::to_string(i) + std::string(static_cast<size_t>(i) * 30, '.'));
    }
    t->go(2);
    t->remove();
    t->go(4);
    t->remove();
    EXPECT_EQ(t->count(), 3u);
    EXPECT_EQ(t->sum("n"), 9);
    EXPECT_EQ(walk(*t), (recs{1, 3, 5}));
    t->show_deleted(true);
    EXPECT_EQ(t->count(), 5u);
    t->go(4);
    t->recall();
    t->show_deleted(false);
    EXPECT_EQ(walk(*t), (recs{1, 3, 4, 5}));
    EXPECT_EQ(code_of([&] { t->pack(); }), errc::not_exclusive);
    EXPECT_EQ(code_of([&] { t->zap(); }), errc::not_exclusive);
  }
  const size_t memo_before = read_bytes(path("pack.fpt")).size();
  {
    auto t = table::open(p, {.exclusive = true});
    t->pack();
    EXPECT_EQ(t->reccount(), 4u);
    std::vector<double> ns;
    for (t->go_top(); !t->eof(); t->skip()) {
      ns.push_back(t->num("n"));
      const int i = static_cast<int>(t->num("n"));
      EXPECT_EQ(t->memo("m"), "memo " + std::to_string(i) + std::string(i * 30u, '.'));
    }
    EXPECT_EQ(ns, (std::vector<double>{1, 3, 4, 5}));
  }
  EXPECT_LT(read_bytes(path("pack.fpt")).size(), memo_before);
  for (auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().extension(), ".kt~") << entry.path();  // no leftovers
  }
  {
    auto t = table::open(p);  // the packed file as another open finds it
    EXPECT_EQ(t->reccount(), 4u);
    t->go(2);
    EXPECT_EQ(t->num("n"), 3);
  }
  {
    auto t = table::open(p, {.exclusive = true});
    t->zap();
    EXPECT_EQ(t->reccount(), 0u);
    EXPECT_TRUE(t->eof());
    t->append_blank();
    t->put("m", "after zap");
  }
  auto t = table::open(p);
  EXPECT_EQ(t->reccount(), 1u);
  EXPECT_EQ(t->memo("m"), "after zap");
  EXPECT_EQ(read_bytes(p).size(), le16(read_bytes(p), 8) + 1 + t->fields().record_length());
}

// A pack that stops anywhere (a failure standing for a crash) leaves either the old table with
// its old memo file or the packed table with its packed memo file, never one with the other's.
TEST_F(table_test, a_pack_stopped_at_any_point_leaves_the_table_whole) {
  const std::string p = path("stop.dbf");
  // Texts of every length class: none, one block, several blocks, longer than one read.
  auto text_of = [](int i) {
    return i % 4 == 0 ? std::string() : "note " + std::to_string(i) + std::string(i * 23u, 'x');
  };
  auto fill = [&] {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    table::create(p, structure{field_def::n("n", 3), field_def::m("note")});
    auto t = table::open(p);
    for (int i = 1; i <= 40; ++i) {
      record r = t->blank_record(true);
      r["n"] = i;
      r["note"] = text_of(i);
      t->append(r);
      if (i % 3 == 0) t->remove();
    }
  };
  // (n, note, deleted) of every record as a fresh open finds them.
  using row = std::tuple<int, std::string, bool>;
  auto rows_of = [](table& t) {
    std::vector<row> out;
    t.show_deleted(true);
    for (t.go_top(); !t.eof(); t.skip()) {
      out.emplace_back(static_cast<int>(t.num("n")), t.memo("note"), t.deleted());
    }
    return out;
  };
  std::vector<row> before, packed;
  for (int i = 1; i <= 40; ++i) {
    before.emplace_back(i, text_of(i), i % 3 == 0);
    if (i % 3 != 0) packed.emplace_back(i, text_of(i), false);
  }
  auto leftovers = [&] {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".kt~" || ext == ".pak") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> none;
  const std::vector<std::string> all = {"stop.dbf.kt~", "stop.dbf.pak", "stop.fpt.kt~"};
  const std::vector<std::string> table_left = {"stop.dbf.kt~", "stop.dbf.pak"};

  const struct {
    const char* what;
    int fail_rename;
    const char* fail_create;
    std::vector<std::string> stopped_with;  // the files the failed pack leaves
    bool cut_marker;  // the marker loses its last line, as if the crash came while writing it
    bool reopen_exclusive;
    bool packed;
    std::vector<std::string> left;  // after the reopen
  } cases[] = {
      {"memo rename fails", 1, "", all, false, false, true, none},
      {"memo rename fails", 1, "", all, false, true, true, none},
      {"table rename fails", 2, "", table_left, false, false, true, none},
      {"table rename fails", 2, "", table_left, false, true, true, none},
      {"marker not written", 0, ".pak", none, false, false, false, none},
      {"marker not written", 0, ".pak", none, false, true, false, none},
      {"marker cut short", 1, "", all, true, false, false, all},
      {"marker cut short", 1, "", all, true, true, false, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.reopen_exclusive ? ", exclusive" : ", shared"));
    fill();
    failing_env fe;
    fe.fail_rename = c.fail_rename;
    fe.fail_create = c.fail_create;
    {
      auto t = table::open(p, {.exclusive = true}, fe);
      EXPECT_EQ(code_of([&] { t->pack(); }), errc::io);
      EXPECT_EQ(leftovers(), c.stopped_with);
      if (c.stopped_with.empty()) {
        EXPECT_EQ(rows_of(*t), before);  // nothing changed, and the open goes on
        t->go(1);
        t->put("n", 1);
      } else {
        // Its new files wait for the next open: a write now would be lost then.
        EXPECT_EQ(code_of([&] { t->put("n", 99); }), errc::io);
      }
    }
    if (c.cut_marker) {
      std::string marker = read_bytes(path("stop.dbf.pak"));
      ASSERT_EQ(marker.substr(marker.size() - 4), "END\n");
      write_bytes(path("stop.dbf.pak"), marker.substr(0, marker.size() - 4));
    }
    auto t = table::open(p, {.exclusive = c.reopen_exclusive});
    EXPECT_EQ(rows_of(*t), c.packed ? packed : before);
    EXPECT_EQ(leftovers(), c.left);
    // The table and its memo file work on as one: a new text goes after the others.
    t->append_blank();
    t->put("note", "appended after the stop");
    t.reset();
    auto again = table::open(p);
    again->go_bottom();
    EXPECT_EQ(again->memo("note"), "appended after the stop");
    again->go_top();
    EXPECT_EQ(again->memo("note"), text_of(1));
  }
}

TEST_F(table_test, an_open_racing_another_through_a_stopped_pack_gets_the_packed_file) {
  const std::string p = path("race.dbf");
  table::create(p, structure{field_def::n("n", 3), field_def::m("note")});
  {
    auto t = table::open(p, {.exclusive = true});
    for (int i = 1; i <= 3; ++i) {
      t->append_blank();
      t->put("n", i);
      t->put("note", "text " + std::to_string(i));
    }
    t->go(2);
    t->remove();
  }
  failing_env cut;
  cut.fail_rename = 2;  // the memo file renamed into place, the table not
  EXPECT_EQ(code_of([&] { table::open(p, {.exclusive = true}, cut)->pack(); }), errc::io);
  // The other open finishes the pack just after this one found its file current.
  struct racing_env final : env_wrapper {
    std::function<void()> first_look;
    bool exists(const std::string& path) override {
      if (first_look && path.size() > 4 && path.substr(path.size() - 4) == ".pak") {
        std::exchange(first_look, nullptr)();
      }
      return env_wrapper::exists(path);
    }
  } e;
  std::unique_ptr<table> other;
  e.first_look = [&] { other = table::open(p); };
  auto t = table::open(p, {}, e);
  ASSERT_TRUE(other);
  EXPECT_EQ(t->identity(), other->identity());
  EXPECT_EQ(t->reccount(), 2u);
  t->go(2);
  EXPECT_EQ(t->num("n"), 3);
  EXPECT_EQ(t->memo("note"), "text 3");
}

TEST_F(table_test, record_objects_with_and_without_memos) {
  std::string p = path("rec.dbf");
  table::create(
      p, structure{field_def::c("name", 6), field_def::n("amt", 6, 2), field_def::m("note")});
  auto t = table::open(p);
  record r = t->blank_record(true);
  r["name"] = "ANNA";
  r["amt"] = 12.5;
  r["note"] = "first note";
  t->append(r);
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_EQ(t->memo("note"), "first note");

  record s = t->scatter();  // without memos: gather leaves the memo alone
  EXPECT_FALSE(s.with_memo());
  s["amt"] = 99.99;
  t->gather(s);
  EXPECT_EQ(t->num("amt"), 99.99);
  EXPECT_EQ(t->memo("note"), "first note");

  record w = t->scatter(true);
  EXPECT_EQ(w["note"], value("first note"));
  w["note"] = "second";
  w["name"] = "TOO LONG";
  EXPECT_EQ(code_of([&] { t->gather(w); }), errc::value_too_wide);
  EXPECT_EQ(t->text("name"), "ANNA  ");  // nothing of the refused record written
  EXPECT_EQ(t->memo("note"), "first note");
  w["name"] = "BO";
  t->gather(w);
  EXPECT_EQ(t->text("name"), "BO    ");
  EXPECT_EQ(t->memo("note"), "second");
  EXPECT_EQ(code_of([&] { w["nosuch"]; }), errc::not_found);
}

// A save writes what the record object holds by field name, whatever its field order; a
// value it holds unchanged keeps the text the field stores, as another program wrote it.
TEST_F(table_test, gather_writes_by_name_and_keeps_what_did_not_change) {
  // amt N(6,2) stored with one decimal, as another program left it; qty stored blank.
  const std::string descs = xb_test::descriptor("NAME", 'C', 4, 0, 1) +
                            xb_test::descriptor("AMT", 'N', 6, 2, 5) +
                            xb_test::descriptor("QTY", 'N', 4, 0, 11);
  write_bytes(path("other.dbf"),
              xb_test::dbf_bytes(0x03, descs, 15, std::string(" ANNA  12.5    ", 15), 1));
  auto t = table::open(path("other.dbf"));
  record r = t->scatter();
  r["name"] = "BO";
  t->gather(r);
  std::string rec = read_bytes(path("other.dbf")).substr(le16(read_bytes(path("other.dbf")), 8));
  EXPECT_EQ(rec.substr(0, 15), " BO    12.5   0");  // the blank number became 0

  // A record object of another structure, its fields in another order.
  auto other = std::make_shared<structure>(
      std::vector<field_def>{field_def::n("qty", 4), field_def::c("extra", 3),
                             field_def::c("name", 4), field_def::n("amt", 6, 2)});
  record o(other);
  o["qty"] = 7;
  o["extra"] = "XYZ";
  o["name"] = "CARL";
  o["amt"] = 3.25;
  t->gather(o);
  EXPECT_EQ(t->text("name"), "CARL");
  EXPECT_EQ(t->num("amt"), 3.25);
  EXPECT_EQ(t->num("qty"), 7);
  rec = read_bytes(path("other.dbf")).substr(le16(read_bytes(path("other.dbf")), 8));
  EXPECT_EQ(rec.substr(0, 15), " CARL  3.25   7");
}

TEST_F(table_test, tags_order_equal_keys_by_record_and_follow_writes) {
  auto t = coded({{"B", 1, "A"}, {"A", 2, "S"}, {"B", 3, "A"}, {"A", 4, "A"}, {"C", 5, "S"}});
  t->add_tag({"KOD", "kod", ""});
  t->add_tag({"KOD_A", "kod", "s_t='A'"});
  t->add_tag({"NUM", "num", ""});
  t->add_tag({"KN", "kod+STR(num,3)", ""});
  EXPECT_EQ(code_of([&] { t->seek(value("A")); }), errc::invalid);  // no order yet
  EXPECT_EQ(code_of([&] { t->set_order("nosuch"); }), errc::not_found);

  t->set_order("kod");
  EXPECT_EQ(t->order(), "KOD");
  EXPECT_EQ(walk(*t), (recs{2, 4, 1, 3, 5}));
  ASSERT_TRUE(t->seek(value("B")));
  EXPECT_TRUE(t->found());
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_EQ(t->current_key(), "B   ");
  t->skip();
  EXPECT_EQ(t->recno(), 3u);
  t->skip(-2);
  EXPECT_EQ(t->recno(), 4u);
  EXPECT_FALSE(t->seek(value("Z")));
  EXPECT_FALSE(t->found());
  EXPECT_TRUE(t->eof());
  t->skip(-1);
  EXPECT_EQ(t->recno(), 5u);

  t->set_order("KOD_A");
  EXPECT_EQ(walk(*t), (recs{4, 1, 3}));
  ASSERT_TRUE(t->seek(value("A")));
  EXPECT_EQ(t->recno(), 4u);

  t->set_order("NUM");
  ASSERT_TRUE(t->seek(value(3)));
  EXPECT_EQ(t->recno(), 3u);
  EXPECT_FALSE(t->seek(value(6)));

  t->set_order("KN");
  ASSERT_TRUE(t->seek(value("A     4")));
  EXPECT_EQ(t->recno(), 4u);
  ASSERT_TRUE(t->seek(value("B")));  // a shorter key finds the first it begins
  EXPECT_EQ(t->recno(), 1u);

  // Our writes keep every tag current: a changed key moves, a new record enters, a
  // deleted one is passed over, a changed FOR condition takes it in or out.
  t->go(5);
  t->put("kod", "A");
  t->put("s_t", "A");
  t->append_blank();
  t->put("kod", "A");
  t->put("num", 0);
  t->put("s_t", "A");
  t->go(2);
  t->remove();
  t->set_order("KOD");
  EXPECT_EQ(walk(*t), (recs{4, 5, 6, 1, 3}));
  t->set_order("KN");
  EXPECT_EQ(walk(*t), (recs{6, 4, 5, 1, 3}));
  t->set_order("KOD_A");
  EXPECT_EQ(walk(*t), (recs{4, 5, 6, 1, 3}));
  t->go(1);
  t->put("s_t", "S");
  EXPECT_EQ(walk(*t), (recs{4, 5, 6, 3}));
  ASSERT_TRUE(t->seek(value("A")));
  EXPECT_EQ(t->recno(), 4u);

  // The record stays current when the order changes.
  t->go(3);
  t->set_order("");
  EXPECT_EQ(t->recno(), 3u);
  EXPECT_EQ(t->current_key(), "");
  t->skip();
  EXPECT_EQ(t->recno(), 4u);
  EXPECT_EQ(t->tags().size(), 4u);
  t->drop_tags();
  EXPECT_FALSE(t->has_tag("KOD"));
}

// A write moves the keys of the tags that read what it changed, and only theirs: after each
// write every tag walks as a tag built afresh over the same records does.
TEST_F(table_test, tags_follow_what_their_key_and_filter_read) {
  std::string p = path("reads.dbf");
  table::create(p, structure{field_def::c("kod", 4), field_def::n("n", 5, 1), field_def::c("s", 1),
                             field_def::m("note")});
  auto t = table::open(p);
  const char* kods[] = {"D", "B", "A", "C", "B", "E"};
  for (int i = 0; i < 6; ++i) {
    record r = t->blank_record(true);
    r["kod"] = kods[i];
    r["n"] = 6 - i;
    r["s"] = i % 2 ? "Y" : "N";
    r["note"] = std::string(1, static_cast<char>('f' - i)) + " note";
    t->append(r);
  }
  const std::vector<tag_def> defs = {
      {"KOD", "kod", ""},
      {"KOD_S", "kod", "s = 'Y'"},   // the filter reads another field
      {"NK", "STR(n,5,1)+kod", ""},  // two fields through a function
      {"NOTE", "LEFT(note,4)", ""},  // a memo text, which changes in place
  };
  for (const auto& d : defs) t->add_tag(d);
  auto bounded_walk = [](table& u) {  // a stale tag must fail the test, not loop in it
    recs seen;
    for (u.go_top(); !u.eof() && seen.size() <= 2 * u.reccount(); u.skip()) {
      seen.push_back(u.recno());
    }
    return seen;
  };
  int built = 0;
  auto check = [&](const std::string& after) {
    for (const auto& d : defs) {
      t->set_order(d.name);
      // Another open with the tag under a name never used before: built now, not shared.
      auto fresh = table::open(p);
      tag_def def = d;
      def.name = d.name + "_" + std::to_string(++built);
      fresh->add_tag(def);
      fresh->set_order(def.name);
      EXPECT_EQ(bounded_walk(*t), bounded_walk(*fresh)) << d.name << " after " << after;
    }
    t->set_order("");
  };
  check("building");
  const struct {
    const char* what;
    uint32_t rec;
    std::function<void()> write;
  } writes[] = {
      {"a key field", 3, [&] { t->put("kod", "Z"); }},
      {"a filter field", 2, [&] { t->put("s", "N"); }},
      {"another filter field", 1, [&] { t->put("s", "Y"); }},
      {"a number in a key", 4, [&] { t->put("n", 0.5); }},
      {"a memo in place", 5, [&] { t->put("note", "a"); }},
      {"a memo moved", 6, [&] { t->put("note", std::string(300, 'b')); }},
      {"a field no tag reads through gather", 2,
       [&] {
         record r = t->scatter(true);
         r["note"] = "c changed";
         t->gather(r);
       }},
      {"the delete flag", 1, [&] { t->remove(); }},
  };
  for (const auto& w : writes) {
    t->go(w.rec);
    w.write();
    check(w.what);
  }
}

// Many records and many key changes: the order must stay exactly the sorted (key, recno)
// order, whatever the order's internal layout does with them.
TEST_F(table_test, tags_stay_sorted_through_many_changes) {
  std::string p = path("many.dbf");
  table::create(p, structure{field_def::c("kod", 3), field_def::c("s_t", 1)});
  auto t = table::open(p);
  std::mt19937 rng(7);
  auto random_key = [&] {
    std::string k(3, ' ');
    for (char& c : k) c = static_cast<char>('A' + rng() % 6);  // many equal keys
    return k;
  };
  std::vector<std::string> keys;
  std::vector<bool> in_for, deleted;
  for (int i = 0; i < 3000; ++i) {
    keys.push_back(random_key());
    in_for.push_back(rng() % 3 != 0);
    deleted.push_back(false);
    record r = t->blank_record();
    r["kod"] = keys.back();
    r["s_t"] = in_for.back() ? "A" : "S";
    t->append(r);
  }
  t->add_tag({"KOD", "kod", ""});
  t->add_tag({"KOD_A", "kod", "s_t = 'A'"});
  auto expected = [&](bool only_for) {
    std::vector<uint32_t> r;
    for (uint32_t i = 0; i < keys.size(); ++i) {
      if (!deleted[i] && (!only_for || in_for[i])) r.push_back(i + 1);
    }
    std::stable_sort(r.begin(), r.end(),
                     [&](uint32_t a, uint32_t b) { return keys[a - 1] < keys[b - 1]; });
    return r;
  };
  // A long run of appends at the end of the order, then the front of the order emptied.
  for (int i = 0; i < 1500; ++i) {
    keys.push_back("FFF");
    in_for.push_back(i % 2 == 0);
    deleted.push_back(false);
    record r = t->blank_record();
    r["kod"] = keys.back();
    r["s_t"] = in_for.back() ? "A" : "S";
    t->append(r);
  }
  t->set_order("KOD");
  const std::vector<uint32_t> front = walk(*t);
  for (size_t i = 0; i < 1200; ++i) {
    t->go(front[i]);
    keys[front[i] - 1] = "EEE";
    t->put("kod", "EEE");
  }
  t->set_order("");
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 700; ++i) {
      uint32_t r = 1 + rng() % static_cast<uint32_t>(keys.size());
      t->go(r);
      switch (rng() % 5) {
        case 0:
          deleted[r - 1] = !deleted[r - 1];
          deleted[r - 1] ? t->remove() : t->recall();
          break;
        case 1:
          in_for[r - 1] = !in_for[r - 1];
          t->put("s_t", in_for[r - 1] ? "A" : "S");
          break;
        case 2:
          keys.push_back(random_key());
          in_for.push_back(true);
          deleted.push_back(false);
          t->append_blank();
          t->put("kod", keys.back());
          t->put("s_t", "A");
          break;
        default:
          keys[r - 1] = random_key();
          t->put("kod", keys[r - 1]);
      }
    }
    t->set_order("KOD");
    ASSERT_EQ(walk(*t), expected(false)) << "round " << round;
    t->set_order("KOD_A");
    ASSERT_EQ(walk(*t), expected(true)) << "round " << round;
    std::vector<uint32_t> back;
    for (t->go_bottom(); !t->bof(); t->skip(-1)) back.push_back(t->recno());
    std::reverse(back.begin(), back.end());
    ASSERT_EQ(back, expected(true));
    t->set_order("KOD");
    const auto order = expected(false);
    for (const char* k : {"A", "CC", "FFF", "B"}) {
      auto first = std::find_if(order.begin(), order.end(), [&](uint32_t r) {
        return keys[r - 1].compare(0, std::strlen(k), k) == 0;
      });
      ASSERT_EQ(t->seek(value(k)), first != order.end()) << k;
      if (first != order.end()) {
        EXPECT_EQ(t->recno(), *first) << k;
      }
    }
    t->set_order("");
  }
}

// A number is stored to its last digit when its shortest form fits the field's decimals, and
// rounded by the 15-digit rule otherwise; a column change leaves the stored texts alone, even
// one that another program wrote to more digits than a double holds.
TEST_F(table_test, numbers_are_stored_to_their_last_digit_and_kept_by_column_changes) {
  const struct {
    field_def f;
    double in;
    const char* stored;
  } cases[] = {
      {field_def::n("whole", 16), 1234567890123456, "1234567890123456"},
      {field_def::f("fine", 20, 8), 123456789.12345678, "  123456789.12345678"},
      {field_def::n("half", 6, 2), 2.675, "  2.68"},
      {field_def::n("product", 6, 2), 1.3 * 0.35, "  0.46"},
  };
  std::vector<field_def> defs;
  for (const auto& c : cases) defs.push_back(c.f);
  defs.push_back(field_def::n("other", 20));
  const std::string p = path("digits.dbf");
  table::create(p, structure(defs));
  const std::string other = "12345678901234567891";  // as another program wrote it
  {
    auto t = table::open(p, {.exclusive = true});
    t->append_blank();
    for (const auto& c : cases) t->put(c.f.name, c.in);
    for (const auto& c : cases) EXPECT_EQ(t->text(c.f.name), c.stored) << c.f.name;
  }
  std::string bytes = read_bytes(p);
  const size_t at = le16(bytes, 8) + 1 + 16 + 20 + 6 + 6;
  bytes.replace(at, other.size(), other);
  write_bytes(p, bytes);

  auto t = table::open(p, {.exclusive = true});
  t->add_field(field_def::c("added", 3));
  t->alter_field("half", field_def::n("half", 7, 3));
  t->go(1);
  for (const auto& c : cases) {
    if (c.f.name != "half") {
      EXPECT_EQ(t->text(c.f.name), c.stored) << c.f.name;
    }
  }
  EXPECT_EQ(t->text("half"), "  2.680");
  EXPECT_EQ(t->text("other"), other);
}

// Another program's table whose field names repeat: it opens, the name finds the first field,
// each is reached by position and both survive a scatter and gather; making such a table or
// changing its columns stays refused.
TEST_F(table_test, a_table_whose_field_names_repeat_opens_and_keeps_both_fields) {
  using xb_test::descriptor;
  const std::string p = path("twice.dbf");
  write_bytes(
      p, xb_test::dbf_bytes(0x03,
                            descriptor("NAME", 'C', 5, 0, 1) + descriptor("NAME", 'C', 5, 0, 6) +
                                descriptor("N", 'N', 3, 0, 11),
                            14, " ALPHAFIRST  1 BETA SECND  2", 2));
  {
    auto t = table::open(p, {.exclusive = true});
    const structure& s = t->fields();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s.repeats_names());
    EXPECT_EQ(s.find("name"), 0);
    t->go(2);
    EXPECT_EQ(t->text("name"), "BETA ");
    EXPECT_EQ(t->text(s[0]), "BETA ");
    EXPECT_EQ(t->text(s[1]), "SECND");
    EXPECT_EQ(t->get(s[1]), value("SECND"));

    record r = t->scatter();
    EXPECT_EQ(r["name"], value("BETA "));
    EXPECT_EQ(r.at(1), value("SECND"));
    r.at(1) = "OTHER";
    r.at(2) = 7;
    t->gather(r);
    EXPECT_EQ(t->text(s[0]), "BETA ");
    EXPECT_EQ(t->text(s[1]), "OTHER");

    EXPECT_EQ(code_of([&] { t->add_field(field_def::c("more", 2)); }), errc::invalid);
    EXPECT_EQ(code_of([&] { t->alter_field("n", field_def::n("n", 4)); }), errc::invalid);
    EXPECT_EQ(code_of([&] { table::create(path("copy.dbf"), s); }), errc::invalid);
    EXPECT_FALSE(std::filesystem::exists(path("copy.dbf")));
  }
  auto t = table::open(p);
  t->go(2);
  EXPECT_EQ(t->text(t->fields()[1]), "OTHER");
  EXPECT_EQ(t->num("n"), 7);
  t->go(1);
  EXPECT_EQ(t->text(t->fields()[1]), "FIRST");
}

TEST_F(table_test, filters_locate_count_and_sum) {
  auto t = coded({{"A", 10, "A"}, {"B", 20, "S"}, {"C", 30, "A"}, {"D", 40, "S"}, {"E", 50, "A"}});
  EXPECT_EQ(t->count(), 5u);
  EXPECT_EQ(t->count("num > 20"), 3u);
  EXPECT_EQ(t->sum("num"), 150);
  EXPECT_EQ(t->sum("num * 2", "s_t = 'S'"), 120);
  EXPECT_EQ(t->sum("num", [](const table& x) { return x.text("kod") < "C"; }), 30);

  t->set_filter("s_t = 'A'");
  EXPECT_EQ(t->filter(), "s_t = 'A'");
  EXPECT_EQ(walk(*t), (recs{1, 3, 5}));
  EXPECT_EQ(t->count(), 3u);
  EXPECT_EQ(t->sum("num"), 90);
  t->go(3);
  EXPECT_EQ(t->count([](const table& x) { return x.num("num") > 10; }), 2u);
  EXPECT_EQ(t->recno(), 3u);  // counting leaves the record where it was

  ASSERT_TRUE(t->locate("num >= 20"));
  EXPECT_EQ(t->recno(), 3u);  // 2 is filtered out
  ASSERT_TRUE(t->continue_locate());
  EXPECT_EQ(t->recno(), 5u);
  EXPECT_FALSE(t->continue_locate());
  EXPECT_TRUE(t->eof());
  EXPECT_FALSE(t->locate("kod = 'B'"));
  EXPECT_TRUE(t->eof());

  t->set_filter([](const table& x) { return x.num("num") >= 30; });
  EXPECT_EQ(walk(*t), (recs{3, 4, 5}));
  ASSERT_TRUE(t->locate([](const table& x) { return x.text("s_t") == "S"; }));
  EXPECT_EQ(t->recno(), 4u);
  t->set_filter("");
  EXPECT_EQ(walk(*t).size(), 5u);
  EXPECT_EQ(code_of([&] { t->set_filter("num >"); }), errc::bad_expression);
}

TEST_F(table_test, structure_changes_keep_every_value) {
  std::string p = path("alter.dbf");
  table::create(p, structure{field_def::c("kod", 4), field_def::n("price", 6, 2),
                             field_def::c("qty", 5), field_def::m("note")});
  {
    auto t = table::open(p);
    const std::vector<std::tuple<const char*, double, const char*, const char*>> rows = {
        {"A", 123.45, "12", "note a"}, {"B", -9.5, " 7.5", ""}, {"C", 0, "x", "note c"}};
    for (auto& [k, pr, q, n] : rows) {
      t->append_blank();
      t->put("kod", k);
      t->put("price", pr);
      t->put("qty", q);
      t->put("note", n);
    }
    EXPECT_EQ(code_of([&] { t->add_field(field_def::l("flag")); }), errc::not_exclusive);
  }
  auto t = table::open(p, {.exclusive = true});
  t->add_tag({"KOD", "kod", ""});
  t->set_order("KOD");
  t->add_field(field_def::d("since"));
  t->alter_field("price", field_def::n("price", 9, 3));
  t->alter_field("qty", field_def::n("qty", 6, 1));
  t->alter_field("kod", field_def::c("kod", 8));
  EXPECT_EQ(t->fields().size(), 5u);
  EXPECT_EQ(t->fields()[1].width, 9);
  EXPECT_EQ(t->order(), "KOD");
  ASSERT_TRUE(t->seek(value("B")));
  EXPECT_EQ(t->num("price"), -9.5);
  EXPECT_EQ(t->num("qty"), 7.5);
  EXPECT_EQ(t->text("kod"), "B       ");
  EXPECT_TRUE(t->dat("since").empty());
  t->go(1);
  EXPECT_EQ(t->text("price"), "  123.450");
  EXPECT_EQ(t->num("qty"), 12);
  EXPECT_EQ(t->memo("note"), "note a");
  t->go(3);
  EXPECT_EQ(t->num("qty"), 0);  // unreadable text reads as 0
  EXPECT_EQ(t->memo("note"), "note c");

  // A value that does not fit fails before anything is changed.
  const std::string before = read_bytes(p);
  EXPECT_EQ(code_of([&] { t->alter_field("price", field_def::n("price", 5, 2)); }),
            errc::value_too_wide);
  EXPECT_EQ(read_bytes(p), before);
  EXPECT_EQ(t->fields()[1].width, 9);
  t->alter_field("price", field_def::c("price", 10));
  t->go(2);
  EXPECT_EQ(t->text("price"), "-9.500    ");
  t.reset();
  auto u = table::open(p);
  EXPECT_EQ(u->fields().size(), 5u);
  u->go(1);
  EXPECT_EQ(u->text("price"), "123.450   ");
  EXPECT_EQ(u->memo("note"), "note a");
}

// Tables as other programs wrote them, made byte by byte.
TEST_F(table_test, reads_the_versions_others_write) {
  using xb_test::dbf_bytes;
  using xb_test::descriptor;

  // Version 0x03 without memo, a wide text and a date.
  write_bytes(path("plain.dbf"),
              dbf_bytes(0x03, descriptor("NAME", 'C', 5) + descriptor("D", 'D', 8), 14,
                        " ABCDE20040229*XY   19991231", 2, false, 0, 0x57));
  // Version 0xF5 with an FPT memo and its block number as ten ASCII digits.
  {
    std::string fpt(512, '\0');
    xb_test::put_be32(fpt, 0, 10);
    fpt[7] = 64;
    std::string block(128, '\0');
    xb_test::put_be32(block, 0, 1);
    xb_test::put_be32(block, 4, 5);
    block.replace(8, 5, "hello");
    fpt += std::string(64 * 8 - 512, '\0') + block;  // block 8
    write_bytes(path("LEGACY.FPT"), fpt);
    write_bytes(path("LEGACY.DBF"),
                dbf_bytes(0xF5, descriptor("K", 'N', 3) + descriptor("M", 'M', 10), 14,
                          "  42         8", 1, false, 0x02));
  }
  // Version 0x83 with a DBT memo.
  {
    std::string dbt(512, '\0');
    xb_test::put_le32(dbt, 0, 2);
    std::string text = "old memo\x1A\x1A";
    dbt += text + std::string(512 - text.size(), '\0');
    write_bytes(path("old.dbt"), dbt);
    write_bytes(path("old.dbf"), dbf_bytes(0x83, descriptor("M", 'M', 10), 11, "          1", 1));
  }
  // Version 0x30 with a hidden _NullFlags column and a code-page mark.
  write_bytes(path("nullflags.dbf"),
              dbf_bytes(0x30,
                        descriptor("A", 'C', 3, 0, 1) + descriptor("N", 'I', 4, 0, 4) +
                            descriptor("_NullFlags", '0', 1, 0, 8, 0x05),
                        9, std::string(" xyz\x07\0\0\0\0", 9), 1, true, 0, 0x03));

  {
    auto t = table::open(path("plain.dbf"));
    EXPECT_EQ(t->version(), 0x03);
    EXPECT_EQ(t->codepage(), 0x57);
    EXPECT_EQ(t->text("name"), "ABCDE");
    EXPECT_EQ(t->dat("d"), date::from_ymd(2004, 2, 29));
    t->go(2);
    EXPECT_TRUE(t->deleted());
    EXPECT_EQ(t->count(), 1u);
  }
  {
    auto t = table::open(path("legacy.dbf"));  // upper-case names found in any case
    EXPECT_EQ(t->version(), 0xF5);
    EXPECT_EQ(t->num("k"), 42);
    EXPECT_EQ(t->memo("m"), "hello");
    t->put("m", "a longer text that needs another block of the memo file, block size 64");
    t->append_blank();
    t->put("m", "new");
  }
  {
    auto t = table::open(path("Legacy.Dbf"));
    EXPECT_EQ(t->memo("m"),
              "a longer text that needs another block of the memo file, block size 64");
    t->go(2);
    EXPECT_EQ(t->memo("m"), "new");
    EXPECT_EQ(t->text("m"), "new");
  }
  {
    auto t = table::open(path("old.dbf"));
    EXPECT_EQ(t->memo("m"), "old memo");
    t->put("m", "rewritten");
    t->append_blank();
    t->put("m", std::string(700, 'z'));
  }
  {
    auto t = table::open(path("old.dbf"));
    EXPECT_EQ(t->memo("m"), "rewritten");
    t->go(2);
    EXPECT_EQ(t->memo("m"), std::string(700, 'z'));
    EXPECT_EQ(read_bytes(path("old.dbt")).substr(0, 9), std::string("\x05\0\0\0\0\0\0\0\0", 9));
  }
  {
    auto t = table::open(path("nullflags.dbf"));
    EXPECT_EQ(t->codepage(), 0x03);
    EXPECT_EQ(t->text("a"), "xyz");
    EXPECT_EQ(t->num("n"), 7);
    EXPECT_EQ(t->fields().find("_NullFlags"), -1);
    t->append_blank();
    t->put("a", "new");
  }
  std::string bytes = read_bytes(path("nullflags.dbf"));
  EXPECT_EQ(le32(bytes, 4), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string(" new\0\0\0\0\0\x1A", 10));
}

TEST_F(table_test, two_opens_of_one_file_share_records_and_tags) {
  auto a = coded({{"A", 1, "A"}, {"B", 2, "A"}});
  auto b = table::open(a->path());
  a->add_tag({"KOD", "kod", ""});
  b->add_tag({"KOD", "kod", ""});
  b->add_tag({"NUM", "num", ""});
  a->set_order("KOD");
  b->set_order("KOD");
  b->go(2);
  a->go(1);
  a->put("kod", "C");         // moves record 1 to the end of both opens' order
  EXPECT_EQ(b->recno(), 2u);  // each open keeps its own position
  EXPECT_EQ(walk(*b), (recs{2, 1}));
  a->append_blank();
  a->put("kod", "AA");
  ASSERT_TRUE(b->seek(value("AA")));
  EXPECT_EQ(b->recno(), 3u);
  EXPECT_EQ(b->reccount(), 3u);
  b->set_order("NUM");
  EXPECT_EQ(walk(*b), (recs{3, 1, 2}));
}

TEST_F(table_test, locks_between_two_opens) {
  auto a = coded({{"A", 1, "A"}, {"B", 2, "A"}});
  auto b = table::open(a->path());
  a->go(1);
  b->go(1);
  ASSERT_TRUE(a->try_lock());
  EXPECT_TRUE(a->locked());
  EXPECT_FALSE(b->try_lock());
  EXPECT_EQ(code_of([&] { b->put("num", 5); }), errc::record_in_use);
  a->put("num", 7);
  b->go(2);
  b->put("num", 8);  // takes and releases its own lock for the write
  ASSERT_TRUE(b->try_lock());
  a->go(2);
  EXPECT_FALSE(a->locked());
  EXPECT_FALSE(a->try_lock());
  a->unlock();
  b->go(1);
  ASSERT_TRUE(b->try_lock());  // locking record 1 released record 2
  a->go(2);
  EXPECT_TRUE(a->try_lock());

  ASSERT_TRUE(a->try_lock_table());
  EXPECT_FALSE(b->try_lock_table());
  EXPECT_EQ(code_of([&] { b->append_blank(); }), errc::record_in_use);
  a->append_blank();  // the holder of the table lock appends
  a->unlock_table();
  b->append_blank();
  EXPECT_EQ(b->reccount(), 4u);

  EXPECT_EQ(code_of([&] { table::open(a->path(), {.exclusive = true}); }), errc::file_in_use);
  a.reset();
  b.reset();
  auto x = table::open(path("coded.dbf"), {.exclusive = true});
  EXPECT_TRUE(x->try_lock());
  EXPECT_TRUE(x->locked());
  EXPECT_EQ(code_of([&] { table::open(path("coded.dbf")); }), errc::file_in_use);
}

TEST_F(table_test, read_only_opens_refuse_writes) {
  auto t = coded({{"A", 1, "A"}});
  auto r = table::open(t->path(), {.read_only = true});
  EXPECT_EQ(r->text("kod"), "A   ");
  EXPECT_EQ(code_of([&] { r->put("kod", "B"); }), errc::access_denied);
  EXPECT_EQ(code_of([&] { r->append_blank(); }), errc::access_denied);
  EXPECT_EQ(code_of([&] { table::open(path("missing.dbf")); }), errc::not_found);
}

TEST_F(table_test, code_page_mark_is_written_only_into_tables) {
  auto make = [&](unsigned char first, unsigned char b30) {
    std::string h =
        xb_test::dbf_bytes(0x30, xb_test::descriptor("A", 'C', 1), 2, "", 0, true, 0, 0x03);
    h[0] = static_cast<char>(first);
    h[30] = static_cast<char>(b30);
    write_bytes(path("cp.dbf"), h);
  };
  const struct {
    unsigned char first, b30;
    bool written;
  } cases[] = {
      {0x30, 0, true}, {0x03, 0, true}, {139, 0, false}, {203, 0, false}, {0x30, 1, false}};
  for (const auto& c : cases) {
    make(c.first, c.b30);
    EXPECT_EQ(write_codepage_mark(path("cp.dbf"), 0), c.written) << int(c.first);
    EXPECT_EQ(read_bytes(path("cp.dbf"))[29], c.written ? 0 : 3) << int(c.first);
  }
  EXPECT_FALSE(write_codepage_mark(path("none.dbf"), 0));
  make(0x30, 0);
  ASSERT_TRUE(write_codepage_mark(path("CP.DBF"), 0x57));
  EXPECT_EQ(table::open(path("cp.dbf"))->codepage(), 0x57);
}

using kelt_test::test_clock;

TEST_F(table_test, the_env_clock_dates_the_header_and_answers_date) {
  test_clock clock;
  auto header_date = [&](const std::string& p) {
    std::string h = read_bytes(p);
    return std::vector<int>{static_cast<unsigned char>(h[1]), h[2], h[3]};
  };
  const std::string p = path("clock.dbf");
  clock.at = datetime::from_parts(2031, 7, 9, 14, 25, 30);
  table::create(p, structure{field_def::c("name", 4), field_def::d("day")}, clock);
  EXPECT_EQ(header_date(p), (std::vector<int>{131, 7, 9}));  // years since 1900

  auto t = table::open(p, {}, clock);
  clock.at = datetime::from_parts(2032, 2, 29, 8, 0, 0);
  t->append_blank();
  EXPECT_EQ(header_date(p), (std::vector<int>{132, 2, 29}));
  clock.at = datetime::from_parts(2032, 3, 1, 23, 59, 59);
  t->put("day", clock.at.day());  // a rewrite under no lock of its own bumps and dates too
  EXPECT_EQ(header_date(p), (std::vector<int>{132, 3, 1}));

  EXPECT_EQ(t->eval(t->compile("DATE()")), value(date::from_ymd(2032, 3, 1)));
  EXPECT_EQ(t->eval(t->compile("DATETIME()")), value(clock.at));
  EXPECT_EQ(t->count("day = DATE()"), 1u);
  t->set_filter("day < DATE()");
  EXPECT_EQ(t->count(), 0u);
}

TEST_F(table_test, a_busy_header_is_waited_for_through_the_env) {
  test_clock clock;
  clock.at = datetime::from_parts(2030, 1, 1, 0, 0, 0);
  const std::string p = path("busy.dbf");
  table::create(p, structure{field_def::c("name", 4)});
  auto t = table::open(p, {}, clock);
  // Another user stays inside an append: the header lock is never free.
  auto other = env::posix().open(p, open_mode::read_write);
  ASSERT_TRUE(other->try_lock(dbf::lock_header, 1, lock_kind::exclusive));
  EXPECT_EQ(code_of([&] { t->append_blank(); }), errc::record_in_use);
  EXPECT_GE(clock.slept, 5.0);  // the whole wait, in pauses the env was asked for
  EXPECT_LT(clock.slept, 5.1);
  other->unlock(dbf::lock_header, 1);
  t->append_blank();
  EXPECT_EQ(t->reccount(), 1u);
}

}  // namespace
}  // namespace xb
