#pragma once
// Builds a new company's data directory: the classifier tables with their first rows, the year
// template and the current year, the temporary, template, picture and backup directories, the
// program file the directory check looks for, the word-processor templates, the settings file
// and kelt.ini.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/xbase/env.h"

namespace kelt {

struct company_options {
  std::filesystem::path dir;       // the data directory; made when missing
  std::string company;             // command-line company name ("" the default company)
  std::string title;               // the company's name on screen and documents, UTF-8
  int year = 0;                    // 0: this calendar year
  std::filesystem::path seed_dir;  // empty: the seed rows built into the tool
  // The env of the builder's run, whose clock gives this calendar year; null: the system's.
  xb::env* env = nullptr;
};

// What went wrong, worded for the user.
struct build_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws build_error, also when dir already holds a company (nothing is overwritten).
// Returns the settings file written.
std::filesystem::path build_company(const company_options& o);

}  // namespace kelt
