#pragma once
// Keys the user types that must name one row only: a classifier editor's Save refuses a key
// that another row already holds, since every lookup would find only the first of the two.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt {

// One classifier whose typed key must not repeat: the fields that form the key together, and
// the word the stop message names it with. Classifiers whose key comes from a counter need
// none, nor currency codes, which several countries share.
struct key_rule {
  std::string table;                // catalogue name
  std::vector<std::string> fields;  // the key
  std::string noun;                 // " <noun> <key> Already Exists ... "
};

// Every rule: vessels by name, countries by code, the units and code tables by code, BSS types,
// laytime terms, accounts by id, and rates by currency and date or currency, year and fixture.
const std::vector<key_rule>& key_rules();
// The rule of a table given by catalogue name or alias ("VESSEL" or "SHIPFILE", any case);
// nullptr when its keys are not checked.
const key_rule* key_rule_for(std::string_view table_or_alias);

// Whether a row of the table other than except_recno (0: none, as on ADD; the edited row on
// EDIT) holds these values in these fields. Texts are compared whole, without trailing blanks
// and whatever their case; deleted rows do not count. The table is opened apart, so the
// caller's opens keep their order and record.
bool key_taken(run& r, std::string_view table, const xb::row_values& key,
               uint32_t except_recno = 0);

// The key of a record object under a rule, for the message: each field's text without its
// blanks, a date as dd.mm.yyyy, joined by blanks ("USD 15.03.2005").
std::string key_text(const key_rule& rule, const xb::record& rec);

// What a classifier editor's Save runs before it writes the record object: true when the table
// has no rule or no other row holds the record's key; else the stop message
// " <noun> <key> Already Exists ... " has told the user and the answer is false.
bool check_key(run& r, std::string_view table_or_alias, const xb::record& rec,
               uint32_t except_recno = 0);

}  // namespace kelt
