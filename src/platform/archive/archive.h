#pragma once
// Packing a folder into a zip and unpacking a zip or a rar of earlier installations, with
// every entry's path checked before anything is written. Failures are archive_error naming
// the archive and the reason.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace arc {

class archive_error : public std::runtime_error {
 public:
  archive_error(std::string archive, std::string reason);
  const std::string& archive() const { return archive_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string archive_;
  std::string reason_;
};

// Bytes done of the total, after each block.
using progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes every file and folder below root into a zip at archive, paths relative to root with
// "/" separators. The zip is written under a name of its own made exclusively beside archive,
// flushed, and only then renamed over archive: a failure leaves an existing archive as it was.
void write_zip(const std::string& archive, const std::string& root, const progress& p = {});

// A plain file of an archive: its folder and name as stored ("\" read as "/").
struct entry {
  std::string folder;
  std::string name;
  std::uint64_t size = 0;
  bool sized = false;  // the archive gives the size
};

// The folders whose files may be unpacked (compared as stored; the caller decides on case).
using folder_rule = std::function<bool(const std::string& folder)>;

// Reads every header of a zip or rar and checks it: folder entries aside, only plain files
// directly inside a folder the rule accepts; no absolute path, drive, "." or ".." part, link,
// device or other kind; no two entries whose paths differ only in case. Throws archive_error
// naming the first refused entry.
std::vector<entry> entries(const std::string& archive, const folder_rule& ok);

// Checks every entry as entries() does, then writes each into the new file target(entry)
// (created exclusively: the caller points at fresh directories), each flushed and of its
// stored size. Nothing is written when an entry is refused; on a later failure the file being
// written is removed and archive_error says why.
void unpack(const std::string& archive, const folder_rule& ok,
            const std::function<std::string(const entry&)>& target, const progress& p = {});

}  // namespace arc
