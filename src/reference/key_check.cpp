/*
 * Refuses a typed key that another row of the same table already holds. check_key finds the rule
 * of the table, collects the key fields from the record object, lets key_taken search the table
 * through an open of its own, and on a clash stops the user with the key spelled out by key_text.
 * A table without a rule passes unchecked.
 */
#include "reference/key_check.h"

#include <algorithm>

#include "data/own_open.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

bool same_key_value(const xb::value& stored, const xb::value& typed) {
  if (stored.kind() == xb::vkind::text && typed.kind() == xb::vkind::text) {
    // Stored texts may carry padding blanks, so "abc" typed equals "ABC  " stored; blanks in front
    // still count.
    return xb::upper(xb::trim_right(stored.as_text())) ==
           xb::upper(xb::trim_right(typed.as_text()));
  }
  return stored == typed;
}

std::string value_text(const xb::value& v) {
  switch (v.kind()) {
    case xb::vkind::text:
      return std::string(xb::trim(v.as_text()));
    case xb::vkind::date:
      return v.as_date().text();
    case xb::vkind::number:
      return std::string(xb::trim(xb::str(v.as_number(), 20, 6)));
    default:
      return {};
  }
}

}  // namespace

const std::vector<key_rule>& key_rules() {
  // Table names here must be in upper case: key_rule_for converts only the name it is asked for.
  static const std::vector<key_rule> rules = [] {
    std::vector<key_rule> v = {
        {"VESSEL", {"shipname"}, "Vessel"},
        {"KLASVAL", {"kod_count"}, "Country"},
        {"BSED", {"name"}, "BSS Type"},
        {"TERMS", {"kod"}, "Term"},
        {"ACCOUNTS", {"acc_id"}, "Account"},
        {"CURVAL", {"val_name", "val_date"}, "Rate"},
        {"CURVFIX", {"val_name", "val_year", "val_fix"}, "Rate"},
    };
    for (const char* code_table :
         {"EDG", "FRED", "LDRED", "DMED", "DSED", "TCED", "K_STAT", "NAMDOW", "OILTYPE"}) {
      v.push_back({code_table, {"kod"}, "Code"});
    }
    return v;
  }();
  return rules;
}

const key_rule* key_rule_for(std::string_view table_or_alias) {
  const std::string wanted = xb::upper(xb::trim(table_or_alias));
  for (const key_rule& rule : key_rules()) {
    if (rule.table == wanted) return &rule;
    const table_decl* t = find_table(rule.table);
    // The alias comes from the catalogue. The pointer returned stays valid, as the list of rules
    // is built once and never changed.
    if (t && t->entry && !t->entry->alias.empty() && xb::upper(t->entry->alias) == wanted) {
      return &rule;
    }
  }
  return nullptr;
}

bool key_taken(run& r, std::string_view table, const xb::row_values& key, uint32_t except_recno) {
  own_open t(r, table);
  // A table that does not open counts as holding no such key, so check_key then answers true.
  if (!t.is_open()) return false;
  xb::table& tb = t.table();
  tb.set_order("");
  return tb.locate([&](const xb::table& row) {
    // Record numbers start at 1, so 0 excludes no row. The key needs at least one field: with
    // none, all_of is true for whatever row comes first.
    return row.recno() != except_recno &&
           std::all_of(key.begin(), key.end(), [&](const auto& field_value) {
             return same_key_value(row.get(field_value.first), field_value.second);
           });
  });
}

std::string key_text(const key_rule& rule, const xb::record& rec) {
  std::string out;
  for (const std::string& f : rule.fields) {
    const std::string part = value_text(rec[f]);
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

bool check_key(run& r, std::string_view table_or_alias, const xb::record& rec,
               uint32_t except_recno) {
  const key_rule* rule = key_rule_for(table_or_alias);
  if (!rule) return true;
  xb::row_values key;
  bool blank = true;
  for (const std::string& f : rule->fields) {
    key.emplace_back(f, rec[f]);
    // Only a key made wholly of blank texts skips the search; one field of another kind, such as
    // the date of a rate, is enough to make it run.
    blank = blank && rec[f].kind() == xb::vkind::text && xb::is_blank(rec[f].as_text());
  }
  // A key left blank is the editor's own required-field check, not a second row.
  if (blank || !key_taken(r, rule->table, key, except_recno)) return true;
  msg::current().stop(
      " " + rule->noun + " " + xb::cp1252_to_utf8(key_text(*rule, rec)) + " Already Exists ... ",
      r.prg_name);
  return false;
}

}  // namespace kelt
