/*
 * Exercises the print list, a temporary table that takes report rows one call at a time and gives
 * them back in printing order. The data_dir fixture supplies r, with the work areas and
 * directories, and m, which records messages. In these tests new_pnam appends a row and makes it
 * current, new_plist fills the current row and may then append a next one at 999, and set_id
 * relabels the current row. The outcome is read through p.table(), which shares its record
 * position with the list, so reading can change which row a later call fills.
 */
#include "data/print_bas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "data_dir_fixture.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using opt = print_bas::opt_text;

class print_bas_test : public data_dir {
 protected:
  // The rows in the order in force, as "id/nm".
  static std::vector<std::string> order(xb::table& t) {
    std::vector<std::string> v;
    // Walking with go_top and skip follows the active index, not the order of appending, and
    // leaves the table at end of file. A caller that needs a current row afterwards has to move to
    // one, as the relabelling test does with go_bottom.
    for (t.go_top(); !t.eof(); t.skip()) {
      // The cast to int makes 20 print as "20"; std::to_string on the double would give
      // "20.000000".
      v.push_back(std::string(xb::trim(t.text("id"))) + "/" +
                  std::to_string(static_cast<int>(t.num("nm"))));
    }
    return v;
  }
  static std::string field(xb::table& t, const char* name) {
    return std::string(xb::trim_right(t.text(name)));
  }
};

TEST_F(print_bas_test, makes_an_exclusive_selected_list_in_dir_tmp_and_erases_it_when_it_goes) {
  std::string path;
  {
    // The inner block ends the list's life before the last two checks, which look at what its
    // destructor leaves.
    print_bas p(r);
    ASSERT_TRUE(p.made());
    path = p.file_p;
    const fs::path file(path);
    EXPECT_EQ(file.parent_path(), fs::path(r.dir_tmp));
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("P[0-9]{7}\\.dbf")))
        << file.filename();
    EXPECT_EQ(p.ali, xb::upper(file.stem().string()));

    xb::table* t = r.areas.selected();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, p.table());
    EXPECT_EQ(r.areas.alias_of(r.areas.selected_area()), p.ali);
    EXPECT_TRUE(t->exclusive());
    EXPECT_EQ(t->order(), "NM");
    EXPECT_EQ(t->reccount(), 0u);

    std::vector<std::string> shape;
    for (const xb::field_def& f : t->fields().fields()) {
      // The type's character value is its letter, so an 11-wide character column with no decimals
      // reads "ID C11.0".
      shape.push_back(f.name + " " + static_cast<char>(f.type) + std::to_string(f.width) + "." +
                      std::to_string(f.decimals));
    }
    EXPECT_THAT(shape, ElementsAre("ID C11.0", "NUM_PG N3.0", "NM N3.0", "ZAG C50.0", "AMO C30.0",
                                   "TEXT1 C35.0", "TEXT2 C30.0", "TEXT3 C30.0", "TEXT4 C30.0",
                                   "TEXT5 C30.0", "TEXT6 C30.0", "TEXT7 C30.0", "TEXT8 C30.0",
                                   "TEXT9 C30.0", "TEXT10 C30.0", "TEXT C250.0"));
    // Nobody else gets at it while it is open.
    EXPECT_THROW(xb::table::open(path), xb::xbase_error);

    // Index and memo files of the same name, as other programs leave them, go with it.
    std::ofstream(fs::path(path).replace_extension(".CDX")) << "x";
    // One extension is upper case and the other lower case, so the clean-up has to find both
    // spellings where file names are case-sensitive.
    std::ofstream(fs::path(path).replace_extension(".fpt")) << "x";
  }
  EXPECT_EQ(r.areas.selected(), nullptr);
  // The text after << is evaluated only when the check fails, so the iterator is not dereferenced
  // on an empty directory.
  EXPECT_TRUE(fs::is_empty(r.dir_tmp)) << fs::directory_iterator(r.dir_tmp)->path();
}

TEST_F(print_bas_test, two_lists_get_two_files_and_aliases) {
  print_bas a(r);
  print_bas b(r);
  ASSERT_TRUE(a.made() && b.made());
  EXPECT_NE(a.file_p, b.file_p);
  EXPECT_NE(a.ali, b.ali);
  EXPECT_EQ(r.areas.alias_of(r.areas.selected_area()), b.ali);
  // b was made last and is the selected area, so this row reaches a only if the list writes to its
  // own table and not to whichever is selected.
  a.new_pnam("A", 1);
  EXPECT_EQ(b.table()->reccount(), 0u);
}

TEST_F(print_bas_test, new_plist_writes_what_it_is_given_and_leaves_the_rest) {
  // Every case starts from one row of kind "R" at 20 whose texts all hold "old".
  struct fill_case {
    std::string name;
    std::function<void(print_bas&)> call;
    std::map<std::string, std::string> changed;  // fields of the first row no longer "old"
    std::vector<std::string> rows;
  };
  const std::vector<fill_case> cases = {
      {"only zag", [](print_bas& p) { p.new_plist("", "", "A"); }, {{"zag", "A"}}, {"R/20"}},
      {"text and a next row at 999",
       [](print_bas& p) { p.new_plist("X", "K"); },
       {{"text", "X"}},
       {"R/20", "K/999"}},
      {"an empty zag is written",
       [](print_bas& p) { p.new_plist("", "", ""); },
       {{"zag", ""}},
       {"R/20"}},
      {"a blank text is not", [](print_bas& p) { p.new_plist(" \t\r\n"); }, {}, {"R/20"}},
      {"a blank next kind appends nothing",
       [](print_bas& p) { p.new_plist("Y", "  "); },
       {{"text", "Y"}},
       {"R/20"}},
      {"amount and some columns",
       [](print_bas& p) {
         // nullopt leaves a column as it was while "" overwrites it, so text2 stays "old" and
         // text3 becomes empty.
         p.new_plist("", "", std::nullopt, "1 250.00",
                     {"c1", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt, "c10"});
       },
       {{"amo", "1 250.00"}, {"text1", "c1"}, {"text3", ""}, {"text10", "c10"}},
       {"R/20"}},
      {"texts longer than their columns are cut to them",
       [](print_bas& p) {
         p.new_plist("", "", std::string(60, 'z'), std::nullopt, {std::string(40, 'y')});
       },
       {{"zag", std::string(50, 'z')}, {"text1", std::string(35, 'y')}},
       {"R/20"}},
  };
  const std::vector<std::string> texts = {"zag",   "amo",    "text1", "text2", "text3",
                                          "text4", "text5",  "text6", "text7", "text8",
                                          "text9", "text10", "text"};
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.name);
    print_bas p(r);
    ASSERT_TRUE(p.new_pnam("R", 20));
    // The blank second argument keeps this seeding call from appending a row, so R/20 is still
    // current when the case runs.
    p.new_plist("old", "", "old", "old", std::vector<opt>(10, opt("old")));
    c.call(p);
    xb::table& t = *p.table();
    // A next kind's row is the current one, blank but for its kind and position.
    if (c.rows.size() > 1) {
      // These reads come before order(), which moves off the row just appended.
      EXPECT_EQ(field(t, "id"), "K");
      EXPECT_EQ(t.num("nm"), 999);
      EXPECT_EQ(field(t, "zag"), "");
      EXPECT_EQ(field(t, "text"), "");
    }
    EXPECT_THAT(order(t), ElementsAreArray(c.rows));
    t.go_top();
    for (const std::string& f : texts) {
      auto it = c.changed.find(f);
      EXPECT_EQ(field(t, f.c_str()), it == c.changed.end() ? "old" : it->second) << f;
    }
  }
}

TEST_F(print_bas_test, rows_print_by_position_and_equal_positions_in_the_order_added) {
  print_bas p(r);
  xb::table& t = *p.table();
  p.new_pnam("A", 10);
  p.new_plist("", "B");  // at 999
  p.new_pnam("C", 50);
  p.new_pnam("D", 50);
  p.new_pnam("E", 10);
  p.new_plist("", "F");  // a second row at 999
  p.new_pnam("G", 50);
  p.new_pnam("H", 0);
  // C, D and G share 50 and keep their order of arrival although E and F were added in between.
  EXPECT_THAT(order(t),
              ElementsAre("H/0", "A/10", "E/10", "C/50", "D/50", "G/50", "B/999", "F/999"));

  // Emptied before the next report, the list takes rows afresh.
  ASSERT_TRUE(p.zap_print_rp());
  EXPECT_EQ(t.reccount(), 0u);
  p.new_pnam("Z", 999);
  p.new_pnam("Y", 5);
  EXPECT_THAT(order(t), ElementsAre("Y/5", "Z/999"));
}

TEST_F(print_bas_test, set_id_relabels_the_current_row_keeping_its_contents) {
  print_bas p(r);
  xb::table& t = *p.table();
  EXPECT_FALSE(p.set_id("X"));  // no row yet
  p.new_pnam("A", 10);
  // This writes "a" into the row of A and then makes RES_DET at 999 current, so the next call
  // fills RES_DET.
  p.new_plist("a", "RES_DET");
  p.new_plist("last", "", "head", "12.00");
  ASSERT_TRUE(p.set_id("RES_DET2"));
  // The relabelled row is still current: the next call fills it.
  p.new_plist("", "", std::nullopt, std::nullopt, {std::nullopt, std::nullopt, "Voy Profit"});
  EXPECT_THAT(order(t), ElementsAre("A/10", "RES_DET2/999"));
  t.go_bottom();
  EXPECT_EQ(field(t, "text"), "last");
  EXPECT_EQ(field(t, "zag"), "head");
  EXPECT_EQ(field(t, "amo"), "12.00");
  EXPECT_EQ(field(t, "text3"), "Voy Profit");
  // An id longer than its column is cut to it, like every text of the list.
  ASSERT_TRUE(p.set_id("ABCDEFGHIJKLMN"));
  // The id column is C11, so 14 letters stop at K. set_id acted on the row go_bottom had reached.
  EXPECT_EQ(field(t, "id"), "ABCDEFGHIJK");
}

TEST_F(print_bas_test, an_owner_widens_a_column_keeping_fields_and_order) {
  print_bas p(r, print_bas::widened(print_bas::fields(), "text2", 60));
  xb::table& t = *p.table();
  EXPECT_EQ(t.fields().size(), print_bas::fields().size());
  EXPECT_EQ(t.fields()[static_cast<size_t>(t.fields().find("text2"))].width, 60);
  EXPECT_EQ(t.order(), "NM");
  p.new_pnam("W", 3);
  p.new_plist("", "", std::nullopt, std::nullopt, {std::nullopt, std::string(60, 'w')});
  EXPECT_EQ(field(t, "text2"), std::string(60, 'w'));

  // nm exists but is numeric, and nosuch does not exist; both requests throw instead of returning
  // the fields unchanged.
  EXPECT_THROW(print_bas::widened(print_bas::fields(), "nm", 9), xb::xbase_error);
  EXPECT_THROW(print_bas::widened(print_bas::fields(), "nosuch", 9), xb::xbase_error);
}

TEST_F(print_bas_test, a_list_that_cannot_be_made_says_so_and_does_nothing) {
  // Has to precede the constructor, which makes the file at once. The failure shows as a message
  // and as made() being false, not as an exception.
  r.dir_tmp = (root_ / "no_such_dir").string();
  print_bas p(r);
  EXPECT_FALSE(p.made());
  EXPECT_EQ(p.file_p, "");
  EXPECT_EQ(p.ali, "");
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().title, "Keltravenor");
  EXPECT_EQ(m.last().ic, msg::icon::stop);
  EXPECT_THAT(m.last().text, ::testing::StartsWith("Print List Can't Be Made ..."));
  EXPECT_FALSE(p.new_pnam("A", 1));
  EXPECT_FALSE(p.new_plist("x", "B"));
  EXPECT_FALSE(p.zap_print_rp());
  EXPECT_EQ(r.areas.selected(), nullptr);
}

}  // namespace
}  // namespace kelt::testing
