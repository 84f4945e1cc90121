/*
 * Normalises typed paths and makes, copies and removes files and directories on top of them. The
 * copies share one pattern: the bytes go to a fresh name, and only a finished copy takes the
 * target's name. The directory helpers report failure as false, while the copies let engine errors
 * through after clearing up.
 */
#include "common/files.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/env.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"

namespace kelt {

namespace fs = std::filesystem;

std::string native_path(std::string_view path) {
  std::string p(path);
#ifndef _WIN32
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
#endif
  return p;
}

std::string path_join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return native_path(name);
  // An absolute name replaces dir: on POSIX, "data" joined with "/tmp/x" gives "/tmp/x".
  return (fs::path(native_path(dir)) / fs::path(native_path(name))).string();
}

bool dirmake(const std::string& dir) {
  const std::string d = native_path(dir);
  std::error_code ec;
  // The error code is not looked at: if the directory could not be made, opening the probe fails
  // instead.
  fs::create_directory(d, ec);  // an existing directory is not a failure
  xb::env& e = xb::env::posix();
  static constexpr std::string_view probe_text = "MAKE DIRECTORY TEST";
  // Created exclusively, so a user's own test.txt is never overwritten or erased.
  for (int n = 0; n < 100; ++n) {
    // The names tried are test.txt, then test1.txt up to test99.txt.
    const std::string probe =
        path_join(d, n == 0 ? std::string("test.txt") : "test" + std::to_string(n) + ".txt");
    std::unique_ptr<xb::file> f;
    try {
      f = e.open(probe, xb::open_mode::create_new);
    } catch (const xb::xbase_error& err) {
      // Only a taken name is worth another try; any other failure means the directory cannot be
      // written.
      if (err.code() == xb::errc::exists) continue;
      return false;
    }
    bool written = true;
    try {
      f->write_at(0, probe_text.data(), probe_text.size());
    } catch (const xb::xbase_error&) {
      written = false;
    }
    // Closed before it is erased, since Windows may refuse to delete an open file.
    f.reset();
    try {
      e.remove(probe);
    } catch (const xb::xbase_error&) {
      return false;
    }
    return written;
  }
  return false;
}

namespace {

// Copies from into a new file at to (exclusively created); a partial copy is removed.
void copy_bytes(const std::string& from, const std::string& to, xb::env& e) {
  // The source is opened first, so a missing one leaves no empty target behind.
  std::unique_ptr<xb::file> in = e.open(from, xb::open_mode::read_only);
  std::unique_ptr<xb::file> out = e.open(to, xb::open_mode::create_new);
  // The try begins after both opens: if to already exists, create_new throws and that file is not
  // removed.
  try {
    std::string buf(1 << 16, '\0');
    uint64_t off = 0;
    for (;;) {
      size_t n = in->read_at(off, buf.data(), buf.size());
      // With full reads, a file of 150000 bytes comes as 65536, 65536 and 18928, and then 0 ends
      // the loop.
      if (n == 0) break;
      out->write_at(off, buf.data(), n);
      off += n;
    }
  } catch (...) {
    out.reset();
    e.remove(to);
    throw;
  }
}

}  // namespace

void copy_file_new(const std::string& from, const std::string& to, xb::env& e) {
  // Spares a useless copy; a target that appears during the copying is caught by rename_noreplace
  // below.
  if (e.exists(to)) throw xb::xbase_error(xb::errc::exists, to, "file is there already");
  // Copied under a name of its own and put in place whole: nobody reads a half-copied file.
  const std::string made = xb::dbf::fresh_path(to, e);
  copy_bytes(from, made, e);
  try {
    e.rename_noreplace(made, to);
  } catch (...) {
    e.remove(made);
    throw;
  }
}

bool copy_table_new(const std::string& from, const std::string& to, xb::env& e) {
  if (e.resolve_case(to)) return false;
  const std::string made = xb::dbf::fresh_path(to, e);
  try {
    // The first memo file found is taken, fpt before dbt, and is named after made so that it stays
    // paired with the table.
    for (xb::dbf::memo_kind kind : {xb::dbf::memo_kind::fpt, xb::dbf::memo_kind::dbt}) {
      if (auto memo = e.resolve_case(xb::dbf::memo_path_for(from, kind))) {
        copy_bytes(*memo, xb::dbf::memo_path_for(made, kind), e);
        break;
      }
    }
    copy_bytes(from, made, e);
  } catch (...) {
    // The failure may have come at any point, so both memo names are cleared along with the
    // table's.
    for (xb::dbf::memo_kind kind : {xb::dbf::memo_kind::fpt, xb::dbf::memo_kind::dbt}) {
      e.remove(xb::dbf::memo_path_for(made, kind));
    }
    e.remove(made);
    throw;
  }
  return xb::table::place_new(made, to, e);
}

bool dirremove(const std::string& dir) {
  const fs::path d(native_path(dir));
  std::error_code ec;
  // fs::remove would also delete a plain file, so anything but a directory is turned away first.
  if (!fs::is_directory(d, ec)) return false;
  return fs::remove(d, ec) && !ec;
}

}  // namespace kelt
