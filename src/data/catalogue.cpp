#include "data/catalogue.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "common/files.h"
#include "data/years.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr const char* vandremor = "Vandremor";

bool file_exists(run& r, const std::string& path) {
  return r.env().resolve_case(path).has_value();
}

// The engine's answers that mean someone else holds the file or record for the moment.
bool busy(xb::errc c) {
  return c == xb::errc::file_in_use || c == xb::errc::access_denied || c == xb::errc::record_in_use;
}

// Whether the open table is the file at path (the same file on disk).
bool same_file(run& r, const xb::table& t, const std::string& path) {
  try {
    auto found = r.env().resolve_case(path);
    if (!found) return false;
    return r.env().open(*found, xb::open_mode::read_only)->identity() == t.identity();
  } catch (const xb::xbase_error&) {
    return false;
  }
}

// "<file> Not Found ... Quit ? ": Yes ends the program, No lets the caller carry on.
void ask_missing(run& r, const std::string& path) {
  if (msg::current().yes_no(path + " Not Found ... Quit ? ", r.prg_name)) {
    r.stop(path + " not found");
  }
}

// Builds a year table in the template directory (replacing the template's file) and copies it,
// with its memo file, into the year.
void build_through_template(run& r, const table_decl& t, const std::string& path) {
  const std::string tdir =
      r.env().resolve_case(template_directory(r)).value_or(template_directory(r));
  std::error_code ec;
  std::filesystem::create_directory(tdir, ec);
  const std::string built = path_join(tdir, t.file_for(t.name));
  new_file(r, t.name, built);
  copy_table_new(r.env().resolve_case(built).value_or(built), path, r.env());
}

// Makes the file of an entry that the catalogue knows how to make; a failure leaves it missing
// and the opening's question follows.
void make_if_missing(run& r, const table_decl& t, const std::string& path) {
  if (file_exists(r, path)) return;
  try {
    switch (t.entry->missing) {
      case if_missing::question:
        return;
      // Users may make the same table at the same moment: each makes it whole under a name of
      // its own, and the first to put it in place wins; the others open that one.
      case if_missing::built_empty:
      case if_missing::built_with_first_rows:
      case if_missing::created_by_catalogue:
        make_table(t, path, r.env());
        return;
      case if_missing::copied_from_template: {
        const std::string from =
            path_join(std::filesystem::path(path).parent_path().string(), t.entry->template_file);
        if (auto found = r.env().resolve_case(from)) copy_table_new(*found, path, r.env());
        return;
      }
      case if_missing::built_from_template_dir:
        build_through_template(r, t, path);
        return;
    }
  } catch (const xb::xbase_error&) {
  } catch (const std::filesystem::filesystem_error&) {
  }
}

// Erases index files another program left beside the table, whatever their case.
void remove_index_files(run& r, const std::string& path) {
  const std::string cdx = std::filesystem::path(path).replace_extension(".cdx").string();
  for (int i = 0; i < 4; ++i) {
    auto found = r.env().resolve_case(cdx);
    if (!found) return;
    try {
      r.env().remove(*found);
    } catch (const xb::xbase_error&) {
      return;
    }
  }
}

std::string alias_for(const table_decl& t, const std::string& requested) {
  return t.entry->alias.empty() ? requested : t.entry->alias;
}

// Rebuilds and packs the classifier entries 1 to 20 or the year entries 25 to 43.
void reindex(run& r, const std::string& name, double wait, const std::string& year) {
  const bool classifiers = xb::xeq(name, "REINDEXCLASS");
  const int first = classifiers ? 1 : 25;
  const int last = classifiers ? 20 : 43;
  const int area = get_area(r);
  for (int n = first; n <= last; ++n) {
    const table_decl* t = nullptr;
    for (const table_decl* c : catalogue()) {
      if (c->entry->number == n) t = c;
    }
    if (!t) continue;
    const std::string requested = t->file.empty() ? t->name + year : t->name;
    const std::string path = table_path(r, *t, requested, year);
    make_if_missing(r, *t, path);
    remove_index_files(r, path);
    if (r.reindex_progress) {
      r.reindex_progress(path, classifiers ? n / 20.0 : (n - 25) / 18.0);
    }
    std::string alias = alias_for(*t, requested);
    if (int open = r.areas.area_of(alias)) {
      // The run holds this very file itself: refused, as any exclusive request for it is.
      if (same_file(r, *r.areas.in_area(open), path)) continue;
      alias = "W" + std::to_string(area);
    }
    if (!nal_ophi(r, area, path, t->all_tags(), true, wait, false, alias)) continue;
    xb::table& tb = *r.areas.in_area(area);
    try {
      tb.show_deleted(true);
      const uint32_t deleted = tb.count([](const xb::table& x) { return x.deleted(); });
      if (deleted > 0) tb.pack();
      if (t->name == "ACCOUNTS" && tb.fields().find("acc_note") < 0) {
        tb.add_field(xb::field_def::c("acc_note", 30));
      }
    } catch (const xb::xbase_error& e) {
      // The table stays as it was (pack and column changes replace it whole or not at all);
      // it must not stay locked for everyone else, and the other tables still get their turn.
      r.areas.close_area(area);
      msg::current().stop(e.what(), r.prg_name);
      continue;
    }
    r.areas.close_area(area);
  }
}

}  // namespace

// ------------------------------------------------------------------ wait protocol

wait_protocol::wait_protocol(run& r, std::string file, double wait)
    : r_(r), file_(std::move(file)), wait_(wait) {}

wait_protocol::~wait_protocol() {
  if (shown_) msg::current().clear_wait();
}

bool wait_protocol::err_lock(int number, const std::string& message) {
  msg::service& m = msg::current();
  const bool file_busy = number == 108 || number == 1705;
  if (file_busy || number == 109) {
    if (wait_ > 0) {
      return m.retry_cancel(file_busy ? "File " + file_ + " Can't Be Locked.."
                                      : std::string("Record Can't Be Locked.."),
                            vandremor, msg::icon::none);
    }
    if (!shown_) {
      m.wait(file_busy ? "Waiting File " + file_ + " ..." : std::string("Waiting Record ..."),
             msg::wait_mode::nowait);
      shown_ = true;
    }
    if (wait_key(r_, 1.0) == msg::key_escape) quit_question(r_);
    return true;
  }
  const std::string text = message + " (" + std::to_string(number) + " )";
  if (wait_ > 0) return m.retry_cancel(text, vandremor, msg::icon::stop);
  // A fault that is not a lock rarely goes away: one more try, then the operation is given up.
  if (other_retried_) return false;
  other_retried_ = true;
  const int key = m.wait("Waiting " + text + " ...", msg::wait_mode::timeout, 2.0 * r_.wait_scale);
  if (key == msg::key_escape) quit_question(r_);
  return true;
}

bool wait_protocol::err_lock(const xb::xbase_error& e) {
  return err_lock(e.number(), e.what());
}

bool wait_protocol::attempt(const std::function<void()>& try_once) {
  // The engine's own retrying: busy answers are tried again for wait seconds, every 0.1 s.
  const int engine_tries = wait_ > 0 ? static_cast<int>(wait_ * 10) + 1 : 1;
  for (;;) {
    std::optional<xb::xbase_error> failed;
    for (int i = 0; i < engine_tries; ++i) {
      try {
        try_once();
        return true;
      } catch (const xb::xbase_error& e) {
        failed = e;
        if (!busy(e.code())) break;
      }
      if (i + 1 < engine_tries) r_.sleep(0.1 * r_.wait_scale);
    }
    if (!err_lock(*failed)) return false;
  }
}

int wait_key(run& r, double seconds) {
  return msg::current().inkey(seconds * r.wait_scale);
}

void quit_question(run& r) {
  if (msg::current().yes_no("Do You Want To Quit ?", vandremor)) r.stop("quit while waiting");
}

// ------------------------------------------------------------------ catalogue

int get_area(run& r) {
  return r.areas.lowest_free_area(11);
}

const table_decl* catalogue_entry_for(std::string_view name) {
  const std::string wanted = xb::upper(xb::trim(name));
  if (wanted.empty()) return nullptr;
  for (const table_decl* t : catalogue()) {
    if (xb::xeq(wanted, t->name)) return t;
  }
  return nullptr;
}

std::string table_directory(const run& r, table_dir dir, std::string_view year) {
  switch (dir) {
    case table_dir::classifier:
      return native_path(r.spr.spr_klas);
    case table_dir::year:
      return path_join(r.spr.spr_soft, year.empty() ? std::string_view(r.cur_year) : year);
    case table_dir::data:
      break;
  }
  return native_path(r.spr.spr_soft);
}

std::string table_path(const run& r, const table_decl& t, std::string_view requested,
                       std::string_view year) {
  return path_join(table_directory(r, t.dir, year), t.file_for(requested));
}

bool table_file_there(run& r, std::string_view name, std::string_view year) {
  const table_decl* t = catalogue_entry_for(name);
  return t && r.env().resolve_case(table_path(r, *t, name, year)).has_value();
}

std::string opn_basa(run& r, std::string_view name_in, int area, bool exclusive, double wait,
                     bool keep_selection, std::string_view year_in, std::string_view alias_in) {
  std::string name = xb::upper(xb::trim(name_in));
  const std::string year = year_in.empty() ? r.cur_year : std::string(year_in);
  if (xb::xeq(name, "REINDEX")) {
    reindex(r, name, wait, year);
    return "";
  }
  const bool path_mode = !name.empty() && name[0] == '?';
  if (path_mode) name.erase(0, 1);

  const table_decl* t = catalogue_entry_for(name);
  if (!t) return "";
  const std::string path = table_path(r, *t, name, year);
  make_if_missing(r, *t, path);
  if (path_mode) {
    // Tags live in memory, so there is no index to build here; a missing file is still
    // asked about as the opening would.
    if (!t->all_tags().empty() && !file_exists(r, path)) ask_missing(r, path);
    return path;
  }
  if (area == 0) area = get_area(r);

  std::string alias = alias_in.empty() ? alias_for(*t, name) : xb::upper(xb::trim(alias_in));
  if (int open = r.areas.area_of(alias)) {
    if (same_file(r, *r.areas.in_area(open), path)) {
      return keep_selection && !exclusive ? alias : std::string();
    }
    alias = "W" + std::to_string(area);
  }
  const std::vector<xb::tag_def> tags = t->all_tags();
  if (!nal_ophi(r, area, path, tags, exclusive, wait, keep_selection, alias)) return "";
  if (r.areas.in_area(area)->codepage() != 0) {
    r.areas.close_area(area);
    msg::current().wait("CPZERO " + path, msg::wait_mode::nowait);
    cpzero(r, path, 0);
    const bool reopened = nal_ophi(r, area, path, tags, exclusive, wait, keep_selection, alias);
    msg::current().clear_wait();
    if (!reopened) return "";
  }
  return alias;
}

bool nal_ophi(run& r, int area, const std::string& file, const std::vector<xb::tag_def>& tags,
              bool exclusive, double wait, bool keep_selection, const std::string& alias) {
  if (area == 0) area = get_area(r);
  if (!keep_selection) r.areas.select_area(area);
  if (!file_exists(r, file)) {
    ask_missing(r, file);
    return false;
  }
  bool ok = net_use(r, file, exclusive, wait, area, alias);
  if (ok) {
    xb::table& t = *r.areas.in_area(area);
    try {
      for (const xb::tag_def& tag : tags) t.add_tag(tag);
      if (!tags.empty()) t.set_order(tags.front().name);
    } catch (const xb::xbase_error&) {
      // A key that does not fit the table's fields: the table cannot serve its callers.
      r.areas.close_area(area);
      ok = false;
    }
  }
  if (!ok) msg::current().wait(file + " Can't Be Used ...", msg::wait_mode::until_key);
  return ok;
}

bool net_use(run& r, const std::string& file, bool exclusive, double wait, int area,
             const std::string& alias) {
  wait_protocol protocol(r, file, wait);
  return protocol.attempt([&] {
    xb::area_options o;
    o.alias = alias;
    o.area = area;
    o.exclusive = exclusive;
    o.select = false;
    r.areas.open(file, o);
  });
}

void cpzero(run& r, const std::string& file, uint8_t byte) {
  auto found = r.env().resolve_case(file);
  if (!found) return;
  try {
    r.env().open(*found, xb::open_mode::read_write);
  } catch (const xb::xbase_error&) {
    return;
  }
  if (!xb::write_codepage_mark(*found, byte)) {
    msg::current().wait(file + ": NON DBF <<CPZERO>>", msg::wait_mode::until_key);
  }
}

}  // namespace kelt
