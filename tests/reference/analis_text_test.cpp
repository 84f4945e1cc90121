// The analysis tree's text, both forms, over a small MTYP and BUDG_R in a company's classifier
// directory, line for line.
#include "reference/analis_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_dir_fixture.h"
#include "data/catalogue.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

// Budget groups as a company numbers them; one record is missing (a blank letter): it is no
// group, and the lines out of the report are not listed twice.
const std::string letters = "PODEHGIMLNSQ C";
// Paired with letters by position: P is "Port Expenses", and the empty thirteenth name belongs to
// the blank letter. The blanks around "Commission" are deliberate, as the_errors expects a plain
// <commission>.
const std::vector<std::string> names = {"Port Expenses",
                                        "Owners Expenses",
                                        "Vessel Owners",
                                        "Vessel Gross",
                                        "Hire Received",
                                        "Hire Deduct",
                                        "Hire Deduct II",
                                        "Hire Paid",
                                        "Paid Deduct",
                                        "Paid Deduct II",
                                        "Pays Out",
                                        "Pays In",
                                        "",
                                        "  Commission "};

std::string centred(const std::string& text) {
  // Only the left side is filled, with the odd blank dropped: a 25-character title gets (75 - 25)
  // / 2 = 25 blanks. The text must not exceed 75 characters, because the subtraction is unsigned
  // and would wrap.
  return std::string((75 - text.size()) / 2, ' ') + text;
}
// A group heading: an empty line, the title and its rule.
std::vector<std::string> heading(const std::string& title) {
  // The marks and blanks add 12 characters, so "Port Expenses" makes a head of 25 and a rule of 25
  // dashes, both centred by the same amount.
  const std::string head = "##### " + title + " #####";
  return {"", centred(head), centred(std::string(head.size(), '-'))};
}
std::string line(const std::string& name) {
  return xb::padr(name, 40);
}
std::string item(const std::string& name, const std::string& texts) {
  // The texts start after 5 + 30 + 1 = 36 characters. With no texts the padding and the last blank
  // still remain, and the comparison is exact, so they matter.
  return "     " + xb::padr(name, 30) + " " + texts;
}
std::string must_be_in(const std::string& group) {
  return "          must be in <" + group + ">";
}
std::string text_of(const std::vector<std::vector<std::string>>& parts) {
  std::string s;
  for (const auto& part : parts) {
    // The last line gets its line end as well, so the text closes with "\r\n".
    for (const auto& l : part) s += l + "\r\n";
  }
  return s;
}

class analis_text_test : public data_dir {
 protected:
  analis_text_test() {
    // Group letters and names are set here directly; b_kuda in the BUDG_R records below refers to
    // these letters.
    r.str_bud = letters;
    for (size_t i = 0; i < names.size(); ++i) r.nmrbud[i] = names[i];
    auto budg = xb::table::open(make("BUDG_R"));
    // Two lines share the letter P, and the one that comes first by name, "Another port line", is
    // added last, so the output shows ordering by name and not by record. B04 has a blank letter
    // and goes to the group outside the report.
    xb::append_rows(*budg, {
                               {{"b_typ", xb::value("B01")},
                                {"name", xb::value("Port costs")},
                                {"b_kuda", xb::value("P")}},
                               {{"b_typ", xb::value("B02")},
                                {"name", xb::value("Owners items")},
                                {"b_kuda", xb::value("O")}},
                               {{"b_typ", xb::value("B03")},
                                {"name", xb::value("Silent line")},
                                {"b_kuda", xb::value("D")}},
                               {{"b_typ", xb::value("B04")},
                                {"name", xb::value("Left out")},
                                {"b_kuda", xb::value("")}},
                               {{"b_typ", xb::value("B05")},
                                {"name", xb::value("Another port line")},
                                {"b_kuda", xb::value("P")}},
                           });
    auto mtyp = xb::table::open(make("MTYP"));
    struct row {
      const char *name, *razdel, *own, *b_typ;
    };
    // Here b_typ picks the budget line and razdel holds one section letter or several: "HD" puts
    // two section texts on one item. The codes starting with ZZ have no BUDG_R record, so those
    // items fall among the payments out of the analysis, as does one with no code.
    const row rows[] = {
        {"DISB GROSS", "D", "G", "B01"},
        {"DISB UNDER OWNERS", "D", "G", "B02"},
        {"HIRE AND DISB", "HD", "G", "B01"},
        {"FREIGHT", "F", "G", "B02"},
        {"Q ITEM", "Q", "", "B03"},
        {"NO BUDGET LINE", "D", "O", ""},
        {"RE", "H", "G", "ZZZ"},           // a part of a system name only
        {"REMITTANCE", "HP", "G", "ZZZ"},  // a system item
        {"REMITTANCE", "", "", "ZZY"},     // without section letters
        {"", "H", "G", "ZZX"},             // without a name
        {"SALDO START", "X", "", "ZZW"},
        {"VESSEL OWNERS", "V", "O", "B03"},
        {"OUT OF REPORT", "B", "G", "B04"},
        {"NO LETTERS", "", "G", "B01"},
        {"DEMURRAGE COMM", "R", "C", "B05"},
    };
    std::vector<xb::row_values> values;
    for (const row& x : rows) {
      values.push_back({{"acc_name", xb::value(x.name)},
                        {"razdel", xb::value(x.razdel)},
                        {"own_exp", xb::value(x.own)},
                        {"b_typ", xb::value(x.b_typ)}});
    }
    xb::append_rows(*mtyp, values);
  }
};

TEST_F(analis_text_test, the_whole_tree) {
  // Groups come in the order of letters, and those without budget lines, such as "Vessel Gross",
  // get no heading. In the last group the items run by b_typ: blank, ZZX, ZZY, ZZZ. SALDO START
  // and the REMITTANCE with section letters are missing there as system items, while the
  // REMITTANCE without letters is still listed.
  const std::string expected = text_of({
      {centred("***** ANALYSIS TREE *****")},
      heading("Port Expenses"),
      {line("Another port line"), item("DEMURRAGE COMM", "(DEMURRAGE:commission)"),
       line("Port costs"), item("DISB GROSS", "(DISBEXPENSES:Gross)"),
       item("HIRE AND DISB", "(HIRE RECEIVED)(DISBEXPENSES:Gross)"), item("NO LETTERS", "")},
      heading("Owners Expenses"),
      {line("Owners items"), item("DISB UNDER OWNERS", "(DISBEXPENSES:Gross)"),
       item("FREIGHT", "(F) # system group #")},
      heading("Vessel Owners"),
      {line("Silent line"), item("Q ITEM", "(Q) # system group #"),
       item("VESSEL OWNERS", "(SEPARATE VESSELS EXPENSES - owner's)")},
      heading("GROUP OUT OF ANALYSIS REPORT ( )"),
      {line("Left out"), item("OUT OF REPORT", "(BUNKERING)")},
      heading("PAYMENTS OUT OF ANALYSIS GROUP"),
      {std::string(40, '?'), item("NO BUDGET LINE", "(DISBEXPENSES:Owners)"),
       item("", "(HIRE RECEIVED)"), item("REMITTANCE", ""), item("RE", "(HIRE RECEIVED)")},
  });
  EXPECT_EQ(analis_tree_text(r, false), expected);
  // Area 1 being the lowest free one shows that no table was left open in it.
  EXPECT_EQ(r.areas.lowest_free_area(1), 1) << "both tables are closed again";
}

TEST_F(analis_text_test, the_errors) {
  // Only items with something wrong remain, with the headings and budget lines above them. "Vessel
  // Owners" disappears whole because neither of its items is at fault. DISB UNDER OWNERS is a
  // gross disbursement under O, so it is sent to the port expenses; NO LETTERS and REMITTANCE have
  // no section to judge by and are listed without advice.
  const std::string expected = text_of({
      {centred("***** ANALYSIS TREE ERRORS *****")},
      heading("Port Expenses"),
      {line("Another port line"), item("DEMURRAGE COMM", "(DEMURRAGE:commission)"),
       must_be_in("commission"), line("Port costs"), item("NO LETTERS", "")},
      heading("Owners Expenses"),
      {line("Owners items"), item("DISB UNDER OWNERS", "(DISBEXPENSES:Gross)"),
       must_be_in("port expenses")},
      heading("GROUP OUT OF ANALYSIS REPORT ( )"),
      {line("Left out"), item("OUT OF REPORT", "(BUNKERING)"), must_be_in("port expenses")},
      heading("PAYMENTS OUT OF ANALYSIS GROUP"),
      {std::string(40, '?'), item("NO BUDGET LINE", "(DISBEXPENSES:Owners)"),
       must_be_in("owners expenses"), item("", "(HIRE RECEIVED)"), must_be_in("hire received"),
       item("REMITTANCE", ""), item("RE", "(HIRE RECEIVED)"), must_be_in("hire received")},
  });
  EXPECT_EQ(analis_tree_text(r, true), expected);
}

}  // namespace
}  // namespace kelt::testing
