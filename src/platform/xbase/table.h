#pragma once
// An open xBase table in one work area: navigation, typed field access, record objects,
// appends, deletions, tags kept in memory, filters, locks and structure changes.
//
// Reads come from an in-memory copy of the records shared by every open of the same file in
// this process; every write goes to the file at once. A change counter in the header tells
// when another process changed the table, and the copy (with its tags) is brought up to date.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/env.h"
#include "platform/xbase/error.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/structure.h"
#include "platform/xbase/value.h"

namespace xb {

class table;

// A record object: the values of one record by field, as a record editor holds them.
class record {
 public:
  record() = default;
  explicit record(std::shared_ptr<const structure> s);

  const structure& fields() const { return *structure_; }
  bool has(std::string_view field) const;
  // Throws xbase_error(not_found) for a field the record does not hold.
  value& operator[](std::string_view field);
  const value& operator[](std::string_view field) const;
  // By position in fields() (the way to a field whose name another field has too).
  value& at(size_t index);
  const value& at(size_t index) const;
  // Whether the memo fields were copied in (scatter with memos).
  bool with_memo() const { return with_memo_; }

 private:
  friend class table;
  std::shared_ptr<const structure> structure_;
  std::vector<value> values_;  // one per field; memo fields hold text when with_memo_
  bool with_memo_ = false;
};

struct open_options {
  bool exclusive = false;
  bool read_only = false;
};

struct tag_def {
  std::string name;        // upper case
  std::string key;         // key expression
  std::string for_filter;  // empty: every record
};

class table : private memo_source {
 public:
  // Opens by path, the file name matched whatever its case. Throws xbase_error: not_found,
  // file_in_use (exclusive open while others have it open, or shared while it is exclusive),
  // access_denied, damaged.
  static std::unique_ptr<table> open(const std::string& path, open_options options = {},
                                     env& e = env::posix());
  // Creates a new table (version 0x30, with an FPT memo file of block size 64 when the
  // structure has memo or general fields), replacing a file of that name. Not opened.
  static void create(const std::string& path, const structure& s, env& e = env::posix(),
                     uint8_t codepage = 0);
  // How a table made complete under another name is put at its path.
  enum class placing {
    replace,  // over the file there (a rebuild by its owner)
    if_free,  // only while no table has the name: another user's table is never replaced
  };
  // Makes a new table as create does, complete under a name of its own (fill, when given,
  // runs on an exclusive open of it: its first rows), then puts it at path. False when
  // placing if_free finds another user's table there (what this call made is removed).
  static bool make(const std::string& path, const structure& s, placing how, env& e,
                   const std::function<void(table&)>& fill = {}, uint8_t codepage = 0);
  // Puts a table file made complete at a name of this process's own (dbf::fresh_path of
  // path), with its memo file beside it when it has one, at path unless a table is there:
  // the memo file first, each only while its name is free. A memo file found in place
  // without its table is waited for while its maker is at work and replaced when the maker
  // is gone. False when another user's table holds the name; the made files are then removed.
  static bool place_new(const std::string& made, const std::string& path, env& e);

  table(const table&) = delete;
  table& operator=(const table&) = delete;
  ~table() override;

  const std::string& path() const;
  const structure& fields() const;
  std::shared_ptr<const structure> fields_ptr() const;
  bool exclusive() const;
  uint8_t version() const;
  uint8_t codepage() const;  // header byte 29
  // The file's identity on disk (equal for two opens of one file).
  std::string identity() const;
  // The file system, clock and sleep this open was made with (its header dates, its waits,
  // DATE() in what it compiles).
  env& environment() const;

  // --- navigation (in the current order, past the filter and deleted records) ---
  void go_top();
  void go_bottom();
  // Physical record number, whatever the order and filter; beyond the count is end of file.
  void go(uint32_t recno);
  void skip(int64_t n = 1);
  bool eof() const;
  bool bof() const;
  // The current record number; count()+1 at end of file.
  uint32_t recno() const;
  // Records in the file, deleted ones included (the header's count).
  uint32_t reccount() const;

  // --- fields of the current record (by name, case-insensitive) ---
  value get(std::string_view field) const;
  // Raw bytes of a C field, trailing blanks kept; for other types the stored text.
  std::string text(std::string_view field) const;
  double num(std::string_view field) const;
  date dat(std::string_view field) const;
  datetime dtm(std::string_view field) const;
  bool logic(std::string_view field) const;
  std::string memo(std::string_view field) const;
  // The same for a field given by its definition in fields(), reached by position: a table
  // another program wrote may repeat a name, and the name finds only the first.
  value get(const field_def& field) const;
  std::string text(const field_def& field) const;
  double num(const field_def& field) const;
  date dat(const field_def& field) const;
  datetime dtm(const field_def& field) const;
  std::string memo(const field_def& field) const;
  // Writes one field at once (memo fields take their text). Throws value_too_wide or
  // wrong_type naming the field; the record is then unchanged.
  void put(std::string_view field, const value& v);

  // --- record objects ---
  record scatter(bool with_memo = false) const;
  record blank_record(bool with_memo = false) const;
  // Writes every field the record holds (memo fields only when it holds them) in one write.
  void gather(const record& r);

  // --- records ---
  // Appends a blank record under the table lock and makes it current. Throws record_in_use
  // when another user holds the table lock (the waiting belongs to the caller).
  void append_blank();
  // Appends a record with these values in one write under the table lock.
  void append(const record& r);
  void remove();  // delete flag on
  void recall();  // delete flag off
  bool deleted() const;
  // Exclusive only: rewrite the table and its memo file without deleted records.
  void pack();
  // Exclusive only: remove every record.
  void zap();
  // Deleted records visible to navigation, seeks, counts and sums (default: hidden).
  void show_deleted(bool on);
  bool deleted_shown() const;

  // --- tags (kept in memory; built at open by the caller's declarations) ---
  void add_tag(const tag_def& tag);
  bool has_tag(std::string_view name) const;
  std::vector<tag_def> tags() const;
  void drop_tags();
  // "" or a tag name; throws not_found for an unknown tag. Keeps the current record.
  void set_order(std::string_view tag);
  const std::string& order() const;
  // First key (in the current order) that begins with the key form of v; on failure the
  // table is at its end. Throws invalid when no order is set.
  bool seek(const value& v);
  bool found() const;
  // The current record's key in the current order ("" in record order).
  std::string current_key() const;

  // --- filters, locate, count, sum ---
  void set_filter(std::string_view expr);  // "" clears
  void set_filter(std::function<bool(const table&)> pred);
  const std::string& filter() const;
  // From the top, the first record (in order, past the filter) meeting the condition.
  bool locate(std::string_view expr);
  bool locate(std::function<bool(const table&)> pred);
  bool continue_locate();
  // Over the current order and filter; "" counts every visible record.
  uint32_t count(std::string_view for_expr = "");
  uint32_t count(const std::function<bool(const table&)>& pred);
  double sum(std::string_view field_or_expr, std::string_view for_expr = "");
  double sum(std::string_view field_or_expr, const std::function<bool(const table&)>& pred);
  // Compiles against this table's fields (for callers that evaluate repeatedly).
  expression compile(std::string_view expr) const;
  value eval(const expression& e) const;

  // --- locks; each answers at once ---
  // Locks the current record (releasing another record lock held on this table) and rereads
  // it; true on an exclusive table. False when another user holds it.
  bool try_lock();
  void unlock();
  bool locked() const;  // the current record is locked by this open
  // The table lock that serialises appends.
  bool try_lock_table();
  void unlock_table();

  // --- structure changes (exclusive only; every value kept) ---
  void add_field(const field_def& f);
  // Widen or retype a field, converting each value; throws value_too_wide when a value does
  // not fit the new definition (the table is then unchanged).
  void alter_field(std::string_view name, const field_def& f);

  // Brings the in-memory copy up to date now if another process changed the table.
  void refresh();

 private:
  struct impl;
  friend struct table_rewriter;
  explicit table(std::unique_ptr<impl> p);
  // Rewrites the table with these fields, field j taking its values from old field
  // source[j] (-1: blank).
  void restructure(std::vector<field_def> defs, const std::vector<int>& source);
  std::string memo_text(int field_index, const char* record) const override;
  std::unique_ptr<impl> p_;
};

// Writes one byte as the code-page mark (offset 29) of a DBF file; for the catalogue's
// code-page reset. Returns false without writing when the header does not look like a DBF
// (first byte 139 or 203, or bytes 30 and 31 not zero).
bool write_codepage_mark(const std::string& path, uint8_t mark, env& e = env::posix());

}  // namespace xb
