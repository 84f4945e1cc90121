// Every table the program knows, declared once and grouped by where its file lies: the
// classifier tables, the tables of a year, and the tables opened without the catalogue. The
// catalogue's entries stand in catalogue order, the order in which a requested name is matched.
//
// Widths. Most are those of the tables earlier installations left, which the program reads and
// writes as they are; the recurring ones go without a comment:
//   C(4)    keys drawn by the counters (four raw bytes), and every field naming such a record:
//           a company, port, cargo, item type, budget line, voyage, fixture, port call ...
//   C(20)   vessel names (the key of SHIPFILE) and port names, wherever they are copied
//   C(3)    currency codes and cash-account ids; C(2) country and unit codes
//   C(1)    section letters and one-letter kinds and marks
//   N(12,2) amounts of money; N(5,2) commission percentages
// Any other width has its reason beside its field.
#include "data/tables.h"

namespace kelt {

namespace {

using f = xb::field_def;

constexpr table_dir cls = table_dir::classifier;
constexpr table_dir yr = table_dir::year;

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

void add(std::vector<table_decl>& v, std::string name, std::string file, table_dir dir,
         std::optional<catalogue_entry> e, xb::structure fields,
         std::vector<xb::row_values> first_rows = {}) {
  table_decl t;
  t.name = std::move(name);
  t.file = std::move(file);
  t.dir = dir;
  t.fields = std::move(fields);
  t.entry = std::move(e);
  t.first_rows = std::move(first_rows);
  v.push_back(std::move(t));
}

// The small code-and-name classifiers: the code as wide as the fields that keep it.
xb::structure code_name(uint16_t code_width) {
  return {f::c("kod", code_width), f::c("name", 30)};
}

// The port-expense databank of a year and its empty template share one structure.
xb::structure port_expense_fields() {
  return xb::structure({
      f::c("d_kodvoy", 4),
      f::c("d_port", 20),
      f::c("d_fix", 4),  // the fixture number
      f::c("d_vessel", 20),
      f::c("d_cargo", 30),   // a cargo name, as CARGO's
      f::n("d_qty", 10, 3),  // as a cargo line's quantity
      f::c("d_unit", 2),
      f::n("d_am_dm", 12, 2),
      f::d("d_date"),
  });
}

// Lines of a hire period and of the final statement have the same fields.
xb::structure hire_line_fields() {
  return xb::structure({
      f::c("l_cod", 4),
      f::c("lh_fixcod", 4),  // the fixture number
      f::c("lh_cod", 4),
      f::c("typ", 4),
      f::c("typ_frei", 1),
      f::c("own_exp", 1),
      f::c("hirecom", 1),
      f::t("l_dfrom"),
      f::t("l_dto"),
      f::n("l_qty", 14, 7),   // days to the minute of a long period, or tonnes of bunkers
      f::n("l_pct", 14, 7),   // a percentage, or a copy of the day count l_qty
      f::n("l_hire", 15, 4),  // daily rates (amount / days), commission bases to 9999999999.99
      f::c("l_hirecur", 3),
      f::n("l_amo", 14, 2),  // amounts like the hire totals, up to 9999999999.99 with a sign
      f::n("l_roe", 12, 5),  // a rate of exchange, typed with up to 5 decimals
      f::n("l_amodm", 14, 2),
      f::m("l_note"),
      f::c("l_comdue", 50),  // to whom or when a commission is due, free text
      f::c("l_tfrom", 2),    // hours of an additional daily line
      // and its minutes
      f::c("l_tto", 2),
  });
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

// The tables of the classifier directory spr_klas, once for the company: entries 1 to 23 and
// the unnumbered code tables.
void classifier_tables(std::vector<table_decl>& v) {
  add(v, "DEL", "del.dbf", cls, entry(1, {tag("DEL", "d_name")}),
      {
          f::c("d_name", 8),  // the longest logical name
          f::l("d_del"),
      });
  add(v, "MTYP", "mtyp.dbf", cls,
      entry(2, {tag("TYP", "typ"), tag("B_TYP", "b_typ"), tag("ACC_NAME", "acc_name")}),
      {
          f::c("typ", 4),
          f::c("acc_name", 30),   // the start widens older tables' names to 30
          f::c("acc_namer", 30),  // a second name, as wide as the first
          f::c("razdel", 15),     // section letters: one item may serve all 13, with room to spare
          f::c("typ_frei", 1),
          f::c("own_exp", 1),
          f::c("kuda", 1),
          f::c("ini_hire", 1),
          f::c("b_typ", 4),
          f::l("isclosed"),
      });
  add(v, "ACCOUNTS", "accounts.dbf", cls,
      entry(3, {tag("ACC_ID", "acc_id"), tag("NAME_FIRM", "name_firm")}),
      {
          f::c("acc_id", 3),
          f::c("acc_cur", 3),
          f::c("acc_firm", 4),
          f::c("name_firm", 40),  // a copy of FIRM.name
          f::c("acc_note", 30),   // as the reindex adds it to older tables
          f::l("isclosed"),
          f::n("acc_sald", 12, 2),
          f::d("acc_date"),
      });
  add(v, "KLASVAL", "klasval.dbf", cls,
      entry(4, {tag("NAME_COUNT", "name_count"), tag("KOD_VAL", "kod_val", "!EMPTY(val_engnam)"),
                tag("KOD_COUNT", "kod_count")}),
      {
          f::c("kod_count", 2),
          f::c("name_count", 30),  // names, like the other classifiers' names
          f::c("kod_val", 3),
          f::c("val_engnam", 30),
      });
  add(v, "BUDG_R", "budg_r.dbf", cls,
      entry(5, {tag("B_TYP", "b_typ"), tag("B_KUDA", "b_kuda+name"), tag("NAME", "name")}),
      {
          f::c("b_typ", 4),
          f::c("name", 40),  // a budget line's name
          f::c("b_kuda", 1),
          f::c("nmbud", 50),  // a copy of RAZD_BUD.name or name2
          f::c("b_many", 1),
      });
  {
    catalogue_entry e = entry(6, {tag("SHIPFILE", "shipname")});
    e.alias = "SHIPFILE";
    add(v, "VESSEL", "shipfile.dbf", cls, std::move(e),
        {
            f::c("shipname", 20),
            f::c("shiptyp", 20),  // the name of an analog vessel
            f::c("type", 20),     // short free texts, as blt
            f::c("flag", 2),
            f::c("blt", 20),
            f::n("dwt", 10, 2),  // tonnes, printed whole in 7 positions; decimals kept as typed
            f::n("dwcc", 10, 2),
            f::n("draft", 5, 2),  // metres, printed with 2 decimals
            f::n("loa", 6, 2),
            f::n("beam", 5, 2),
            f::c("ccgr", 30),    // the grain capacity as text, which may run past 20
            f::n("grt", 10, 3),  // register tonnage; the start widens older tables to N(10,3)
            f::n("nrt", 10, 3),
            f::c("ho", 10),  // numbers of holds and hatches, kept as text
            f::c("ha", 10),
            f::c("tanktop", 50),
            f::c("holdh", 250),  // hold dimensions: five lines of 50
            f::c("htch", 50),
            f::c("gear", 50),
            f::n("vescostqty", 12, 2),
            f::c("vescostval", 3),
            f::c("bunktyp1", 6),  // bunker types, codes of OILTYPE
            f::c("bunktyp2", 6),
            f::n("sl1", 5, 2),  // speeds in knots
            f::n("sb1", 5, 2),
            f::n("cl1", 6, 3),  // consumptions in tonnes a day; the start widens older ones
            f::n("cl2", 6, 3),
            f::n("cb1", 6, 3),
            f::n("cb2", 6, 3),
            f::n("conprt1", 6, 3),
            f::n("conprt2", 6, 3),
        });
  }
  add(v, "CARGO", "cargo.dbf", cls,
      entry(7, {tag("KOD_CARGO", "kod_cargo"), tag("NAME_CARGO", "name_cargo")}),
      {f::c("kod_cargo", 4), f::c("name_cargo", 30)});  // a name of 30, as KLASVAL's
  add(v, "FIRM", "firm.dbf", cls, entry(8, {tag("FKEY", "fkey"), tag("NAME", "name")}),
      {
          f::c("fkey", 4),
          f::c("name", 40),  // a company's full name
          f::c("town", 20),
          f::c("country", 2),
          f::c("phone1_f", 50),  // several numbers on one line
          f::m("address"),
          f::m("exec1_f"),
          f::m("note_f"),
          f::c("vat", 20),
      });
  add(v, "PORTS", "ports.dbf", cls,
      entry(9, {tag("PORTS", "kod_port"), tag("PORTS2", "name_port")}),
      {f::c("kod_port", 4), f::c("name_port", 20), f::c("kod_cntry", 2)});
  add(v, "CURVAL", "curval.dbf", cls,
      entry(10, {tag("VAL_NAME", "val_name+STR(CTOD('01.01.2095')-val_date,5,0)")}),
      {
          f::c("val_name", 3),
          f::d("val_date"),
          // typed with up to 7 integer and 11 decimal digits
          f::n("val_cur", 19, 11),
      });
  add(v, "CURVFIX", "curvfix.dbf", cls, entry(11, {tag("VAL_NAME", "val_name+val_year+val_fix")}),
      {
          f::c("val_name", 3),
          f::c("val_year", 4),  // the fixture book's year
          f::c("val_fix", 4),   // the fixture number, zero-padded
          f::n("val_cur", 19, 11),
      });

  // Unnumbered, opened in record order; the code widths are those their users keep. Their first
  // rows are the codes a new cargo line or vessel proposes, which the lookups must find.
  add(v, "EDG", "edg.dbf", cls, entry(0, {}),
      {
          f::c("kod", 2),
          f::c("name", 30),
          // tonnes per unit: small factors such as pounds need 6 decimals
          f::n("edg_t", 12, 6),
      },
      {{{"kod", "MT"}, {"name", "METRIC TONNES"}, {"edg_t", 1}}});
  add(v, "FRED", "fred.dbf", cls, entry(0, {}), code_name(2),
      {{{"kod", "MT"}, {"name", "PER METRIC TONNE"}}, {{"kod", "LM"}, {"name", "LUMPSUM"}}});
  add(v, "BSED", "bsed.dbf", cls, entry(0, {}), {f::c("name", 6)},  // both code and name
      {{{"name", "FIOT"}}});
  add(v, "LDRED", "ldred.dbf", cls, entry(0, {}), code_name(5));
  add(v, "DMED", "dmed.dbf", cls, entry(0, {}), code_name(1),
      {{{"kod", "D"}, {"name", "PER DAY"}}});
  add(v, "DSED", "dsed.dbf", cls, entry(0, {}), code_name(5),
      {{{"kod", "FD"}, {"name", "FREE DESPATCH"}}});
  add(v, "TCED", "tced.dbf", cls, entry(0, {}), code_name(5));
  add(v, "K_STAT", "k_stat.dbf", cls, entry(0, {}), code_name(1), k_stat_first_rows());
  add(v, "NAMDOW", "namdow.dbf", cls, entry(0, {}), code_name(3), namdow_first_rows());
  add(v, "OILTYPE", "oiltype.dbf", cls, entry(0, {}), code_name(6),
      {{{"kod", "IFO"}, {"name", "INTERMEDIATE FUEL OIL"}},
       {{"kod", "MDO"}, {"name", "MARINE DIESEL OIL"}}});
  add(v, "ACCGROUP", "accgroup.dbf", cls,
      entry(0, {tag("KOD", "kod"), tag("GR_NAME", "gr_name")}, if_missing::built_empty),
      {
          f::c("kod", 4),
          f::c("gr_name", 20),
          // up to 50 account ids of 3, joined by ","
          f::c("acclist", 200),
      });

  // Numbered 12 to 23.
  add(v, "TERMS", "terms.dbf", cls, entry(12, {tag("TERMS", "kod")}),
      {
          f::c("kod", 9),  // cargo lines keep 9 characters of it
          f::c("name", 30),
          f::c("exd_from", 3),     // a day code of NAMDOW
          f::n("exh_from", 2, 0),  // an hour of the day
          f::c("exd_to", 3),
          f::n("exh_to", 2, 0),
          // a ratio such as 1.354839
          f::n("mult", 10, 6),
      },
      // the term a new cargo line proposes; mult is 168 / (168 - 44) for its 44 hours
      {{{"kod", "SSHEXFM"},
        {"name", "SAT, SUN, HOLIDAYS EXCEPTED"},
        {"exd_from", "SAT"},
        {"exh_from", 12},
        {"exd_to", "MON"},
        {"exh_to", 8},
        {"mult", 1.354839}}});
  add(v, "DISTPORT", "distport.dbf", cls,
      entry(13, {tag("DIST12", "kodp1+kodp2"), tag("DIST21", "kodp2+kodp1")}),
      {
          f::c("kodp1", 4),
          f::c("kodp2", 4),
          // whole miles, typed with up to 5 digits
          f::n("distance", 5, 0),
      });
  add(v, "VESCOST", "vescost.dbf", cls,
      entry(14, {tag("VESSEL", "vessel+DTOS(dfrom)"), tag("V_KOD", "v_kod")}),
      {
          f::c("v_kod", 4),
          f::c("vessel", 20),
          f::d("dfrom"),
          f::d("dto"),
          f::n("runds", 5, 0),  // days
          f::n("totcost", 12, 2),
          f::n("cost", 12, 2),
      });
  add(v, "VESPAYS", "vespays.dbf", cls, entry(15, {tag("V_KOD", "v_kod+p_name")}),
      {
          f::c("v_kod", 4),
          f::c("p_name", 81),  // an item name of 30, a blank and a section name of 50
          f::n("p_cost", 12, 2),
      });
  add(v, "INV_SET", "inv_set.dbf", cls, entry(16, {tag("INV_ID", "inv_id")}),
      {
          f::c("inv_id", 11),
          f::m("inv_txt"),
          f::c("typfont", 1),
      });
  add(v, "RAZD_BUD", "razd_bud.dbf", cls,
      entry(17, {tag("KOD", "kod")}, if_missing::built_with_first_rows),
      {f::c("kod", 1), f::c("name", 50), f::c("name2", 50)}, razd_bud_first_rows());
  add(v, "REFLIST", "reflist.dbf", cls,
      entry(18, {tag("KOD", "kod")}, if_missing::created_by_catalogue),
      {f::c("kod", 10), f::n("pass", 1, 0)});  // a classifier id's first 10 characters
  add(v, "SEAMANS", "seamans.dbf", cls,
      entry(19, {tag("KOD_MAN", "kod_man"), tag("FAM_NAME", "fam_name+giv_name")},
            if_missing::built_empty),
      {
          f::c("kod_man", 4),
          f::c("fam_name", 20),
          f::c("giv_name", 20),
          f::d("birthday"),
          f::c("birthplace", 20),
          f::c("national", 20),
          f::c("passport", 30),
      });
  add(v, "SHIPCREW", "shipcrew.dbf", cls,
      entry(20, {tag("KOD_SCR", "kod_scr"), tag("VESSEL", "vessel")}, if_missing::built_empty),
      {
          f::c("kod_scr", 4),
          f::c("vessel", 20),
          f::c("kod_man", 4),
          f::n("rating", 4, 0),
          f::d("dat_from"),
          f::d("dat_till"),
          f::c("position", 20),
          f::l("archives"),
          f::m("rem"),
      });
  add(v, "DIST_RIV", "dist_riv.dbf", cls,
      entry(21, {tag("DIST12", "kodp1+kodp2")}, if_missing::built_empty),
      {
          f::c("KODP1", 4),
          f::c("KODP2", 4),
          f::n("HRS_SEA", 7, 3),
          f::n("HRS_PORT", 7, 3),
      });
  add(v, "ROTTERDM", "rotterdm.dbf", cls,
      entry(22, {tag("DFROM", "DTOS(dfrom)")}, if_missing::created_by_catalogue),
      {
          f::d("dfrom"),
          f::d("dto"),
          f::n("c1729", 5, 3),  // coefficients x.xxx, each named after its first value
          f::n("c149", 5, 3),
          f::n("c067", 5, 3),
          f::n("c048", 5, 3),
          f::n("c133", 5, 3),
          f::n("c088", 5, 3),
          f::n("c028", 5, 3),
          f::n("c045", 5, 3),
      },
      {{{"dfrom", xb::date::from_ymd(2000, 1, 1)},
        {"dto", xb::date::from_ymd(2005, 12, 31)},
        {"c1729", 1.729},
        {"c149", 1.49},
        {"c067", 0.67},
        {"c048", 0.48},
        {"c133", 1.33},
        {"c088", 0.88},
        {"c028", 0.28},
        {"c045", 0.45}}});
  add(v, "FRTRATES", "frtrates.dbf", cls,
      entry(23, {tag("LP", "lp+dp"), tag("CLP", "clp+cdp")}, if_missing::created_by_catalogue),
      {
          f::c("lp", 4),
          f::c("dp", 4),
          f::c("clp", 20),
          f::c("cdp", 20),
          f::n("frtrate", 6, 2),
          f::n("nadb", 6, 2),
      });
}

// The tables of one year, in <spr_soft>/<yyyy> and in the NEW_YEAR template: entries 25 to 44.
// PEXP<yyyy>, the year's port-expense databank, lies in the classifier directory.
void year_tables(std::vector<table_decl>& v) {
  {
    catalogue_entry e = entry(
        25, {tag("P_KOD", "p_kod"), tag("KOD_VOY", "kod_voy+r_kod+kod_act+DTOS(dat_exp)+own_exp"),
             tag("KOD_TCH", "kod_tch"), tag("VESSEL", "p_vessel+r_kod+p_sown+DTOS(dat_exp)"),
             tag("DAT_EXP", "acct+DTOS(dat_exp)")});
    e.extra_tags = {tag("KOD_CHART", "kod_chart + r_kod + kod_act + typ")};
    add(v, "EXPENS", "expens.dbf", yr, std::move(e),
        {
            f::c("p_kod", 4),
            f::c("pp_kod", 4),
            f::c("r_kod", 1),
            f::c("typ", 4),
            f::c("typ_frei", 1),
            f::c("own_exp", 1),
            f::c("kuda", 1),
            f::c("kod_voy", 4),  // a voyage, or a time charter's fixture number
            f::c("kod_act", 4),
            f::c("kod_chart", 4),
            f::c("kod_tch", 4),
            f::c("p_vessel", 20),  // a vessel, or a pseudo-vessel such as "PAYS OUT"
            f::c("p_sown", 4),
            f::d("dat_exp"),
            f::c("acct", 3),
            f::c("cur", 3),
            f::n("amount", 12, 2),
            f::n("roe", 12, 5),  // typed as "9999.99999", wider for computed ratios
            f::c("cur_acc", 3),
            f::n("amount_acc", 12, 2),
            f::n("roe_acc", 12, 5),
            f::n("amount_dm", 12, 2),
            f::n("qty", 14, 3),    // the net hire up to 999999999.99 with 3 decimals and a sign
            f::n("price", 12, 2),  // a commission's base amount, like amount
            f::c("edgr", 2),
            f::m("notes"),
            f::c("to_firm", 4),
            f::c("paid", 1),
        });
  }
  add(v, "VOYAGE", "voyage.dbf", yr,
      entry(26, {tag("KOD_VOY", "kod_voy"), tag("VESSEL", "vessel+num_voy")}),
      {
          f::c("kod_voy", 4),
          f::c("vessel", 20),
          f::c("num_voy", 3),  // digits right-aligned in 3, unique per vessel and year
          f::c("lnum_voy", 3),
          f::c("kod_sown", 4),
          f::c("kod_chart", 4),
          f::c("y_chart", 4),  // the fixture book's year
          f::c("v_fixtn", 4),  // the fixture number
          f::c("v_stch", 1),
          f::t("commen_day"),
          f::t("endvoy_day"),
          f::n("v_dur", 7, 3),  // days, shown as "999.999"
          f::n("net_inc", 12, 2),
          f::n("bq_bunk1", 8, 3),  // tonnes; the voyage list widens older tables' N(7,3)
          f::n("bq_bunk2", 8, 3),
          f::n("bp_bunk1", 8, 2),  // prices per tonne
          f::n("bp_bunk2", 8, 2),
          f::n("eq_bunk1", 8, 3),
          f::n("eq_bunk2", 8, 3),
          f::n("ep_bunk1", 8, 2),
          f::n("ep_bunk2", 8, 2),
          f::n("ves_cost", 12, 2),
          f::m("cost_note"),
          f::m("notes"),
      });
  {
    catalogue_entry e =
        entry(27, {tag("KOD_CHART", "kod_chart"), tag("VESSEL_A", "vessel+fixtn", "s_t='A'"),
                   tag("FIXTN", "fixtn"), tag("VESSEL_S", "vessel+fixtn", "s_t='S'"),
                   tag("VESSEL_T", "vessel+fixtn", "s_t$'IOB'")});
    e.extra_tags = {tag("FIXTN_S", "fixtn", "s_t='S'"), tag("FIXTN_T", "fixtn", "s_t$'IOB'"),
                    tag("FIXTN_A", "fixtn", "s_t='A'")};
    add(v, "CHART", "chart.dbf", yr, std::move(e),
        {
            f::c("kod_chart", 4),
            f::c("fixtn", 4),  // the fixture number: four digits, zero-padded
            f::c("s_t", 1),
            f::c("vessel", 20),
            f::c("own", 4),
            f::d("cpdate"),
            f::c("cpform", 20),    // at least 11, for "GENCON 1976"
            f::c("tch_fixtn", 4),  // the parent time charter's number
            f::c("y_tch", 2),      // and the two digits of its year
            f::c("frtacct", 3),
            f::c("frtcur", 3),
            f::l("isfixroe"),
            f::l("notreccm"),
            f::m("rem"),
            f::c("year_voy", 4),  // the year of the voyage made from the fixture
            // an operator's name
            f::c("oper", 20),
        });
  }
  add(v, "CH_CARG", "ch_carg.dbf", yr,
      entry(28, {tag("KOD_LINE", "kod_line"), tag("KOD_CHART", "kod_chart")}),
      {
          f::c("kod_line", 4),
          f::c("kod_chart", 4),
          f::c("cargo", 4),
          f::n("cqtty", 10, 3),
          f::c("cunit", 2),
          f::n("frtrat", 12, 2),  // lump sums are rates too, so as wide as an amount
          f::c("frtcur", 3),
          f::c("frtun", 2),
          f::n("typfrt", 1, 0),  // rate types 1 to 4
          f::n("grfrt", 12, 2),
          f::n("qmin", 10, 3),  // as cqtty
          f::n("ft", 6, 2),     // as FRTRATES.frtrate
          f::n("nadb", 6, 2),   // as FRTRATES.nadb
          f::n("nadbgt", 7, 3),
          f::n("ws", 7, 3),    // a Worldscale percent
          f::n("grt", 10, 3),  // as SHIPFILE.grt
          f::d("bldate"),
          f::m("calcfrt"),
          f::c("chrs", 4),
          f::c("brok", 4),
          f::c("klp1", 4),
          f::c("klp2", 4),
          f::c("kdp1", 4),
          f::c("kdp2", 4),
          f::c("ag_lp", 4),
          f::c("ag_dp", 4),
          f::n("lrq", 7, 1),
          f::c("lr", 5),   // a rate unit of LDRED
          f::c("lrl", 9),  // a laytime term of TERMS, 9 characters of its code
          f::n("drq", 7, 1),
          f::c("dr", 5),
          f::c("drl", 9),
          f::d("lay"),
          f::d("can"),
          f::n("dem", 12, 2),  // a demurrage rate, as wide as an amount
          f::c("cdem", 3),
          f::c("rdem", 1),
          f::c("rdes", 5),        // despatch terms, a code of DSED
          f::c("bss", 6),         // a freight basis of BSED
          f::c("debit_note", 6),  // a debit note's number
          f::n("cmchr", 5, 2),
          f::n("cmoth", 5, 2),
          f::n("cmduno", 5, 2),
          f::n("dunor", 10, 4),  // the rate from the freight to the base currency
          f::n("dunodm", 12, 2),
          // the percent of the freight received, with 3 decimals
          f::n("v_pct", 8, 3),
      });
  add(v, "CH_HIRE", "ch_hire.dbf", yr, entry(29, {tag("KOD_CHART", "kod_chart")}),
      {
          f::c("kod_chart", 4),
          f::c("chrs", 4),
          f::c("brok", 4),
          f::d("lay"),
          f::d("can"),
          f::n("tch_end", 2, 0),  // the charter period, typed as "99"
          f::c("tch_unit", 5),    // its unit, a code of TCED
          f::n("frtrat", 12, 2),  // hire per day, typed as "999999999.99"
          f::c("frtcur", 3),
          f::n("grfrt", 12, 2),
          f::n("cmchr", 5, 2),
          f::n("cmoth", 5, 2),
          f::n("cmduno", 5, 2),
          f::n("dunor", 10, 4),  // as on a cargo line
          f::n("dunodm", 12, 2),
          f::c("klp1", 4),
          f::c("klp2", 4),
          f::c("kdp1", 4),
          f::c("kdp2", 4),
          f::c("del_terms", 50),  // free texts of delivery and redelivery
          f::c("rdel_terms", 50),
          f::c("del_not", 50),
          f::c("rdel_not", 50),
          f::t("delday"),
          f::t("rdelday"),
          f::n("tpadv", 2, 0),    // days of hire paid in advance
          f::n("del_foq", 8, 3),  // bunkers on delivery: tonnes and prices, as on a voyage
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
          f::n("bal_delds", 5, 2),  // a ballast bonus in days
          f::n("bal_delp", 5, 0),   // or as a lump sum, typed as "99999"
          f::c("bal_delc", 3),
          f::n("bal_rdelds", 5, 2),
          f::n("bal_rdelp", 5, 0),
          f::c("bal_rdelc", 3),
          f::n("over_pr", 6, 0),  // overtime, typed as "999999"
          f::c("over_cur", 3),
          f::n("clear_p", 6, 0),  // hold cleaning, typed as "999999"
          f::c("clear_c", 3),
          f::n("dom_consq", 6, 2),
          f::c("addh_typ1", 4),
          f::n("addh_amo1", 12, 2),
          f::n("addh_ds1", 3, 0),  // the days the amount covers, typed as "999"
          f::c("addh_typ2", 4),
          f::n("addh_amo2", 12, 2),
          f::n("addh_ds2", 3, 0),
          f::m("ben"),
      });
  add(v, "CH_AG", "ch_ag.dbf", yr, entry(30, {tag("KOD_CHART", "kod_chart")}),
      {
          f::c("kod_chart", 4),
          f::c("cargo", 4),
          f::n("cqtty", 9, 3),
          f::c("cunit", 2),
          f::c("klp1", 4),
          f::t("arriv"),
          f::t("sailed"),
          f::c("debit_note", 6),
          f::n("dunodm", 12, 2),
          f::n("grfrt", 12, 2),
          f::n("cmchr", 5, 2),
          f::n("cmoth", 5, 2),
          f::n("cmduno", 5, 2),
          f::n("dunor", 10, 4),
          // The commission statistics and the invoices list read these from every terms row;
          // they stay empty for an agency fixture.
          f::c("chrs", 4),
          f::c("brok", 4),
          f::c("kdp1", 4),
      });
  add(v, "CH_MEMO", "ch_memo.dbf", yr, entry(31, {tag("KOD_CHART", "kod_chart+id")}),
      {
          f::c("kod_chart", 4),
          f::c("id", 30),  // generated names reach 21 characters
          f::m("txt"),
          f::c("typfont", 1),
      });
  add(v, "ACT_VOY", "act_voy.dbf", yr,
      entry(32, {tag("ACT_VOY", "kod_voy+STR(num_point,2)"), tag("KOD_ACT", "kod_act")}),
      {
          f::c("kod_act", 4),
          f::c("kod_voy", 4),
          f::n("num_point", 2, 0),  // the call's place in its voyage, as the tag's STR(,2)
          f::c("kod_port", 4),
          f::c("st_port", 1),
          f::t("arriv"),
          f::t("depart"),
      });
  {
    catalogue_entry e =
        entry(33, {tag("D_KODVOY", "d_kodvoy+d_port"), tag("D_PORT", "d_port+d_vessel")},
              if_missing::copied_from_template);
    e.template_file = "portexp.dbf";
    add(v, "PEXP", "", cls, std::move(e), port_expense_fields());
  }
  add(v, "HIRELINE", "hireline.dbf", yr,
      entry(34, {tag("L_COD", "l_cod"), tag("TYP", "lh_fixcod+lh_cod+typ_frei+typ")}),
      hire_line_fields());
  add(v, "HIRE", "hire.dbf", yr,
      entry(35, {tag("H_FIXCOD", "h_fixcod+h_cod+h_type"), tag("H_COD", "h_cod")}),
      {
          f::c("h_cod", 4),
          f::c("h_fixcod", 4),  // the fixture number
          f::c("h_type", 1),
          f::d("h_dfrom"),
          f::d("h_dto"),
          f::n("h_amo", 14, 2),  // totals up to 9999999999.99 with a sign
          f::n("h_comsum", 14, 2),
          f::c("h_cur", 3),
          f::c("h_num", 100),  // a remittance's remarks on one line
          // a rate of exchange
          f::n("h_roe", 12, 5),
      });
  add(v, "FINAL", "final.dbf", yr,
      entry(36, {tag("L_COD", "l_cod"), tag("TYP", "lh_fixcod+typ_frei+typ")}), hire_line_fields());
  add(v, "SHELT", "shelt.dbf", yr,
      entry(37, {tag("KOD_VOY", "kod_voy+typ_set"), tag("KOD_SET", "kod_set")}),
      {
          f::c("kod_set", 4),
          f::c("kod_voy", 4),
          f::c("typ_set", 1),
          f::c("kod_port", 4),
          f::t("d_from"),
          f::t("d_till"),
          // a reason typed in a box of several lines
          f::c("s_note", 100),
      });

  // Built into the template directory from these structures when a year lacks them.
  add(v, "VOYBUNK", "voybunk.dbf", yr,
      entry(38, {tag("KOD_VOY", "kod_voy+typb+STR(num_point,2,0)")},
            if_missing::built_from_template_dir),
      {
          f::c("KOD_VOY", 4),
          f::c("TYPB", 2),      // "B1" or "B2"
          f::n("QTTY", 7, 3),   // widened to N(8,3) with the voyage's own bunker quantities
          f::n("PRICE", 6, 2),  // widened to N(8,2) by the bunker-parcel window
          f::c("BUNKEXP", 4),
          f::c("REM", 30),
          // as ACT_VOY.num_point
          f::n("NUM_POINT", 2, 0),
      });
  add(v, "MILE_VOY", "mile_voy.dbf", yr,
      entry(39,
            {tag("KOD_VOY", "kod_voy+typ_line+mm_kod+STR(num_point,3,0)"), tag("M_KOD", "m_kod")},
            if_missing::built_from_template_dir),
      {
          f::c("KOD_VOY", 4),
          f::n("NUM_POINT", 3, 0),
          f::c("M_KOD", 4),
          f::n("M_HOURS", 5, 1),
          f::n("M_MIN", 2, 0),
          f::n("M_MILES", 5, 0),
          f::n("M_CONS1", 6, 3),  // tonnes, as SHIPFILE's consumptions
          f::n("M_CONS2", 6, 3),
          f::n("M_CONSP1", 6, 3),
          f::n("M_CONSP2", 6, 3),
          f::c("M_NOTE", 40),
          f::n("M_HOURS_ST", 5, 1),
          f::n("M_MIN_ST", 2, 0),
          f::n("M_MILES_T", 5, 0),
          // The passages window widens these two to N(7,3).
          f::n("M_BUN_1", 6, 3),
          f::n("M_BUN_2", 6, 3),
          f::c("PORT_FROM", 4),  // a port code, or "Comm"
          f::c("PORT_TO", 4),    // a port code, or "Next"
          f::c("TYP_LINE", 1),
          f::c("MM_KOD", 4),
          f::t("M_DEPART"),
          f::t("M_ARRIV"),
      });
  add(v, "CREWLS", "crewls.dbf", yr,
      entry(40, {tag("KOD_CRLS", "kod_crls"), tag("VESSEL", "vessel+DTOS(date_ls)")},
            if_missing::built_from_template_dir),
      {
          f::c("kod_crls", 4),
          f::c("vessel", 20),
          f::d("date_ls"),
          f::c("port_to", 4),
          f::c("port_from", 4),
          f::d("dat_from"),
          f::d("dat_till"),
          f::n("amount", 12, 2),
          f::n("type_list", 1, 0),
          f::m("rem"),
      });
  add(v, "CREWLIST", "crewlist.dbf", yr,
      entry(41, {tag("KOD_CREW", "kod_crew"), tag("KOD_CRLS", "kod_crls")},
            if_missing::built_from_template_dir),
      {
          f::c("kod_crls", 4),
          f::c("kod_crew", 4),
          f::c("kod_man", 4),
          f::n("rating", 4, 0),
          f::n("amount", 12, 2),
          f::n("ds", 4, 1),
      });
  add(v, "BNK", "bnk.dbf", yr,
      entry(42, {tag("KOD_LINE", "kod_line"), tag("P_DATE", "p_acc+DTOS(p_date)")},
            if_missing::built_from_template_dir),
      {
          f::c("kod_line", 4),
          f::d("p_date"),
          f::c("p_name", 50),  // counterpart or purpose, free text
          f::n("d_c", 1, 0),   // 1 debit, 2 credit
          f::n("p_bank", 12, 2),
          f::n("p_amo_acc", 12, 2),
          f::m("p_note"),
          f::n("p_color", 1, 0),  // colours 1 to 8
          f::c("p_acc", 3),
      });
  add(v, "UND_PERF", "und_perf.dbf", yr,
      entry(43, {tag("KOD_VOY", "kod_voy+DTOS(m_depart)"), tag("M_KOD", "m_kod")},
            if_missing::built_from_template_dir),
      {
          f::c("KOD_VOY", 4),
          f::c("M_KOD", 4),
          f::c("PORT_FROM", 4),
          f::c("PORT_TO", 4),
          f::n("M_MILES_T", 5, 0),
          f::t("M_DEPART"),
          f::t("M_ARRIV"),
          f::n("M_HOURS", 3, 0),
          f::n("M_MIN", 2, 0),
          f::n("M_HOURS_ST", 3, 0),
          f::n("M_MIN_ST", 2, 0),
          f::n("M_HOURS_OF", 3, 0),
          f::n("M_MIN_OF", 2, 0),
          f::n("PLAN_HS", 7, 3),
          f::n("PL_FACTOR", 5, 3),
          f::n("PLAN_HSEA", 7, 3),
          f::n("PLAN_HPORT", 7, 3),
          f::n("P_CONS1", 6, 3),
          f::n("P_CONS2", 6, 3),
          f::n("P_CONSP1", 6, 3),
          f::n("P_CONSP2", 6, 3),
          f::n("M_BUN_1", 6, 3),
          f::n("M_BUN_2", 6, 3),
          // The underperformance window adds these two to older tables.
          f::n("PLAN_BUN1", 6, 3),
          f::n("PLAN_BUN2", 6, 3),
          f::n("BUNPRICE_1", 7, 2),
          f::n("BUNPRICE_2", 7, 2),
          f::n("DELTA_SEA1", 7, 3),
          f::n("DELTA_SEA2", 7, 3),
          f::n("DELTA_P1", 7, 3),
          f::n("DELTA_P2", 7, 3),
      });
  add(v, "USERDOCS", "userdocs.dbf", yr,
      entry(44, {tag("KOD_FIXT", "kod_fixt+DTOS(doc_date)"), tag("KOD_DOC", "kod_doc")},
            if_missing::built_from_template_dir),
      {
          f::c("kod_fixt", 4),
          f::c("kod_doc", 4),
          f::c("typ_doc", 3),  // "DOC"
          f::n("vert_hor", 1, 0),
          f::m("doc_m"),
          f::m("doc_note"),
          f::t("doc_date"),
          f::t("doc_datem"),
          f::c("doc_name", 100),
      });
}

// The tables opened directly, without the catalogue, all in the classifier directory.
void other_tables(std::vector<table_decl>& v) {
  add(v, "ACC_INF", "acc_inf.dbf", cls, std::nullopt,
      {
          f::c("typ_inf", 4),  // counter names have 4 characters
          f::c("cur_key", 4),
          // unused: a plain counter width
          f::n("cur_num", 10, 0),
      });
  // One blank row, so a layout made only of expressions prints once over it; its one field
  // does not matter.
  add(v, "STAT_ONE", "stat_one.dbf", cls, std::nullopt, {f::c("one", 1)}, {xb::row_values{}});
  // The empty template from which each year's port-expense databank is copied.
  add(v, "PORTEXP", "portexp.dbf", cls, std::nullopt, port_expense_fields());
}

std::vector<table_decl> declare_all() {
  std::vector<table_decl> v;
  classifier_tables(v);
  year_tables(v);
  other_tables(v);
  return v;
}

}  // namespace

const xb::structure& tmpdist_sea_fields() {
  static const xb::structure fields({
      f::c("nameport", 20),  // as PORTS.name_port
      f::n("dist", 5, 0),    // as DISTPORT.distance
      f::c("kodport", 4),    // as PORTS.kod_port
  });
  return fields;
}

const xb::structure& tmpdist_river_fields() {
  static const xb::structure fields({
      f::c("nameport", 20),
      f::n("sea", 7, 3),   // as DIST_RIV.hrs_sea
      f::n("port", 7, 3),  // as DIST_RIV.hrs_port
      f::c("kodport", 4),
  });
  return fields;
}

// The list table C_EXPENS of the separate payments window: one row per listed posting.
const xb::structure& c_expens_fields() {
  static const xb::structure fields({
      f::n("amount_dm", 12, 2),  // as EXPENS.amount_dm
      f::c("p_kod", 4),          // as EXPENS.p_kod
      f::d("dat_exp"), f::c("acct", 3), f::c("cur", 3), f::n("amount", 12, 2),  // as EXPENS.amount
      f::c("item_nam", 24),  // MTYP.acc_name, cut to what the list shows
  });
  return fields;
}

// The expense rows C_EXPENJ of the voyage journal: one row per listed posting of a section.
const xb::structure& c_expenj_fields() {
  static const xb::structure fields({
      f::n("amount_dm", 12, 2),             // as EXPENS.amount_dm
      f::d("dat_exp"), f::c("num_voy", 3),  // as VOYAGE.num_voy
      f::c("item_nam", 34),                 // the item's text as the list shows it
      f::c("port_nam", 20),                 // as PORTS.name_port
  });
  return fields;
}

const std::vector<table_decl>& all_tables() {
  static const std::vector<table_decl> tables = declare_all();
  return tables;
}

}  // namespace kelt
