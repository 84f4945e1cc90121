#include "platform/xbase/dbf_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"

namespace xb::dbf {
namespace {

[[noreturn]] void damaged(const file& f, const std::string& what) {
  throw xbase_error(errc::damaged, f.path(), what);
}

bool is_known_type(char t) {
  switch (t) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'M':
    case 'G':
    case 'T':
    case 'I':
    case 'Y':
    case 'B':
    case '0':
      return true;
    default:
      return false;
  }
}

std::string printable(std::string_view s) {
  std::string r;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      r += buf;
    }
  }
  return r;
}

}  // namespace

uint32_t get_le32(const void* p) {
  auto b = static_cast<const unsigned char*>(p);
  return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}
void put_le32(void* p, uint32_t v) {
  auto b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint16_t get_le16(const void* p) {
  auto b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
void put_le16(void* p, uint16_t v) {
  auto b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}
uint32_t get_be32(const void* p) {
  auto b = static_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
void put_be32(void* p, uint32_t v) {
  auto b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * (3 - i)));
}

bool has_backlink(uint8_t version) {
  return version == 0x30 || version == 0x31;
}

bool is_known_version(uint8_t version) {
  return version == 0x03 || version == 0x83 || version == 0xF5 || version == 0x30 ||
         version == 0x31;
}

memo_kind meta::memo() const {
  if (!fields || !fields->has_memo()) return memo_kind::none;
  return version == 0x83 ? memo_kind::dbt : memo_kind::fpt;
}

meta read_meta(file& f) {
  unsigned char h32[32];
  size_t got = f.read_at(0, h32, 32);
  if (got < 32) damaged(f, "header is truncated (" + std::to_string(got) + " bytes)");
  // The size after the count: another user's append writes its record before the count, so
  // a size taken first could miss the record that the count already includes.
  const uint64_t size = f.size();
  meta m;
  m.version = h32[0];
  if (!is_known_version(m.version)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "not a table of a known version (first byte 0x%02X)", m.version);
    damaged(f, buf);
  }
  m.count = get_le32(h32 + off_count);
  m.header_length = get_le16(h32 + 8);
  m.record_length = get_le16(h32 + 10);
  m.counter = get_le32(h32 + off_counter);
  m.flags = h32[off_flags];
  m.codepage = h32[off_codepage];
  if (m.header_length < 33) {
    damaged(f, "header length " + std::to_string(m.header_length) + " is too small");
  }
  if (m.header_length > size) {
    damaged(f, "header length " + std::to_string(m.header_length) +
                   " runs past the end of the file (" + std::to_string(size) + " bytes)");
  }
  if (m.record_length == 0) damaged(f, "record length is 0");

  m.header.resize(m.header_length);
  if (f.read_at(0, m.header.data(), m.header_length) < m.header_length) {
    damaged(f, "header is truncated");
  }
  const char* h = m.header.data();

  std::vector<field_def> defs;
  uint32_t offset = 1;
  bool terminated = false;
  for (uint32_t pos = 32; pos < m.header_length; pos += 32) {
    if (h[pos] == 0x0D) {
      terminated = true;
      break;
    }
    if (pos + 32 > m.header_length) {
      damaged(f, "field descriptor " + std::to_string(defs.size() + 1) +
                     " runs past the header length " + std::to_string(m.header_length));
    }
    const char* d = h + pos;
    std::string name(d, strnlen(d, 11));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) {
      damaged(f, "field descriptor " + std::to_string(defs.size() + 1) + " has no name");
    }
    field_def fd;
    fd.name = name;
    char type = d[11];
    if (!is_known_type(type)) {
      damaged(f, "field " + printable(name) + " has an unknown type '" +
                     printable(std::string_view(&d[11], 1)) + "'");
    }
    fd.type = static_cast<ftype>(type);
    unsigned width = static_cast<unsigned char>(d[16]);
    unsigned decimals = static_cast<unsigned char>(d[17]);
    if (fd.type == ftype::character) {
      width += decimals * 256;  // wide texts keep the high byte of the width here
      decimals = 0;
    }
    fd.width = static_cast<uint16_t>(width);
    fd.decimals = static_cast<uint8_t>(decimals);
    fd.flags = static_cast<uint8_t>(d[18]);
    if (width == 0) damaged(f, "field " + printable(name) + " has width 0");
    if (offset + width > m.record_length) {
      damaged(f, "field " + printable(name) + " runs past the record length " +
                     std::to_string(m.record_length));
    }
    fd.offset = offset;
    offset += width;
    defs.push_back(std::move(fd));
  }
  if (!terminated) damaged(f, "no terminator after the field descriptors");

  std::shared_ptr<structure> s;
  try {
    s = std::make_shared<structure>(defs, structure::names::as_stored);
  } catch (const xbase_error& e) {
    damaged(f, e.reason());
  }
  for (size_t i = 0; i < defs.size(); ++i) {
    const field_def& got_f = (*s)[i];
    if (got_f.width != defs[i].width || got_f.offset != defs[i].offset) {
      damaged(f, "field " + printable(defs[i].name) + " has width " +
                     std::to_string(defs[i].width) + ", which its type does not take");
    }
  }
  m.fields = std::move(s);

  uint64_t need = uint64_t{m.header_length} + uint64_t{m.count} * m.record_length;
  if (need > size) {
    damaged(f, "record count " + std::to_string(m.count) + " is more than the file holds (" +
                   std::to_string((size - m.header_length) / m.record_length) + " records)");
  }
  return m;
}

void stamp_header(std::string& header, uint32_t count, uint32_t counter, date today) {
  stamp_header(header.data(), count, counter, today);
}

void stamp_header(char* header, uint32_t count, uint32_t counter, date today) {
  int yy = today.empty() ? 0 : today.year() - 1900;  // years since 1900, as the format counts
  if (yy < 0) yy = 0;
  if (yy > 255) yy = 255;
  header[1] = static_cast<char>(yy);
  header[2] = static_cast<char>(today.empty() ? 0 : today.month());
  header[3] = static_cast<char>(today.empty() ? 0 : today.day());
  put_le32(header + off_count, count);
  put_le32(header + off_counter, counter);
}

std::string build_header(const structure& s, uint8_t version, uint8_t codepage, uint32_t count,
                         uint32_t counter, date today) {
  // Tables whose names repeat are read as other programs left them, never made.
  if (s.repeats_names()) throw xbase_error(errc::invalid, "", "field names repeat");
  if (s.record_length() > 0xFFFF) {
    throw xbase_error(errc::invalid, "",
                      "record length " + std::to_string(s.record_length()) + " is too long");
  }
  size_t len = 32 + 32 * s.size() + 1 + (has_backlink(version) ? backlink_size : 0);
  if (len > 0xFFFF) throw xbase_error(errc::invalid, "", "too many fields");
  std::string h(len, '\0');
  h[0] = static_cast<char>(version);
  stamp_header(h, count, counter, today);
  put_le16(h.data() + 8, static_cast<uint16_t>(len));
  put_le16(h.data() + 10, static_cast<uint16_t>(s.record_length()));
  h[off_flags] = static_cast<char>(s.has_memo() ? flag_memo : 0);
  h[off_codepage] = static_cast<char>(codepage);
  for (size_t i = 0; i < s.size(); ++i) {
    const field_def& f = s[i];
    char* d = h.data() + 32 + 32 * i;
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = static_cast<char>(f.type);
    put_le32(d + 12, f.offset);
    if (f.type == ftype::character) {
      d[16] = static_cast<char>(f.width & 0xFF);
      d[17] = static_cast<char>(f.width >> 8);
    } else {
      if (f.width > 255) {
        throw xbase_error(errc::invalid, "", "field " + f.name + " is wider than 255");
      }
      d[16] = static_cast<char>(f.width);
      d[17] = static_cast<char>(f.decimals);
    }
    d[18] = static_cast<char>(f.flags);
  }
  h[32 + 32 * s.size()] = 0x0D;
  return h;
}

std::string blank_record(const structure& s, uint32_t record_length) {
  std::string r(record_length, ' ');
  for (const field_def& f : s.fields()) encode_field(f, value(), r.data());
  return r;
}

uint32_t memo_block(const field_def& f, const char* record) {
  const char* p = record + f.offset;
  if (f.width == 4) return get_le32(p);
  uint64_t n = 0;
  for (unsigned i = 0; i < f.width; ++i) {
    char c = p[i];
    if (c == ' ' || c == '\0') continue;
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
    if (n > 0xFFFFFFFFu) return 0;
  }
  return static_cast<uint32_t>(n);
}

void set_memo_block(const field_def& f, char* record, uint32_t block) {
  char* p = record + f.offset;
  if (f.width == 4) {
    put_le32(p, block);
    return;
  }
  std::memset(p, ' ', f.width);
  if (block == 0) return;
  std::string digits = std::to_string(block);
  if (digits.size() > f.width) digits.erase(0, digits.size() - f.width);
  std::memcpy(p + f.width - digits.size(), digits.data(), digits.size());
}

bool lock_with_retry(file& f, uint64_t off, env& e, std::chrono::milliseconds wait,
                     lock_kind kind) {
  std::chrono::microseconds waited{0};
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (f.try_lock(off, 1, kind)) return true;
    if (waited >= wait) return false;
    e.sleep(std::chrono::duration<double>(pause).count());
    waited += pause;
    if (pause < std::chrono::milliseconds(10)) pause *= 2;
  }
}

std::string memo_path_for(const std::string& table_path, memo_kind kind) {
  std::filesystem::path p(table_path);
  std::string ext = p.extension().string();
  bool upper_case = false;
  bool lower_seen = false;
  for (char c : ext) {
    if (c >= 'A' && c <= 'Z') upper_case = true;
    if (c >= 'a' && c <= 'z') lower_seen = true;
  }
  std::string want = kind == memo_kind::dbt ? "dbt" : "fpt";
  if (upper_case && !lower_seen) want = kind == memo_kind::dbt ? "DBT" : "FPT";
  p.replace_extension(want);
  return p.string();
}

namespace {

constexpr std::string_view marker_first = "KT-PACK 1";
constexpr std::string_view marker_last = "END";

std::string base_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string beside(const std::string& table_path, const std::string& name) {
  return (std::filesystem::path(table_path).parent_path() / name).string();
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A rename that another open finishing the same pack may have made first.
void rename_unless_done(env& e, const std::string& from, const std::string& to) {
  try {
    e.rename(from, to);
  } catch (const xbase_error& err) {
    if (err.code() != errc::not_found || e.exists(from)) throw;
  }
}

}  // namespace

std::string temp_path(const std::string& target) {
  return target + ".kt~";
}

std::string fresh_path(const std::string& target, env& e) {
  static std::random_device seed;
  std::filesystem::path p(target);
  const std::string ext = p.extension().string();
  for (;;) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".kt%08x%08x", seed(), seed());
    std::filesystem::path candidate = p;
    candidate.replace_filename(p.stem().string() + suffix + ext);
    const std::string c = candidate.string();
    if (!e.exists(c) && !e.exists(memo_path_for(c, memo_kind::fpt)) &&
        !e.exists(memo_path_for(c, memo_kind::dbt))) {
      return c;
    }
  }
}

bool is_fresh_name(std::string_view file_name) {
  // <stem>.kt<16 hex digits>.<ext>
  const size_t dot = file_name.rfind('.');
  const std::string_view stem =
      file_name.substr(0, dot == std::string_view::npos ? file_name.size() : dot);
  constexpr size_t digits = 16;
  if (stem.size() < digits + 3) return false;
  const std::string_view tail = stem.substr(stem.size() - digits - 3);
  if (tail.substr(0, 3) != ".kt") return false;
  return std::all_of(tail.begin() + 3, tail.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string pack_marker_path(const std::string& table_path) {
  return table_path + ".pak";
}

void write_pack_marker(env& e, const std::string& table_path, const pack_files& files) {
  std::string text = std::string(marker_first) + "\n" + base_name(files.table_temp) + "\n" +
                     (files.memo_temp.empty() ? "" : base_name(files.memo_temp)) + "\n" +
                     std::string(marker_last) + "\n";
  auto f = e.open(pack_marker_path(table_path), open_mode::create_always);
  f->write_at(0, text.data(), text.size());
}

std::optional<pack_files> read_pack_marker(env& e, const std::string& table_path) {
  const std::string marker = pack_marker_path(table_path);
  if (!e.exists(marker)) return std::nullopt;
  std::string text;
  try {
    auto f = e.open(marker, open_mode::read_only);
    text.resize(std::min<uint64_t>(f->size(), 4096));
    text.resize(f->read_at(0, text.data(), text.size()));
  } catch (const xbase_error& err) {
    if (err.code() == errc::not_found) return std::nullopt;  // removed by a finishing open
    throw;
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return std::nullopt;  // cut short while being written
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  if (lines.size() != 4 || lines[0] != marker_first || lines[3] != marker_last) {
    return std::nullopt;
  }
  // Only the names this table's pack writes: no marker sends a rename anywhere else.
  const std::string& memo = lines[2];
  if (lines[1] != base_name(temp_path(table_path))) return std::nullopt;
  if (!memo.empty() && (!ends_with(memo, ".kt~") || memo == lines[1] ||
                        memo.find_first_of("/\\") != std::string::npos || memo.size() <= 4)) {
    return std::nullopt;
  }
  return pack_files{beside(table_path, lines[1]), memo.empty() ? "" : beside(table_path, memo)};
}

bool finish_pack(env& e, const std::string& table_path) {
  auto files = read_pack_marker(e, table_path);
  if (!files) return false;
  bool replaced = false;
  // The table's temporary file goes last: while it is there, the renames are not all done.
  if (e.exists(files->table_temp)) {
    const std::string& memo_temp = files->memo_temp;
    if (!memo_temp.empty() && e.exists(memo_temp)) {
      rename_unless_done(e, memo_temp, memo_temp.substr(0, memo_temp.size() - 4));
    }
    rename_unless_done(e, files->table_temp, table_path);
    replaced = true;
  }
  e.remove(pack_marker_path(table_path));
  return replaced;
}

void discard_unfinished_pack(env& e, const std::string& table_path, const std::string& memo_path) {
  e.remove(pack_marker_path(table_path));
  e.remove(temp_path(table_path));
  if (!memo_path.empty()) e.remove(temp_path(memo_path));
}

}  // namespace xb::dbf
