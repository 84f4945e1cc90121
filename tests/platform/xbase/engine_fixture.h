/*
 * Builds and reads table files as plain strings, so a test can check or alter what is on disk
 * without going through the engine. dbf_bytes joins a header, the output of descriptor, the
 * records and an end mark; write_bytes stores such a string under a name from path, and read_bytes
 * fetches it back. The le and be helpers read an integer at a byte offset and the put_ ones
 * overwrite it in place, so the string must already hold the bytes they touch.
 */
#pragma once
// Shared helpers of the table engine's tests: a private temporary directory per test and raw
// file bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files.h"
#include "temp_dir.h"

namespace xb_test {

class temp_dir_test : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return tmp_.file(name); }

  static std::string read_bytes(const std::string& p) { return kelt_test::read_file(p); }
  static void write_bytes(const std::string& p, const std::string& bytes) {
    kelt_test::write_file(p, bytes);
  }

  kelt_test::temp_dir tmp_{"tables"};
  // Refers to what tmp_ owns, so it must stay declared after tmp_: members are built in
  // declaration order.
  const std::filesystem::path& dir_ = tmp_.path();
};

inline uint32_t le32(const std::string& s, size_t at) {
  // Where char is signed, byte 0xE9 would widen to 0xFFFFFFE9 and spoil the upper bytes without
  // the unsigned char step.
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}
inline uint32_t be32(const std::string& s, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
inline uint16_t le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                               static_cast<unsigned char>(s[at + 1]) << 8);
}
inline void put_le32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put_le16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
inline void put_be32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * (3 - i)));
}

// A field descriptor of 32 bytes.
inline std::string descriptor(const std::string& name, char type, unsigned width,
                              unsigned decimals = 0, unsigned offset = 0, unsigned flags = 0) {
  // A name of up to 11 bytes fits before the type at byte 11; the zeros left behind it pad it.
  std::string d(32, '\0');
  d.replace(0, name.size(), name);
  d[11] = type;
  put_le32(d, 12, offset);
  d[16] = static_cast<char>(width);
  d[17] = static_cast<char>(decimals);
  d[18] = static_cast<char>(flags);
  return d;
}

// A table file written byte by byte: header, descriptors, terminator, optional backlink
// area, records, end mark.
inline std::string dbf_bytes(unsigned char version, const std::string& descriptors,
                             unsigned record_length, const std::string& records, uint32_t count,
                             bool backlink = false, unsigned char flags = 0,
                             unsigned char codepage = 0) {
  std::string h(32, '\0');
  h[0] = static_cast<char>(version);
  h[1] = 124;
  h[2] = 5;
  h[3] = 17;
  put_le32(h, 4, count);
  // Two descriptors give 32 + 64 + 1 = 97, or 360 with the backlink area.
  size_t header_length = 32 + descriptors.size() + 1 + (backlink ? 263 : 0);
  put_le16(h, 8, static_cast<uint16_t>(header_length));
  put_le16(h, 10, static_cast<uint16_t>(record_length));
  h[28] = static_cast<char>(flags);
  h[29] = static_cast<char>(codepage);
  h += descriptors;
  h += '\x0D';
  if (backlink) h.append(263, '\0');
  return h + records + '\x1A';
}

}  // namespace xb_test
