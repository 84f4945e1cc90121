/*
 * Turns a classifier id such as "V_NSHIP" into a descriptor naming its table, order, filter,
 * editor, list grid and columns, and turns the chosen row into the lookup's result. case_nkl
 * cleans the id with kls_id, picks a branch by its prefix and lets what follows the prefix, such
 * as a section letter or "_ADM", narrow the list. Columns carry functions that read a row when
 * called, not values. Year, currency and the hiding of closed items are read from the run when the
 * descriptor is made, so a change of these needs a new one.
 */
#include "reference/kls_ids.h"

#include <array>
#include <utility>

#include "common/run.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

using getter = std::function<std::string(const xb::table&)>;

// The functions returned by these helpers own the field name, so they can outlive the call that
// made them and be copied with the columns.
getter field(std::string f) {
  return [f = std::move(f)](const xb::table& t) { return std::string(xb::trim_right(t.text(f))); };
}

getter number(std::string f, int width, int decimals) {
  return [f = std::move(f), width, decimals](const xb::table& t) {
    return xb::str(t.num(f), width, decimals);
  };
}

getter day(std::string f) {
  return [f = std::move(f)](const xb::table& t) { return t.dat(f).text(); };
}

// The first n characters of a text, line breaks shown as blanks.
getter first(std::string f, size_t n, bool memo) {
  // The text is cut to n characters first and loses its trailing blanks afterwards. A carriage
  // return and line feed become two blanks, so a cut in the middle of an address counts both. With
  // memo set, the text is read through memo() instead of text().
  return [f = std::move(f), n, memo](const xb::table& t) {
    std::string s = memo ? t.memo(f) : t.text(f);
    for (char& c : s) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    return std::string(xb::trim_right(xb::left(s, n)));
  };
}

// The width counts characters; 0 keeps the column in the list but hidden in grid_kls.
kls_column col(std::string head, int width, getter text, bool centred = false) {
  return {std::move(head), width, std::move(text), centred};
}

// The item-type sections: letter, caption and the choices the item-type editor offers.
struct section {
  char letter;
  const char* caption;
  const char *valdbo, *valm3, *valm4, *valm5, *char_bud;
};
// Sought by letter in item_types, which does not stop at a match: if a letter stood here twice,
// the later row would win. Letters may share a caption, as V and G do.
constexpr std::array<section, 12> sections{{
    {'B', "Bunker", "BO", "GO", "12 ", "", "PO"},
    {'C', "CanalExpenses", "O", "GO", "", "", "PO"},
    {'D', "PortExpenses", "O", "GO", "", "", "PO"},
    {'L', "Despatch", "O", "GO", "", "", "PO"},
    {'O', "OtherExpenses", "O", "GO", "", "", "PO"},
    {'V', "VesselExpenses", "V", "O", "", "", "D"},
    {'G', "VesselExpenses", "V", "G", "", "", "E"},
    {'Z', "PaysIn", "V", "R", "", "", "Q"},
    {'S', "PaysOut", "V", "G", "", "", "S"},
    {'R', "Demurrage", "CO", "CR", "1234 ", "", "RC"},
    {'P', "Hire Paid", "ADFCBOR", "GO", "C ", "ABCDEFGO ", "MLN"},
    {'H', "Hire Received", "ADFCBOR", "GO", "C ", "ABCDEFGO ", "HGI"},
}};

// An id shorter than the prefix simply does not match, since substr cuts at the end of the text.
bool starts(std::string_view id, std::string_view prefix) {
  return id.substr(0, prefix.size()) == prefix;
}

// The seventh character of the id is the section letter: "V_NTYPR" lists section R with the filter
// 'R'$razdel, rows whose razdel contains R. "V_NTYP" alone has no letter and "V_NTYP_ADM" has "_"
// in its place; neither matches a section, so they keep the general choices set first and list
// every section.
void item_types(const run& r, kls_desc& d) {
  const std::string& id = d.nkl;
  const bool adm = id.find("_ADM") != std::string::npos;
  d.nam_bd = "MTYP";
  d.ord_bd = "ACC_NAME";
  d.fld_code = "typ";
  d.fld_name = "acc_name";
  d.app_code = "MTYP";
  d.zag = "ITEM";
  d.nam_edit = "ed_mtyp";
  d.valdbo = "O";
  d.valm3 = "GO";
  d.char_bud = "PO";
  std::string filter;
  const char letter = id.size() >= 7 ? id[6] : ' ';
  for (const section& s : sections) {
    if (s.letter != letter) continue;
    d.caption = s.caption;
    d.valdbo = s.valdbo;
    d.valm3 = s.valm3;
    d.valm4 = s.valm4;
    d.valm5 = s.valm5;
    d.char_bud = s.char_bud;
    filter = std::string("'") + letter + "'$razdel";
    // Hire paid chosen in a fixture: only the items of kind F.
    if (starts(id, "V_NTYPPFIXT")) filter += " .AND. typ_frei='F'";
  }
  // When closed items are to be hidden, an "_ADM" id still lists them, in grey, while other ids
  // filter them out and lose adding and editing. The condition is joined with .AND. only when a
  // section has already set a filter. With the setting off, closed rows are listed like the
  // others.
  if (r.spr.spr_exphide) {
    if (adm) {
      d.greyed = [](const xb::table& t) { return t.logic("isclosed"); };
    } else {
      filter = filter.empty() ? "!isclosed" : filter + " .AND. !isclosed";
      d.doedit = d.doadd = false;
    }
  }
  d.filter = filter;
  // Asks with the bare prefix, as the item columns are the same for every section.
  d.columns = kls_initcolumns("V_NTYP");
}

void budget_lines(kls_desc& d) {
  d.nam_bd = "BUDG_R";
  d.ord_bd = "B_KUDA";
  d.fld_code = "b_typ";
  d.fld_name = "name";
  d.app_code = "RBUD";
  d.caption = "Budget Types";
  d.typ_grid = "grid_budg";
  d.nam_edit = "ed_budg";
  d.find_tag = "NAME";
  d.centred = true;
  // "V_NBUDG*PO": only the lines of sections P and O.
  if (d.nkl.size() > 8) {
    // The letters start after the eight characters of "V_NBUDG*", so "V_NBUDG*PO" gives
    // b_kuda$'PO'. The field stands on the left here, the reverse of item_types: its value must be
    // found within the letters.
    std::string letters = d.nkl.substr(8);
    d.filter = "b_kuda$'" + letters + "'";
  }
  d.columns = {col("Budget Line", 40, field("name")), col("", 1, field("b_kuda"), true)};
}

// A classifier of code and name ("kod"/"name") listed in record order.
void code_table(kls_desc& d, const char* table, const char* caption, const char* head) {
  // The order and the code and name fields are not set here, so they stay at the descriptor's own
  // defaults.
  d.nam_bd = table;
  d.caption = caption;
  d.zag = head;
  d.nam_edit = "ed_name";
  d.colnumb = 2;
  d.col2_head = "Note";
  d.col2_source = "name";
  d.columns = {col(head, 10, field("kod")), col("Note", 30, field("name"))};
}

std::string two(const xb::table& t, const char* f) {
  return xb::str(t.num(f), 2, 0);
}

}  // namespace

// Upper-cases the id, takes out the first "<SHOW>" (six characters) and trims what is left: "
// v_nship<Show>" becomes "V_NSHIP" and *show is true. show may be null when the caller does not
// need the answer.
std::string kls_id(std::string_view id, bool* show) {
  std::string u = xb::upper(id);
  const size_t at = u.find("<SHOW>");
  if (show) *show = at != std::string::npos;
  if (at != std::string::npos) u.erase(at, 6);
  return std::string(xb::trim(u));
}

// Cleans the id itself, so callers may pass it raw. An empty answer means that the id has no
// columns listed here, and the caller must supply others: case_nkl falls back on the name field,
// grid_kls_ini on the descriptor.
std::vector<kls_column> kls_initcolumns(std::string_view id) {
  const std::string u = kls_id(id);
  if (starts(u, "V_NACCT")) {
    std::vector<kls_column> c{col("Acc", 3, field("acc_id")), col("Cur", 3, field("acc_cur")),
                              col("Company", 40, field("name_firm")),
                              col("Notes", 30, field("acc_note"))};
    // Only the "_ADM" list shows closed accounts, as case_nkl filters them out of the other, so
    // only it needs the column that marks them with X.
    if (u.find("_ADM") != std::string::npos) {
      c.push_back(col(
          "", 1, [](const xb::table& t) { return t.logic("isclosed") ? "X" : ""; }, true));
    }
    return c;
  }
  if (starts(u, "V_NCURV")) {
    return {col("Cur", 3, field("val_name")), col("Date", 10, day("val_date")),
            col("Rate Of Exch", 19, number("val_cur", 19, 11))};
  }
  if (starts(u, "V_NCURF")) {
    return {col("Cur", 3, field("val_name")), col("Year", 4, field("val_year")),
            col("Fixt", 4, field("val_fix")), col("Rate Of Exch", 19, number("val_cur", 19, 11))};
  }
  if (starts(u, "V_NFIRM")) {
    // The phone is an ordinary field and the address a memo, hence the different last argument;
    // both are cut to the 30 characters of their columns.
    return {col("Company", 40, field("name")), col("Phone", 30, first("phone1_f", 30, false)),
            col("Address", 30, first("address", 30, true))};
  }
  if (starts(u, "V_NSHIP")) {
    return {col("Vessel", 20, field("shipname")),   col("Built", 20, field("blt")),
            col("DWT", 10, number("dwt", 10, 2)),   col("DWCC", 10, number("dwcc", 10, 2)),
            col("DRAFT", 5, number("draft", 5, 2)), col("LOA", 6, number("loa", 6, 2)),
            col("BEAM", 5, number("beam", 5, 2)),   col("CCGR", 30, field("ccgr"))};
  }
  if (starts(u, "V_NBUDP")) {
    return {col("Default Name", 50, field("name")), col("USER'S Name", 50, field("name2"))};
  }
  if (starts(u, "V_NGROUP")) {
    return {col("Group", 20, field("gr_name")), col("Account List", 60, field("acclist"))};
  }
  if (starts(u, "V_NTYP")) {
    // The second column has width 0 and so stays hidden in the grid.
    return {col("ITEM", 30, field("acc_name")), col("", 0, field("acc_namer"))};
  }
  if (starts(u, "V_NROTT")) {
    std::vector<kls_column> c{col("From", 10, day("dfrom")), col("Till", 10, day("dto"))};
    // These columns have no heading, so their order here is what tells them apart on the screen.
    for (const char* f : {"c1729", "c149", "c067", "c048", "c133", "c088", "c028", "c045"}) {
      c.push_back(col("", 5, number(f, 5, 3)));
    }
    return c;
  }
  if (starts(u, "V_NFRT")) {
    return {col("LoadPort", 20, field("clp")), col("DischPort", 20, field("cdp")),
            col("BaseRate", 6, number("frtrate", 6, 2), true)};
  }
  return {};
}

// No prefix tested below begins another, so the order of the branches does not matter now. A new
// id that extends an existing one, say "V_NSHIPX", must be tested before it or the shorter prefix
// takes it.
kls_desc case_nkl(const run& r, std::string_view id) {
  kls_desc d;
  d.nkl = kls_id(id);
  const std::string& u = d.nkl;
  d.found = true;
  d.nam_edit = u.size() > 3 ? "ed_" + xb::lower(u.substr(3)) : "";
  const std::string rates_caption = "Currency Rates of Exchange to " + r.spr.spr_cur;
  if (starts(u, "V_NCURV")) {
    d.nam_bd = "CURVAL";
    d.ord_bd = "VAL_NAME";
    d.fld_code = d.fld_name = "val_name";
    d.caption = rates_caption;
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_curv";
  } else if (starts(u, "V_NCURF")) {
    d.nam_bd = "CURVFIX";
    d.ord_bd = "VAL_NAME";
    d.fld_code = d.fld_name = "val_name";
    d.caption = rates_caption;
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_curf";
  } else if (starts(u, "V_NACCT")) {
    d.nam_bd = "ACCOUNTS";
    d.ord_bd = "ACC_ID";
    d.fld_code = d.fld_name = "acc_id";
    d.caption = "Accounts";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_acct";
    d.centred = true;
    // Without "_ADM" the list offers open accounts only and can be neither added to nor edited.
    if (u.find("_ADM") == std::string::npos) {
      d.filter = "!isclosed";
      d.doedit = d.doadd = false;
    }
  } else if (starts(u, "V_NTYP")) {
    // item_types has already filled the columns, so this branch returns without the fallbacks at
    // the end.
    item_types(r, d);
    d.typ_grid = "grid_kls_ini";
    return d;
  } else if (starts(u, "V_NBUDG")) {
    budget_lines(d);
  } else if (starts(u, "V_NBUDP")) {
    d.nam_bd = "RAZD_BUD";
    d.ord_bd = "KOD";
    d.fld_code = "kod";
    d.fld_name = "name";
    d.caption = "Budget Groups";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_budp";
    d.doadd = false;
    d.centred = true;
  } else if (starts(u, "V_NPORTS")) {
    d.nam_bd = "PORTS";
    d.ord_bd = "PORTS2";
    d.fld_code = "kod_port";
    d.fld_name = "name_port";
    d.app_code = "PORT";
    d.caption = "Ports";
    d.zag = "Port Name";
    d.nam_edit = "ed_port";
    d.columns = {col("Port Name", 20, field("name_port"))};
  } else if (starts(u, "V_NSHIP")) {
    d.nam_bd = "VESSEL";
    // The table VESSEL is to be open under the alias SHIPFILE, which is also the name of its
    // order.
    d.nam_alias = "SHIPFILE";
    d.ord_bd = "SHIPFILE";
    d.fld_code = d.fld_name = "shipname";
    d.caption = "Vessels";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_ship";
    d.centred = true;
  } else if (starts(u, "V_NFIRM")) {
    d.nam_bd = "FIRM";
    d.ord_bd = "NAME";
    d.fld_code = "fkey";
    d.fld_name = "name";
    d.app_code = "FIRM";
    d.caption = "Companies";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_comp";
    d.centred = true;
  } else if (starts(u, "V_NCARG")) {
    d.nam_bd = "CARGO";
    d.ord_bd = "NAME_CARGO";
    d.fld_code = "kod_cargo";
    d.fld_name = "name_cargo";
    d.app_code = "CARG";
    d.caption = "Cargo";
    d.zag = "Cargo Name";
    d.nam_edit = "ed_cargo";
    d.columns = {col("Cargo Name", 30, field("name_cargo"))};
  } else if (starts(u, "V_NSTRAN")) {
    d.nam_bd = "KLASVAL";
    d.ord_bd = "NAME_COUNT";
    d.fld_code = "kod_count";
    d.fld_name = "name_count";
    d.caption = "Countries";
    d.zag = "Country Name";
    d.nam_edit = "ed_stran";
    d.columns = {col("Country Name", 30, field("name_count"))};
  } else if (starts(u, "V_NVAL")) {
    // Reads the table of countries, as "V_NSTRAN" does, but by currency code, and shares its
    // editor. Several countries may have one currency, so a code can appear in more than one row.
    // Adding is off in this list.
    d.nam_bd = "KLASVAL";
    d.ord_bd = "KOD_VAL";
    d.fld_code = d.fld_name = "kod_val";
    d.caption = "Currencies";
    d.zag = "Cur";
    d.colnumb = 2;
    d.col2_head = "CurrencyName";
    d.col2_source = "val_engnam";
    d.nam_edit = "ed_stran";
    d.doadd = false;
    d.columns = {col("Cur", 3, field("kod_val")), col("CurrencyName", 30, field("val_engnam"))};
  } else if (starts(u, "V_NEDG")) {
    code_table(d, "EDG", "Units Of Cargo Quantity", "Units");
  } else if (starts(u, "V_NFRED")) {
    code_table(d, "FRED", "Units Of Freight Rate", "Units");
  } else if (starts(u, "V_NLDRED")) {
    code_table(d, "LDRED", "Units Of Loading/Discharging Rate", "Units");
  } else if (starts(u, "V_NDMED")) {
    code_table(d, "DMED", "Units Of Demurrage", "Units");
  } else if (starts(u, "V_NDSED")) {
    code_table(d, "DSED", "Units Of Despatch", "Units");
  } else if (starts(u, "V_NTCED")) {
    code_table(d, "TCED", "Units Of Timecharter", "Units");
  } else if (starts(u, "V_NKSTAT")) {
    code_table(d, "K_STAT", "Port's Status", "Units");
    // These codes and the days of the week below are for choosing only: the list offers neither
    // adding nor editing.
    d.doedit = d.doadd = false;
  } else if (starts(u, "V_NAMDOW")) {
    code_table(d, "NAMDOW", "Days Of Week", "Days");
    d.doedit = d.doadd = false;
  } else if (starts(u, "V_NTERMS")) {
    d.nam_bd = "TERMS";
    d.caption = "LayTimeTerms";
    d.zag = "Terms";
    d.colnumb = 2;
    d.col2_head = "Exclude Period";
    d.nam_edit = "ed_terms";
    // The column is put together from four fields: each limit is a text followed by a number in
    // brackets, two places wide, so 8 is shown as "( 8)".
    d.columns = {col("Terms", 9, field("kod")), col("Exclude Period", 20, [](const xb::table& t) {
                   return t.text("exd_from") + "(" + two(t, "exh_from") + ") - " +
                          t.text("exd_to") + "(" + two(t, "exh_to") + ")";
                 })};
  } else if (starts(u, "V_NOILTYPE")) {
    d.nam_bd = "OILTYPE";
    d.caption = "Types Of Oil";
    d.zag = "Oil Types";
    d.nam_edit = "ed_name";
    d.columns = {col("Oil Types", 6, field("kod"))};
  } else if (starts(u, "V_NBSED")) {
    d.nam_bd = "BSED";
    d.fld_code = d.fld_name = "name";
    d.caption = "BSS Types";
    d.zag = "Units";
    d.nam_edit = "ed_cargo";
    d.columns = {col("Units", 6, field("name"))};
  } else if (starts(u, "V_NPEXP")) {
    // Port expenses have a table for each year. With the current year "2005" the table is PEXP2005
    // in that year's directory, while the alias stays PEXPYEAR, so code that goes by the alias
    // works for whichever year is open. This is the one branch that turns deleting on.
    d.year = r.cur_year;
    d.nam_bd = "PEXP" + r.cur_year;
    d.nam_alias = "PEXPYEAR";
    d.ord_bd = "D_PORT";
    d.fld_code = d.fld_name = "d_am_dm";
    d.caption = "PortExpenses " + r.cur_year;
    d.typ_grid = "grid_da";
    d.nam_edit = "ed_pexp";
    d.dodel = true;
    d.centred = true;
    d.columns = {col("Port", 20, field("d_port")),   col("Vessel", 20, field("d_vessel")),
                 col("Cargo", 30, field("d_cargo")), col("Qtty", 10, number("d_qty", 10, 3)),
                 col("", 2, field("d_unit")),        col("D/A Net", 12, number("d_am_dm", 12, 2)),
                 col("NFix", 4, field("d_fix")),     col("DateArr", 10, day("d_date"))};
  } else if (starts(u, "V_NGROUP")) {
    d.nam_bd = "ACCGROUP";
    d.ord_bd = "GR_NAME";
    d.fld_code = "kod";
    d.fld_name = "gr_name";
    d.app_code = "ACGR";
    d.caption = "GROUPS of Accounts";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_accgroup";
  } else if (starts(u, "V_NROTT")) {
    d.nam_bd = "ROTTERDM";
    d.ord_bd = "DFROM";
    d.fld_code = d.fld_name = "dfrom";
    d.caption = "Fixed Rate Differentials";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_rott";
    d.centred = true;
  } else if (starts(u, "V_NFRT")) {
    d.nam_bd = "FRTRATES";
    d.ord_bd = "CLP";
    d.fld_code = d.fld_name = "frtrate";
    d.caption = "Freight Rates";
    d.typ_grid = "grid_kls_ini";
    d.nam_edit = "ed_frt";
    d.centred = true;
  } else {
    // An unknown id comes back with found false and no table, editor or columns, so a caller must
    // test found before it opens anything.
    d.found = false;
    d.nam_edit.clear();
    return d;
  }
  // Columns set in a branch are kept; the rest come from the id, as for vessels and accounts. The
  // last resort, one column of the name field under zag, keeps an id added without columns from
  // giving an empty list.
  if (d.columns.empty()) d.columns = kls_initcolumns(u);
  if (d.columns.empty()) d.columns = {col(d.zag, 30, field(d.fld_name))};
  return d;
}

// Gives the lookup an empty text when the list stands past its last row, as it does when no row
// passes the filter.
xb::value kls_result(const xb::table& t, const kls_desc& d) {
  if (t.eof()) return xb::value(std::string());
  const xb::value code = t.get(d.fld_code);
  // A code that is not text goes back as it is, such as the date of "V_NROTT", for it cannot be
  // joined with a name.
  if (code.kind() != xb::vkind::text) return code;
  // Code and name are joined without trimming or a separator, so the reader must know the length
  // of the code to part them. Where both are the same field, as for vessels, its text appears
  // twice.
  return xb::value(t.text(d.fld_code) + t.text(d.fld_name));
}

}  // namespace kelt
