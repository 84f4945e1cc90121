/*
 * Translates between the codes and the names of classifiers. ref_case_nkl turns an id into a
 * ref_desc from constants alone and touches no table; check_ref takes that description, picks the
 * field to search and the field to return by the direction asked for, and leaves the row search to
 * find_row. The search runs on the table already open under the description's alias, or on one
 * opened just for the call. The work area selected before the search is selected again after it,
 * and an xbase_error raised by the search ends as an empty result.
 */
#include "reference/ref_ids.h"

#include <array>

#include "common/run.h"
#include "data/catalogue.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// substr stops at the end of the id, so an id shorter than the prefix simply compares unequal.
bool starts(std::string_view id, std::string_view prefix) {
  return id.substr(0, prefix.size()) == prefix;
}

// Leaves ali_kls and filter empty, so alias() falls back to the table name; a row that needs
// either sets it on the result.
ref_desc desc(const char* table, const char* code, const char* code_tag, const char* name,
              const char* name_tag, int width) {
  ref_desc d;
  d.found = true;
  d.bd_kls = table;
  d.kls_code = code;
  d.ordc_kls = code_tag;
  d.kls_name = name;
  d.ordn_kls = name_tag;
  d.len_code = width;
  return d;
}

// Classifiers whose one field serves as both code and name. They carry no tags, so find_row reads
// them from the top.
struct code_table {
  const char* id;
  const char* table;
  const char* field;
  int width;
};
// No id here is a prefix of another, so the order of these rows does not decide a match.
constexpr std::array<code_table, 11> code_tables{{
    {"V_NEDG", "EDG", "kod", 2},
    {"V_NFRED", "FRED", "kod", 2},
    {"V_NLDRED", "LDRED", "kod", 5},
    {"V_NDMED", "DMED", "kod", 1},
    {"V_NDSED", "DSED", "kod", 5},
    {"V_NTCED", "TCED", "kod", 5},
    {"V_NTERMS", "TERMS", "kod", 9},
    {"V_NKSTAT", "K_STAT", "kod", 1},
    {"V_NAMDOW", "NAMDOW", "kod", 3},
    {"V_NOILTYPE", "OILTYPE", "kod", 6},
    {"V_NBSED", "BSED", "name", 6},
}};

}  // namespace

ref_desc ref_case_nkl(std::string_view id_in) {
  // Case and outer blanks do not matter, and a tail such as "_ADM" is ignored by the prefix tests
  // below.
  const std::string id = xb::upper(xb::trim(id_in));
  if (starts(id, "V_NACCT")) return desc("ACCOUNTS", "acc_id", "ACC_ID", "acc_id", "ACC_ID", 3);
  if (starts(id, "V_NTYP")) {
    ref_desc d = desc("MTYP", "typ", "TYP", "acc_name", "ACC_NAME", 4);
    constexpr std::string_view letters = "DCBLOVHPSZGR";
    // "V_NTYP" takes positions 0 to 5, so id[6] is the section letter: "V_NTYPD_ADM" gives the
    // filter 'D'$razdel. A bare "V_NTYP" or a letter outside the list leaves the filter empty, and
    // rows of every section qualify.
    if (id.size() >= 7 && letters.find(id[6]) != std::string_view::npos) {
      d.filter = std::string("'") + id[6] + "'$razdel";
    }
    return d;
  }
  if (starts(id, "V_NBUDG")) return desc("BUDG_R", "b_typ", "B_TYP", "name", "NAME", 4);
  if (starts(id, "V_NPORTS")) {
    return desc("PORTS", "kod_port", "PORTS", "name_port", "PORTS2", 4);
  }
  if (starts(id, "V_NCARG")) {
    return desc("CARGO", "kod_cargo", "KOD_CARGO", "name_cargo", "NAME_CARGO", 4);
  }
  if (starts(id, "V_NFIRM")) return desc("FIRM", "fkey", "FKEY", "name", "NAME", 4);
  if (starts(id, "V_NSHIP")) {
    ref_desc d = desc("VESSEL", "shipname", "SHIPFILE", "shipname", "SHIPFILE", 20);
    // The alias differs from the table name here, and check_ref looks for an open table by alias.
    d.ali_kls = "SHIPFILE";
    return d;
  }
  if (starts(id, "V_NSTRAN")) {
    return desc("KLASVAL", "kod_count", "KOD_COUNT", "name_count", "NAME_COUNT", 2);
  }
  if (starts(id, "V_NVAL")) return desc("KLASVAL", "kod_val", "KOD_VAL", "kod_val", "KOD_VAL", 3);
  for (const code_table& c : code_tables) {
    if (starts(id, c.id)) return desc(c.table, c.field, "", c.field, "", c.width);
  }
  if (starts(id, "V_NGROUP")) return desc("ACCGROUP", "kod", "KOD", "gr_name", "GR_NAME", 4);
  if (starts(id, "V_NFRT")) {
    ref_desc d;
    // The id counts as known, yet check_ref returns an empty string for it before it looks at a
    // table.
    d.found = true;
    d.no_table = true;
    return d;
  }
  return {};
}

namespace {

// The row whose field equals the value whole, on the tag or from the top.
bool find_row(xb::table& t, const std::string& tag, const std::string& fld,
              const std::string& sought) {
  const auto equal = [&] { return t.text(fld) == sought; };
  if (!tag.empty()) {
    t.set_order(tag);
    if (!t.seek(xb::value(sought))) return false;
    // Several rows can share the beginning of a key, so the walk goes on from the first hit until
    // a field equals the value whole or the key no longer begins with it. Keys are compared
    // without regard to case, the field itself exactly.
    for (; !t.eof(); t.skip()) {
      if (equal()) return true;
      if (xb::upper(t.current_key()).rfind(xb::upper(sought), 0) != 0) return false;
    }
    return false;
  }
  t.set_order("");
  for (t.go_top(); !t.eof(); t.skip()) {
    if (equal()) return true;
  }
  return false;
}

}  // namespace

std::string check_ref(run& r, const ref_desc& d, std::string_view value, std::string_view what,
                      std::string_view filter) {
  if (xb::is_blank(value)) return "    ";
  if (!d.found || d.no_table) return {};
  // Anything other than "cd" is taken as a search by code.
  const bool by_name = what == "cd";
  const std::string& fld = by_name ? d.kls_name : d.kls_code;
  const std::string& other = by_name ? d.kls_code : d.kls_name;
  const std::string& tag = by_name ? d.ordn_kls : d.ordc_kls;

  const int selected = r.areas.selected_area();
  std::string alias = d.alias();
  xb::table* t = r.areas.find(alias);
  const bool opened = t == nullptr;
  if (opened) {
    alias = opn_basa(r, d.bd_kls, 0, false, 0, true);
    if (alias.empty()) return {};
    t = r.areas.find(alias);
  }
  // Order, filter and record number are noted before the search changes all three.
  const std::string old_order = t->order();
  const std::string old_filter = t->filter();
  const uint32_t at = t->recno();
  std::string result;
  try {
    const int index = t->fields().find(fld);
    if (index < 0) throw xb::xbase_error(xb::errc::not_found, t->path(), fld);
    const size_t width = t->fields()[static_cast<size_t>(index)].width;
    // Cut first, then padded: in a field 4 wide "AB" is sought as "AB  " and "ABCDE" as "ABCD".
    const std::string sought = xb::padr(xb::left(value, width), width);
    // Only the filter argument applies; d.filter is not read here, so a caller that wants the
    // section's rows passes it in.
    t->set_filter(filter);
    if (find_row(*t, tag, fld, sought)) result = t->text(other);
  } catch (const xb::xbase_error&) {
    result.clear();
  }
  if (opened) {
    r.areas.close(alias);
  } else {
    // The position is set last, after filter and order are back. An error while restoring does not
    // change the result already found.
    try {
      t->set_filter(old_filter);
      t->set_order(old_order);
      t->go(at);
    } catch (const xb::xbase_error&) {
    }
  }
  r.areas.select_area(selected);
  return result;
}

}  // namespace kelt
