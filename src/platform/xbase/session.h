#pragma once
// Numbered work areas with aliases and the selected area, as the program's procedures use
// them. Areas run from 1 to 32767.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/table.h"

namespace xb {

struct area_options {
  std::string alias;  // default: the file name without extension, upper case
  int area = 0;       // 0: the lowest free area
  bool exclusive = false;
  bool read_only = false;
  bool select = true;  // select the new area
};

class session {
 public:
  static constexpr int max_area = 32767;

  session() = default;
  session(const session&) = delete;
  session& operator=(const session&) = delete;
  explicit session(env& e) : env_(&e) {}

  // Opens into an area (closing what was there). Throws like table::open, and invalid when
  // the alias is already in use in another area.
  table& open(const std::string& path, const area_options& options = {});
  void close(std::string_view alias);
  void close_area(int area);
  void close_all();

  // By alias, case-insensitive; select("") keeps the selection.
  bool select(std::string_view alias);
  void select_area(int area);  // an empty area may be selected
  int selected_area() const { return selected_; }
  table* selected();
  table* find(std::string_view alias);
  // By alias like find, for code that has opened the table itself: throws xbase_error
  // (not_found) naming the alias when it is not open.
  table& get(std::string_view alias);
  int area_of(std::string_view alias) const;  // 0 when not open
  std::string alias_of(int area) const;       // "" when empty
  table* in_area(int area);
  // The lowest free area at or above from; 0 when none.
  int lowest_free_area(int from = 1) const;
  int highest_free_area() const;
  // The area where this file (same file on disk) is open, 0 when none.
  int area_of_file(const std::string& path) const;
  // Deleted records visible in every open table and in tables opened later.
  void show_deleted(bool on);

  // The file system, clock and sleep under every table of the session.
  env& environment() { return *env_; }
  // Puts another env under the session (a test's clock); only while no table is open, since
  // open tables keep the env they were opened with.
  void set_environment(env& e);

 private:
  struct slot {
    std::string alias;
    std::unique_ptr<table> t;
  };
  env* env_ = &env::posix();
  std::map<int, slot> areas_;
  int selected_ = 1;
  bool show_deleted_ = false;
};

}  // namespace xb
