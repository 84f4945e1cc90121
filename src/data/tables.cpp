// Every table the program knows, declared once: the catalogue's entries in catalogue order,
// then the tables opened directly.
//
// Widths chosen where nothing fixes them (table.field: choice, reason):
//   DEL.d_name C(8): the longest logical name has 8 characters.
//   ACC_INF.typ_inf C(4): counter names have 4 characters. ACC_INF.cur_num N(10,0): unused,
//     a plain counter width.
//   STAT_ONE.one C(1): the table only has to hold one row; its field does not matter.
//   MTYP.razdel C(15): one item may serve all 13 section letters, with room to spare.
//   ACCOUNTS.name_firm C(40): a copy of FIRM.name. ACCOUNTS.acc_sald N(12,2): listed in 12
//     characters with 2 decimals.
//   KLASVAL.name_count, val_engnam C(30): names, like the other classifier names.
//   BUDG_R.name C(40): a budget line name. BUDG_R.nmbud C(50): a copy of RAZD_BUD.name/name2.
//   SHIPFILE.shiptyp C(20): holds a vessel name. type, blt C(20): short free texts.
//     dwt, dwcc N(10,2): printed as whole numbers in 7 positions; decimals kept as typed.
//     draft N(5,2), loa N(6,2), beam N(5,2): the positions the vessel description prints.
//     ccgr C(30): a text that may run past 20 characters. ho, ha C(10): counts as text.
//     tanktop, htch, gear C(50); holdh C(250): five slices of 50 characters.
//     vescostqty N(12,2): money. sl1, sb1 N(5,2): speeds in knots.
//   CARGO.name_cargo C(30); FIRM.name C(40), town C(20), phone1_f C(50), vat C(20); PORTS
//     name_port C(20) (copies elsewhere keep 20).
//   CURVAL.val_cur, CURVFIX.val_cur N(19,11): typed with up to 7 integer and 11 decimal digits.
//   Unit and code tables (EDG, FRED, LDRED, DMED, DSED, TCED, K_STAT, NAMDOW, OILTYPE)
//     name C(30). EDG.edg_t N(12,6): tonnes per unit, small factors such as pounds need 6
//     decimals.
//   TERMS.kod C(9): cargo lines keep 9 characters of it. name C(30). exh_from, exh_to N(2,0):
//     hours. mult N(10,6): a ratio such as 1.354839.
//   DISTPORT.distance N(5,0): whole miles typed with up to 5 digits.
//   VESCOST.runds N(5,0): days. totcost, cost N(12,2): money.
//   VESPAYS.p_name C(81): an item name of 30, a blank and a section name of 50.
//     p_cost N(12,2): money.
//   PEXP/PORTEXP.d_port C(20): a port name. d_cargo C(30): a cargo name. d_qty N(10,3): 6
//     integer and 3 decimal digits. d_am_dm N(12,2): 9 integer and 2 decimal digits.
//   EXPENS.p_vessel C(20): the vessel name's width. roe, roe_acc N(12,5): entered as
//     "9999.99999", wider for computed ratios. qty N(14,3): the net hire up to 999999999.99
//     with 3 decimals and a sign. price N(12,2): like amount.
//   VOYAGE.v_dur N(7,3): mask "999.999". net_inc, ves_cost N(12,2): money.
//   CHART.cpform C(20): at least 11. CHART.oper C(20): an operator's name.
//   CH_CARG.frtrat N(12,2): lump sums are rates too. dem N(12,2): money. v_pct N(8,3):
//     a percent with 3 decimals.
//   CH_AG.chrs, brok, kdp1 C(4): the commission statistics and the invoices list read them
//     from every terms row; they stay empty for an agency fixture.
//   CH_HIRE.del_terms, rdel_terms, del_not, rdel_not C(50): free texts. dunor N(10,4),
//     dunodm N(12,2): as on a cargo line.
//   CH_MEMO.id C(30): generated names reach 21 characters.
//   HIRE.h_amo, h_comsum N(14,2): totals up to 9999999999.99 with a sign. h_num C(100): a
//     remittance's remarks on one line. h_roe N(12,5): a rate.
//   HIRELINE/FINAL.l_pct N(14,7): a copy of the day count l_qty. l_hire N(15,4): daily rates
//     of additional items (amount / days) and commission bases up to 9999999999.99.
//     l_amo, l_amodm N(14,2): amounts like the totals. l_roe N(12,5). l_comdue C(50).
//   SHELT.s_note C(100): a reason typed in a multi-line box.
#include "data/tables.h"

namespace kelt {

namespace {

using f = xb::field_def;

xb::tag_def tag(std::string name, std::string key, std::string for_filter = {}) {
  return xb::tag_def{std::move(name), std::move(key), std::move(for_filter)};
}

catalogue_entry entry(int number, std::vector<xb::tag_def> tags,
                      if_missing missing = if_missing::question) {
  catalogue_entry e;
  e.number = number;
  e.tags = std::move(tags);
  e.missing = missing;
  return e;
}

table_decl table(std::string name, std::string file, table_dir dir, xb::structure fields,
                 std::optional<catalogue_entry> e, std::vector<xb::row_values> first_rows = {}) {
  table_decl t;
  t.name = std::move(name);
  t.file = std::move(file);
  t.dir = dir;
  t.fields = std::move(fields);
  t.entry = std::move(e);
  t.first_rows = std::move(first_rows);
  return t;
}

constexpr table_dir cls = table_dir::classifier;
constexpr table_dir yr = table_dir::year;

// The small code-and-name classifiers.
xb::structure code_name(uint16_t code_width) {
  return {f::c("kod", code_width), f::c("name", 30)};
}

// The port-expense databank and its empty template share one structure.
xb::structure port_expense_fields() {
  return {f::c("d_kodvoy", 4),  f::c("d_port", 20),     f::c("d_fix", 4),
          f::c("d_vessel", 20), f::c("d_cargo", 30),    f::n("d_qty", 10, 3),
          f::c("d_unit", 2),    f::n("d_am_dm", 12, 2), f::d("d_date")};
}

// Lines of a hire period and of the final statement have the same fields.
xb::structure hire_line_fields() {
  return {f::c("l_cod", 4),     f::c("lh_fixcod", 4), f::c("lh_cod", 4),    f::c("typ", 4),
          f::c("typ_frei", 1),  f::c("own_exp", 1),   f::c("hirecom", 1),   f::t("l_dfrom"),
          f::t("l_dto"),        f::n("l_qty", 14, 7), f::n("l_pct", 14, 7), f::n("l_hire", 15, 4),
          f::c("l_hirecur", 3), f::n("l_amo", 14, 2), f::n("l_roe", 12, 5), f::n("l_amodm", 14, 2),
          f::m("l_note"),       f::c("l_comdue", 50), f::c("l_tfrom", 2),   f::c("l_tto", 2)};
}

std::vector<xb::row_values> razd_bud_first_rows() {
  static const char* const groups[][2] = {
      {"R", "VOYAGES INCOME"},
      {"P", "TOTAL EXPENSES IN PORTS"},
      {"O", "INCLUDING OWNERS RUNNING COST"},
      {"D", "ADDITIONAL VESSEL EXPENSES FOR OWNER'S ACCT"},
      {"E", "SEPARATE VESSEL EXPENSES - GROSS"},
      {"C", "VOYAGES COMMISSIONS"},
      {"H", "HIRE TO BE RECEIVED"},
      {"G", "DEDUCTION FROM HIRE TO BE RECEIVED"},
      {"I", "DEDUCTION FROM HIRE TO BE RECEIVED, OWN'S EXP"},
      {"M", "HIRE TO BE PAID"},
      {"L", "DEDUCTION FROM HIRE TO BE PAID"},
      {"N", "DEDUCTION FROM HIRE TO BE PAID, OWN'S EXP"},
      {"S", "PAYS OUT"},
      {"Q", "PAYS IN"},
  };
  std::vector<xb::row_values> rows;
  for (const auto& g : groups) rows.push_back({{"kod", g[0]}, {"name", g[1]}});
  return rows;
}

// The port-call statuses the voyages know; the start adds Transit to a table that lacks it.
std::vector<xb::row_values> k_stat_first_rows() {
  return {{{"kod", "T"}, {"name", "Transit"}},
          {{"kod", "L"}, {"name", "Loading"}},
          {{"kod", "D"}, {"name", "Discharging"}},
          {{"kod", "C"}, {"name", "Canal"}},
          {{"kod", "B"}, {"name", "Other call"}}};
}

std::vector<xb::row_values> namdow_first_rows() {
  std::vector<xb::row_values> rows;
  for (const char* day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}) {
    rows.push_back({{"kod", day}});
  }
  return rows;
}

std::vector<table_decl> declare_all() {
  std::vector<table_decl> v;

  // ---- classifier tables, numbered 1 to 11
  v.push_back(table("DEL", "del.dbf", cls, {f::c("d_name", 8), f::l("d_del")},
                    entry(1, {tag("DEL", "d_name")})));
  v.push_back(
      table("MTYP", "mtyp.dbf", cls,
            {f::c("typ", 4), f::c("acc_name", 30), f::c("acc_namer", 30), f::c("razdel", 15),
             f::c("typ_frei", 1), f::c("own_exp", 1), f::c("kuda", 1), f::c("ini_hire", 1),
             f::c("b_typ", 4), f::l("isclosed")},
            entry(2, {tag("TYP", "typ"), tag("B_TYP", "b_typ"), tag("ACC_NAME", "acc_name")})));
  v.push_back(
      table("ACCOUNTS", "accounts.dbf", cls,
            {f::c("acc_id", 3), f::c("acc_cur", 3), f::c("acc_firm", 4), f::c("name_firm", 40),
             f::c("acc_note", 30), f::l("isclosed"), f::n("acc_sald", 12, 2), f::d("acc_date")},
            entry(3, {tag("ACC_ID", "acc_id"), tag("NAME_FIRM", "name_firm")})));
  v.push_back(table(
      "KLASVAL", "klasval.dbf", cls,
      {f::c("kod_count", 2), f::c("name_count", 30), f::c("kod_val", 3), f::c("val_engnam", 30)},
      entry(4, {tag("NAME_COUNT", "name_count"), tag("KOD_VAL", "kod_val", "!EMPTY(val_engnam)"),
                tag("KOD_COUNT", "kod_count")})));
  v.push_back(table(
      "BUDG_R", "budg_r.dbf", cls,
      {f::c("b_typ", 4), f::c("name", 40), f::c("b_kuda", 1), f::c("nmbud", 50), f::c("b_many", 1)},
      entry(5, {tag("B_TYP", "b_typ"), tag("B_KUDA", "b_kuda+name"), tag("NAME", "name")})));
  {
    catalogue_entry e = entry(6, {tag("SHIPFILE", "shipname")});
    e.alias = "SHIPFILE";
    v.push_back(table("VESSEL", "shipfile.dbf", cls,
                      {f::c("shipname", 20),  f::c("shiptyp", 20),
                       f::c("type", 20),      f::c("flag", 2),
                       f::c("blt", 20),       f::n("dwt", 10, 2),
                       f::n("dwcc", 10, 2),   f::n("draft", 5, 2),
                       f::n("loa", 6, 2),     f::n("beam", 5, 2),
                       f::c("ccgr", 30),      f::n("grt", 10, 3),
                       f::n("nrt", 10, 3),    f::c("ho", 10),
                       f::c("ha", 10),        f::c("tanktop", 50),
                       f::c("holdh", 250),    f::c("htch", 50),
                       f::c("gear", 50),      f::n("vescostqty", 12, 2),
                       f::c("vescostval", 3), f::c("bunktyp1", 6),
                       f::c("bunktyp2", 6),   f::n("sl1", 5, 2),
                       f::n("sb1", 5, 2),     f::n("cl1", 6, 3),
                       f::n("cl2", 6, 3),     f::n("cb1", 6, 3),
                       f::n("cb2", 6, 3),     f::n("conprt1", 6, 3),
                       f::n("conprt2", 6, 3)},
                      std::move(e)));
  }
  v.push_back(table("CARGO", "cargo.dbf", cls, {f::c("kod_cargo", 4), f::c("name_cargo", 30)},
                    entry(7, {tag("KOD_CARGO", "kod_cargo"), tag("NAME_CARGO", "name_cargo")})));
  v.push_back(table(
      "FIRM", "firm.dbf", cls,
      {f::c("fkey", 4), f::c("name", 40), f::c("town", 20), f::c("country", 2),
       f::c("phone1_f", 50), f::m("address"), f::m("exec1_f"), f::m("note_f"), f::c("vat", 20)},
      entry(8, {tag("FKEY", "fkey"), tag("NAME", "name")})));
  v.push_back(table("PORTS", "ports.dbf", cls,
                    {f::c("kod_port", 4), f::c("name_port", 20), f::c("kod_cntry", 2)},
                    entry(9, {tag("PORTS", "kod_port"), tag("PORTS2", "name_port")})));
  v.push_back(table("CURVAL", "curval.dbf", cls,
                    {f::c("val_name", 3), f::d("val_date"), f::n("val_cur", 19, 11)},
                    entry(10, {tag("VAL_NAME", "val_name+STR(CTOD('01.01.2095')-val_date,5,0)")})));
  v.push_back(
      table("CURVFIX", "curvfix.dbf", cls,
            {f::c("val_name", 3), f::c("val_year", 4), f::c("val_fix", 4), f::n("val_cur", 19, 11)},
            entry(11, {tag("VAL_NAME", "val_name+val_year+val_fix")})));

  // ---- unnumbered classifier tables, opened in record order
  v.push_back(table("EDG", "edg.dbf", cls, {f::c("kod", 2), f::c("name", 30), f::n("edg_t", 12, 6)},
                    entry(0, {})));
  v.push_back(table("FRED", "fred.dbf", cls, code_name(2), entry(0, {})));
  v.push_back(table("BSED", "bsed.dbf", cls, {f::c("name", 6)}, entry(0, {})));
  v.push_back(table("LDRED", "ldred.dbf", cls, code_name(5), entry(0, {})));
  v.push_back(table("DMED", "dmed.dbf", cls, code_name(1), entry(0, {})));
  v.push_back(table("DSED", "dsed.dbf", cls, code_name(5), entry(0, {})));
  v.push_back(table("TCED", "tced.dbf", cls, code_name(5), entry(0, {})));
  v.push_back(table("K_STAT", "k_stat.dbf", cls, code_name(1), entry(0, {}), k_stat_first_rows()));
  v.push_back(table("NAMDOW", "namdow.dbf", cls, code_name(3), entry(0, {}), namdow_first_rows()));
  v.push_back(table("OILTYPE", "oiltype.dbf", cls, code_name(6), entry(0, {})));
  v.push_back(table(
      "ACCGROUP", "accgroup.dbf", cls, {f::c("kod", 4), f::c("gr_name", 20), f::c("acclist", 200)},
      entry(0, {tag("KOD", "kod"), tag("GR_NAME", "gr_name")}, if_missing::built_empty)));

  // ---- classifier tables, numbered 12 to 23
  v.push_back(table("TERMS", "terms.dbf", cls,
                    {f::c("kod", 9), f::c("name", 30), f::c("exd_from", 3), f::n("exh_from", 2, 0),
                     f::c("exd_to", 3), f::n("exh_to", 2, 0), f::n("mult", 10, 6)},
                    entry(12, {tag("TERMS", "kod")})));
  v.push_back(table("DISTPORT", "distport.dbf", cls,
                    {f::c("kodp1", 4), f::c("kodp2", 4), f::n("distance", 5, 0)},
                    entry(13, {tag("DIST12", "kodp1+kodp2"), tag("DIST21", "kodp2+kodp1")})));
  v.push_back(table("VESCOST", "vescost.dbf", cls,
                    {f::c("v_kod", 4), f::c("vessel", 20), f::d("dfrom"), f::d("dto"),
                     f::n("runds", 5, 0), f::n("totcost", 12, 2), f::n("cost", 12, 2)},
                    entry(14, {tag("VESSEL", "vessel+DTOS(dfrom)"), tag("V_KOD", "v_kod")})));
  v.push_back(table("VESPAYS", "vespays.dbf", cls,
                    {f::c("v_kod", 4), f::c("p_name", 81), f::n("p_cost", 12, 2)},
                    entry(15, {tag("V_KOD", "v_kod+p_name")})));
  v.push_back(table("INV_SET", "inv_set.dbf", cls,
                    {f::c("inv_id", 11), f::m("inv_txt"), f::c("typfont", 1)},
                    entry(16, {tag("INV_ID", "inv_id")})));
  v.push_back(table(
      "RAZD_BUD", "razd_bud.dbf", cls, {f::c("kod", 1), f::c("name", 50), f::c("name2", 50)},
      entry(17, {tag("KOD", "kod")}, if_missing::built_with_first_rows), razd_bud_first_rows()));
  v.push_back(table("REFLIST", "reflist.dbf", cls, {f::c("kod", 10), f::n("pass", 1, 0)},
                    entry(18, {tag("KOD", "kod")}, if_missing::created_by_catalogue)));
  v.push_back(
      table("SEAMANS", "seamans.dbf", cls,
            {f::c("kod_man", 4), f::c("fam_name", 20), f::c("giv_name", 20), f::d("birthday"),
             f::c("birthplace", 20), f::c("national", 20), f::c("passport", 30)},
            entry(19, {tag("KOD_MAN", "kod_man"), tag("FAM_NAME", "fam_name+giv_name")},
                  if_missing::built_empty)));
  v.push_back(table(
      "SHIPCREW", "shipcrew.dbf", cls,
      {f::c("kod_scr", 4), f::c("vessel", 20), f::c("kod_man", 4), f::n("rating", 4, 0),
       f::d("dat_from"), f::d("dat_till"), f::c("position", 20), f::l("archives"), f::m("rem")},
      entry(20, {tag("KOD_SCR", "kod_scr"), tag("VESSEL", "vessel")}, if_missing::built_empty)));
  v.push_back(
      table("DIST_RIV", "dist_riv.dbf", cls,
            {f::c("KODP1", 4), f::c("KODP2", 4), f::n("HRS_SEA", 7, 3), f::n("HRS_PORT", 7, 3)},
            entry(21, {tag("DIST12", "kodp1+kodp2")}, if_missing::built_empty)));
  v.push_back(table("ROTTERDM", "rotterdm.dbf", cls,
                    {f::d("dfrom"), f::d("dto"), f::n("c1729", 5, 3), f::n("c149", 5, 3),
                     f::n("c067", 5, 3), f::n("c048", 5, 3), f::n("c133", 5, 3), f::n("c088", 5, 3),
                     f::n("c028", 5, 3), f::n("c045", 5, 3)},
                    entry(22, {tag("DFROM", "DTOS(dfrom)")}, if_missing::created_by_catalogue),
                    {{{"dfrom", xb::date::from_ymd(2000, 1, 1)},
                      {"dto", xb::date::from_ymd(2005, 12, 31)},
                      {"c1729", 1.729},
                      {"c149", 1.49},
                      {"c067", 0.67},
                      {"c048", 0.48},
                      {"c133", 1.33},
                      {"c088", 0.88},
                      {"c028", 0.28},
                      {"c045", 0.45}}}));
  v.push_back(table(
      "FRTRATES", "frtrates.dbf", cls,
      {f::c("lp", 4), f::c("dp", 4), f::c("clp", 20), f::c("cdp", 20), f::n("frtrate", 6, 2),
       f::n("nadb", 6, 2)},
      entry(23, {tag("LP", "lp+dp"), tag("CLP", "clp+cdp")}, if_missing::created_by_catalogue)));

  // ---- year tables, numbered 25 to 44 (PEXP lies in the classifier directory)
  {
    catalogue_entry e = entry(
        25, {tag("P_KOD", "p_kod"), tag("KOD_VOY", "kod_voy+r_kod+kod_act+DTOS(dat_exp)+own_exp"),
             tag("KOD_TCH", "kod_tch"), tag("VESSEL", "p_vessel+r_kod+p_sown+DTOS(dat_exp)"),
             tag("DAT_EXP", "acct+DTOS(dat_exp)")});
    e.extra_tags = {tag("KOD_CHART", "kod_chart + r_kod + kod_act + typ")};
    v.push_back(table("EXPENS", "expens.dbf", yr,
                      {f::c("p_kod", 4),       f::c("pp_kod", 4),
                       f::c("r_kod", 1),       f::c("typ", 4),
                       f::c("typ_frei", 1),    f::c("own_exp", 1),
                       f::c("kuda", 1),        f::c("kod_voy", 4),
                       f::c("kod_act", 4),     f::c("kod_chart", 4),
                       f::c("kod_tch", 4),     f::c("p_vessel", 20),
                       f::c("p_sown", 4),      f::d("dat_exp"),
                       f::c("acct", 3),        f::c("cur", 3),
                       f::n("amount", 12, 2),  f::n("roe", 12, 5),
                       f::c("cur_acc", 3),     f::n("amount_acc", 12, 2),
                       f::n("roe_acc", 12, 5), f::n("amount_dm", 12, 2),
                       f::n("qty", 14, 3),     f::n("price", 12, 2),
                       f::c("edgr", 2),        f::m("notes"),
                       f::c("to_firm", 4),     f::c("paid", 1)},
                      std::move(e)));
  }
  v.push_back(table("VOYAGE", "voyage.dbf", yr,
                    {f::c("kod_voy", 4),      f::c("vessel", 20),     f::c("num_voy", 3),
                     f::c("lnum_voy", 3),     f::c("kod_sown", 4),    f::c("kod_chart", 4),
                     f::c("y_chart", 4),      f::c("v_fixtn", 4),     f::c("v_stch", 1),
                     f::t("commen_day"),      f::t("endvoy_day"),     f::n("v_dur", 7, 3),
                     f::n("net_inc", 12, 2),  f::n("bq_bunk1", 8, 3), f::n("bq_bunk2", 8, 3),
                     f::n("bp_bunk1", 8, 2),  f::n("bp_bunk2", 8, 2), f::n("eq_bunk1", 8, 3),
                     f::n("eq_bunk2", 8, 3),  f::n("ep_bunk1", 8, 2), f::n("ep_bunk2", 8, 2),
                     f::n("ves_cost", 12, 2), f::m("cost_note"),      f::m("notes")},
                    entry(26, {tag("KOD_VOY", "kod_voy"), tag("VESSEL", "vessel+num_voy")})));
  {
    catalogue_entry e =
        entry(27, {tag("KOD_CHART", "kod_chart"), tag("VESSEL_A", "vessel+fixtn", "s_t='A'"),
                   tag("FIXTN", "fixtn"), tag("VESSEL_S", "vessel+fixtn", "s_t='S'"),
                   tag("VESSEL_T", "vessel+fixtn", "s_t$'IOB'")});
    e.extra_tags = {tag("FIXTN_S", "fixtn", "s_t='S'"), tag("FIXTN_T", "fixtn", "s_t$'IOB'"),
                    tag("FIXTN_A", "fixtn", "s_t='A'")};
    v.push_back(table("CHART", "chart.dbf", yr,
                      {f::c("kod_chart", 4), f::c("fixtn", 4), f::c("s_t", 1), f::c("vessel", 20),
                       f::c("own", 4), f::d("cpdate"), f::c("cpform", 20), f::c("tch_fixtn", 4),
                       f::c("y_tch", 2), f::c("frtacct", 3), f::c("frtcur", 3), f::l("isfixroe"),
                       f::l("notreccm"), f::m("rem"), f::c("year_voy", 4), f::c("oper", 20)},
                      std::move(e)));
  }
  v.push_back(table(
      "CH_CARG", "ch_carg.dbf", yr,
      {f::c("kod_line", 4),   f::c("kod_chart", 4),  f::c("cargo", 4),     f::n("cqtty", 10, 3),
       f::c("cunit", 2),      f::n("frtrat", 12, 2), f::c("frtcur", 3),    f::c("frtun", 2),
       f::n("typfrt", 1, 0),  f::n("grfrt", 12, 2),  f::n("qmin", 10, 3),  f::n("ft", 6, 2),
       f::n("nadb", 6, 2),    f::n("nadbgt", 7, 3),  f::n("ws", 7, 3),     f::n("grt", 10, 3),
       f::d("bldate"),        f::m("calcfrt"),       f::c("chrs", 4),      f::c("brok", 4),
       f::c("klp1", 4),       f::c("klp2", 4),       f::c("kdp1", 4),      f::c("kdp2", 4),
       f::c("ag_lp", 4),      f::c("ag_dp", 4),      f::n("lrq", 7, 1),    f::c("lr", 5),
       f::c("lrl", 9),        f::n("drq", 7, 1),     f::c("dr", 5),        f::c("drl", 9),
       f::d("lay"),           f::d("can"),           f::n("dem", 12, 2),   f::c("cdem", 3),
       f::c("rdem", 1),       f::c("rdes", 5),       f::c("bss", 6),       f::c("debit_note", 6),
       f::n("cmchr", 5, 2),   f::n("cmoth", 5, 2),   f::n("cmduno", 5, 2), f::n("dunor", 10, 4),
       f::n("dunodm", 12, 2), f::n("v_pct", 8, 3)},
      entry(28, {tag("KOD_LINE", "kod_line"), tag("KOD_CHART", "kod_chart")})));
  v.push_back(table("CH_HIRE", "ch_hire.dbf", yr,
                    {f::c("kod_chart", 4),
                     f::c("chrs", 4),
                     f::c("brok", 4),
                     f::d("lay"),
                     f::d("can"),
                     f::n("tch_end", 2, 0),
                     f::c("tch_unit", 5),
                     f::n("frtrat", 12, 2),
                     f::c("frtcur", 3),
                     f::n("grfrt", 12, 2),
                     f::n("cmchr", 5, 2),
                     f::n("cmoth", 5, 2),
                     f::n("cmduno", 5, 2),
                     f::n("dunor", 10, 4),
                     f::n("dunodm", 12, 2),
                     f::c("klp1", 4),
                     f::c("klp2", 4),
                     f::c("kdp1", 4),
                     f::c("kdp2", 4),
                     f::c("del_terms", 50),
                     f::c("rdel_terms", 50),
                     f::c("del_not", 50),
                     f::c("rdel_not", 50),
                     f::t("delday"),
                     f::t("rdelday"),
                     f::n("tpadv", 2, 0),
                     f::n("del_foq", 8, 3),
                     f::n("del_gq", 8, 3),
                     f::n("del_fop", 8, 2),
                     f::n("del_gp", 8, 2),
                     f::c("del_foc", 3),
                     f::c("del_gc", 3),
                     f::n("rdel_foq", 8, 3),
                     f::n("rdel_gq", 8, 3),
                     f::n("rdel_fop", 8, 2),
                     f::n("rdel_gp", 8, 2),
                     f::c("rdel_foc", 3),
                     f::c("rdel_gc", 3),
                     f::n("bal_delds", 5, 2),
                     f::n("bal_delp", 5, 0),
                     f::c("bal_delc", 3),
                     f::n("bal_rdelds", 5, 2),
                     f::n("bal_rdelp", 5, 0),
                     f::c("bal_rdelc", 3),
                     f::n("over_pr", 6, 0),
                     f::c("over_cur", 3),
                     f::n("clear_p", 6, 0),
                     f::c("clear_c", 3),
                     f::n("dom_consq", 6, 2),
                     f::c("addh_typ1", 4),
                     f::n("addh_amo1", 12, 2),
                     f::n("addh_ds1", 3, 0),
                     f::c("addh_typ2", 4),
                     f::n("addh_amo2", 12, 2),
                     f::n("addh_ds2", 3, 0),
                     f::m("ben")},
                    entry(29, {tag("KOD_CHART", "kod_chart")})));
  v.push_back(table(
      "CH_AG", "ch_ag.dbf", yr,
      {f::c("kod_chart", 4), f::c("cargo", 4), f::n("cqtty", 9, 3), f::c("cunit", 2),
       f::c("klp1", 4), f::t("arriv"), f::t("sailed"), f::c("debit_note", 6), f::n("dunodm", 12, 2),
       f::n("grfrt", 12, 2), f::n("cmchr", 5, 2), f::n("cmoth", 5, 2), f::n("cmduno", 5, 2),
       f::n("dunor", 10, 4), f::c("chrs", 4), f::c("brok", 4), f::c("kdp1", 4)},
      entry(30, {tag("KOD_CHART", "kod_chart")})));
  v.push_back(table("CH_MEMO", "ch_memo.dbf", yr,
                    {f::c("kod_chart", 4), f::c("id", 30), f::m("txt"), f::c("typfont", 1)},
                    entry(31, {tag("KOD_CHART", "kod_chart+id")})));
  v.push_back(
      table("ACT_VOY", "act_voy.dbf", yr,
            {f::c("kod_act", 4), f::c("kod_voy", 4), f::n("num_point", 2, 0), f::c("kod_port", 4),
             f::c("st_port", 1), f::t("arriv"), f::t("depart")},
            entry(32, {tag("ACT_VOY", "kod_voy+STR(num_point,2)"), tag("KOD_ACT", "kod_act")})));
  {
    catalogue_entry e =
        entry(33, {tag("D_KODVOY", "d_kodvoy+d_port"), tag("D_PORT", "d_port+d_vessel")},
              if_missing::copied_from_template);
    e.template_file = "portexp.dbf";
    v.push_back(table("PEXP", "", cls, port_expense_fields(), std::move(e)));
  }
  v.push_back(
      table("HIRELINE", "hireline.dbf", yr, hire_line_fields(),
            entry(34, {tag("L_COD", "l_cod"), tag("TYP", "lh_fixcod+lh_cod+typ_frei+typ")})));
  v.push_back(table("HIRE", "hire.dbf", yr,
                    {f::c("h_cod", 4), f::c("h_fixcod", 4), f::c("h_type", 1), f::d("h_dfrom"),
                     f::d("h_dto"), f::n("h_amo", 14, 2), f::n("h_comsum", 14, 2), f::c("h_cur", 3),
                     f::c("h_num", 100), f::n("h_roe", 12, 5)},
                    entry(35, {tag("H_FIXCOD", "h_fixcod+h_cod+h_type"), tag("H_COD", "h_cod")})));
  v.push_back(table("FINAL", "final.dbf", yr, hire_line_fields(),
                    entry(36, {tag("L_COD", "l_cod"), tag("TYP", "lh_fixcod+typ_frei+typ")})));
  v.push_back(table("SHELT", "shelt.dbf", yr,
                    {f::c("kod_set", 4), f::c("kod_voy", 4), f::c("typ_set", 1),
                     f::c("kod_port", 4), f::t("d_from"), f::t("d_till"), f::c("s_note", 100)},
                    entry(37, {tag("KOD_VOY", "kod_voy+typ_set"), tag("KOD_SET", "kod_set")})));
  v.push_back(table("VOYBUNK", "voybunk.dbf", yr,
                    {f::c("KOD_VOY", 4), f::c("TYPB", 2), f::n("QTTY", 7, 3), f::n("PRICE", 6, 2),
                     f::c("BUNKEXP", 4), f::c("REM", 30), f::n("NUM_POINT", 2, 0)},
                    entry(38, {tag("KOD_VOY", "kod_voy+typb+STR(num_point,2,0)")},
                          if_missing::built_from_template_dir)));
  v.push_back(table(
      "MILE_VOY", "mile_voy.dbf", yr,
      {f::c("KOD_VOY", 4),     f::n("NUM_POINT", 3, 0), f::c("M_KOD", 4),
       f::n("M_HOURS", 5, 1),  f::n("M_MIN", 2, 0),     f::n("M_MILES", 5, 0),
       f::n("M_CONS1", 6, 3),  f::n("M_CONS2", 6, 3),   f::n("M_CONSP1", 6, 3),
       f::n("M_CONSP2", 6, 3), f::c("M_NOTE", 40),      f::n("M_HOURS_ST", 5, 1),
       f::n("M_MIN_ST", 2, 0), f::n("M_MILES_T", 5, 0), f::n("M_BUN_1", 6, 3),
       f::n("M_BUN_2", 6, 3),  f::c("PORT_FROM", 4),    f::c("PORT_TO", 4),
       f::c("TYP_LINE", 1),    f::c("MM_KOD", 4),       f::t("M_DEPART"),
       f::t("M_ARRIV")},
      entry(39,
            {tag("KOD_VOY", "kod_voy+typ_line+mm_kod+STR(num_point,3,0)"), tag("M_KOD", "m_kod")},
            if_missing::built_from_template_dir)));
  v.push_back(table("CREWLS", "crewls.dbf", yr,
                    {f::c("kod_crls", 4), f::c("vessel", 20), f::d("date_ls"), f::c("port_to", 4),
                     f::c("port_from", 4), f::d("dat_from"), f::d("dat_till"),
                     f::n("amount", 12, 2), f::n("type_list", 1, 0), f::m("rem")},
                    entry(40, {tag("KOD_CRLS", "kod_crls"), tag("VESSEL", "vessel+DTOS(date_ls)")},
                          if_missing::built_from_template_dir)));
  v.push_back(table("CREWLIST", "crewlist.dbf", yr,
                    {f::c("kod_crls", 4), f::c("kod_crew", 4), f::c("kod_man", 4),
                     f::n("rating", 4, 0), f::n("amount", 12, 2), f::n("ds", 4, 1)},
                    entry(41, {tag("KOD_CREW", "kod_crew"), tag("KOD_CRLS", "kod_crls")},
                          if_missing::built_from_template_dir)));
  v.push_back(table("BNK", "bnk.dbf", yr,
                    {f::c("kod_line", 4), f::d("p_date"), f::c("p_name", 50), f::n("d_c", 1, 0),
                     f::n("p_bank", 12, 2), f::n("p_amo_acc", 12, 2), f::m("p_note"),
                     f::n("p_color", 1, 0), f::c("p_acc", 3)},
                    entry(42, {tag("KOD_LINE", "kod_line"), tag("P_DATE", "p_acc+DTOS(p_date)")},
                          if_missing::built_from_template_dir)));
  v.push_back(table("UND_PERF", "und_perf.dbf", yr,
                    {f::c("KOD_VOY", 4),       f::c("M_KOD", 4),         f::c("PORT_FROM", 4),
                     f::c("PORT_TO", 4),       f::n("M_MILES_T", 5, 0),  f::t("M_DEPART"),
                     f::t("M_ARRIV"),          f::n("M_HOURS", 3, 0),    f::n("M_MIN", 2, 0),
                     f::n("M_HOURS_ST", 3, 0), f::n("M_MIN_ST", 2, 0),   f::n("M_HOURS_OF", 3, 0),
                     f::n("M_MIN_OF", 2, 0),   f::n("PLAN_HS", 7, 3),    f::n("PL_FACTOR", 5, 3),
                     f::n("PLAN_HSEA", 7, 3),  f::n("PLAN_HPORT", 7, 3), f::n("P_CONS1", 6, 3),
                     f::n("P_CONS2", 6, 3),    f::n("P_CONSP1", 6, 3),   f::n("P_CONSP2", 6, 3),
                     f::n("M_BUN_1", 6, 3),    f::n("M_BUN_2", 6, 3),    f::n("PLAN_BUN1", 6, 3),
                     f::n("PLAN_BUN2", 6, 3),  f::n("BUNPRICE_1", 7, 2), f::n("BUNPRICE_2", 7, 2),
                     f::n("DELTA_SEA1", 7, 3), f::n("DELTA_SEA2", 7, 3), f::n("DELTA_P1", 7, 3),
                     f::n("DELTA_P2", 7, 3)},
                    entry(43, {tag("KOD_VOY", "kod_voy+DTOS(m_depart)"), tag("M_KOD", "m_kod")},
                          if_missing::built_from_template_dir)));
  v.push_back(table(
      "USERDOCS", "userdocs.dbf", yr,
      {f::c("kod_fixt", 4), f::c("kod_doc", 4), f::c("typ_doc", 3), f::n("vert_hor", 1, 0),
       f::m("doc_m"), f::m("doc_note"), f::t("doc_date"), f::t("doc_datem"), f::c("doc_name", 100)},
      entry(44, {tag("KOD_FIXT", "kod_fixt+DTOS(doc_date)"), tag("KOD_DOC", "kod_doc")},
            if_missing::built_from_template_dir)));

  // ---- tables opened directly, without the catalogue
  v.push_back(table("ACC_INF", "acc_inf.dbf", cls,
                    {f::c("typ_inf", 4), f::c("cur_key", 4), f::n("cur_num", 10, 0)},
                    std::nullopt));
  // One blank row, so a layout made only of expressions prints once over it.
  v.push_back(table("STAT_ONE", "stat_one.dbf", cls, {f::c("one", 1)}, std::nullopt,
                    std::vector<xb::row_values>{xb::row_values{}}));
  // The empty template from which each year's port-expense databank is copied.
  v.push_back(table("PORTEXP", "portexp.dbf", cls, port_expense_fields(), std::nullopt));
  return v;
}

}  // namespace

const std::vector<table_decl>& all_tables() {
  static const std::vector<table_decl> tables = declare_all();
  return tables;
}

}  // namespace kelt
