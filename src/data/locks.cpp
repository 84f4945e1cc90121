#include "data/locks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/files.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// n with leading zeros in seven digits, as temporary names are made.
std::string seven_digits(long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%07ld", n);
  return buf;
}

}  // namespace

bool lock_table(run& r, xb::table& t) {
  wait_protocol protocol(r, t.path(), 0);
  return protocol.attempt([&] {
    if (!t.try_lock_table()) {
      throw xb::xbase_error(xb::errc::file_in_use, t.path(), "table is locked by another user");
    }
  });
}

bool rec_lock(run& r, std::string_view alias) {
  xb::table& t = r.areas.get(alias);
  const int selected = r.areas.selected_area();
  r.areas.select(alias);
  msg::service& m = msg::current();
  bool shown = false;
  bool ok = true;
  {
    wait_protocol protocol(r, t.path(), 0);
    for (;;) {
      bool got = false;
      // The engine tries a refused lock once more by itself before the wait.
      if (!protocol.attempt([&] { got = t.try_lock() || t.try_lock(); })) {
        ok = false;
        break;
      }
      if (got || t.exclusive()) break;
      if (!shown) {
        m.wait("Waiting Record ... Waiting Record ...", msg::wait_mode::nowait);
        shown = true;
      }
      // An Escape that ends the pause counts as much as one pressed at the look for a key.
      int key = wait_key(r, 2.0);
      if (key != msg::key_escape) key = wait_key(r, 0.2);
      if (key == msg::key_escape) quit_question(r);
    }
  }
  r.areas.select_area(selected);
  if (shown) m.clear_wait();
  return ok;
}

namespace {

// One append under the table lock, waited for like an open while another user holds it.
template <class Append>
bool append_waiting(run& r, xb::table& t, Append append) {
  wait_protocol protocol(r, t.path(), 0);
  return protocol.attempt([&] {
    try {
      append();
    } catch (const xb::xbase_error& e) {
      // A busy table, not a record: the wait names the file.
      if (e.code() != xb::errc::record_in_use) throw;
      throw xb::xbase_error(xb::errc::file_in_use, e.file(), e.reason());
    }
  });
}

}  // namespace

bool add_rec(run& r, std::string_view alias) {
  xb::table& t = r.areas.get(alias);
  return append_waiting(r, t, [&] { t.append_blank(); });
}

bool add_rec(run& r, xb::table& t, const xb::record& rec) {
  return append_waiting(r, t, [&] { t.append(rec); });
}

void d_rec(run& r, std::string_view table_name) {
  const int selected = r.areas.selected_area();
  const std::string alias = opn_basa(r, "DEL", r.areas.highest_free_area(), false, 0, false);
  if (alias.empty()) {
    r.areas.select_area(selected);
    return;
  }
  xb::table& t = r.areas.get(alias);
  const std::string name = xb::upper(xb::trim(table_name));
  const size_t width = t.fields()[t.fields().find("d_name")].width;
  // Sought at full width, so a note for HIRE is not the one for HIRELINE; a name longer than
  // the field is sought whole and so never found.
  const std::string key = xb::padr(name, std::max(width, name.size()));
  bool ok = true;
  if (!t.seek(xb::value(key))) {
    ok = add_rec(r, alias) && rec_lock(r, alias);
    if (ok) t.put("d_name", xb::value(name));
  } else {
    ok = rec_lock(r, alias);
  }
  if (ok) {
    t.put("d_del", xb::value(true));
    t.unlock();
  }
  r.areas.close(alias);
  r.areas.select_area(selected);
}

std::optional<std::string> next_key(std::string_view key) {
  std::string k(key);
  if (xb::is_blank(k)) k = std::string(4, '\x0f');
  for (size_t i = k.size(); i-- > 0;) {
    unsigned b = static_cast<unsigned char>(k[i]);
    if (b < 255) {
      ++b;
      if (b == 32 || b == 34 || b == 39) ++b;
      k[i] = static_cast<char>(b);
      return k;
    }
    k[i] = '\x0f';
  }
  return std::nullopt;
}

std::string new_name(run& r, std::string_view counter) {
  const int selected = r.areas.selected_area();
  const table_decl* decl = find_table("ACC_INF");
  const std::string path = path_join(table_directory(r, table_dir::classifier), decl->file);
  const int area = r.areas.highest_free_area();
  const std::string alias = r.areas.area_of("ACC_INF") ? "W" + std::to_string(area) : "ACC_INF";
  while (!nal_ophi(r, area, path, {}, false, 0, false, alias)) {
  }
  xb::table& t = *r.areas.in_area(area);
  const std::string name(counter);
  auto is_counter = [&](const xb::table& x) { return xb::xeq(x.text("typ_inf"), name); };

  auto finish = [&] {
    t.unlock();
    r.areas.close_area(area);
    r.areas.select_area(selected);
  };
  bool locked = false;
  if (t.locate(is_counter)) {
    locked = rec_lock(r, alias);
  } else {
    // Two users drawing a new counter's first key at once would each make its record: the
    // record is looked for again and made under the table lock.
    if (!lock_table(r, t)) {
      finish();
      throw xb::xbase_error(xb::errc::io, path, "the counter table cannot be locked");
    }
    t.refresh();
    if (t.locate(is_counter)) {
      t.unlock_table();
      locked = rec_lock(r, alias);
    } else {
      locked = add_rec(r, alias) && rec_lock(r, alias);
      if (locked) t.put("typ_inf", xb::value(name));
      t.unlock_table();
    }
  }
  if (!locked) {
    finish();
    throw xb::xbase_error(xb::errc::io, path, "the counter record cannot be locked");
  }

  const std::optional<std::string> key = next_key(t.text("cur_key"));
  if (!key) {
    finish();
    msg::current().stop(" Counter <" + name + "> Overflow !!!! ", r.prg_name);
    r.stop("counter " + name + " overflow");
  }
  t.put("cur_key", xb::value(*key));
  finish();
  return *key;
}

std::string cnrec(run& r, std::string_view alias) {
  const xb::table& t = r.areas.get(alias);
  if (t.eof()) return "BOTTOM";
  if (t.bof()) return "TOP";
  return xb::str(t.recno(), 10);
}

std::string name_tmp(run& r) {
  return seven_digits((r.now().ms() + 5) / 10);
}

std::string create_tmp_file(run& r, char letter, std::string_view ext) {
  std::string suffix(ext);
  if (!suffix.empty() && suffix[0] != '.') suffix.insert(suffix.begin(), '.');
  xb::env& e = r.env();
  long n = std::stol(name_tmp(r));
  for (long tries = 0; tries < 10000000; ++tries, n = (n + 1) % 10000000) {
    const std::string name = std::string(1, letter) + seven_digits(n) + suffix;
    const std::string path = path_join(r.dir_tmp, name);
    // Another workstation may write the same name in the other case; a stat per spelling
    // keeps this fast in a crowded directory.
    if (e.exists(path) || e.exists(path_join(r.dir_tmp, xb::upper(name))) ||
        e.exists(path_join(r.dir_tmp, xb::lower(name)))) {
      continue;
    }
    try {
      e.open(path, xb::open_mode::create_new);
      return path;
    } catch (const xb::xbase_error& err) {
      if (err.code() != xb::errc::exists) throw;
    }
  }
  throw xb::xbase_error(xb::errc::exists, r.dir_tmp, "no free name for a temporary file");
}

std::string make_tmp_table(run& r, char letter, const xb::structure& fields,
                           const std::vector<xb::tag_def>& tags, std::string_view what,
                           const std::string& alias, bool keep_selection) {
  std::string path;
  try {
    path = create_tmp_file(r, letter, ".dbf");
    xb::table::create(path, fields);
  } catch (const xb::xbase_error& e) {
    if (!path.empty()) erase_tmp_table(path);
    msg::current().stop(std::string(what) + " Can't Be Made ...\n" + e.what(), r.prg_name);
    return {};
  }
  const std::string as =
      alias.empty() ? xb::upper(std::filesystem::path(path).stem().string()) : alias;
  // nal_ophi tells the user when the table cannot be opened.
  if (!nal_ophi(r, 0, path, tags, true, 5, keep_selection, as)) {
    erase_tmp_table(path);
    return {};
  }
  return path;
}

void erase_tmp_table(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* ext : {".dbf", ".DBF", ".fpt", ".FPT", ".cdx", ".CDX"}) {
    fs::path other(path);
    other.replace_extension(ext);
    fs::remove(other, ec);
  }
}

}  // namespace kelt
