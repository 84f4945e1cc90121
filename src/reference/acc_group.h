#pragma once
// The member accounts of an account group (ACCGROUP.acclist): ids of 3 characters joined by
// ",", at most 50, every one of the currency of the first.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"

namespace kelt {

constexpr size_t acclist_max = 50;  // 50 ids and 49 commas fill 199 of acclist's 200
constexpr size_t acclist_id_width = 3;

// The ids of a stored acclist: entry i is the 3 characters at 4 x (i - 1), for i from 1 to 50,
// up to the first blank entry. Each id keeps its 3 characters.
std::vector<std::string> unpack_acclist(std::string_view acclist);
// The ids (each padded or cut to 3) joined by ","; at most the first 50.
std::string pack_acclist(const std::vector<std::string>& ids);

// An account as the group editor lists it.
struct group_account {
  std::string id;    // acc_id, 3 characters
  std::string cur;   // acc_cur; blank for an id that is no longer an account
  std::string note;  // the note, a blank and the company's name; the name alone without a note
};

// The accounts a group may take (every account not hidden), in the order of their ids.
std::vector<group_account> open_accounts(run& r);
// The members a stored acclist names, in its order, each with its account's currency and
// note; hidden accounts are members as any other, an id that is no longer an account keeps its
// place with a blank currency.
std::vector<group_account> group_members(run& r, std::string_view acclist);

// The group's member list as the editor changes it.
class acc_group {
 public:
  acc_group() = default;
  explicit acc_group(std::vector<group_account> members) : members_(std::move(members)) {}

  const std::vector<group_account>& members() const { return members_; }
  // False, and nothing to tell the user, when the group holds the id already, holds an
  // account of another currency, or is full.
  bool may_add(const group_account& a) const;
  // Adds at the end when may_add; answers whether it did (the editor then marks the change).
  bool add(const group_account& a);
  // Removes the member at i; false when there is none.
  bool remove(size_t i);
  // The list to store in acclist.
  std::string acclist() const;

 private:
  std::vector<group_account> members_;
};

}  // namespace kelt
