#pragma once
// An Office Open XML package: the parts of a zip file by name, in the order they were read or
// added, read and written whole.
#include <string>
#include <utility>
#include <vector>

namespace wp {

struct package {
  std::vector<std::pair<std::string, std::string>> parts;  // name (no leading "/"), bytes

  // The part's bytes, or nullptr.
  std::string* find(const std::string& name);
  const std::string* find(const std::string& name) const;
  // Sets a part, adding it at the end when new.
  void put(const std::string& name, std::string bytes);
};

// Reads every file of the zip; false (and out untouched) when it is not a readable zip.
bool read_package(const std::string& file, package& out);
// The package as zip bytes, "[Content_Types].xml" first; false when the zip cannot be made.
bool package_bytes(const package& p, std::string& out);
// Writes bytes to file whole: into a new file of its own in the same directory, then put in the
// file's place, so that a failed write leaves the old file, and a link standing at file is
// replaced, not followed. False when the file cannot be written.
bool write_whole(const std::string& file, const std::string& bytes);

}  // namespace wp
