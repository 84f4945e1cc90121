/*
 * Builds the postings table that the benchmarks work on: its structure, its tags and its rows. The
 * generator fills pools of keys, names and codes when constructed, and row then draws from them,
 * computes the amounts that depend on each other and returns the values in the order of
 * expens_structure. All draws come from one random engine, so a posting depends on the seed and on
 * every draw made before it, not on its number alone. Callers that want the same table must
 * therefore ask for the same rows in the same order.
 */
#include "expens_data.h"

#include <cmath>

#include "platform/xbase/structure.h"

namespace bench {

namespace {

using xb::field_def;

std::string padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// Keys for the numbers first to first + count - 1: keys(5000, 60) covers 5000 to 5059.
std::vector<std::string> keys(uint32_t first, uint32_t count) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(counter_key(first + i));
  return out;
}

}  // namespace

// Built once and valid until the program ends. The order of the fields is a contract: row returns
// its values by it, and callers pick values out of a row by position.
const xb::structure& expens_structure() {
  static const xb::structure s{
      field_def::c("p_kod", 4),       field_def::c("pp_kod", 4),
      field_def::c("r_kod", 1),       field_def::c("typ", 4),
      field_def::c("typ_frei", 1),    field_def::c("own_exp", 1),
      field_def::c("kuda", 1),        field_def::c("kod_voy", 4),
      field_def::c("kod_act", 4),     field_def::c("kod_chart", 4),
      field_def::c("kod_tch", 4),     field_def::c("p_vessel", 20),
      field_def::c("p_sown", 4),      field_def::d("dat_exp"),
      field_def::c("acct", 3),        field_def::c("cur", 3),
      field_def::n("amount", 14, 2),  field_def::n("roe", 12, 6),
      field_def::c("cur_acc", 3),     field_def::n("amount_acc", 14, 2),
      field_def::n("roe_acc", 12, 6), field_def::n("amount_dm", 14, 2),
      field_def::n("qty", 12, 3),     field_def::c("edgr", 3),
      field_def::n("price", 14, 4),   field_def::m("notes"),
      field_def::c("to_firm", 4),     field_def::c("paid", 1),
  };
  return s;
}

// The fields are joined into one key string, which sorts rightly because each has a fixed width.
// DTOS turns the date into text whose order is the order in time.
const std::vector<xb::tag_def>& expens_tags() {
  static const std::vector<xb::tag_def> tags{
      {"P_KOD", "p_kod", ""},
      {"KOD_VOY", "kod_voy+r_kod+kod_act+DTOS(dat_exp)+own_exp", ""},
      {"KOD_TCH", "kod_tch", ""},
      {"VESSEL", "p_vessel+r_kod+p_sown+DTOS(dat_exp)", ""},
      {"DAT_EXP", "acct+DTOS(dat_exp)", ""},
      {"KOD_CHART", "kod_chart+r_kod+kod_act+typ", ""},
  };
  return tags;
}

// Writes n in base 238, the 241 byte values less three, with the last character changing fastest.
// 1 gives bytes 15 15 15 16, and 238 carries to 15 15 16 15. Keys repeat only after 238 to the
// fourth power, about 3.2 billion.
std::string counter_key(uint32_t n) {
  static const std::vector<char> symbols = [] {
    std::vector<char> v;
    for (int b = 15; b <= 255; ++b) {
      if (b != ' ' && b != '"' && b != '\'') v.push_back(static_cast<char>(b));
    }
    return v;
  }();
  const uint32_t base = static_cast<uint32_t>(symbols.size());
  std::string key(4, symbols[0]);
  for (int pos = 3; pos >= 0; --pos) {
    key[pos] = symbols[n % base];
    n /= base;
  }
  return key;
}

// Fills the pools without drawing a random number, so the first row starts at the seed. The key
// ranges set how often postings share a value: 2000 voyages over 100000 rows is about 50 each.
expens_generator::expens_generator(uint32_t seed)
    : rng_(seed),
      voyages_(keys(1, 2000)),
      port_calls_(keys(1, 9000)),
      fixtures_(keys(1, 1500)),
      time_charters_(keys(5000, 60)),
      owners_(keys(1, 25)),
      firms_(keys(1, 400)),
      units_{"MT ", "T  ", "CBM", "DAY", "LS "} {
  for (int i = 0; i < 45; ++i) vessels_.push_back(padded("MV NORTHERN " + std::to_string(i), 20));
  for (const char* p : {"PAYS IN", "PAYS OUT", "SALDO"}) vessels_.push_back(padded(p, 20));
  accounts_ = {"USD", "US2", "EUR", "EU2", "GBP", "NOK", "SEK", "DKK", "CHF", "JPY"};
  currencies_ = {"USD", "EUR", "GBP", "NOK", "SEK", "JPY"};
  items_ = keys(100, 220);
}

// The pool must not be empty, since size() - 1 would wrap around to a huge index.
std::string expens_generator::pick(const std::vector<std::string>& from) {
  return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
}

// n gives the posting its own key and bounds the one it may refer to; it does not choose the
// random values, which follow from the draws so far.
std::vector<xb::value> expens_generator::row(uint32_t n) {
  // Fourteen letters, matching the draw of 0 to 13 below. Each is as likely as the others, so a
  // filter on one letter keeps about 7 percent of the rows.
  static const std::string sections = "DCLORBFVGZSPHQ";
  auto chance = [this](double p) { return std::bernoulli_distribution(p)(rng_); };
  auto money = [this](double hi) {
    // Between a tenth of hi below zero and hi, rounded to cents: money(250000) gives -25000 to
    // 250000.
    return std::round(std::uniform_real_distribution<double>(-hi * 0.1, hi)(rng_) * 100) / 100;
  };
  std::string r_kod(1, sections[std::uniform_int_distribution<size_t>(0, 13)(rng_)]);
  std::string cur = pick(currencies_), acct = pick(accounts_);
  double amount = money(250000);
  // The rate is 1 when the posting is in the account's own currency, about one row in ten;
  // otherwise it has the six decimals that the roe field holds.
  double roe = cur == acct
                   ? 1.0
                   : std::round(std::uniform_real_distribution<double>(0.5, 2)(rng_) * 1e6) / 1e6;
  // Computed from the rounded amount and rate, so the stored figures agree with each other: 100.00
  // at 1.5 gives 150.00. amount_dm follows from this value in the same way.
  double amount_acc = std::round(amount * roe * 100) / 100;
  double roe_acc = std::round(std::uniform_real_distribution<double>(0.8, 1.3)(rng_) * 1e6) / 1e6;
  std::string notes;
  if (chance(0.2)) {
    notes = "Posting " + std::to_string(n) + " booked against the voyage account;";
    int extra = std::uniform_int_distribution<int>(0, 4)(rng_);
    for (int i = 0; i < extra; ++i)
      notes += "\r\nsee the agent's statement, line " + std::to_string(i);
  }
  // 2024 has 366 days, so an offset of 0 to 365 covers the whole year.
  xb::date day = xb::date::from_ymd(2024, 1, 1) + std::uniform_int_distribution<int>(0, 365)(rng_);
  // A braced list is evaluated from left to right, so the draws inside it happen in field order.
  // Moving, adding or dropping one changes all the values drawn after it, in this row and the
  // following ones.
  return {
      counter_key(n),
      chance(0.3) ? counter_key(std::uniform_int_distribution<uint32_t>(1, n)(rng_)) : "    ",
      r_kod,
      pick(items_),
      std::string(1, "BCOVN "[std::uniform_int_distribution<int>(0, 5)(rng_)]),
      std::string(1, "GCRO"[std::uniform_int_distribution<int>(0, 3)(rng_)]),
      std::string(1, " 12FC"[std::uniform_int_distribution<int>(0, 4)(rng_)]),
      pick(voyages_),
      pick(port_calls_),
      pick(fixtures_),
      chance(0.1) ? pick(time_charters_) : "    ",
      pick(vessels_),
      pick(owners_),
      day,
      acct,
      cur,
      amount,
      roe,
      acct,
      amount_acc,
      roe_acc,
      std::round(amount_acc * roe_acc * 100) / 100,
      std::round(std::uniform_real_distribution<double>(0, 50000)(rng_) * 1000) / 1000,
      pick(units_),
      std::round(std::uniform_real_distribution<double>(0, 900)(rng_) * 1e4) / 1e4,
      notes,
      pick(firms_),
      chance(0.5) ? "*" : " ",
  };
}

}  // namespace bench
