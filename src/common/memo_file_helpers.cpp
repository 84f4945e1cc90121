/*
 * Reads and writes whole files in one call, turning engine errors into plain return values.
 */
#include "common/memo_file_helpers.h"

#include <memory>

#include "common/files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/error.h"

namespace kelt {

std::string memoread(const std::string& file) {
  xb::env& e = xb::env::posix();
  try {
    std::unique_ptr<xb::file> f = e.open(native_path(file), xb::open_mode::read_only);
    std::string out;
    std::string buf(1 << 16, '\0');
    uint64_t off = 0;
    for (;;) {
      const size_t n = f->read_at(off, buf.data(), buf.size());
      if (n == 0) break;
      out.append(buf.data(), n);
      off += n;
    }
    // Reached only after a read of 0 bytes; an error part way drops what was gathered and gives
    // "".
    return out;
  } catch (const xb::xbase_error&) {
    return {};
  }
}

long memowrit(const std::string& file, std::string_view text) {
  xb::env& e = xb::env::posix();
  const std::string path = native_path(file);
  std::unique_ptr<xb::file> f;
  try {
    f = e.open(path, xb::open_mode::create_always);
  } catch (const xb::xbase_error&) {
    return 0;
  }
  try {
    f->write_at(0, text.data(), text.size());
  } catch (const xb::xbase_error&) {
    // The file is closed before the partial copy is erased. A failure to erase is swallowed, as 0
    // already reports the failed write.
    f.reset();
    try {
      e.remove(path);
    } catch (const xb::xbase_error&) {
    }
    return 0;
  }
  // Empty text also gives 0, the same value as a failure.
  return static_cast<long>(text.size());
}

}  // namespace kelt
