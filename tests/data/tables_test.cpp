/*
 * Compares the program's table declarations with expected lists written out here, then checks that
 * the declarations work in practice: their tags compile, and the tables can be created on disk and
 * reopened with the declared fields and first rows. catalogue() gives the entries in their search
 * order, all_tables() also covers tables without an entry, and decl() fetches one declaration by
 * name. Structures are turned into text by describe() so that a whole field list is compared at
 * once. Tests that write files work in a temp_dir of their own and call create_table before
 * opening.
 */
#include "data/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "temp_dir.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;

using kelt_test::temp_dir;

// Whether the directory holds a file with this stem and extension, whatever their case.
bool holds(const temp_dir& dir, const std::string& stem, const std::string& ext) {
  for (const auto& e : fs::directory_iterator(dir.path())) {
    // Both sides are raised to upper case, so ".dbf" matches "DEL.DBF". The extension is passed
    // with its dot, as path::extension() returns it.
    if (xb::upper(e.path().stem().string()) == xb::upper(stem) &&
        xb::upper(e.path().extension().string()) == xb::upper(ext)) {
      return true;
    }
  }
  return false;
}

const table_decl& decl(const char* name) {
  const table_decl* t = find_table(name);
  // Throwing here names a misspelt table in the failure instead of dereferencing null in whichever
  // test asked.
  if (t == nullptr) throw std::runtime_error(std::string("no table ") + name);
  return *t;
}

// A structure as "NAME C4, NAME N7.3, NAME D" for comparison with the documented lists.
std::string describe(const xb::structure& s) {
  std::string out;
  for (const xb::field_def& fd : s.fields()) {
    if (!out.empty()) out += ", ";
    out += fd.name + " " + static_cast<char>(fd.type);
    // Only the character, numeric and floating kinds get a width; the others stay a bare letter,
    // so a memo reads "REM M" and a date "DFROM D". The letter itself is the character value of
    // the enum.
    if (fd.type == xb::ftype::character) {
      out += std::to_string(fd.width);
    } else if (fd.type == xb::ftype::numeric || fd.type == xb::ftype::floating) {
      out += std::to_string(fd.width) + "." + std::to_string(fd.decimals);
    }
  }
  return out;
}

std::string trimmed(const std::string& s) {
  return std::string(xb::trim_right(s));
}

TEST(tables, catalogue_entries_in_catalogue_order) {
  using enum if_missing;
  struct row {
    const char* name;
    // 0 is shared by several entries and 24 is missing, so a number is not a position in the list
    // and cannot be used to find a row.
    int number;
    // Empty for PEXP alone: its file name is made from the name asked for, as the file_for test
    // shows.
    const char* file;
    table_dir dir;
    if_missing missing;
  };
  const table_dir C = table_dir::classifier;
  const table_dir Y = table_dir::year;
  const std::vector<row> expected = {
      {"DEL", 1, "del.dbf", C, question},
      {"MTYP", 2, "mtyp.dbf", C, question},
      {"ACCOUNTS", 3, "accounts.dbf", C, question},
      {"KLASVAL", 4, "klasval.dbf", C, question},
      {"BUDG_R", 5, "budg_r.dbf", C, question},
      {"VESSEL", 6, "shipfile.dbf", C, question},
      {"CARGO", 7, "cargo.dbf", C, question},
      {"FIRM", 8, "firm.dbf", C, question},
      {"PORTS", 9, "ports.dbf", C, question},
      {"CURVAL", 10, "curval.dbf", C, question},
      {"CURVFIX", 11, "curvfix.dbf", C, question},
      {"EDG", 0, "edg.dbf", C, question},
      {"FRED", 0, "fred.dbf", C, question},
      {"BSED", 0, "bsed.dbf", C, question},
      {"LDRED", 0, "ldred.dbf", C, question},
      {"DMED", 0, "dmed.dbf", C, question},
      {"DSED", 0, "dsed.dbf", C, question},
      {"TCED", 0, "tced.dbf", C, question},
      {"K_STAT", 0, "k_stat.dbf", C, question},
      {"NAMDOW", 0, "namdow.dbf", C, question},
      {"OILTYPE", 0, "oiltype.dbf", C, question},
      {"ACCGROUP", 0, "accgroup.dbf", C, built_empty},
      {"TERMS", 12, "terms.dbf", C, question},
      {"DISTPORT", 13, "distport.dbf", C, question},
      {"VESCOST", 14, "vescost.dbf", C, question},
      {"VESPAYS", 15, "vespays.dbf", C, question},
      {"INV_SET", 16, "inv_set.dbf", C, question},
      {"RAZD_BUD", 17, "razd_bud.dbf", C, built_with_first_rows},
      {"REFLIST", 18, "reflist.dbf", C, created_by_catalogue},
      {"SEAMANS", 19, "seamans.dbf", C, built_empty},
      {"SHIPCREW", 20, "shipcrew.dbf", C, built_empty},
      {"DIST_RIV", 21, "dist_riv.dbf", C, built_empty},
      {"ROTTERDM", 22, "rotterdm.dbf", C, created_by_catalogue},
      {"FRTRATES", 23, "frtrates.dbf", C, created_by_catalogue},
      {"EXPENS", 25, "expens.dbf", Y, question},
      {"VOYAGE", 26, "voyage.dbf", Y, question},
      {"CHART", 27, "chart.dbf", Y, question},
      {"CH_CARG", 28, "ch_carg.dbf", Y, question},
      {"CH_HIRE", 29, "ch_hire.dbf", Y, question},
      {"CH_AG", 30, "ch_ag.dbf", Y, question},
      {"CH_MEMO", 31, "ch_memo.dbf", Y, question},
      {"ACT_VOY", 32, "act_voy.dbf", Y, question},
      {"PEXP", 33, "", C, copied_from_template},
      {"HIRELINE", 34, "hireline.dbf", Y, question},
      {"HIRE", 35, "hire.dbf", Y, question},
      {"FINAL", 36, "final.dbf", Y, question},
      {"SHELT", 37, "shelt.dbf", Y, question},
      {"VOYBUNK", 38, "voybunk.dbf", Y, built_from_template_dir},
      {"MILE_VOY", 39, "mile_voy.dbf", Y, built_from_template_dir},
      {"CREWLS", 40, "crewls.dbf", Y, built_from_template_dir},
      {"CREWLIST", 41, "crewlist.dbf", Y, built_from_template_dir},
      {"BNK", 42, "bnk.dbf", Y, built_from_template_dir},
      {"UND_PERF", 43, "und_perf.dbf", Y, built_from_template_dir},
      {"USERDOCS", 44, "userdocs.dbf", Y, built_from_template_dir},
  };
  const auto& cat = catalogue();
  ASSERT_EQ(cat.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const table_decl& t = *cat[i];
    EXPECT_EQ(t.name, expected[i].name);
    EXPECT_EQ(t.entry->number, expected[i].number);
    EXPECT_EQ(t.file, expected[i].file);
    EXPECT_EQ(t.dir, expected[i].dir);
    EXPECT_EQ(t.entry->missing, expected[i].missing);
  }
  EXPECT_EQ(decl("PEXP").entry->template_file, "portexp.dbf");
}

// The catalogue takes the first entry whose name the requested name begins with, so an
// entry that began with an earlier one's name could never be reached (HIRELINE and HIRE).
TEST(tables, no_entry_is_shadowed_by_an_earlier_one) {
  const auto& cat = catalogue();
  for (size_t j = 0; j < cat.size(); ++j) {
    // Only earlier entries matter. HIRELINE stands before HIRE and passes, as "HIRE" does not
    // begin with "HIRELINE"; swapped, HIRELINE would begin with the earlier HIRE and fail. Two
    // entries of one name fail too, since a name begins with itself.
    for (size_t i = 0; i < j; ++i) {
      EXPECT_FALSE(cat[j]->name.starts_with(cat[i]->name))
          << cat[j]->name << " is hidden by " << cat[i]->name;
    }
  }
}

TEST(tables, tables_outside_the_catalogue) {
  std::vector<std::string> names;
  for (const table_decl& t : all_tables()) {
    if (!t.catalogued()) {
      names.push_back(t.name);
      EXPECT_EQ(t.dir, table_dir::classifier) << t.name;
      EXPECT_TRUE(t.all_tags().empty()) << t.name;
    }
  }
  // The names are compared in the order all_tables() gives them, so moving one of these
  // declarations past another also fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"ACC_INF", "STAT_ONE", "PORTEXP"}));
  // The databank and its template are one structure.
  EXPECT_EQ(describe(decl("PEXP").fields), describe(decl("PORTEXP").fields));
}

TEST(tables, aliases_and_extra_tags) {
  for (const table_decl* t : catalogue()) {
    // VESSEL alone has an alias, equal to its file's stem; the other entries have an empty one.
    EXPECT_EQ(t->entry->alias, t->name == "VESSEL" ? "SHIPFILE" : "") << t->name;
    if (t->name != "CHART" && t->name != "EXPENS") {
      EXPECT_TRUE(t->entry->extra_tags.empty()) << t->name;
    }
  }
  const auto& chart = decl("CHART").entry->extra_tags;
  ASSERT_EQ(chart.size(), 3u);
  EXPECT_EQ(chart[0].name, "FIXTN_S");
  EXPECT_EQ(chart[0].for_filter, "s_t='S'");
  EXPECT_EQ(chart[1].name, "FIXTN_T");
  // In xBase "a$b" is true when a occurs in b, so for a one-letter s_t this filter keeps the rows
  // with I, O or B.
  EXPECT_EQ(chart[1].for_filter, "s_t$'IOB'");
  EXPECT_EQ(chart[2].name, "FIXTN_A");
  EXPECT_EQ(chart[2].for_filter, "s_t='A'");
  const auto& expens = decl("EXPENS").entry->extra_tags;
  ASSERT_EQ(expens.size(), 1u);
  EXPECT_EQ(expens[0].name, "KOD_CHART");
  EXPECT_EQ(expens[0].key, "kod_chart + r_kod + kod_act + typ");
  // all_tags lists the entry's own tags first, in their order.
  const auto all = decl("CHART").all_tags();
  // Five tags of the entry and then the three extra ones: 0 to 4 come from tags and 5 to 7 from
  // extra_tags, so index 7 is the last FIXTN tag.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0].name, "KOD_CHART");
  EXPECT_EQ(all[4].name, "VESSEL_T");
  EXPECT_EQ(all[7].name, "FIXTN_A");
}

TEST(tables, find_table_is_exact_and_ignores_case) {
  struct row {
    const char* asked;
    const char* found;  // nullptr: none
  };
  // A longer name is refused here even where the catalogue would accept it by its beginning, as
  // with VESSELS and PEXP2007. An alias such as SHIPFILE is no name either.
  for (const row& r : std::vector<row>{{"hire", "HIRE"},
                                       {"HireLine", "HIRELINE"},
                                       {"vessel", "VESSEL"},
                                       {"VESSELS", nullptr},
                                       {"SHIPFILE", nullptr},
                                       {"PEXP2007", nullptr},
                                       {"acc_inf", "ACC_INF"},
                                       {"", nullptr}}) {
    const table_decl* t = find_table(r.asked);
    if (r.found == nullptr) {
      EXPECT_EQ(t, nullptr) << r.asked;
    } else {
      ASSERT_NE(t, nullptr) << r.asked;
      EXPECT_EQ(t->name, r.found);
    }
  }
}

TEST(tables, file_for_a_requested_name) {
  // PEXP has one file per requested name: the name is raised to upper case, its trailing blank
  // dropped and .dbf added. The other two ignore the name asked for and return their fixed file.
  EXPECT_EQ(decl("PEXP").file_for("pexp2007"), "PEXP2007.dbf");
  EXPECT_EQ(decl("PEXP").file_for("PEXP2004 "), "PEXP2004.dbf");
  EXPECT_EQ(decl("VESSEL").file_for("VESSELS"), "shipfile.dbf");
  EXPECT_EQ(decl("EXPENS").file_for("expens"), "expens.dbf");
}

// A misspelt field in a key or filter fails here rather than at a user's first opening.
TEST(tables, every_tag_compiles_against_its_own_structure) {
  for (const table_decl& t : all_tables()) {
    for (const xb::tag_def& tg : t.all_tags()) {
      SCOPED_TRACE(t.name + "." + tg.name);
      xb::compile_options opts;
      // The compiler looks field names up through this pointer, so an unknown one throws.
      opts.fields = &t.fields;
      try {
        const xb::expression key = xb::expression::compile(tg.key, opts);
        // Index keys have to be text and filters logical; a key that compiles but yields a number,
        // from one numeric field for instance, fails here.
        EXPECT_EQ(key.result_kind(), xb::vkind::text) << tg.key;
        if (!tg.for_filter.empty()) {
          const xb::expression flt = xb::expression::compile(tg.for_filter, opts);
          EXPECT_EQ(flt.result_kind(), xb::vkind::logic) << tg.for_filter;
        }
      } catch (const xb::xbase_error& e) {
        // Recorded as a failure and caught inside the loop, so a single run lists every tag that
        // does not compile.
        ADD_FAILURE() << e.what();
      }
    }
  }
}

TEST(tables, a_key_naming_a_missing_field_does_not_compile) {
  xb::compile_options opts;
  opts.fields = &decl("VOYAGE").fields;
  // Shows that a misspelt field really throws, which the test above depends on to notice one.
  EXPECT_THROW(xb::expression::compile("kod_vox+num_voy", opts), xb::xbase_error);
}

TEST(tables, every_table_is_created_and_reopened_with_its_tags) {
  temp_dir dir("tables");
  for (const table_decl& t : all_tables()) {
    SCOPED_TRACE(t.name);
    // The declared file is empty for PEXP, so the name is asked of file_for, which gives PEXP.dbf
    // there.
    const std::string file = t.file_for(t.name);
    const std::string path = dir.file(file);
    try {
      create_table(t, path);
      std::unique_ptr<xb::table> tbl = xb::table::open(path);
      EXPECT_EQ(describe(tbl->fields()), describe(t.fields));
      EXPECT_EQ(tbl->reccount(), t.first_rows.size());
      const std::string stem = fs::path(file).stem().string();
      // The memo file has to exist for structures with a memo field and to be absent for the
      // others.
      EXPECT_EQ(holds(dir, stem, ".fpt"), t.fields.has_memo());
      // Tags are added all together before any is looked for, so one that displaced another would
      // be noticed.
      for (const xb::tag_def& tg : t.all_tags()) tbl->add_tag(tg);
      for (const xb::tag_def& tg : t.all_tags()) EXPECT_TRUE(tbl->has_tag(tg.name)) << tg.name;
      // The order of these two conditions matters: entry is read only for a table that has one.
      if (t.catalogued() && !t.entry->tags.empty()) {
        tbl->set_order(t.entry->tags.front().name);
        tbl->go_top();
        // Read through the first tag, a table with first rows must show one and an empty table
        // must be at its end at once; a filter on that tag hiding them all would fail.
        EXPECT_EQ(tbl->eof(), t.first_rows.empty());
      }
    } catch (const xb::xbase_error& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// The structures the program builds itself, field by field as documented.
TEST(tables, built_in_structures_are_exact) {
  struct row {
    const char* name;
    const char* fields;
  };
  // The texts use the form of describe(): N7.3 is 7 wide with 3 decimals, and the order of the
  // fields counts.
  const std::vector<row> expected = {
      {"VOYBUNK",
       "KOD_VOY C4, TYPB C2, QTTY N7.3, PRICE N6.2, BUNKEXP C4, REM C30, "
       "NUM_POINT N2.0"},
      {"MILE_VOY",
       "KOD_VOY C4, NUM_POINT N3.0, M_KOD C4, M_HOURS N5.1, M_MIN N2.0, M_MILES N5.0, "
       "M_CONS1 N6.3, M_CONS2 N6.3, M_CONSP1 N6.3, M_CONSP2 N6.3, M_NOTE C40, "
       "M_HOURS_ST N5.1, M_MIN_ST N2.0, M_MILES_T N5.0, M_BUN_1 N6.3, M_BUN_2 N6.3, "
       "PORT_FROM C4, PORT_TO C4, TYP_LINE C1, MM_KOD C4, M_DEPART T, M_ARRIV T"},
      {"UND_PERF",
       "KOD_VOY C4, M_KOD C4, PORT_FROM C4, PORT_TO C4, M_MILES_T N5.0, M_DEPART T, "
       "M_ARRIV T, M_HOURS N3.0, M_MIN N2.0, M_HOURS_ST N3.0, M_MIN_ST N2.0, "
       "M_HOURS_OF N3.0, M_MIN_OF N2.0, PLAN_HS N7.3, PL_FACTOR N5.3, PLAN_HSEA N7.3, "
       "PLAN_HPORT N7.3, P_CONS1 N6.3, P_CONS2 N6.3, P_CONSP1 N6.3, P_CONSP2 N6.3, "
       "M_BUN_1 N6.3, M_BUN_2 N6.3, PLAN_BUN1 N6.3, PLAN_BUN2 N6.3, BUNPRICE_1 N7.2, "
       "BUNPRICE_2 N7.2, DELTA_SEA1 N7.3, DELTA_SEA2 N7.3, DELTA_P1 N7.3, DELTA_P2 N7.3"},
      {"BNK",
       "KOD_LINE C4, P_DATE D, P_NAME C50, D_C N1.0, P_BANK N12.2, P_AMO_ACC N12.2, "
       "P_NOTE M, P_COLOR N1.0, P_ACC C3"},
      {"USERDOCS",
       "KOD_FIXT C4, KOD_DOC C4, TYP_DOC C3, VERT_HOR N1.0, DOC_M M, DOC_NOTE M, "
       "DOC_DATE T, DOC_DATEM T, DOC_NAME C100"},
      {"CREWLS",
       "KOD_CRLS C4, VESSEL C20, DATE_LS D, PORT_TO C4, PORT_FROM C4, DAT_FROM D, "
       "DAT_TILL D, AMOUNT N12.2, TYPE_LIST N1.0, REM M"},
      {"CREWLIST", "KOD_CRLS C4, KOD_CREW C4, KOD_MAN C4, RATING N4.0, AMOUNT N12.2, DS N4.1"},
      {"SEAMANS",
       "KOD_MAN C4, FAM_NAME C20, GIV_NAME C20, BIRTHDAY D, BIRTHPLACE C20, "
       "NATIONAL C20, PASSPORT C30"},
      {"SHIPCREW",
       "KOD_SCR C4, VESSEL C20, KOD_MAN C4, RATING N4.0, DAT_FROM D, DAT_TILL D, "
       "POSITION C20, ARCHIVES L, REM M"},
      {"DIST_RIV", "KODP1 C4, KODP2 C4, HRS_SEA N7.3, HRS_PORT N7.3"},
      {"ACCGROUP", "KOD C4, GR_NAME C20, ACCLIST C200"},
      {"RAZD_BUD", "KOD C1, NAME C50, NAME2 C50"},
      {"REFLIST", "KOD C10, PASS N1.0"},
      {"ROTTERDM",
       "DFROM D, DTO D, C1729 N5.3, C149 N5.3, C067 N5.3, C048 N5.3, C133 N5.3, "
       "C088 N5.3, C028 N5.3, C045 N5.3"},
      {"FRTRATES", "LP C4, DP C4, CLP C20, CDP C20, FRTRATE N6.2, NADB N6.2"},
  };
  for (const row& r : expected) EXPECT_EQ(describe(decl(r.name).fields), r.fields) << r.name;
}

TEST(tables, razd_bud_is_built_with_its_fourteen_groups_in_order) {
  temp_dir dir("tables");
  const std::string path = dir.file("razd_bud.dbf");
  create_table(decl("RAZD_BUD"), path);
  auto t = xb::table::open(path);
  const std::vector<std::string> names = {
      "VOYAGES INCOME",
      "TOTAL EXPENSES IN PORTS",
      "INCLUDING OWNERS RUNNING COST",
      "ADDITIONAL VESSEL EXPENSES FOR OWNER'S ACCT",
      "SEPARATE VESSEL EXPENSES - GROSS",
      "VOYAGES COMMISSIONS",
      "HIRE TO BE RECEIVED",
      "DEDUCTION FROM HIRE TO BE RECEIVED",
      "DEDUCTION FROM HIRE TO BE RECEIVED, OWN'S EXP",
      "HIRE TO BE PAID",
      "DEDUCTION FROM HIRE TO BE PAID",
      "DEDUCTION FROM HIRE TO BE PAID, OWN'S EXP",
      "PAYS OUT",
      "PAYS IN",
  };
  std::string letters;
  size_t i = 0;
  // No order is set, so the rows come in the order they were written. i advances together with
  // skip, keeping each row beside its name.
  for (t->go_top(); !t->eof(); t->skip(), ++i) {
    letters += trimmed(t->text("kod"));
    // Stops before names[14] is read when there are too many rows. Too few get through the loop
    // and are caught by the letters compared at the end.
    ASSERT_LT(i, names.size());
    EXPECT_EQ(trimmed(t->text("name")), names[i]);
    EXPECT_EQ(trimmed(t->text("name2")), "");
  }
  // One letter for each of the fourteen names, from R for "VOYAGES INCOME" to Q for "PAYS IN".
  EXPECT_EQ(letters, "RPODECHGIMLNSQ");
}

TEST(tables, rotterdm_is_created_with_its_one_period) {
  temp_dir dir("tables");
  const std::string path = dir.file("rotterdm.dbf");
  create_table(decl("ROTTERDM"), path);
  auto t = xb::table::open(path);
  ASSERT_EQ(t->reccount(), 1u);
  t->go_top();
  EXPECT_EQ(t->dat("dfrom").text(), "01.01.2000");
  EXPECT_EQ(t->dat("dto").text(), "31.12.2005");
  // The digits of a field's name are those of its coefficient, so c1729 holds 1.729 and c067 holds
  // 0.67. The three decimals of N5.3 hold each of them in full.
  const std::vector<std::pair<const char*, double>> coefficients = {
      {"c1729", 1.729}, {"c149", 1.49}, {"c067", 0.67}, {"c048", 0.48},
      {"c133", 1.33},   {"c088", 0.88}, {"c028", 0.28}, {"c045", 0.45}};
  for (const auto& [field, v] : coefficients) EXPECT_DOUBLE_EQ(t->num(field), v) << field;
}

TEST(tables, code_tables_get_their_known_rows) {
  struct row {
    const char* table;
    const char* codes;  // the kod values in record order, joined by '/'
    // Compared only when the table has a name column and at least one row, so "" need not stand
    // for a row with a blank name.
    const char* first_name;
  };
  temp_dir dir("tables");
  for (const row& r : std::vector<row>{{"K_STAT", "T/L/D/C/B", "Transit"},
                                       {"NAMDOW", "SUN/MON/TUE/WED/THU/FRI/SAT", ""},
                                       {"EDG", "MT", "METRIC TONNES"},
                                       {"FRED", "MT/LM", "PER METRIC TONNE"},
                                       {"DMED", "D", "PER DAY"},
                                       {"DSED", "FD", "FREE DESPATCH"},
                                       {"BSED", "", "FIOT"},  // the name is the code
                                       {"TERMS", "SSHEXFM", "SAT, SUN, HOLIDAYS EXCEPTED"},
                                       {"OILTYPE", "IFO/MDO", "INTERMEDIATE FUEL OIL"},
                                       {"LDRED", "", ""},
                                       {"TCED", "", ""},
                                       {"REFLIST", "", ""},
                                       {"STAT_ONE", "", ""}}) {
    SCOPED_TRACE(r.table);
    const table_decl& d = decl(r.table);
    const std::string path = dir.file(d.file);
    create_table(d, path);
    auto t = xb::table::open(path);
    EXPECT_EQ(t->reccount(), d.first_rows.size());
    std::string codes;
    // find gives a negative index for a column that is not there, so a table without kod keeps
    // codes empty and is expected as "".
    if (d.fields.find("kod") >= 0) {
      for (t->go_top(); !t->eof(); t->skip()) {
        if (!codes.empty()) codes += "/";
        codes += trimmed(t->text("kod"));
      }
    }
    EXPECT_EQ(codes, r.codes);
    if (d.fields.find("name") >= 0 && t->reccount() > 0) {
      // The walk over the codes leaves the table at its end, so it has to go back to the top
      // before the name is read.
      t->go_top();
      EXPECT_EQ(trimmed(t->text("name")), r.first_name);
    }
  }
}

}  // namespace
}  // namespace kelt

namespace kelt {
namespace {

// A first row that does not fit its table leaves no table behind (and so no table that would
// pass for one with its first rows).
TEST(tables, a_table_whose_first_rows_fail_is_not_left_behind) {
  temp_dir dir("tables");
  table_decl t;
  t.name = "SHORTROW";
  // The memo field gives the table a second file, so the clean-up has both a .dbf and an .fpt to
  // deal with.
  t.fields = xb::structure{xb::field_def::c("kod", 1), xb::field_def::m("note")};
  // The first row fits the one-character kod and the second, with 8 characters, does not, so the
  // failure comes from a later row and not from the very first.
  t.first_rows = {{{"kod", xb::value("R")}}, {{"kod", xb::value("TOO LONG")}}};
  EXPECT_THROW(create_table(t, dir.file("shortrow.dbf")), xb::xbase_error);
  EXPECT_FALSE(holds(dir, "shortrow", ".dbf"));
  EXPECT_FALSE(holds(dir, "shortrow", ".fpt"));
}

}  // namespace
}  // namespace kelt
