#pragma once
// Archives made by the tests themselves, with any entry names and kinds: a RAR 4 archive of
// stored entries written byte by byte, and a zip written through libarchive.
#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"

namespace kelt_test {

struct archived {
  enum kind { file, folder, link };
  std::string name;  // as stored, separators included
  std::string data;  // a file's bytes, a link's target
  kind type = file;
};

inline std::uint32_t crc32_of(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// RAR 4: the marker, the archive header, one file header (stored, method 0x30) before each
// entry's bytes, and the end block. Files and folders come from a Windows host, links from a
// Unix one (its mode in the attributes, the target as the data).
inline std::string rar4_bytes(const std::vector<archived>& entries) {
  auto le = [](std::string& s, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // A block: its CRC (the low half of the CRC-32 of everything after it) and the rest.
  auto block = [&](const std::string& rest) {
    std::string b;
    le(b, crc32_of(rest) & 0xFFFF, 2);
    return b + rest;
  };
  std::string out("Rar!\x1A\x07\x00", 7);
  std::string main;
  le(main, 0x73, 1);
  le(main, 0, 2);
  le(main, 13, 2);
  le(main, 0, 6);
  out += block(main);
  for (const archived& e : entries) {
    const bool dir = e.type == archived::folder;
    const std::string data = dir ? "" : e.data;
    std::string h;
    le(h, 0x74, 1);
    le(h, 0x8000 | (dir ? 0xE0 : 0), 2);
    le(h, 32 + e.name.size(), 2);
    le(h, data.size(), 4);
    le(h, data.size(), 4);
    le(h, e.type == archived::link ? 3 : 2, 1);
    le(h, crc32_of(data), 4);
    le(h, (24u << 25) | (1u << 21) | (1u << 16), 4);  // 01.01.2004 00:00 in DOS form
    le(h, 20, 1);
    le(h, 0x30, 1);
    le(h, e.name.size(), 2);
    le(h, e.type == archived::link ? 0120777 : (dir ? 0x10 : 0x20), 4);
    h += e.name;
    out += block(h) + data;
  }
  std::string end;
  le(end, 0x7B, 1);
  le(end, 0x4000, 2);
  le(end, 7, 2);
  out += block(end);
  return out;
}

inline void write_rar4(const std::string& path, const std::vector<archived>& entries) {
  write_file(path, rar4_bytes(entries));
}

inline void write_raw_zip(const std::string& path, const std::vector<archived>& entries) {
  struct archive* w = archive_write_new();
  archive_write_set_format_zip(w);
  if (archive_write_open_filename(w, path.c_str()) != ARCHIVE_OK) {
    archive_write_free(w);
    throw std::runtime_error("cannot write " + path);
  }
  for (const archived& e : entries) {
    archive_entry* x = archive_entry_new();
    archive_entry_set_pathname(x, e.name.c_str());
    archive_entry_set_perm(x, 0644);
    if (e.type == archived::link) {
      archive_entry_set_filetype(x, AE_IFLNK);
      archive_entry_set_symlink(x, e.data.c_str());
    } else {
      archive_entry_set_filetype(x, e.type == archived::folder ? AE_IFDIR : AE_IFREG);
      archive_entry_set_size(x,
                             static_cast<la_int64_t>(e.type == archived::file ? e.data.size() : 0));
    }
    archive_write_header(w, x);
    if (e.type == archived::file) archive_write_data(w, e.data.data(), e.data.size());
    archive_entry_free(x);
  }
  archive_write_close(w);
  archive_write_free(w);
}

}  // namespace kelt_test
