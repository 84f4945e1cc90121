/*
 * Reads and writes the packed account list of a group and keeps the rules for changing it.
 * unpack_acclist turns the stored text into ids, group_members looks these up in ACCOUNTS, and
 * acc_group edits the resulting members and packs them again. open_accounts supplies the
 * candidates, read from the same table.
 */
#include "reference/acc_group.h"

#include <algorithm>

#include "data/own_open.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// Trailing blanks do not count, so a padded field equals its trimmed form.
bool same_text(std::string_view a, std::string_view b) {
  return xb::trim_right(a) == xb::trim_right(b);
}

std::string note_of(const xb::table& t) {
  const std::string note(xb::trim(t.text("acc_note")));
  const std::string company(xb::trim(t.text("name_firm")));
  return note.empty() ? company : note + " " + company;
}

group_account account_of(const xb::table& t) {
  return {xb::padr(t.text("acc_id"), acclist_id_width), t.text("acc_cur"), note_of(t)};
}

}  // namespace

std::vector<std::string> unpack_acclist(std::string_view acclist) {
  std::vector<std::string> ids;
  for (size_t i = 0; i < acclist_max; ++i) {
    const size_t at = (acclist_id_width + 1) * i;
    // The bounds test comes first because substr throws when it starts past the end. A short last
    // entry such as "AB" is padded to "AB ".
    const std::string id = at < acclist.size()
                               ? xb::padr(acclist.substr(at, acclist_id_width), acclist_id_width)
                               : std::string();
    if (xb::is_blank(id)) break;
    ids.push_back(id);
  }
  return ids;
}

std::string pack_acclist(const std::vector<std::string>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size() && i < acclist_max; ++i) {
    if (i > 0) out += ',';
    out += xb::padr(ids[i], acclist_id_width);
  }
  return out;
}

std::vector<group_account> open_accounts(run& r) {
  std::vector<group_account> out;
  own_open t(r, "ACCOUNTS");
  if (!t.is_open()) return out;
  xb::table& a = t.table();
  a.set_order("ACC_ID");
  for (a.go_top(); !a.eof(); a.skip()) {
    if (!a.logic("isclosed")) out.push_back(account_of(a));
  }
  return out;
}

std::vector<group_account> group_members(run& r, std::string_view acclist) {
  std::vector<group_account> out;
  const std::vector<std::string> ids = unpack_acclist(acclist);
  if (ids.empty()) return out;
  own_open t(r, "ACCOUNTS");
  for (const std::string& id : ids) {
    // If the table did not open, the ids still come through, each with a blank currency, so the
    // stored list keeps its members.
    if (t.is_open()) {
      xb::table& a = t.table();
      a.set_order("ACC_ID");
      if (a.seek(xb::value(id))) {
        out.push_back(account_of(a));
        continue;
      }
    }
    out.push_back({id, std::string(acclist_id_width, ' '), {}});
  }
  return out;
}

bool acc_group::may_add(const group_account& a) const {
  if (members_.size() >= acclist_max) return false;
  // An empty group takes any currency. A member with a blank currency matches only another blank
  // one, so it bars accounts that have a currency.
  return std::none_of(members_.begin(), members_.end(), [&](const group_account& m) {
    return same_text(m.id, a.id) || !same_text(m.cur, a.cur);
  });
}

bool acc_group::add(const group_account& a) {
  if (!may_add(a)) return false;
  members_.push_back(a);
  return true;
}

bool acc_group::remove(size_t i) {
  // erase needs an existing element, so a bad index is answered before it.
  if (i >= members_.size()) return false;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

std::string acc_group::acclist() const {
  std::vector<std::string> ids;
  for (const group_account& m : members_) ids.push_back(m.id);
  return pack_acclist(ids);
}

}  // namespace kelt
