#include "common/amounts_in_words.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/xbase/structure.h"

namespace kelt {

namespace {

// Whole cents of the amount's size, rounded half away from zero. Only for sizes whose cents
// fit in 64 bits (below 9e16); a larger count would wrap into nonsense.
long long cents_of(double amount) {
  return std::llround(std::fabs(xb::round_half_away(amount, 2)) * 100.0);
}

constexpr double max_cents_size = 9e16;

std::string two_digits(long long n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

constexpr std::array<std::string_view, 20> small_words = {
    "",         "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<std::string_view, 10> tens_words = {
    "", "ten", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// One group of three digits, every word followed by a blank; "and" only inside the group.
std::string group_words(int n) {
  const int h = n / 100, t = n / 10 % 10, u = n % 10;
  std::string out;
  const bool hundred = h != 0;
  if (hundred) {
    out += small_words[h];
    out += " hundred ";
  }
  if (t != 0) {
    if (hundred) out += "and ";
    out += t == 1 ? small_words[10 + u] : tens_words[t];
    out += ' ';
  }
  if (u != 0 && t != 1) {
    if (hundred && t == 0) out += "and ";
    out += small_words[u];
    out += ' ';
  }
  return out;
}

}  // namespace

std::string sumtomoney(double amount) {
  if (!std::isfinite(amount)) return {};
  const bool large = std::fabs(amount) >= max_cents_size;
  const long long cents = large ? 0 : cents_of(amount);
  std::string digits;
  if (large) {
    // A double this large carries no cents: its whole digits as they are.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(std::fabs(amount)));
    digits = buf;
  } else {
    digits = std::to_string(cents / 100);
  }
  std::string out = amount < 0 && (large || cents != 0) ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + "." + two_digits(cents);
}

std::string sumtoeng(double amount) {
  // Checked before the cents are counted: a huge or non-finite amount would overflow them.
  if (!(std::fabs(amount) < 1e9)) return {};
  const long long cents = cents_of(amount);
  const long long whole = cents / 100;
  if (whole >= 1000000000LL) return {};
  const int millions = static_cast<int>(whole / 1000000);
  const int thousands = static_cast<int>(whole / 1000 % 1000);
  const int units = static_cast<int>(whole % 1000);

  std::string out;
  if (millions != 0) out += group_words(millions) + "million ";
  if (thousands != 0) out += group_words(thousands) + "thousand ";
  if (units != 0) {
    out += group_words(units);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += ", ";
  }
  out += two_digits(cents) + " ";
  if (amount < 0 && cents != 0) return "Minus " + out;
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace kelt
