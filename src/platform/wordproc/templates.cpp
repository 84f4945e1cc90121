#include "platform/wordproc/templates.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace wp {

namespace fs = std::filesystem;

std::string template_file(const std::string& dir, std::string_view name) {
  std::string n(name);
  while (!n.empty() && std::isspace(static_cast<unsigned char>(n.back()))) n.pop_back();
  while (!n.empty() && std::isspace(static_cast<unsigned char>(n.front()))) n.erase(0, 1);
  const std::string stem = fs::path(n).stem().string();
  const std::string wanted = (stem.empty() ? n : stem) + ".dotx";
  const fs::path exact = fs::path(dir) / wanted;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact.string();
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  const std::string key = lower(wanted);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == key && it->is_regular_file(ec)) {
      return it->path().string();
    }
  }
  return exact.string();
}

}  // namespace wp
