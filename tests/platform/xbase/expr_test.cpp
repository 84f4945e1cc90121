/*
 * Compiles expression texts and runs them against one record held in memory, with no table file
 * involved. Each fixture lays out a structure, fills a blank record through encode_field, then
 * compiles a text with that structure and evaluates it on the record's bytes. Most tests walk a
 * table of texts and expected results, and print the text when a row fails. The last tests need no
 * fixture: they cover constants, the byte order of index keys, and the agreement between key() and
 * eval() on stored bytes that encode_field may never write.
 */
#include "platform/xbase/expr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace xb {

// Lets googletest print a value when a comparison fails. It must stay in namespace xb and outside
// the unnamed namespace below, because googletest finds it through the namespace of its argument.
// Texts are put in quotes so that trailing blanks, which many of these tests are about, show in
// the message.
void PrintTo(const value& v, std::ostream* os) {
  switch (v.kind()) {
    case vkind::none:
      *os << "none";
      break;
    case vkind::text:
      *os << "'" << v.as_text() << "'";
      break;
    case vkind::number:
      *os << v.as_number();
      break;
    case vkind::date:
      *os << "date " << v.as_date().text();
      break;
    case vkind::datetime:
      *os << "datetime " << v.as_datetime().text();
      break;
    case vkind::logic:
      *os << (v.as_logic() ? ".T." : ".F.");
      break;
  }
}

namespace {

// Text fields that hold their own name in upper case (so keys read as the fields they join),
// plus the dates, numbers and flags the catalogue's keys and filters use.
const char* const name_fields[] = {
    "d_name",   "typ",       "b_typ",     "acc_name",  "acc_id",   "name_firm", "name_count",
    "kod_val",  "kod_count", "b_kuda",    "name",      "shipname", "kod_cargo", "name_cargo",
    "fkey",     "kod_port",  "name_port", "val_name",  "val_year", "val_fix",   "kod",
    "gr_name",  "kodp1",     "kodp2",     "v_kod",     "p_name",   "inv_id",    "kod_man",
    "fam_name", "giv_name",  "kod_scr",   "lp",        "dp",       "clp",       "cdp",
    "p_kod",    "kod_voy",   "r_kod",     "kod_act",   "own_exp",  "kod_tch",   "p_vessel",
    "p_sown",   "acct",      "kod_chart", "num_voy",   "kod_line", "id",        "d_kodvoy",
    "d_port",   "d_vessel",  "l_cod",     "lh_fixcod", "lh_cod",   "typ_frei",  "h_fixcod",
    "h_cod",    "h_type",    "typ_set",   "kod_set",   "typb",     "typ_line",  "mm_kod",
    "m_kod",    "kod_crls",  "kod_crew",  "p_acc",     "kod_fixt", "kod_doc"};

// Holds one record with the fields that the catalogue's keys and filters name. A test may change a
// field with put and then call key or filter again: both compile the text afresh and read the
// record as it stands at that moment.
class catalogue_expr_test : public ::testing::Test {
 protected:
  catalogue_expr_test() {
    std::vector<field_def> f;
    // Each of these fields is exactly as wide as its name, so its value fills it and joined keys
    // show no blanks: kodp1+kodp2 gives KODP1KODP2.
    for (const char* n : name_fields)
      f.push_back(field_def::c(n, static_cast<uint16_t>(std::strlen(n))));
    // These fields are wider than the values put into them below, so their keys carry padding:
    // ODESSA in ten bytes keeps four blanks, and FX-1 in eight keeps four.
    f.push_back(field_def::c("vessel", 10));
    f.push_back(field_def::c("fixtn", 8));
    f.push_back(field_def::c("s_t", 1));
    f.push_back(field_def::c("val_engnam", 10));
    f.push_back(field_def::n("num_point", 3));
    for (const char* d :
         {"val_date", "dfrom", "dat_exp", "date_ls", "p_date", "m_depart", "doc_date"}) {
      f.push_back(field_def::d(d));
    }
    s = structure(f);
    // The record has to be sized and blanked after the structure is known, and before the first
    // put, which writes straight into its bytes.
    rec.assign(s.record_length(), ' ');
    for (const char* n : name_fields) put(n, value(upper(n)));
    put("vessel", value("ODESSA"));
    put("fixtn", value("FX-1"));
    put("s_t", value("S"));
    put("val_engnam", value("EURO"));
    put("num_point", value(7));
    put("val_date", value(date::from_ymd(2024, 1, 1)));
    put("dfrom", value(date::from_ymd(2023, 3, 15)));
    put("dat_exp", value(date::from_ymd(2024, 2, 29)));
    // An empty date, kept to show that a key built from it still has its full width.
    put("date_ls", value(date()));
    put("p_date", value(date::from_ymd(1999, 12, 31)));
    put("m_depart", value(date::from_ymd(2000, 1, 1)));
    put("doc_date", value(date::from_ymd(2095, 1, 1)));
  }

  void put(const char* name, const value& v) {
    int i = s.find(name);
    // Stops a misspelt name here, before a negative index is turned into a huge unsigned one. The
    // assertion leaves put alone, so a caller goes on with the field unchanged.
    ASSERT_GE(i, 0) << name;
    encode_field(s[static_cast<size_t>(i)], v, rec.data());
  }
  // Takes the index key by way of key(), not eval(), so these tests go through the same call that
  // the fast path test at the end compares with evaluation.
  std::string key(const char* text) {
    compile_options o;
    o.fields = &s;
    return expression::compile(text, o).key(rec.data());
  }
  // Evaluates a tag's FOR condition; eval_logic throws when the result is not a logical value.
  bool filter(const char* text) {
    compile_options o;
    o.fields = &s;
    return expression::compile(text, o).eval_logic(rec.data());
  }

  // The structure must outlive each compile call, since the options hold a pointer to it.
  structure s;
  std::string rec;
};

TEST_F(catalogue_expr_test, every_tag_key_gives_its_key) {
  struct row {
    const char* key;
    const char* expected;
  };
  // The expected texts spell out the padding. STR(num_point,2) turns 7 into one blank and the
  // digit, while STR(num_point,3,0) gives two blanks and the digit, so a key keeps its length
  // whatever the number's size.
  const row rows[] = {
      {"d_name", "D_NAME"},
      {"typ", "TYP"},
      {"b_typ", "B_TYP"},
      {"acc_name", "ACC_NAME"},
      {"acc_id", "ACC_ID"},
      {"name_firm", "NAME_FIRM"},
      {"name_count", "NAME_COUNT"},
      {"kod_val", "KOD_VAL"},
      {"kod_count", "KOD_COUNT"},
      {"b_kuda+name", "B_KUDANAME"},
      {"name", "NAME"},
      {"shipname", "SHIPNAME"},
      {"kod_cargo", "KOD_CARGO"},
      {"name_cargo", "NAME_CARGO"},
      {"fkey", "FKEY"},
      {"kod_port", "KOD_PORT"},
      {"name_port", "NAME_PORT"},
      // 01.01.2024 is 25933 days before 01.01.2095.
      {"val_name+STR(CTOD('01.01.2095')-val_date,5,0)", "VAL_NAME25933"},
      {"val_name+val_year+val_fix", "VAL_NAMEVAL_YEARVAL_FIX"},
      {"kod", "KOD"},
      {"gr_name", "GR_NAME"},
      {"kodp1+kodp2", "KODP1KODP2"},
      {"kodp2+kodp1", "KODP2KODP1"},
      {"vessel+DTOS(dfrom)", "ODESSA    20230315"},
      {"v_kod", "V_KOD"},
      {"v_kod+p_name", "V_KODP_NAME"},
      {"inv_id", "INV_ID"},
      {"kod_man", "KOD_MAN"},
      {"fam_name+giv_name", "FAM_NAMEGIV_NAME"},
      {"kod_scr", "KOD_SCR"},
      {"vessel", "ODESSA    "},
      {"DTOS(dfrom)", "20230315"},
      {"lp+dp", "LPDP"},
      {"clp+cdp", "CLPCDP"},
      {"p_kod", "P_KOD"},
      {"kod_voy+r_kod+kod_act+DTOS(dat_exp)+own_exp", "KOD_VOYR_KODKOD_ACT20240229OWN_EXP"},
      {"kod_tch", "KOD_TCH"},
      {"p_vessel+r_kod+p_sown+DTOS(dat_exp)", "P_VESSELR_KODP_SOWN20240229"},
      {"acct+DTOS(dat_exp)", "ACCT20240229"},
      {"kod_chart + r_kod + kod_act + typ", "KOD_CHARTR_KODKOD_ACTTYP"},
      {"kod_voy", "KOD_VOY"},
      {"vessel+num_voy", "ODESSA    NUM_VOY"},
      {"kod_chart", "KOD_CHART"},
      {"vessel+fixtn", "ODESSA    FX-1    "},
      {"fixtn", "FX-1    "},
      {"kod_line", "KOD_LINE"},
      {"kod_chart+id", "KOD_CHARTID"},
      {"kod_voy+STR(num_point,2)", "KOD_VOY 7"},
      {"kod_act", "KOD_ACT"},
      {"d_kodvoy+d_port", "D_KODVOYD_PORT"},
      {"d_port+d_vessel", "D_PORTD_VESSEL"},
      {"l_cod", "L_COD"},
      {"lh_fixcod+lh_cod+typ_frei+typ", "LH_FIXCODLH_CODTYP_FREITYP"},
      {"h_fixcod+h_cod+h_type", "H_FIXCODH_CODH_TYPE"},
      {"h_cod", "H_COD"},
      {"lh_fixcod+typ_frei+typ", "LH_FIXCODTYP_FREITYP"},
      {"kod_voy+typ_set", "KOD_VOYTYP_SET"},
      {"kod_set", "KOD_SET"},
      {"kod_voy+typb+STR(num_point,2,0)", "KOD_VOYTYPB 7"},
      {"kod_voy+typ_line+mm_kod+STR(num_point,3,0)", "KOD_VOYTYP_LINEMM_KOD  7"},
      {"m_kod", "M_KOD"},
      {"kod_crls", "KOD_CRLS"},
      {"vessel+DTOS(date_ls)", "ODESSA            "},  // an empty date is eight blanks
      {"kod_crew", "KOD_CREW"},
      {"p_acc+DTOS(p_date)", "P_ACC19991231"},
      {"kod_voy+DTOS(m_depart)", "KOD_VOY20000101"},
      {"kod_fixt+DTOS(doc_date)", "KOD_FIXT20950101"},
      {"kod_doc", "KOD_DOC"},
  };
  for (const auto& r : rows) EXPECT_EQ(key(r.key), r.expected) << r.key;
}

// The key counts the days left until a fixed later date, so a later rate has a smaller number and
// comes first in an ascending index. From 1 January to 1 June 2024 is 152 days, which takes 25933
// down to 25781.
TEST_F(catalogue_expr_test, newest_currency_rate_sorts_first) {
  std::string older = key("val_name+STR(CTOD('01.01.2095')-val_date,5,0)");
  put("val_date", value(date::from_ymd(2024, 6, 1)));
  std::string newer = key("val_name+STR(CTOD('01.01.2095')-val_date,5,0)");
  EXPECT_EQ(newer, "VAL_NAME25781");
  // Comparing as text works because STR pads to five places on the left, which keeps digits of
  // equal weight under each other.
  EXPECT_LT(newer, older);
}

TEST_F(catalogue_expr_test, for_filters) {
  struct row {
    const char* s_t;
    const char* engnam;
    // The expected result of the four filters below, in the order they are checked.
    bool is_a, is_s, is_iob, has_engnam;
  };
  // The engnam values "" and " " both end up as a field full of blanks, and EMPTY has to treat
  // them alike. A blank s_t matches none of the three conditions: a blank does not occur in 'IOB'.
  const row rows[] = {
      {"S", "EURO", false, true, false, true}, {"A", "", true, false, false, false},
      {"I", "X", false, false, true, true},    {"O", " ", false, false, true, false},
      {"B", "EURO", false, false, true, true}, {" ", "EURO", false, false, false, true},
  };
  for (const auto& r : rows) {
    // Both fields are overwritten on each pass, so no row depends on what an earlier one left.
    put("s_t", value(r.s_t));
    put("val_engnam", value(r.engnam));
    EXPECT_EQ(filter("s_t='A'"), r.is_a) << r.s_t;
    EXPECT_EQ(filter("s_t='S'"), r.is_s) << r.s_t;
    EXPECT_EQ(filter("s_t$'IOB'"), r.is_iob) << r.s_t;
    EXPECT_EQ(filter("!EMPTY(val_engnam)"), r.has_engnam) << r.engnam;
  }
}

// A small table to evaluate general expressions against.
class expr_test : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so every test starts from these values. The
  // memo field notes is left blank, and nothing gets an empty text, which is stored as three
  // blanks.
  expr_test() {
    put("name", value("Rotterdam"));
    put("code", value("AB"));
    put("amount", value(1234.5));
    put("qty", value(-7));
    put("dat", value(date::from_ymd(2024, 2, 28)));
    put("moment", value(datetime::from_parts(2024, 2, 28, 23, 30)));
    put("ok", value(true));
    put("nothing", value(""));
  }
  void put(const char* name, const value& v) {
    // There is no check for an unknown name here, so the name must be one of the fields declared
    // in s.
    encode_field(s[static_cast<size_t>(s.find(name))], v, rec.data());
  }
  value eval(const std::string& text) {
    // Works on a copy of options, so a test can set exact, variable or function once and have it
    // hold for its later calls, while the structure is filled in here.
    compile_options o = options;
    o.fields = &s;
    return expression::compile(text, o).eval(rec.data());
  }
  // Gives the reason of the error that compiling raises, and checks its code on the way.
  // Evaluation is never started, so a fault that shows only at run time comes back as
  // "(compiled)".
  std::string compile_error(const std::string& text) {
    compile_options o = options;
    o.fields = &s;
    try {
      expression::compile(text, o);
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::bad_expression) << text;
      return e.reason();
    }
    // A text that matches none of the expected reasons, so an expression that compiles by mistake
    // fails the caller's check.
    return "(compiled)";
  }
  // Compiles and evaluates, so the reason may come from either stage; use compile_error where the
  // stage matters.
  std::string eval_error(const std::string& text) {
    try {
      eval(text);
    } catch (const xbase_error& e) {
      EXPECT_EQ(e.code(), errc::bad_expression) << text;
      return e.reason();
    }
    return "(evaluated)";
  }

  // The order counts: memo fields are asked for by index, and notes, the ninth, has index 8. The
  // record below is sized from s, so s must stay declared before it.
  structure s{field_def::c("name", 12), field_def::c("code", 4),    field_def::n("amount", 10, 2),
              field_def::n("qty", 4),   field_def::d("dat"),        field_def::t("moment"),
              field_def::l("ok"),       field_def::c("nothing", 3), field_def::m("notes")};
  std::string rec = std::string(s.record_length(), ' ');
  compile_options options;
};

date ymd(int y, int m, int d) {
  return date::from_ymd(y, m, d);
}

TEST_F(expr_test, operators_and_precedence) {
  struct row {
    const char* text;
    value expected;
  };
  // Some rows fix choices that other languages make differently. 2^3^2 is (2^3)^2 = 64, -2^2
  // negates after raising, and -7%3 is -7 + 9 = 2. Minus between texts moves the left side's
  // trailing blanks to the end, so the length stays the sum of both. Adding to a date counts days,
  // adding to a datetime counts seconds: 3600 takes 23:30 past midnight into 29 February.
  const row rows[] = {
      {"1+2*3", value(7)},
      {"(1+2)*3", value(9)},
      {"2^3^2", value(64)},  // left to right
      {"2**3", value(8)},
      {"-2^2", value(-4)},
      {"2^-1", value(0.5)},
      {"-3+5", value(2)},
      {"- -3", value(3)},
      {"7%3", value(1)},
      {"-7%3", value(2)},  // the divisor's sign
      {"7/2", value(3.5)},
      {"10-4-3", value(3)},
      {"1.5*.5", value(0.75)},
      {"'ab'+'cd'", value("abcd")},
      {"'ab  '-'cd'", value("abcd  ")},
      {"name+'|'", value("Rotterdam   |")},
      {"name-'|'", value("Rotterdam|   ")},
      {"dat+1", value(ymd(2024, 2, 29))},
      {"2+dat", value(ymd(2024, 3, 1))},
      {"dat-28", value(ymd(2024, 1, 31))},
      {"dat-{^2024-01-01}", value(58)},
      {"{^2024-03-01}-dat", value(2)},
      {"{}", value(date())},
      {"{01.02.2024}", value(ymd(2024, 2, 1))},
      {"{^2024/2/1}", value(ymd(2024, 2, 1))},
      {"{^2024-02-01 10:20:30}", value(datetime::from_parts(2024, 2, 1, 10, 20, 30))},
      {"moment+3600", value(datetime::from_parts(2024, 2, 29, 0, 30))},
      {"moment-{^2024-02-28 23:00}", value(1800)},
      {"1<2 AND 2<3", value(true)},
      {"1>2 OR 2<3", value(true)},
      {".NOT. 1<2", value(false)},
      {"NOT .F. AND .F.", value(false)},    // NOT binds tighter than AND
      {".T. OR .F. AND .F.", value(true)},  // AND binds tighter than OR
      {"!ok", value(false)},
      {".t..and..y.", value(true)},
      {".n..or..f.", value(false)},
      {"ok.AND.qty<0", value(true)},
      {"1+1=2", value(true)},
      {"'A'+'B'='AB'", value(true)},
      {"dat={^2024-02-28}", value(true)},
      {"dat<{^2024-02-29}", value(true)},
      {"dat>={}", value(true)},
      {"moment>dat", value(true)},
      {"ok=.T.", value(true)},
      {".F.<.T.", value(true)},
      {"'b'>'a '", value(true)},
      {"'a'<'a '", value(false)},  // padded with blanks before comparing
      {"'a'<='a '", value(true)},
      {"'\xE9'>'z'", value(true)},  // unsigned bytes
      {"'a'<'ab'", value(true)},
      {"'ab'<'a'", value(false)},
      {"'a'#'b'", value(true)},
      {"'a'!='a'", value(false)},
      {"2<>2", value(false)},
      {"'OB'$'IOB'", value(true)},
      {"'X'$'IOB'", value(false)},
      {"''$'IOB'", value(false)},
      {"code$'XXAB |'", value(false)},  // the field's blanks are part of it
      {"TRIM(code)$'XXAB |'", value(true)},
  };
  for (const auto& r : rows) EXPECT_EQ(eval(r.text), r.expected) << r.text;
}

// Runs each comparison twice, once per setting. Without exact, = holds when the left text begins
// with the right one, so the order of the operands matters: 'AB'='ABC' is false. With exact, the
// texts must match apart from trailing blanks.
TEST_F(expr_test, prefix_equality_and_exact_options) {
  struct row {
    const char* text;
    bool prefix;  // '=' as the program runs it
    bool exact;   // with options.exact
  };
  // The <> operator follows = and gives its opposite: 'abc'<>'ab' is false by prefix and true when
  // exact. INLIST uses the same rule, so code, which begins with A, is found in the list by prefix
  // alone. The == rows are the same in both columns.
  const row rows[] = {
      {"'V_NTYPB_ADM'='V_NTYP'", true, false},
      {"name='ROTTER'", false, false},
      {"name='Rotter'", true, false},
      {"name=''", true, false},
      {"'AB'='AB '", true, true},
      {"'AB'='ABC'", false, false},
      {"'AB '='AB'", true, true},
      {"'AB '=='AB'", false, false},  // '==' compares whole texts, blanks included
      {"'AB'=='AB'", true, true},
      {"name=='Rotterdam   '", true, true},
      {"'abc'<>'ab'", false, true},
      {"INLIST(code, 'X', 'A')", true, false},
  };
  for (const auto& r : rows) {
    // Set on every pass, because the row before left it true.
    options.exact = false;
    EXPECT_EQ(eval(r.text), value(r.prefix)) << r.text;
    options.exact = true;
    EXPECT_EQ(eval(r.text), value(r.exact)) << r.text << " (exact)";
  }
}

TEST_F(expr_test, functions) {
  struct row {
    const char* text;
    value expected;
  };
  // Halves round away from zero, in STR as in ROUND: -7.5 gives -8 and 0.125 gives 0.13.
  // ROUND(2.675,2) must give 2.68 although the nearest double lies slightly below 2.675. STR gives
  // up decimals before it gives up the number: 123.46 needs six places, so width 5 shows 123.5,
  // and 123456 in five places becomes asterisks. PADC puts the odd fill character on the right.
  const row rows[] = {
      {"STR(7)", value("         7")},
      {"STR(-7.5)", value("        -8")},
      {"STR(2.5,3)", value("  3")},
      {"STR(3.14159,6,2)", value("  3.14")},
      {"STR(0.125,5,2)", value(" 0.13")},
      {"STR(123.456,5,2)", value("123.5")},  // fewer decimals before asterisks
      {"STR(123456,5)", value("*****")},
      {"STR(-0.2,3)", value("  0")},
      {"STR(amount,10,2)", value("   1234.50")},
      {"Str(qty,4)", value("  -7")},
      {"DTOS(dat)", value("20240228")},
      {"DTOS({})", value("        ")},
      {"DTOC(dat)", value("28.02.2024")},
      {"DTOC({})", value("  .  .    ")},
      {"DTOS(moment)", value("20240228")},
      {"CTOD('01.01.2095')", value(ymd(2095, 1, 1))},
      {"CTOD('31.02.2024')", value(date())},
      {"CTOD('')", value(date())},
      {"VAL('  12.50abc')", value(12.5)},
      {"VAL('-3')", value(-3)},
      {"VAL('x')", value(0)},
      {"UPPER(name)", value("ROTTERDAM   ")},
      {"UPPE(name)", value("ROTTERDAM   ")},
      {"lower('AbC')", value("abc")},
      {"ALLTRIM('  a b  ')", value("a b")},
      {"ALLT('  a ')", value("a")},
      {"LTRIM('  a ')", value("a ")},
      {"RTRIM('  a ')", value("  a")},
      {"TRIM(name)", value("Rotterdam")},
      {"SUBSTR('abcdef',2,3)", value("bcd")},
      {"SUBS('abcdef',4)", value("def")},
      {"SUBSTR('abc',5)", value("")},
      {"SUBSTR('abc',2,10)", value("bc")},
      {"LEFT('abc',2)", value("ab")},
      {"LEFT('abc',9)", value("abc")},
      {"RIGHT('abc',2)", value("bc")},
      {"RIGHT('abc',0)", value("")},
      {"LEN(name)", value(12)},
      {"LEN(TRIM(name))", value(9)},
      {"EMPTY(nothing)", value(true)},
      {"EMPTY(code)", value(false)},
      {"EMPTY(0)", value(true)},
      {"EMPTY({})", value(true)},
      {"EMPTY(.F.)", value(true)},
      {"IIF(ok,'yes','no')", value("yes")},
      {"IIF(!ok,1/0,2)", value(2)},  // only the branch taken is evaluated
      {"IIF(ok,2,1/0)", value(2)},
      {"ROUND(2.675,2)", value(2.68)},
      {"ROUND(-0.125,2)", value(-0.13)},
      {"ROUND(1250,-2)", value(1300)},
      {"INT(-7.9)", value(-7)},
      {"INT(7.9)", value(7)},
      {"ABS(qty)", value(7)},
      {"MAX(1,5,3)", value(5)},
      {"MIN(dat,{^2024-01-01})", value(ymd(2024, 1, 1))},
      {"MAX('abc','abd')", value("abd")},
      {"MOD(-7,3)", value(2)},
      {"SPACE(3)", value("   ")},
      {"PADL('ab',4)", value("  ab")},
      {"PADR('ab',4,'.')", value("ab..")},
      {"PADC('ab',5,'*')", value("*ab**")},
      {"PADR('abcdef',3)", value("abc")},
      {"REPLICATE('ab',3)", value("ababab")},
      {"REPL('-',0)", value("")},
      {"YEAR(dat)", value(2024)},
      {"MONTH(dat)", value(2)},
      {"DAY(dat)", value(28)},
      {"YEAR({})", value(0)},
      {"DOW({^2024-03-03})", value(1)},  // Sunday first
      {"DOW(dat)", value(4)},            // a Wednesday
      {"DOW(dat,2)", value(3)},          // counted from Monday
      {"TTOD(moment)", value(ymd(2024, 2, 28))},
      {"DTOT(dat)", value(datetime::from_parts(2024, 2, 28, 0, 0))},
      {"TTOC(moment)", value("28.02.2024 23:30")},
      {"CHR(65)+CHR(15)", value("A\x0f")},
      {"ASC('a')", value(97)},
      {"ASC(CHR(255))", value(255)},
      {"AT('b','abcb')", value(2)},
      {"AT('b','abcb',2)", value(4)},
      {"AT('x','abc')", value(0)},
      {"STRTRAN('a-b-c','-','+-')", value("a+-b+-c")},
      {"STRTRAN('a-b-c','-')", value("abc")},
      {"TRANSFORM(12.5)", value("12.5")},
      {"TRANSFORM(-3)", value("-3")},
      {"TRANSFORM(dat)", value("28.02.2024")},
      {"TRANSFORM(ok)", value(".T.")},
      {"INLIST(qty,1,-7,3)", value(true)},
      {"INLIST(dat,{})", value(false)},
      {"BETWEEN(qty,-10,0)", value(true)},
      {"BETWEEN('m','a','k')", value(false)},
      {"DATE(2024,2,29)", value(ymd(2024, 2, 29))},
      {"CEILING(1.1)", value(2)},
      {"FLOOR(-1.1)", value(-2)},
  };
  for (const auto& r : rows) EXPECT_EQ(eval(r.text), r.expected) << r.text;
  // Without arguments DATE() is the current day, unlike DATE(2024,2,29) above, which builds a date
  // from its parts.
  EXPECT_EQ(eval("DATE()"), value(date::today()));
}

// Fixes the order in which a name is looked up: a plain name tries the record's field before the
// variable callback, while an m. name or an aliased name tries the callback before the field.
TEST_F(expr_test, names_aliases_and_variables) {
  EXPECT_EQ(eval("chart.code"), value("AB  "));
  EXPECT_EQ(eval("CHART->code"), value("AB  "));
  EXPECT_EQ(eval("chart -> CODE"), value("AB  "));
  EXPECT_EQ(eval("m.code"), value("AB  "));  // no variables: the field
  // Collects the names the callback is asked for, to show the form in which they arrive.
  std::vector<std::string> asked;
  // Names arrive in upper case and without the m. prefix, so M.Rate is asked for as RATE.
  // Returning nullopt means "not known here" and lets the lookup go on.
  options.variable = [&](std::string_view n) -> std::optional<value> {
    asked.emplace_back(n);
    if (n == "CODE") return value("VAR");
    if (n == "RATE") return value(1.5);
    return std::nullopt;
  };
  EXPECT_EQ(eval("m.code"), value("VAR"));  // a variable first for m. names
  EXPECT_EQ(eval("code"), value("AB  "));   // a field first otherwise
  EXPECT_EQ(eval("m.qty"), value(-7));      // no such variable: the field
  EXPECT_EQ(eval("rate*2"), value(3.0));
  EXPECT_EQ(eval("M.Rate+1"), value(2.5));
  EXPECT_NE(std::find(asked.begin(), asked.end(), "RATE"), asked.end());
  // An aliased name asks first (another table's field of the same name), then the field.
  options.variable = [&](std::string_view n) -> std::optional<value> {
    if (n == "LINE.CODE") return value("LINKED");
    return std::nullopt;
  };
  EXPECT_EQ(eval("line.code"), value("LINKED"));
  EXPECT_EQ(eval("LINE->code"), value("LINKED"));
  EXPECT_EQ(eval("chart.code"), value("AB  "));
  EXPECT_EQ(eval("code"), value("AB  "));
  EXPECT_NE(eval_error("missing+1").find("MISSING"), std::string::npos);
  EXPECT_NE(eval_error("rate+'x'").find("rate+'x'"), std::string::npos);  // kinds clash at run
}

TEST_F(expr_test, program_functions) {
  // With no callback set, an unknown function is already refused when the text is compiled.
  EXPECT_NE(compile_error("add_num_pg()").find("ADD_NUM_PG"), std::string::npos);
  std::vector<value> got;
  // Receives the function's name in upper case and its arguments already evaluated: qty arrives as
  // the number -7, not as a name.
  options.function = [&](std::string_view n,
                         const std::vector<value>& args) -> std::optional<value> {
    if (n != "ADD_NUM_PG") return std::nullopt;
    got = args;
    return value("p. " + std::to_string(args.size()));
  };
  // Two arguments make the callback return "p. 2", and the result joins on to the rest of the
  // expression like any other text.
  EXPECT_EQ(eval("add_num_pg(qty, 'x')+'!'"), value("p. 2!"));
  // An assertion that ends the test, since the next check reads the first element.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], value(-7));
  EXPECT_NE(eval_error("other_fn()").find("OTHER_FN"), std::string::npos);
}

// A record holds just a pointer to its memo text, so the text is asked for through the memo_source
// handed to eval, by field index. Without a source the memo reads as an empty text and leaves just
// the full stop.
TEST_F(expr_test, memo_fields_read_through_the_source) {
  // Answers with the index it was asked for, which shows that the right field was looked up.
  struct memos : memo_source {
    std::string memo_text(int field_index, const char*) const override {
      return "memo of field " + std::to_string(field_index);
    }
  } source;
  compile_options o;
  o.fields = &s;
  auto e = expression::compile("notes + '.'", o);
  EXPECT_EQ(e.eval(rec.data(), &source), value("memo of field 8."));
  EXPECT_EQ(e.eval(rec.data()), value("."));
  EXPECT_EQ(expression::compile("'field 8'$notes", o).eval(rec.data(), &source), value(true));
}

TEST_F(expr_test, compile_errors_name_the_expression_and_the_place) {
  struct row {
    const char* text;
    const char* reason;  // a part of the message
  };
  // Positions count from 0: in code+1 the operator stands at 4, and code+ ends at 5, one past its
  // last character. Clashes between kinds are found while compiling wherever the fields and
  // literals already tell the kinds, before a record is read.
  const row rows[] = {
      {"code+", "at position 5"},
      {"code+", "ends too soon"},
      {"nosuch+code", "no field NOSUCH"},
      {"code+1", "operator + does not take a text and a number at position 4"},
      {"code*2", "operator *"},
      {"dat+dat", "a date and a date"},
      {"1 AND .T.", "AND takes logical values"},
      {"NOT 'a'", "NOT"},
      {"-code", "unary -"},
      {"(1+2", "')' expected"},
      {"1+2)", "unexpected ')'"},
      {"'abc", "not closed"},
      {"[abc", "not closed"},
      {"{^2024-02-30}", "is not a date"},
      {"{^2024-01-01", "not closed"},
      {"{^2024-01-01x}", "is not a date"},
      {"{^2024-01-01 25:00}", "is not a date"},
      {"{^2024-01}", "is not a date"},
      {"SUBSTR('a')", "SUBSTR() takes 2 to 3 arguments"},
      {"STR('a')", "STR() argument 1 cannot be a text"},
      {"UPPER(qty)", "UPPER() argument 1"},
      {"IIF(1,2,3)", "IIF()"},
      {"IIF(ok,2)", "IIF() takes 3 arguments"},
      {"nofunc(1)", "unknown function NOFUNC()"},
      {"SUB('abc',1)", "unknown function SUB()"},  // abbreviations need four letters
      {"code @ 2", "unexpected '@'"},
      {"1 2", "unexpected value"},
      {"", "empty"},
      {"   ", "empty"},
      {"a.", "unexpected '.'"},
      {"code,1", "unexpected ','"},
  };
  // Compares a part of the message, so a row can pin down the place or the cause without repeating
  // the whole wording.
  for (const auto& r : rows) {
    std::string why = compile_error(r.text);
    EXPECT_NE(why.find(r.reason), std::string::npos) << r.text << " -> " << why;
  }
  // One message is checked in full, to fix how the expression, the reason and the position are put
  // together.
  EXPECT_EQ(compile_error("code+"),
            "cannot compile 'code+': the expression ends too soon at position 5");
  // Without a structure an unknown name is unknown whatever it is.
  EXPECT_THROW(expression::compile("code"), xbase_error);
}

TEST_F(expr_test, run_time_errors) {
  // The divisor is zero only because qty holds -7, so this cannot be found while compiling. The
  // next check wants the whole expression, quoted, in the same message.
  EXPECT_NE(eval_error("1/(qty+7)").find("division by zero"), std::string::npos);
  EXPECT_NE(eval_error("1/(qty+7)").find("'1/(qty+7)'"), std::string::npos);
  EXPECT_NE(eval_error("CHR(qty)").find("CHR()"), std::string::npos);
  // Date sums that leave the supported years must raise an error; an empty date is the exception
  // below and stays empty whatever is added.
  EXPECT_NE(eval_error("dat+1000000000000").find("outside the years"), std::string::npos);
  EXPECT_NE(eval_error("{^0001-01-01}-1").find("outside the years"), std::string::npos);
  EXPECT_EQ(eval("{}+1000000000000"), value(date()));  // no date stays no date
  compile_options o;
  o.fields = &s;
  // Compiles without trouble, as its result is a number; it is asking for a logical value that
  // must fail.
  auto e = expression::compile("qty+1", o);
  EXPECT_THROW(e.eval_logic(rec.data()), xbase_error);
  EXPECT_THROW(e.eval(nullptr), xbase_error);  // fields need a record
  // A default expression holds nothing to run: it must throw when evaluated and report itself as
  // not valid.
  EXPECT_THROW(expression().eval(rec.data()), xbase_error);
  EXPECT_FALSE(expression().valid());
}

TEST_F(expr_test, result_kinds) {
  struct row {
    const char* text;
    vkind kind;
  };
  // The kind is told from the compiled text alone, without a record. IIF(ok,1,'a') has branches of
  // different kinds, so its kind is none until it is run.
  const row rows[] = {
      {"code+name", vkind::text},     {"qty*2", vkind::number},       {"dat+1", vkind::date},
      {"dat-dat", vkind::number},     {"moment+1", vkind::datetime},  {"code='A'", vkind::logic},
      {"IIF(ok,1,2)", vkind::number}, {"IIF(ok,1,'a')", vkind::none}, {"MAX(dat,dat)", vkind::date},
      {"STR(qty)", vkind::text},      {"EMPTY(code)", vkind::logic},  {"notes", vkind::text},
  };
  compile_options o;
  o.fields = &s;
  for (const auto& r : rows) {
    EXPECT_EQ(expression::compile(r.text, o).result_kind(), r.kind) << r.text;
  }
  // A variable's kind is not known before its value is fetched, so somevar gives none even though
  // this callback would return a number.
  o.variable = [](std::string_view) { return std::optional<value>(value(1)); };
  EXPECT_EQ(expression::compile("somevar", o).result_kind(), vkind::none);
  auto e = expression::compile("code + name", o);
  EXPECT_EQ(e.text(), "code + name");
  EXPECT_TRUE(e.valid());
  // A copy must work by itself, keeping the padding of both fields: two blanks after AB and three
  // after Rotterdam.
  expression copy = e;
  EXPECT_EQ(copy.eval(rec.data()), value("AB  Rotterdam   "));
}

// eval_constant takes no structure and no record, so a field name fails here and a literal or a
// call on literals works. The three ways of quoting a text give the same kind of value and can be
// joined.
TEST(eval_constant, literals_and_folded_calls) {
  EXPECT_EQ(eval_constant("CTOD('01.01.2095')"), value(date::from_ymd(2095, 1, 1)));
  EXPECT_EQ(eval_constant("CTOD('01.01.2095')-{^2024-01-01}"), value(25933));
  EXPECT_EQ(eval_constant("\"dq\"+[br]+'sq'"), value("dqbrsq"));
  EXPECT_EQ(eval_constant("-3"), value(-3));
  EXPECT_EQ(eval_constant(".Y."), value(true));
  EXPECT_THROW(eval_constant("name"), xbase_error);
  EXPECT_THROW(eval_constant("1/0"), xbase_error);
}

TEST(key_of, numbers_sort_byte_by_byte_in_numeric_order) {
  // In ascending order, with both signs and very large and very small sizes. Checking neighbours
  // is enough, as the order of the whole list follows from them.
  std::vector<double> nums = {-1e300, -12345.5, -2, -1, -0.5, -1e-300, 0,
                              1e-300, 0.5,      1,  2,  10,   12345.5, 1e300};
  for (size_t i = 0; i + 1 < nums.size(); ++i) {
    std::string a = key_of(value(nums[i])), b = key_of(value(nums[i + 1]));
    EXPECT_EQ(a.size(), 8u);
    EXPECT_LT(a, b) << nums[i] << " vs " << nums[i + 1];  // std::string compares as unsigned
  }
  // Both zeros compare equal as numbers but differ in their sign bit, so the key must not simply
  // carry the bits over, or a search for one would miss the other.
  EXPECT_EQ(key_of(value(-0.0)), key_of(value(0.0)));
  EXPECT_EQ(key_of(value(date::from_ymd(2024, 1, 2))), "20240102");
  EXPECT_EQ(key_of(value(date())), "        ");
  EXPECT_EQ(key_of(value(true)), "T");
  EXPECT_EQ(key_of(value(false)), "F");
  EXPECT_EQ(key_of(value("ab ")), "ab ");
  // Nine against ten o'clock, because a key that wrote the hour without a leading zero would put
  // 10 before 9.
  EXPECT_LT(key_of(value(datetime::from_parts(2024, 1, 1, 9, 0))),
            key_of(value(datetime::from_parts(2024, 1, 1, 10, 0))));
}

// The quick paths for tag keys must agree with evaluating the expression, whatever the file holds.
TEST(key_fast_path, agrees_with_evaluation_on_odd_stored_data) {
  // The amt field is never filled, so its STR key is taken from a blank number throughout.
  structure s{field_def::c("kod", 3), field_def::n("num", 3), field_def::n("amt", 6, 2),
              field_def::d("dat")};
  // Stored forms beyond the plain right-aligned number: leading zeros, signs, left-aligned digits,
  // blanks, asterisks and letters. Each is three bytes long, as the field is.
  const char* const nums[] = {"  7", "007", " -5", "-12", "   ", "***",
                              "7  ", "  0", " -0", "abc", "999", " +1"};
  // A real date, a blank one, a day that 2023 does not have, letters among the digits, and zeros.
  const char* const dats[] = {"20240229", "        ", "20230229", "2024ab01", "00000000"};
  const char* const keys[] = {"kod+STR(num,2)",
                              "kod+STR(num,3,0)",
                              "kod+STR(num)",
                              "STR(num,1)",
                              "kod+DTOS(dat)",
                              "DTOS(dat)+kod",
                              "dat",
                              "kod+STR(amt,6,2)",
                              "num",
                              "kod+UPPER(kod)"};
  compile_options o;
  o.fields = &s;
  std::string rec(s.record_length(), ' ');
  // The first field starts at byte 1, after the byte that dBASE tables use for the deletion mark.
  std::memcpy(rec.data() + 1, "ab ", 3);
  for (const char* k : keys) {
    auto e = expression::compile(k, o);
    for (const char* n : nums) {
      for (const char* d : dats) {
        // Copied in raw, past encode_field, so that the field can hold bytes that are not a proper
        // number or date.
        std::memcpy(rec.data() + s[1].offset, n, 3);
        std::memcpy(rec.data() + s[3].offset, d, 8);
        // Ten keys with twelve numbers and five dates make 600 comparisons, so the message names
        // the three that failed together.
        EXPECT_EQ(e.key(rec.data()), key_of(e.eval(rec.data())))
            << k << " num='" << n << "' dat='" << d << "'";
      }
    }
  }
  // Fixed results as well, since the loop would also pass if both ways were wrong alike. Copying
  // the stored digits would give 00 or 07 here; the number has to be written anew as a blank and
  // 7.
  std::memcpy(rec.data() + s[1].offset, "007", 3);
  EXPECT_EQ(expression::compile("STR(num,2)", o).key(rec.data()), " 7");
  // Three characters do not fit in two places, so the key is asterisks and not a cut-off number.
  std::memcpy(rec.data() + s[1].offset, "-12", 3);
  EXPECT_EQ(expression::compile("STR(num,2)", o).key(rec.data()), "**");
}

}  // namespace
}  // namespace xb
