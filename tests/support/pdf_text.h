#pragma once
// The text of a PDF read back with pdftotext, page by page, as a second reader sees it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kelt_test {

// The text of each page as `pdftotext -layout` lays it out; empty when the file cannot be read.
inline std::vector<std::string> pdf_pages(const std::filesystem::path& pdf) {
  std::string path = pdf.string();
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string cmd = "pdftotext -layout " + quoted + " - 2>/dev/null";
  std::string out;
  if (FILE* f = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = out.find('\f', start)) != std::string::npos; start = ff + 1) {
    pages.push_back(out.substr(start, ff - start));
  }
  return pages;
}

}  // namespace kelt_test
