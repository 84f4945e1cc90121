/*
 * Open tables are kept in a map from area number to alias and table, so an area is in use exactly
 * while it has an entry. Lookups by alias first find the number, with 0 for none, and then the
 * table. The selection is a bare number that outlives its table, so selected() may return null.
 * Erasing an entry destroys the table, and pointers or references to it handed out earlier end
 * with it.
 */
#include "platform/xbase/session.h"

#include <filesystem>

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace xb {

table& session::open(const std::string& path, const area_options& options) {
  int area = options.area == 0 ? lowest_free_area(1) : options.area;
  if (area < 1 || area > max_area) {
    throw xbase_error(errc::invalid, path,
                      area == 0 ? std::string("no free work area")
                                : "work area " + std::to_string(area) + " does not exist");
  }
  std::string alias = upper(trim(options.alias));
  if (alias.empty()) alias = upper(std::filesystem::path(path).stem().string());
  int other = area_of(alias);
  // The same alias in the same area is allowed, since that table is about to be closed. Checking
  // before the erase means a refused alias leaves the area's old table open.
  if (other != 0 && other != area) {
    throw xbase_error(
        errc::invalid, path,
        "alias " + alias + " is already in use in work area " + std::to_string(other));
  }
  // The area's table is closed first, as a new open in an area always does: reopening the
  // same file there must not find it still held.
  areas_.erase(area);
  open_options o;
  o.exclusive = options.exclusive;
  o.read_only = options.read_only;
  // If this throws, the area stays empty and the selection is unchanged.
  std::unique_ptr<table> t = table::open(path, o, *env_);
  t->show_deleted(show_deleted_);
  // Taken before the move empties t; the table itself does not move, only its ownership.
  table& ref = *t;
  areas_[area] = slot{alias, std::move(t)};
  if (options.select) selected_ = area;
  return ref;
}

void session::close(std::string_view alias) {
  int area = area_of(alias);
  if (area != 0) close_area(area);
}

void session::close_area(int area) {
  areas_.erase(area);
}

void session::close_all() {
  areas_.clear();
}

bool session::select(std::string_view alias) {
  std::string_view a = trim(alias);
  if (a.empty()) return true;
  int area = area_of(a);
  // An unknown alias leaves the selection as it was.
  if (area == 0) return false;
  selected_ = area;
  return true;
}

void session::select_area(int area) {
  // When no area is free this gives 0, which the range check below refuses.
  if (area == 0) area = lowest_free_area(1);
  if (area < 1 || area > max_area) {
    throw xbase_error(errc::invalid, "", "work area " + std::to_string(area) + " does not exist");
  }
  selected_ = area;
}

table* session::selected() {
  return in_area(selected_);
}

table* session::find(std::string_view alias) {
  // An alias that is not open gives area 0, where open never stores a table, so the result is
  // null.
  return in_area(area_of(alias));
}

table& session::get(std::string_view alias) {
  if (table* t = find(alias)) return *t;
  throw xbase_error(errc::not_found, std::string(alias), "alias is not open");
}

void session::set_environment(env& e) {
  if (!areas_.empty()) {
    throw xbase_error(errc::invalid, "", "the environment changes only while no table is open");
  }
  env_ = &e;
}

int session::area_of(std::string_view alias) const {
  // Aliases are stored in upper case, so a plain comparison is enough: " items " finds ITEMS.
  std::string a = upper(trim(alias));
  if (a.empty()) return 0;
  for (const auto& [area, s] : areas_) {
    if (s.alias == a) return area;
  }
  return 0;
}

std::string session::alias_of(int area) const {
  auto it = areas_.find(area);
  return it == areas_.end() ? std::string() : it->second.alias;
}

table* session::in_area(int area) {
  auto it = areas_.find(area);
  return it == areas_.end() ? nullptr : it->second.t.get();
}

int session::lowest_free_area(int from) const {
  // Gaps are filled first: with 1, 2 and 4 in use the answer is 3. A from below 1 counts as 1.
  for (int a = std::max(from, 1); a <= max_area; ++a) {
    if (!areas_.count(a)) return a;
  }
  return 0;
}

int session::highest_free_area() const {
  for (int a = max_area; a >= 1; --a) {
    if (!areas_.count(a)) return a;
  }
  return 0;
}

int session::area_of_file(const std::string& path) const {
  std::string id;
  try {
    auto found = env_->resolve_case(path);
    if (!found) return 0;
    // Files are compared by identity, not by path text, so another spelling of the path still
    // finds the table. A file that cannot be opened counts as not open.
    id = env_->open(*found, open_mode::read_only)->identity();
  } catch (const xbase_error&) {
    return 0;
  }
  for (const auto& [area, s] : areas_) {
    if (s.t->identity() == id) return area;
  }
  return 0;
}

void session::show_deleted(bool on) {
  show_deleted_ = on;
  for (auto& [area, s] : areas_) s.t->show_deleted(on);
}

}  // namespace xb
