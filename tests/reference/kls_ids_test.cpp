// The classifier ids of the browser and of the lookup field, the browser's answer, the
// password levels and the lookup's search, over a company's data directory.
#include "reference/kls_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/text.h"
#include "reference/ref_ids.h"
#include "reference/reflist.h"

namespace kelt::testing {
namespace {

// Checks how case_nkl turns an id into a browser descriptor and ref_case_nkl into a lookup
// descriptor, and what is then done with them: the value answered by kls_result, the level found
// by reflist_level and the search made by check_ref. The tests that only resolve ids create no
// tables, while the others fill theirs through add before opening or searching them. Settings in
// r.spr are input to the resolving, so a test sets them before it calls case_nkl. Most
// expectations stand in case tables whose loops name the id, so that a failure shows which one
// broke.
class kls_ids_test : public data_dir {
 protected:
  // No handle is kept here, so a test opens the table again through r.areas or leaves that to the
  // function under test. An empty list gives a table that exists but has no rows.
  void add(std::string_view name, const std::vector<xb::row_values>& rows) {
    const std::string path = make(name);
    xb::append_rows(*xb::table::open(path), rows);
  }
};

// After the id, the strings are compared with nam_bd, ord_bd, fld_code, fld_name, app_code,
// caption and nam_edit. An empty string demands an empty field; it does not skip the check.
struct id_case {
  const char* id;
  const char* table;
  const char* order;
  const char* code;
  const char* name;
  const char* counter;
  const char* caption;
  const char* editor;
};

TEST_F(kls_ids_test, an_id_takes_the_first_row_it_begins_with) {
  // Set before any id is resolved, because the caption expected for V_NCURV ends in this currency.
  r.spr.spr_cur = "USD";
  // V_NTYPB_ADM gets the caption of its own section, "Bunker", while V_NTYPX matches nothing
  // longer than V_NTYP and gets the general "Ports Reference". The lower-case v_nports shows that
  // case does not matter.
  const std::vector<id_case> cases{
      {"V_NACCT_ADM", "ACCOUNTS", "ACC_ID", "acc_id", "acc_id", "", "Accounts", "ed_acct"},
      {"V_NTYPB_ADM", "MTYP", "ACC_NAME", "typ", "acc_name", "MTYP", "Bunker", "ed_mtyp"},
      {"V_NTYPX", "MTYP", "ACC_NAME", "typ", "acc_name", "MTYP", "Ports Reference", "ed_mtyp"},
      {"V_NBUDG*PO", "BUDG_R", "B_KUDA", "b_typ", "name", "RBUD", "Budget Types", "ed_budg"},
      {"v_nports", "PORTS", "PORTS2", "kod_port", "name_port", "PORT", "Ports", "ed_port"},
      {"V_NSHIP", "VESSEL", "SHIPFILE", "shipname", "shipname", "", "Vessels", "ed_ship"},
      {"V_NCURV", "CURVAL", "VAL_NAME", "val_name", "val_name", "",
       "Currency Rates of Exchange to USD", "ed_curv"},
      {"V_NVAL", "KLASVAL", "KOD_VAL", "kod_val", "kod_val", "", "Currencies", "ed_stran"},
      {"V_NLDRED", "LDRED", "", "kod", "kod", "", "Units Of Loading/Discharging Rate", "ed_name"},
      {"V_NBSED", "BSED", "", "name", "name", "", "BSS Types", "ed_cargo"},
      {"V_NPEXP", "PEXP2005", "D_PORT", "d_am_dm", "d_am_dm", "", "PortExpenses 2005", "ed_pexp"},
      {"V_NROTT", "ROTTERDM", "DFROM", "dfrom", "dfrom", "", "Fixed Rate Differentials", "ed_rott"},
  };
  for (const id_case& c : cases) {
    const kls_desc d = case_nkl(r, c.id);
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.nam_bd, c.table);
    EXPECT_EQ(d.ord_bd, c.order);
    EXPECT_EQ(d.fld_code, c.code);
    EXPECT_EQ(d.fld_name, c.name);
    EXPECT_EQ(d.app_code, c.counter);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.nam_edit, c.editor);
  }
  EXPECT_FALSE(case_nkl(r, "V_NOTHING").found);
  // The alias can differ from the table name: VESSEL goes under SHIPFILE, and the table with the
  // year in its name, PEXP2005, under the fixed PEXPYEAR.
  EXPECT_EQ(case_nkl(r, "V_NSHIP").nam_alias, "SHIPFILE");
  EXPECT_EQ(case_nkl(r, "V_NPEXP").nam_alias, "PEXPYEAR");
  EXPECT_TRUE(case_nkl(r, "V_NPEXP").dodel);
  EXPECT_FALSE(case_nkl(r, "V_NPORTS").dodel);
  EXPECT_FALSE(case_nkl(r, "V_NVAL").doadd);
  EXPECT_FALSE(case_nkl(r, "V_NKSTAT").doedit);
  // The text after the asterisk becomes the filter's operand. In xBase a$b is true when a occurs
  // within b, so b_kuda$'PO' passes rows whose b_kuda is P or O. Without the suffix there is no
  // filter.
  EXPECT_EQ(case_nkl(r, "V_NBUDG*PO").filter, "b_kuda$'PO'");
  EXPECT_EQ(case_nkl(r, "V_NBUDG").filter, "");
  EXPECT_EQ(case_nkl(r, "V_NBUDG").find_tag, "NAME");
}

TEST_F(kls_ids_test, show_is_removed_wherever_it_stands) {
  bool show = false;
  EXPECT_EQ(kls_id("v_nship<show>", &show), "V_NSHIP");
  EXPECT_TRUE(show);
  // The marker is cut out of the middle and the halves are joined, V_N and CURV giving V_NCURV.
  EXPECT_EQ(kls_id("V_N<SHOW>CURV", &show), "V_NCURV");
  EXPECT_TRUE(show);
  // The flag is still true from the call before, so this also proves that kls_id clears it when
  // the marker is absent.
  EXPECT_EQ(kls_id("V_NCURV", &show), "V_NCURV");
  EXPECT_FALSE(show);
}

TEST_F(kls_ids_test, an_item_type_id_sets_its_section_and_the_editor_choices) {
  struct section_case {
    const char* id;
    const char* caption;
    const char* valdbo;
    const char* valm3;
    const char* valm4;
    const char* valm5;
    const char* char_bud;
    const char* filter;
  };
  // The letter after V_NTYP picks the section, and 'B'$razdel passes an item whose razdel contains
  // that letter anywhere. Plain V_NTYP has no letter and so no filter, and V_NTYPPFIXT narrows
  // section P by a second condition. The trailing blanks in values such as "12 " are part of what
  // is compared.
  const std::vector<section_case> cases{
      {"V_NTYPB", "Bunker", "BO", "GO", "12 ", "", "PO", "'B'$razdel"},
      {"V_NTYPV", "VesselExpenses", "V", "O", "", "", "D", "'V'$razdel"},
      {"V_NTYPG", "VesselExpenses", "V", "G", "", "", "E", "'G'$razdel"},
      {"V_NTYPR", "Demurrage", "CO", "CR", "1234 ", "", "RC", "'R'$razdel"},
      {"V_NTYPP", "Hire Paid", "ADFCBOR", "GO", "C ", "ABCDEFGO ", "MLN", "'P'$razdel"},
      {"V_NTYPPFIXT", "Hire Paid", "ADFCBOR", "GO", "C ", "ABCDEFGO ", "MLN",
       "'P'$razdel .AND. typ_frei='F'"},
      {"V_NTYPH", "Hire Received", "ADFCBOR", "GO", "C ", "ABCDEFGO ", "HGI", "'H'$razdel"},
      {"V_NTYP", "Ports Reference", "O", "GO", "", "", "PO", ""},
  };
  for (const section_case& c : cases) {
    SCOPED_TRACE(c.id);
    const kls_desc d = case_nkl(r, c.id);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.valdbo, c.valdbo);
    EXPECT_EQ(d.valm3, c.valm3);
    EXPECT_EQ(d.valm4, c.valm4);
    EXPECT_EQ(d.valm5, c.valm5);
    EXPECT_EQ(d.char_bud, c.char_bud);
    EXPECT_EQ(d.filter, c.filter);
  }
}

TEST_F(kls_ids_test, hiding_closed_items_holds_only_without_adm) {
  struct matrix_case {
    bool exphide;
    const char* id;
    const char* filter;
    bool editable;
    bool greyed;
  };
  // The setting and the suffix work together: closed items are filtered out and editing is refused
  // only when hiding is on and "_ADM" is absent. With hiding on and "_ADM" present, everything is
  // listed and editable, and greyed is set.
  const std::vector<matrix_case> cases{
      {true, "V_NTYPD", "'D'$razdel .AND. !isclosed", false, false},
      {true, "V_NTYPD_ADM", "'D'$razdel", true, true},
      {false, "V_NTYPD", "'D'$razdel", true, false},
      {false, "V_NTYPD_ADM", "'D'$razdel", true, false},
  };
  for (const matrix_case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.exphide ? " hidden" : " shown"));
    r.spr.spr_exphide = c.exphide;
    const kls_desc d = case_nkl(r, c.id);
    EXPECT_EQ(d.filter, c.filter);
    EXPECT_EQ(d.doedit, c.editable);
    EXPECT_EQ(d.doadd, c.editable);
    EXPECT_EQ(static_cast<bool>(d.greyed), c.greyed);
  }
  // Accounts: closed ones and the pages only with "_ADM", and then the "X" column.
  EXPECT_EQ(case_nkl(r, "V_NACCT").filter, "!isclosed");
  // The loop left spr_exphide false, so accounts are read-only without "_ADM" even when hiding is
  // off.
  EXPECT_FALSE(case_nkl(r, "V_NACCT").doedit);
  EXPECT_EQ(case_nkl(r, "V_NACCT_ADM").filter, "");
  EXPECT_TRUE(case_nkl(r, "V_NACCT_ADM").doadd);
  EXPECT_EQ(case_nkl(r, "V_NACCT").columns.size(), 4u);
  EXPECT_EQ(case_nkl(r, "V_NACCT_ADM").columns.size(), 5u);
}

TEST_F(kls_ids_test, the_answer_joins_a_text_code_and_name_and_keeps_numbers_and_dates) {
  add("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}}});
  add("FRTRATES", {{{"clp", "A"}, {"cdp", "B"}, {"frtrate", 12.5}}});
  add("ROTTERDM", {});
  xb::table& ports = r.areas.open(path_of("PORTS"), {.alias = "PORTS"});
  // The code is followed by the name padded to 20, so P001 and ROTTERDAM with 11 blanks make 24
  // characters.
  EXPECT_EQ(kls_result(ports, case_nkl(r, "V_NPORTS")),
            xb::value("P001" + xb::padr("ROTTERDAM", 20)));
  xb::table& rates = r.areas.open(path_of("FRTRATES"), {.alias = "FRTRATES"});
  EXPECT_EQ(kls_result(rates, case_nkl(r, "V_NFRT")), xb::value(12.5));
  xb::table& diffs = r.areas.open(path_of("ROTTERDM"), {.alias = "ROTTERDM"});
  // ROTTERDM has no rows, so there is no date to read and the answer is 1 January 2000.
  EXPECT_EQ(kls_result(diffs, case_nkl(r, "V_NROTT")), xb::value(xb::date::from_ymd(2000, 1, 1)));
  // Skipping from the last row leaves the table past its end, where a text classifier answers with
  // an empty string.
  ports.go_bottom();
  ports.skip();
  EXPECT_EQ(kls_result(ports, case_nkl(r, "V_NPORTS")), xb::value(std::string()));
}

TEST_F(kls_ids_test, a_lookup_id_without_a_level_of_its_own_takes_its_classifiers) {
  // The ids are stored cut to 10 characters, so V_NACCT_ADM is kept as V_NACCT_AD.
  add("REFLIST", {{{"kod", "V_NACCT_AD"}, {"pass", 2}},
                  {{"kod", "V_NTYPD_AD"}, {"pass", 1}},
                  {{"kod", "V_NTYPP_AD"}, {"pass", 4}},
                  {{"kod", "V_NBUDG"}, {"pass", 2}},
                  {{"kod", "V_NTYPB"}, {"pass", 3}}});
  struct level_case {
    const char* id;
    int level;
  };
  // V_NTYPD has no row and takes level 1 from V_NTYPD_AD. V_NTYPPFIXT likewise takes 4 from
  // V_NTYPP_AD, and V_NBUDG*PO takes 2 from V_NBUDG. V_NPORTS is covered by no row and gets 3.
  const std::vector<level_case> cases{
      {"V_NACCT_ADM", 2},  // its first 10 characters
      {"V_NTYPD", 1},     {"V_NTYPD_ADM", 1}, {"V_NTYPPFIXT", 4}, {"V_NBUDG*PO", 2},
      {"V_NBUDG", 2},     {"V_NTYPB", 3},     {"V_NTYPO", 3},     {"V_NPORTS", 3},
  };
  for (const level_case& c : cases) {
    EXPECT_EQ(reflist_level(r, c.id), c.level) << c.id;
  }
  // Read where it is open, its order and position kept.
  ASSERT_EQ(opn_basa(r, "REFLIST"), "REFLIST");
  xb::table& t = r.areas.get("REFLIST");
  t.go(3);
  EXPECT_EQ(reflist_level(r, "V_NTYPP"), 4);
  EXPECT_EQ(t.recno(), 3u);
  EXPECT_EQ(reflist_parent("V_NTYPD"), "V_NTYPD_AD");
  // An empty answer means that the id has no parent, although V_NACCT_AD has a row here.
  EXPECT_EQ(reflist_parent("V_NACCT"), "");
}

TEST_F(kls_ids_test, a_lookup_finds_a_whole_name_within_its_section) {
  // ROTTER is the beginning of ROTTERDAM and stands after it, so a search by prefix would stop at
  // P001 when asked for ROTTER.
  add("PORTS", {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                {{"kod_port", "P002"}, {"name_port", "ROTTER"}}});
  add("MTYP", {{{"typ", "T001"}, {"acc_name", "AGENCY FEE"}, {"razdel", "DC"}},
               {{"typ", "T002"}, {"acc_name", "BUNKERS"}, {"razdel", "B"}}});
  const ref_desc ports = ref_case_nkl("V_NPORTS");
  EXPECT_EQ(ports.len_code, 4);
  EXPECT_EQ(check_ref(r, ports, "ROTTERDAM", "cd"), "P001");
  EXPECT_EQ(check_ref(r, ports, "ROTTER", "cd"), "P002");
  EXPECT_EQ(check_ref(r, ports, "ROTT", "cd"), "");
  // With "par_nm" the search runs the other way, from the code to the name padded to 20.
  EXPECT_EQ(check_ref(r, ports, "P002", "par_nm"), xb::padr("ROTTER", 20));
  // An empty value answers with len_code blanks, here four, which differs from the empty string
  // for a name not found.
  EXPECT_EQ(check_ref(r, ports, "", "cd"), "    ");
  const ref_desc port_items = ref_case_nkl("V_NTYPD");
  EXPECT_EQ(port_items.filter, "'D'$razdel");
  EXPECT_EQ(check_ref(r, port_items, "AGENCY FEE", "cd", port_items.filter), "T001");
  // BUNKERS exists, but its razdel is B and fails the filter; AGENCY FEE passes because its razdel
  // DC contains D.
  EXPECT_EQ(check_ref(r, port_items, "BUNKERS", "cd", port_items.filter), "");
  EXPECT_EQ(ref_case_nkl("V_NTYPQ").filter, "");
  EXPECT_EQ(ref_case_nkl("V_NSHIP").alias(), "SHIPFILE");
  EXPECT_FALSE(ref_case_nkl("V_NOTHING").found);
  // Opened for the search and closed again.
  EXPECT_EQ(r.areas.find("PORTS"), nullptr);
}

}  // namespace
}  // namespace kelt::testing
