/*
 * Keeps named values in a set and moves sets to and from files. save encodes the chosen variables
 * in memory and then hands the bytes to replace_file, so a value that cannot be encoded stops it
 * before a file is touched. read loads the file and picks the parser by its first bytes: our text
 * form here, the classic binary form otherwise. Names are upper-cased by put and by the lookups,
 * so case does not tell variables apart. restore merges only after the whole file has parsed.
 */
#include "platform/memvars/memvars.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/memvars/classic.h"
#include "platform/memvars/durable_file.h"
#include "platform/xbase/error.h"

namespace memvars {

namespace {

// Without the version number, so that a file of another version reaches parser and is refused
// there as unknown, not taken for the classic form.
constexpr std::string_view magic = "KELT-MEMVARS ";
constexpr std::string_view version_line = "KELT-MEMVARS 1\n";
// An entry header is short; a longer "line" means we are not looking at one.
constexpr size_t max_header = 4096;

// No blanks or control bytes, which lets the space-separated entry header be split without
// quoting.
bool valid_name(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

// upper_name must already be in normal form, as a set's keys are; only prefix is converted. An
// empty prefix matches every name.
bool starts_with_nocase(std::string_view upper_name, std::string_view prefix) {
  return upper_name.substr(0, prefix.size()) == set::normal_name(prefix);
}

[[noreturn]] void damaged(const std::string& path, const std::string& reason) {
  throw xb::xbase_error(xb::errc::damaged, path, reason);
}

// --- writing ---------------------------------------------------------------------------------

std::string number_text(double n) {
  char buf[64];
  // Gives the shortest digits that read back as the same double, so 0.1 becomes "0.1"; such text
  // fits well within 64 bytes.
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

std::string payload(const std::string& path, const std::string& name, const xb::value& v,
                    char& type) {
  switch (v.kind()) {
    case xb::vkind::text:
      type = 'C';
      return v.as_text();
    case xb::vkind::number:
      type = 'N';
      return number_text(v.as_number());
    case xb::vkind::date: {
      type = 'D';
      xb::date d = v.as_date();
      // The file form is yyyymmdd text, so a date that is not empty needs a year of 1 to 9999 and
      // must come back the same from its parts.
      if (!d.empty() && (d.year() < 1 || d.year() > 9999 ||
                         xb::date::from_ymd(d.year(), d.month(), d.day()) != d)) {
        throw xb::xbase_error(xb::errc::invalid, path, "date of " + name + " out of range");
      }
      return d.dtos();
    }
    case xb::vkind::logic:
      type = 'L';
      return v.as_logic() ? "T" : "F";
    default:
      // set::put lets no other kind in.
      throw xb::xbase_error(xb::errc::wrong_type, path, "no file form for " + name);
  }
}

std::string encode(const std::string& path, const set& vars, std::string_view prefix) {
  std::string out(version_line);
  size_t count = 0;
  for (const auto& [name, v] : vars) {
    if (!starts_with_nocase(name, prefix)) continue;
    char type = 0;
    std::string body = payload(path, name, v, type);
    out += type;
    out += ' ';
    out += name;
    out += ' ';
    // The length lets text hold line ends: a variable A holding "hi" becomes "C A 2", then "hi",
    // and the file ends with "END 1".
    out += std::to_string(body.size());
    out += '\n';
    out += body;
    out += '\n';
    ++count;
  }
  out += "END " + std::to_string(count) + "\n";
  return out;
}

// --- reading our form ------------------------------------------------------------------------

class parser {
 public:
  parser(std::string_view bytes, const std::string& path) : s_(bytes), path_(path) {}

  set run() {
    std::string_view first = line("the first line");
    if (std::string(first) + "\n" != version_line) damaged(path_, "unknown version of the file");
    set out;
    size_t count = 0;
    for (;;) {
      std::string_view head = line("entry " + std::to_string(count + 1));
      // An entry header has its first space at 1, so "END " cannot be one. The count shows up
      // entries lost in between.
      if (head.substr(0, 4) == "END ") {
        size_t said = 0;
        if (!whole_number(head.substr(4), said) || said != count) {
          damaged(path_, "end line does not match the " + std::to_string(count) + " entries");
        }
        if (pos_ != s_.size()) damaged(path_, "bytes after the end line");
        return out;
      }
      read_entry(head, count + 1, out);
      ++count;
    }
  }

 private:
  // The bytes up to the next line end, which is consumed.
  std::string_view line(const std::string& what) {
    size_t end = s_.find('\n', pos_);
    if (end == std::string_view::npos) damaged(path_, "cut short in " + what);
    if (end - pos_ > max_header) damaged(path_, "garbage in " + what);
    std::string_view r = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return r;
  }

  static bool whole_number(std::string_view t, size_t& out) {
    // 18 digits stay below 10^18, so neither the number nor the len + 1 in read_entry can overflow
    // 64 bits.
    if (t.empty() || t.size() > 18) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
  }

  void read_entry(std::string_view head, size_t index, set& out) {
    const std::string where = "entry " + std::to_string(index);
    size_t sp1 = head.find(' ');
    // For "C A 2" the spaces are at 1 and 3, so the name is the 1 byte from 2 and the length
    // starts at 4. A missing first space leaves both at npos, which fails the next test.
    size_t sp2 = sp1 == std::string_view::npos ? sp1 : head.find(' ', sp1 + 1);
    if (sp1 != 1 || sp2 == std::string_view::npos) damaged(path_, "bad header of " + where);
    char type = head[0];
    std::string_view name = head.substr(2, sp2 - 2);
    size_t len = 0;
    if (!valid_name(name)) damaged(path_, "bad name in " + where);
    if (!whole_number(head.substr(sp2 + 1), len)) damaged(path_, "bad length in " + where);
    // The 1 is for the line end after the body, so the read of it below stays inside the bytes.
    if (s_.size() - pos_ < len + 1) damaged(path_, "cut short in " + where);
    std::string_view body = s_.substr(pos_, len);
    pos_ += len;
    if (s_[pos_++] != '\n') damaged(path_, "no line end after " + where);
    out.put(name, decode(type, body, std::string(name)));
  }

  xb::value decode(char type, std::string_view body, const std::string& name) {
    switch (type) {
      case 'C':
        return xb::value(body);
      case 'N': {
        double n = 0;
        auto r = std::from_chars(body.data(), body.data() + body.size(), n);
        // The whole body must be used, so "12x" is refused.
        if (body.empty() || r.ec != std::errc() || r.ptr != body.data() + body.size()) {
          damaged(path_, "bad number for " + name);
        }
        return xb::value(n);
      }
      case 'D': {
        auto d = xb::date::parse_dtos(body);
        if (!d) damaged(path_, "bad date for " + name);
        return xb::value(*d);
      }
      case 'L':
        if (body == "T") return xb::value(true);
        if (body == "F") return xb::value(false);
        damaged(path_, "bad logic value for " + name);
      default:
        damaged(path_, std::string("unknown type '") + type + "' of " + name);
    }
  }

  std::string_view s_;
  const std::string& path_;
  size_t pos_ = 0;
};

// Whole file; nullopt when it does not exist.
std::optional<std::string> slurp(const std::string& path) {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  // Tested before ec, which may be set for a missing file as well.
  if (st.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (ec) throw xb::xbase_error(xb::errc::io, path, ec.message());
  if (st.type() != std::filesystem::file_type::regular) {
    throw xb::xbase_error(xb::errc::io, path, "not a regular file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw xb::xbase_error(xb::errc::io, path, "cannot be opened for reading");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw xb::xbase_error(xb::errc::io, path, "read failed");
  return bytes;
}

}  // namespace

// --- set -------------------------------------------------------------------------------------

std::string set::normal_name(std::string_view name) {
  std::string r(name);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

void set::put(std::string_view name, xb::value v) {
  if (!valid_name(name)) {
    // The path is empty because a set knows no file.
    throw xb::xbase_error(xb::errc::invalid, "", "bad variable name '" + std::string(name) + "'");
  }
  switch (v.kind()) {
    case xb::vkind::text:
    case xb::vkind::number:
    case xb::vkind::date:
    case xb::vkind::logic:
      break;
    default:
      throw xb::xbase_error(
          xb::errc::wrong_type, "",
          "variable " + std::string(name) + " must be text, number, date or logic");
  }
  // A name already present gets the new value, so the last of two entries in a file wins.
  vars_.insert_or_assign(normal_name(name), std::move(v));
}

const xb::value* set::find(std::string_view name) const {
  auto it = vars_.find(normal_name(name));
  return it == vars_.end() ? nullptr : &it->second;
}

const xb::value& set::get(std::string_view name) const {
  if (auto p = find(name)) return *p;
  throw xb::xbase_error(xb::errc::not_found, "", "no variable " + normal_name(name));
}

bool set::erase(std::string_view name) {
  return vars_.erase(normal_name(name)) > 0;
}

void set::merge(const set& other) {
  // Names in other are already in normal form, so they go in as they are, over values of the same
  // name.
  for (const auto& [name, v] : other) vars_.insert_or_assign(name, v);
}

// --- files -----------------------------------------------------------------------------------

void save(const std::string& path, const set& vars, std::string_view prefix) {
  save(path, vars, save_options{prefix, {}});
}

void save(const std::string& path, const set& vars, const save_options& options) {
  detail::replace_file(path, encode(path, vars, options.prefix), options.before_replace);
}

std::optional<set> read(const std::string& path) {
  std::optional<std::string> bytes = slurp(path);
  if (!bytes) return std::nullopt;
  std::string_view b = *bytes;
  // No classic file that parses starts this way: its byte 11 is the type, and here that is "S",
  // which read_classic refuses. An empty file goes to the classic reader, which reports it.
  if (b.substr(0, magic.size()) == magic) return parser(b, path).run();
  return detail::read_classic(b, path);
}

bool restore(const std::string& path, set& vars) {
  std::optional<set> from_file = read(path);
  if (!from_file) return false;
  vars.merge(*from_file);
  return true;
}

}  // namespace memvars
