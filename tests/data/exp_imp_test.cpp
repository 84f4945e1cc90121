/*
 * Runs kt_export on a year of real tables and unpacks the archive to see what went in. The
 * fixture's rows refer to each other through fixture keys, fixture numbers, voyages and vessels,
 * and are placed so that a wrong link or a match on the start of a name shows up as an extra key.
 * choice() describes an export, unpacked() lays out its archive, and tables_in() or names_in()
 * reads the result. Other tests make a copy or the archive fail and check that the work folder is
 * erased. The last two call the list and naming functions directly.
 */
#include "data/exp_imp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "common/files.h"
#include "data_dir_fixture.h"
#include "dir_tree.h"
#include "exp_imp_dirs.h"
#include "files.h"
#include "platform/archive/archive.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "test_clock.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kelt {
namespace {

// The field each test lists of every exported table: its rows' own keys.
const std::map<std::string, std::string> marker = {
    {"CHART", "kod_chart"},  {"CH_CARG", "kod_line"}, {"CH_HIRE", "kod_chart"}, {"HIRE", "h_cod"},
    {"HIRELINE", "l_cod"},   {"FINAL", "l_cod"},      {"CH_AG", "kod_chart"},   {"CH_MEMO", "id"},
    {"USERDOCS", "kod_doc"}, {"VOYAGE", "kod_voy"},   {"ACT_VOY", "kod_act"},   {"VOYBUNK", "rem"},
    {"MILE_VOY", "m_kod"},   {"SHELT", "kod_set"},    {"EXPENS", "p_kod"}};

using listing = std::map<std::string, std::vector<std::string>>;

class exp_imp_export : public testing::data_dir {
 protected:
  exp_imp_export() {
    testing::exp_imp_dirs(r, root_);
    // The work folder's name is taken from this clock, which lets a later test know the name
    // beforehand.
    r.areas.set_environment(clock_);
    fill_year();
  }

  // Appends to the table of that year and creates it first when its file is absent, so a call for
  // 2004 makes that one table there and no others.
  void rows(const std::string& name, const std::vector<xb::row_values>& values,
            std::string_view year = {}) {
    const std::string path =
        fs::exists(path_of(name, year)) ? path_of(name, year) : make(name, year);
    auto t = xb::table::open(path, {.exclusive = true});
    xb::append_rows(*t, values);
  }

  void fill_year() {
    // Each exported table gets its file here, and the calls of rows() below then append to it.
    for (const std::string& name : exported_tables()) make(name);
    auto fixture = [](const char* key, const char* number, const char* kind, const char* vessel) {
      return xb::row_values{
          {"kod_chart", key}, {"fixtn", number}, {"s_t", kind}, {"vessel", vessel}};
    };
    rows("CHART", {fixture("C1", "0001", "S", "ALPHA"), fixture("C2", "0002", "I", "ALPHA"),
                   fixture("C3", "0003", "S", "ALPHA II"), fixture("C4", "0004", "A", "ALPHA"),
                   fixture("C5", "0005", "O", "BETA")});
    // L4 hangs on C4, of kind A, and is left out even when ALPHA is chosen; L1, on C1 of kind S,
    // is taken.
    rows("CH_CARG", {{{"kod_line", "L1"}, {"kod_chart", "C1"}},
                     {{"kod_line", "L3"}, {"kod_chart", "C3"}},
                     {{"kod_line", "L4"}, {"kod_chart", "C4"}}});
    // C1, of kind S, has a row here and in HIRE that must not go out: choosing ALPHA takes C2 from
    // this table and H2 from HIRE.
    rows("CH_HIRE", {{{"kod_chart", "C2"}}, {{"kod_chart", "C1"}}, {{"kod_chart", "C5"}}});
    // HIRE refers to a fixture by its number, not its key: 0002 is C2, 0005 is C5 and 0001 is C1.
    rows("HIRE", {{{"h_cod", "H2"}, {"h_fixcod", "0002"}},
                  {{"h_cod", "H5"}, {"h_fixcod", "0005"}},
                  {{"h_cod", "H1"}, {"h_fixcod", "0001"}}});
    for (const char* t : {"HIRELINE", "FINAL"}) {
      // N3 belongs to 0003, a fixture of ALPHA II, and BETA's 0005 has no row, so both tables come
      // out empty for BETA.
      rows(t, {{{"l_cod", "N2"}, {"lh_fixcod", "0002"}}, {{"l_cod", "N3"}, {"lh_fixcod", "0003"}}});
    }
    // The reverse of CH_HIRE: C4, of kind A, is taken with ALPHA and C2, of kind I, is not.
    rows("CH_AG", {{{"kod_chart", "C4"}}, {{"kod_chart", "C2"}}});
    rows("CH_MEMO", {{{"kod_chart", "C2"}, {"id", "M2"}}, {{"kod_chart", "C3"}, {"id", "M3"}}});
    {
      // The top row is M2, the one that goes with ALPHA, so an export of that vessel has to carry
      // this text over.
      auto memo = xb::table::open(path_of("CH_MEMO"), {.exclusive = true});
      memo->go_top();
      memo->put("txt", xb::value("clause 17 of the charter"));
    }
    rows("USERDOCS",
         {{{"kod_fixt", "C1"}, {"kod_doc", "D1"}}, {{"kod_fixt", "C5"}, {"kod_doc", "D5"}}});
    rows("VOYAGE", {{{"kod_voy", "V1"}, {"vessel", "ALPHA"}},
                    {{"kod_voy", "V2"}, {"vessel", "ALPHA II"}},
                    {{"kod_voy", "V3"}, {"vessel", "BETA"}}});
    // These tables get the same three rows, one for each voyage, and differ in the field that
    // marks a row.
    for (const auto& [t, key] : std::map<std::string, std::string>{{"ACT_VOY", "kod_act"},
                                                                   {"VOYBUNK", "rem"},
                                                                   {"MILE_VOY", "m_kod"},
                                                                   {"SHELT", "kod_set"}}) {
      rows(t, {{{key, "A1"}, {"kod_voy", "V1"}},
               {{key, "A2"}, {"kod_voy", "V2"}},
               {{key, "A3"}, {"kod_voy", "V3"}}});
    }
    auto posting = [](const char* key, const char* vessel, const char* acct) {
      return xb::row_values{{"p_kod", key}, {"p_vessel", vessel}, {"acct", acct}};
    };
    // P1 and P6 share the account USD, while P3's US is just the start of it. P2's vessel begins
    // with ALPHA but is another one, and P4 is blank in both fields, so no selection may take it.
    rows("EXPENS", {posting("P1", "ALPHA", "USD"), posting("P2", "ALPHA II", "EUR"),
                    posting("P3", "BETA", "US"), posting("P4", "", ""),
                    posting("P5", "BETA", "GBP"), posting("P6", "PAYS OUT", "USD")});
  }

  exp_imp_choice choice(std::string entry, std::vector<std::string> vessels = {},
                        std::vector<std::string> accounts = {}) {
    exp_imp_choice c;
    // Set before entry is moved from on the next line, after which its text can no longer be
    // relied on.
    c.archive = archive_name(r, entry);
    c.entry = std::move(entry);
    c.vessels = std::move(vessels);
    c.accounts = std::move(accounts);
    // Reads the fields of c, since the parameters have been moved from. Two empty lists mean the
    // whole entry, so a selection with nothing in it has to be set up by hand.
    c.all = c.vessels.empty() && c.accounts.empty();
    return c;
  }

  // Unpacks the archive into a directory of the test's own.
  fs::path unpacked(const std::string& archive) {
    const fs::path to = root_ / "unpacked";
    // Cleared on each call, so files of an earlier archive cannot pass for this one's.
    fs::remove_all(to);
    // The first callback accepts each entry; the second makes the entry's folder and returns the
    // path to write it to.
    arc::unpack(
        archive, [](const std::string&) { return true; },
        [&](const arc::entry& e) {
          fs::create_directories(to / e.folder);
          return (to / e.folder / e.name).string();
        });
    return to;
  }

  // Every exported table's marker values, by table.
  listing tables_in(const fs::path& year_dir) {
    listing out;
    for (const auto& [name, field] : marker) {
      const table_decl& d = *find_table(name);
      auto t = xb::table::open((year_dir / d.file_for(name)).string());
      // Makes an entry even for a table without rows, so a table that should be empty is compared
      // too.
      auto& keys = out[name];
      for (t->go_top(); !t->eof(); t->skip()) keys.push_back(std::string(xb::trim(t->text(field))));
    }
    return out;
  }

  std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }

  kelt_test::test_clock clock_;
};

listing only(listing l) {
  // operator[] adds an empty list for a table not named and leaves the given ones as they are, so
  // a case names just the tables that should hold rows.
  for (const auto& [name, field] : marker) l[name];
  return l;
}

TEST_F(exp_imp_export, select_data_takes_the_rows_of_the_listed_vessels_and_accounts) {
  struct selection_case {
    const char* label;
    std::vector<std::string> vessels, accounts;
    // While this is off, VOYBUNK goes out empty even for a chosen voyage: the ALPHA case takes A1
    // from MILE_VOY but not from VOYBUNK.
    bool vosgren;
    listing expected;
  };
  // A posting is taken when its vessel or its account is listed: BETA with GBP takes P3 for the
  // vessel alone and P5, which matches both, once. Fixtures and voyages go by vessel, so an
  // account alone leaves their tables empty.
  const std::vector<selection_case> cases = {
      {"only an account", {}, {"USD"}, false, only({{"EXPENS", {"P1", "P6"}}})},
      {"a vessel: its fixtures by kind, voyages and postings",
       {"ALPHA"},
       {},
       false,
       only({{"CHART", {"C1", "C2", "C4"}},
             {"CH_CARG", {"L1"}},
             {"CH_HIRE", {"C2"}},
             {"HIRE", {"H2"}},
             {"HIRELINE", {"N2"}},
             {"FINAL", {"N2"}},
             {"CH_AG", {"C4"}},
             {"CH_MEMO", {"M2"}},
             {"USERDOCS", {"D1"}},
             {"VOYAGE", {"V1"}},
             {"ACT_VOY", {"A1"}},
             {"MILE_VOY", {"A1"}},
             {"SHELT", {"A1"}},
             {"EXPENS", {"P1"}}})},
      {"bunker parcels with parcel costing on",
       {"BETA"},
       {"GBP"},
       true,
       only({{"CHART", {"C5"}},
             {"CH_HIRE", {"C5"}},
             {"HIRE", {"H5"}},
             {"USERDOCS", {"D5"}},
             {"VOYAGE", {"V3"}},
             {"ACT_VOY", {"A3"}},
             {"VOYBUNK", {"A3"}},
             {"MILE_VOY", {"A3"}},
             {"SHELT", {"A3"}},
             {"EXPENS", {"P3", "P5"}}})},
  };
  for (const selection_case& c : cases) {
    SCOPED_TRACE(c.label);
    r.spr.spr_vosgren = c.vosgren;
    // The cases share one archive name, so each later export also has to replace the archive of
    // the case before.
    ASSERT_TRUE(kt_export(r, choice("2005", c.vessels, c.accounts)));
    const fs::path to = unpacked(archive_name(r, "2005"));
    EXPECT_EQ(names_in(to), std::set<std::string>{"2005"});
    EXPECT_EQ(tables_in(to / "2005"), c.expected);
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", archive_name(r, "2005") + " Has Been Created ...",
                                  msg::icon::information}));
  }
  // Memo fields come along, and the copies carry code-page mark 0.
  ASSERT_TRUE(kt_export(r, choice("2005", {"ALPHA"})));
  auto memo = xb::table::open((unpacked(archive_name(r, "2005")) / "2005/ch_memo.dbf").string());
  memo->go_top();
  EXPECT_EQ(memo->memo("txt"), "clause 17 of the charter");
  EXPECT_EQ(memo->codepage(), 0);
}

TEST_F(exp_imp_export, all_of_base_brings_the_classifiers_without_distances_and_port_expenses) {
  // The four files to be left out are known by the start of their names, in either case and with
  // any ending: distport2.fpt goes the way of DISTPORT.DBF.
  for (const char* f : {"ACCOUNTS.DBF", "shipfile.dbf", "DISTPORT.DBF", "distport2.fpt",
                        "PEXP2005.DBF", "pexp.dbf"}) {
    kelt_test::write_file(root_ / "soft/CLASS" / f, f);
  }
  kelt_test::write_file(root_ / "soft/2005/notes.txt", "kept notes");
  std::vector<std::string> labels;
  exp_imp_choice c = choice("BASE_2005");
  c.progress = [&](int, const std::string& label) {
    // Folds runs of one label, so the list shows where the label changes and not how many steps a
    // folder takes.
    if (labels.empty() || labels.back() != label) labels.push_back(label);
  };
  ASSERT_TRUE(kt_export(r, c));
  EXPECT_THAT(labels, ElementsAre("2005", "CLASS", "2005"));
  const fs::path to = unpacked(archive_name(r, "BASE_2005"));
  EXPECT_EQ(names_in(to / "CLASS"), (std::set<std::string>{"ACCOUNTS.DBF", "shipfile.dbf"}));
  // This includes notes.txt, which is no table: with everything chosen, the year goes by the files
  // in its folder and not by the list of tables.
  EXPECT_EQ(names_in(to / "2005"), names_in(root_ / "soft/2005"));
  EXPECT_EQ(kelt_test::read_file(to / "2005/notes.txt"), "kept notes");
}

TEST_F(exp_imp_export, a_failed_copy_ends_the_copying_and_the_archive_holds_what_was_copied) {
  kelt_test::write_file(root_ / "soft/CLASS/ACCOUNTS.DBF", "a");
  // There is no limit on bytes, so the failure comes from the file's name alone.
  kelt_test::filling_disk disk(UINT64_MAX, "expens");  // the postings' copy fails
  // This takes the clock's place, so the work folder's number is not known and the pattern below
  // accepts any digits.
  r.areas.set_environment(disk);
  std::vector<std::string> labels;
  exp_imp_choice c = choice("BASE_2005");
  c.progress = [&](int, const std::string& label) {
    if (labels.empty() || labels.back() != label) labels.push_back(label);
  };
  // A failed copy is reported in a box but does not fail the export, which goes on to pack what is
  // there.
  ASSERT_TRUE(kt_export(r, c));
  ASSERT_FALSE(m.boxes.empty());
  EXPECT_EQ(m.boxes[0].ic, msg::icon::stop);
  EXPECT_THAT(m.boxes[0].text,
              ::testing::MatchesRegex("File " + (root_ / "home").string() +
                                      "/B[0-9]+/2005/expens.dbf Can't be Created \\.\\.\\."));
  EXPECT_THAT(labels, ElementsAre("2005"));  // no classifier file after a failed copy
  const fs::path to = unpacked(archive_name(r, "BASE_2005"));
  EXPECT_EQ(names_in(to), std::set<std::string>{"2005"});
  std::set<std::string> before_expens;
  // Files are copied in name order, so those sorting before expens are the ones that reached the
  // work folder. expens.dbf itself sorts after the bare stem and is left out.
  for (const std::string& f : names_in(root_ / "soft/2005")) {
    if (f < "expens") before_expens.insert(f);
  }
  EXPECT_EQ(names_in(to / "2005"), before_expens);
  EXPECT_THAT(names_in(root_ / "home"), IsEmpty());
}

TEST_F(exp_imp_export, an_earlier_year_goes_without_classifiers) {
  kelt_test::write_file(root_ / "soft/CLASS/ACCOUNTS.DBF", "a");
  // Makes VOYAGE the one table of 2004, hence the two files expected below, the table and its memo
  // file.
  rows("VOYAGE", {{{"kod_voy", "W1"}, {"vessel", "ALPHA"}}}, "2004");
  ASSERT_TRUE(kt_export(r, choice("2004")));
  const fs::path to = unpacked(archive_name(r, "2004"));
  EXPECT_EQ(names_in(to), std::set<std::string>{"2004"});
  EXPECT_EQ(names_in(to / "2004"), (std::set<std::string>{"voyage.dbf", "voyage.fpt"}));
}

TEST_F(exp_imp_export, stops_before_copying_for_a_missing_year_or_an_empty_selection) {
  // There is no folder for 2003. The old archive has to outlast the refusal, which shows that the
  // year is checked before the archive is touched.
  kelt_test::write_file(archive_name(r, "2003"), "old archive");
  EXPECT_FALSE(kt_export(r, choice("2003")));
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "No Data For 2003 Year...", msg::icon::stop}));
  exp_imp_choice none = choice("2005");
  // choice() sets all when both lists are empty, so it is turned off here to get a selection with
  // nothing in it.
  none.all = false;
  EXPECT_FALSE(kt_export(r, none));
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Select Vessel(s) or Account(s), Please ...",
                                msg::icon::stop}));
  EXPECT_EQ(kelt_test::read_file(archive_name(r, "2003")), "old archive");
  EXPECT_THAT(names_in(root_ / "home"), IsEmpty());
}

TEST_F(exp_imp_export, the_work_folder_is_a_new_one_and_leaves_no_copy_behind) {
  // Another export's folder of the name this clock gives first is passed over, untouched.
  kelt_test::write_file(root_ / "home/B3600000/2005/voyage.dbf", "someone else's");
  kelt_test::write_file(archive_name(r, "2005"), "the old archive");
  ASSERT_TRUE(kt_export(r, choice("2005", {"ALPHA"})));
  // The export's own work folder is gone, and the other one has not been erased in its stead.
  EXPECT_EQ(names_in(root_ / "home"), std::set<std::string>{"B3600000"});
  EXPECT_EQ(kelt_test::read_file(root_ / "home/B3600000/2005/voyage.dbf"), "someone else's");
  // A single name in BACK means that no half-written archive lies beside the finished one.
  EXPECT_THAT(names_in(dir("BACK")), ElementsAre("kt_2005.zip"));
  // A failed archive keeps the old one and still erases the copies.
  const std::string blocked = archive_name(r, "2004");
  fs::create_directories(blocked);  // a folder in the archive's place
  // Gives 2004 something to export, so the failure comes from the archive and not from a missing
  // year.
  rows("VOYAGE", {{{"kod_voy", "W1"}}}, "2004");
  EXPECT_FALSE(kt_export(r, choice("2004")));
  EXPECT_EQ(m.last().ic, msg::icon::stop);
  EXPECT_THAT(m.last().text, ::testing::StartsWith(blocked + " Can't be Created ..."));
  EXPECT_EQ(names_in(root_ / "home"), std::set<std::string>{"B3600000"});
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_THAT(names_in(dir("BACK")), ElementsAre("kt_2004.zip", "kt_2005.zip"));
}

TEST(exp_imp, inlistves_compares_at_full_width) {
  exp_imp_choice c;
  c.vessels = {"ALPHA", "GAMMA II"};
  c.accounts = {"USD"};
  struct list_case {
    const char* entry;
    const char* what_do;
    bool in;
  };
  // Trailing blanks do not count, so a padded field matches its list entry, but a shorter or
  // longer name does not: ALPH and ALPHA II both fail against ALPHA, and GAMMA against GAMMA II. A
  // blank entry is in neither list. ACCT searches the accounts and an empty second argument the
  // vessels, which is why USD is found with the one and not with the other.
  for (const list_case& t : std::vector<list_case>{{"ALPHA", "", true},
                                                   {"ALPHA               ", "", true},
                                                   {"ALPHA II", "", false},
                                                   {"ALPH", "", false},
                                                   {"GAMMA", "", false},
                                                   {"", "", false},
                                                   {"USD", "ACCT", true},
                                                   {"US", "acct", false},
                                                   {"   ", "ACCT", false},
                                                   {"USD", "", false}}) {
    EXPECT_EQ(inlistves(c, t.entry, t.what_do), t.in) << t.entry << "/" << t.what_do;
  }
}

TEST(exp_imp, the_archive_list_and_names) {
  run r;
  r.cur_year = "1995";
  r.spr.spr_back = "/back";
  // The current year comes first as the base entry, then the three years before it, newest first.
  // entry_year() turns either form back into the plain year.
  EXPECT_THAT(archive_list(r), ElementsAre("BASE_1995", "1994", "1993", "1992"));
  EXPECT_EQ(entry_year(r, "BASE_1995"), "1995");
  EXPECT_EQ(entry_year(r, "1993"), "1993");
  EXPECT_EQ(archive_name(r, "1993"), "/back/kt_1993.zip");
}

}  // namespace
}  // namespace kelt
