#pragma once
// The DBF file layout: header and field descriptors read (with every damage reported as
// errc::damaged naming the file) and written, byte-compatible with other xBase readers; and
// the marker that makes a rewrite of a table and its memo file complete or undone as a whole.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/env.h"
#include "platform/xbase/structure.h"

namespace xb::dbf {

// Header offsets.
inline constexpr uint64_t off_count = 4;
inline constexpr uint64_t off_counter = 16;  // our change counter, in the reserved bytes
// Our pending mark, in the reserved bytes after the counter (0 in files of other programs):
// pending_mark while a writer may have written under a lock without bumping the counter yet
// (four bytes, so that no damage or other program's bytes pass for it). Each
// writer whose writes it stands for holds lock_pending shared until its bump clears it, so a
// mark that nobody holds was left by a writer that died, and the next writable open that
// finds it refreshes and bumps the counter in its stead.
inline constexpr uint64_t off_pending = 20;
inline constexpr char pending_mark[4] = {'K', 'W', 'R', 0x01};
inline constexpr uint64_t off_flags = 28;
inline constexpr uint64_t off_codepage = 29;
inline constexpr uint8_t flag_memo = 0x02;
inline constexpr size_t backlink_size = 263;
inline constexpr char eof_mark = 0x1A;

// Lock bytes, far past any real data; advisory only.
inline constexpr uint64_t lock_open_mode = 0x7FFFFFFF;
inline constexpr uint64_t lock_table = 0x7FFFFFFE;
inline constexpr uint64_t lock_header = 0x7FFFFFFD;
inline constexpr uint64_t lock_pending = 0x7FFFFFFC;  // next to the header lock: see off_pending
inline constexpr uint64_t lock_record_base = 0x40000000;
// On a memo file: held by the user who made it, from before it is put in place until its table
// is there too, so a memo file found without its table tells a maker at work from one gone.
inline constexpr uint64_t lock_making = 0x7FFFFFFC;

// The most record bytes (count times record length) of a table this engine opens: it keeps
// every record in memory, and the format's files end at 2 GiB.
inline constexpr uint64_t max_table_bytes = uint64_t{1} << 31;

enum class memo_kind { none, fpt, dbt };

// What the header of a table says; the stored header and record lengths are authoritative.
struct meta {
  uint8_t version = 0x30;
  uint8_t flags = 0;
  uint8_t codepage = 0;
  uint32_t header_length = 0;
  uint32_t record_length = 0;
  uint32_t count = 0;
  uint32_t counter = 0;
  std::shared_ptr<const structure> fields;
  std::string header;  // the raw header bytes, kept for rewrites that preserve them

  // The memo file this version expects (none when the table has no memo fields).
  memo_kind memo() const;
};

bool has_backlink(uint8_t version);
bool is_known_version(uint8_t version);

// Reads and checks the header of an open table file.
meta read_meta(file& f);

// A complete header (descriptors, terminator, backlink area for 0x30/0x31) for a structure.
// `today` is the date of last update it carries.
std::string build_header(const structure& s, uint8_t version, uint8_t codepage, uint32_t count,
                         uint32_t counter, date today);
// Record count, change counter and the date of last update (today, as the writer's env tells
// it) set in a raw header (at least 20 bytes).
void stamp_header(std::string& header, uint32_t count, uint32_t counter, date today);
void stamp_header(char* header, uint32_t count, uint32_t counter, date today);

// A record with every field blank (memo pointers 0).
std::string blank_record(const structure& s, uint32_t record_length);

uint32_t memo_block(const field_def& f, const char* record);
void set_memo_block(const field_def& f, char* record, uint32_t block);

uint32_t get_le32(const void* p);
void put_le32(void* p, uint32_t v);
uint16_t get_le16(const void* p);
void put_le16(void* p, uint16_t v);
uint32_t get_be32(const void* p);
void put_be32(void* p, uint32_t v);

// Takes a short lock that others hold only for a moment, retrying with short pauses through
// the env's sleep; false when it stays busy for the whole wait. The wait is the sum of the
// pauses, not read off a clock: the env's time of day may jump (summer time) or stand still
// (a test's fixed date), and a test that makes the pauses instant makes the wait instant.
bool lock_with_retry(file& f, uint64_t off, env& e,
                     std::chrono::milliseconds wait = std::chrono::seconds(5),
                     lock_kind kind = lock_kind::exclusive);

// The path of the memo file beside a table (the table's extension replaced, keeping the case
// of the extension's letters), before case resolution.
std::string memo_path_for(const std::string& table_path, memo_kind kind);

// --- packing a table and its memo file as a whole ---
// The new files are written beside the old ones under temporary names; then a marker naming
// them says they are complete; then they are renamed over the old ones, memo first, and the
// marker removed. A table open that finds the marker finishes the renames.

// The name a new file is written under before it is renamed to target.
std::string temp_path(const std::string& target);
// A name beside target that no file has, for a file this process makes and then puts at
// target: target's stem with a random suffix, its extension kept (so a table's memo file
// name follows from it), and the memo names of that stem free too.
std::string fresh_path(const std::string& target, env& e);
// Whether a file name is one fresh_path gives: a file not yet put in place, which only a maker
// that died leaves behind, so that nothing copies it as a table of its own.
bool is_fresh_name(std::string_view file_name);
// The marker beside a table.
std::string pack_marker_path(const std::string& table_path);

struct pack_files {
  std::string table_temp;  // the new table, renamed to the table's path
  std::string memo_temp;   // the new memo file, renamed to its own name less the suffix; or ""
};
// Writes the marker (replacing one there) after both files are complete.
void write_pack_marker(env& e, const std::string& table_path, const pack_files& files);
// The files a complete marker names (beside the table); nullopt when there is no marker or it
// is incomplete or names other files.
std::optional<pack_files> read_pack_marker(env& e, const std::string& table_path);
// Puts the new files of a pack that stopped after writing its marker in place and removes the
// marker; true when a new table file was renamed over table_path. Renames already done (by
// the pack, or by another open finishing it at the same time) are passed over.
bool finish_pack(env& e, const std::string& table_path);
// Removes what a pack left without a complete marker: the marker, and the temporary table and
// memo files (memo_path "" when the table has none). For exclusive opens only.
void discard_unfinished_pack(env& e, const std::string& table_path, const std::string& memo_path);

}  // namespace xb::dbf
