// The member list of an account group: stored as acclist and read back, one currency, at most
// 50 accounts.
#include "reference/acc_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt::testing {
namespace {

// "id|cur|note" per member, for comparison.
std::vector<std::string> shown(const std::vector<group_account>& v) {
  std::vector<std::string> out;
  for (const group_account& a : v) out.push_back(a.id + "|" + a.cur + "|" + a.note);
  return out;
}

group_account account(std::string id, std::string cur) {
  return {std::move(id), std::move(cur), {}};
}

// Three-character ids "U00", "U01" ...
std::string nth_id(int i) {
  // Two digits only, so i must stay within 0 to 99; the tens come from i / 10 and the units from i
  // % 10, as in 42 giving "U42".
  return "U" + std::string(1, static_cast<char>('0' + i / 10)) +
         std::string(1, static_cast<char>('0' + i % 10));
}

TEST(acc_group, acclist_round_trip) {
  struct row {
    const char* stored;
    std::vector<std::string> ids;
  };
  const std::vector<row> rows = {
      {"", {}},
      {"US1", {"US1"}},
      {"US1,EU1,X2 ", {"US1", "EU1", "X2 "}},  // a short id keeps its 3 characters
      {"US1,EU1,X2", {"US1", "EU1", "X2 "}},   // also at the end of the text
      {"US1,   ,EU1", {"US1"}},                // the first blank entry ends the list
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(unpack_acclist(c.stored), c.ids);
    // Compares ids, not text, because packing need not restore the stored string: "US1,   ,EU1" is
    // read as one id and packs to "US1".
    EXPECT_EQ(unpack_acclist(pack_acclist(c.ids)), c.ids);
  }
  // A short id is padded in the middle too, so that ids stay on a fixed step of four characters,
  // three for the id and one for the comma.
  EXPECT_EQ(pack_acclist({"US1", "X2", "EU1"}), "US1,X2 ,EU1");
}

// Fifty ids fill 199 characters, which the table's field holds whole.
TEST(acc_group, fifty_ids_fit_the_field_and_come_back) {
  std::vector<std::string> ids;
  // One more than the limit, so that the cut at fifty is really exercised.
  for (int i = 0; i < 51; ++i) ids.push_back(nth_id(i));
  const std::string packed = pack_acclist(ids);
  // 50 ids of 3 characters and 49 commas between them: 150 + 49 = 199.
  EXPECT_EQ(packed.size(), 199u) << "only the first 50 are packed";
  const std::vector<std::string> fifty(ids.begin(), ids.begin() + 50);
  EXPECT_EQ(unpack_acclist(packed), fifty);

  kelt_test::temp_dir dir("acc_group");
  const std::string path = dir.file("accgroup.dbf");
  create_table(*find_table("ACCGROUP"), path);
  auto t = xb::table::open(path);
  // Goes through a real table file, since a field shorter than 199 characters would lose the last
  // ids without the in-memory check above noticing.
  xb::append_rows(*t, {{{"kod", "G1"}, {"gr_name", "USD BANKS"}, {"acclist", packed}}});
  t->go_top();
  EXPECT_EQ(unpack_acclist(t->text("acclist")), fifty);
}

TEST(acc_group, one_currency_and_each_account_once) {
  acc_group g;
  EXPECT_TRUE(g.add(account("US1", "USD"))) << "an empty group takes any currency";
  EXPECT_FALSE(g.add(account("EU1", "EUR")));
  EXPECT_FALSE(g.add(account("US1", "USD"))) << "already a member";
  // The id is taken and the currency differs, so either rule is enough to refuse it.
  EXPECT_FALSE(g.add(account("US1", "EUR")));
  EXPECT_TRUE(g.add(account("US2", "USD")));
  EXPECT_EQ(g.acclist(), "US1,US2");
  // Removal is by position and closes the gap: US2 moves from 1 to 0, which is why remove(1) then
  // fails and the later remove(0) takes US2.
  EXPECT_TRUE(g.remove(0));
  EXPECT_FALSE(g.remove(1));
  EXPECT_FALSE(g.add(account("EU1", "EUR"))) << "US2 is still a member";
  EXPECT_TRUE(g.remove(0));
  EXPECT_TRUE(g.add(account("EU1", "EUR"))) << "emptied, any currency again";
  EXPECT_EQ(g.acclist(), "EU1");

  // A member that is no longer an account has a blank currency, which no account shares.
  acc_group stale({account("US1", "USD"), account("ZZZ", "   ")});
  // The first member does share the currency, so a check against that one alone would wrongly
  // accept the account.
  EXPECT_FALSE(stale.may_add(account("US2", "USD")));
  EXPECT_TRUE(stale.remove(1));
  EXPECT_TRUE(stale.may_add(account("US2", "USD")));
}

TEST(acc_group, at_most_fifty_accounts) {
  acc_group g;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(g.add(account(nth_id(i), "USD"))) << i;
  // V00 is not among U00 to U49 and has the right currency, which leaves the count as the only
  // ground for refusal.
  EXPECT_FALSE(g.may_add(account("V00", "USD")));
  EXPECT_FALSE(g.add(account("V00", "USD")));
  EXPECT_EQ(g.members().size(), 50u);
  EXPECT_EQ(g.acclist().size(), 199u);
  EXPECT_TRUE(g.remove(49));
  EXPECT_TRUE(g.add(account("V00", "USD")));
  // Offset 196 is 49 ids of four characters with their commas, the start of the fiftieth id.
  EXPECT_EQ(g.acclist().substr(196), "V00");
}

class acc_group_accounts : public data_dir {
 protected:
  acc_group_accounts() {
    // The records are appended out of id order, US2 before US1 before EU1, so a sorted result
    // cannot come from the record order.
    auto t = xb::table::open(make("ACCOUNTS"));
    xb::append_rows(*t, {{{"acc_id", "US2"},
                          {"acc_cur", "USD"},
                          {"name_firm", "FIRST BANK"},
                          {"acc_note", "HIDDEN"},
                          {"isclosed", true}},
                         {{"acc_id", "US1"}, {"acc_cur", "USD"}, {"name_firm", "FIRST BANK"}},
                         {{"acc_id", "EU1"},
                          {"acc_cur", "EUR"},
                          {"name_firm", "SECOND BANK"},
                          {"acc_note", "CURRENT"}},
                         {{"acc_id", "GON"}, {"acc_cur", "GBP"}}});
    // The bottom record is GON, the last one appended; remove() acts on the current record, so the
    // move must come first.
    t->go_bottom();
    t->remove();  // a deleted account
  }
};

TEST_F(acc_group_accounts, the_accounts_to_choose_are_the_open_ones_by_id) {
  // US2 is left out as closed and GON as deleted. The note shown is the account's own note
  // followed by the firm's name, or the name alone when there is no note.
  EXPECT_EQ(shown(open_accounts(r)),
            (std::vector<std::string>{"EU1|EUR|CURRENT SECOND BANK", "US1|USD|FIRST BANK"}));
  EXPECT_EQ(r.areas.area_of("ACCOUNTS"), 0) << "closed again";
}

TEST_F(acc_group_accounts, members_keep_hidden_and_gone_accounts) {
  // Members follow the stored order and none is dropped. GON is deleted and XX was never there:
  // both come back with a blank currency and no note, and XX is padded to three characters.
  EXPECT_EQ(shown(group_members(r, "US1,US2,GON,XX")),
            (std::vector<std::string>{"US1|USD|FIRST BANK", "US2|USD|HIDDEN FIRST BANK", "GON|   |",
                                      "XX |   |"}));
  EXPECT_TRUE(group_members(r, "").empty());
  // Building a group from existing members applies no currency rule, so the blank currency of GON
  // may sit beside USD; only adding is restricted.
  acc_group g(group_members(r, "US1,US2,GON"));
  EXPECT_EQ(g.acclist(), "US1,US2,GON") << "kept on Save";
  EXPECT_EQ(m.count(), 0u);
}

}  // namespace
}  // namespace kelt::testing
