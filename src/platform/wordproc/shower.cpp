#include "platform/wordproc/shower.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace wp {

namespace {

namespace fs = std::filesystem;

std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::vector<fs::path> split_dirs(const std::string& list) {
  std::vector<fs::path> out;
  std::istringstream in(list);
  for (std::string d; std::getline(in, d, ':');) {
    if (!d.empty()) out.emplace_back(d);
  }
  return out;
}

// True when a line of the file names the type among ";"-separated values after "=".
bool file_lists(const fs::path& file, const std::string& type, bool mime_type_key_only) {
  std::ifstream in(file);
  bool removed = false;  // in the list of associations the user took away
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      removed = line == "[Removed Associations]";
      continue;
    }
    if (removed) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (mime_type_key_only) {
      if (key != "MimeType") continue;
      std::istringstream values(line.substr(eq + 1));
      for (std::string v; std::getline(values, v, ';');) {
        if (v == type) return true;
      }
    } else if (key == type && eq + 1 < line.size()) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool desktop_handler_exists(const std::string& media_type) {
  const std::string home = env_or("HOME", "");
  std::vector<fs::path> data =
      split_dirs(env_or("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share"));
  for (const fs::path& d : split_dirs(env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))) {
    data.push_back(d);
  }
  std::vector<fs::path> config =
      split_dirs(env_or("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config"));
  for (const fs::path& d : split_dirs(env_or("XDG_CONFIG_DIRS", "/etc/xdg"))) config.push_back(d);

  std::error_code ec;
  for (const fs::path& d : config) {
    if (file_lists(d / "mimeapps.list", media_type, false)) return true;
  }
  for (const fs::path& d : data) {
    const fs::path apps = d / "applications";
    if (file_lists(apps / "mimeapps.list", media_type, false) ||
        file_lists(apps / "mimeinfo.cache", media_type, false)) {
      return true;
    }
    for (fs::recursive_directory_iterator it(apps, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == ".desktop" && file_lists(it->path(), media_type, true)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace wp
