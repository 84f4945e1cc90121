// The item-type editor in the browser on the offscreen platform: each section's choices with
// their captions, the record's codes selected on EDIT, a choice written at once and asked about
// by Cancel, the budget line limited to the section's budget sections, the section letter of a
// new item, and the hide mark only while closed items are hidden.
#include "reference/ed_mtyp.h"

#include <QLineEdit>

#include "editor_fixture.h"
#include "reference/ed_controls.h"
#include "reference/ref_call.h"

namespace kelt::testing {
namespace {

// Works the item editor inside its browser window: a test hands browse() an id and a lambda, which
// turns to ADD or EDIT, takes the editor, presses keys and buttons, and closes the window. Screen
// state is checked inside the lambda. What reached MTYP is checked after browse() returns, by
// reading the table again with stored(), which gives the rows in the order the fixture added them
// with a new item last. The constant itself registers the Qt environment during static
// initialisation, so it is set up before the first test runs.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using strings = std::vector<std::string>;

class ed_mtyp_test : public editor_test {
 protected:
  ed_mtyp_test() {
    // The two lines carry different section letters, P and D, so the port expense browser can
    // accept the first and must refuse the second.
    add_rows(make("BUDG_R"), {{{"b_typ", "B001"}, {"name", "PORT DUES"}, {"b_kuda", "P"}},
                              {{"b_typ", "B002"}, {"name", "CREW WAGES"}, {"b_kuda", "D"}}});
    // T001 holds two section letters, which an edit from the D browser must not cut down to one.
    // T002 points at B002, a line that the bunker section's budget list does not offer.
    add_rows(make("MTYP"), {{{"typ", "T001"},
                             {"acc_name", "AGENCY FEE"},
                             {"razdel", "DC"},
                             {"typ_frei", "O"},
                             {"own_exp", "O"},
                             {"b_typ", "B001"}},
                            {{"typ", "T002"},
                             {"acc_name", "BUNKERS"},
                             {"razdel", "B"},
                             {"typ_frei", "B"},
                             {"own_exp", "G"},
                             {"kuda", "2"},
                             {"b_typ", "B002"}}});
  }
};

TEST_F(ed_mtyp_test, each_section_offers_its_own_codes_with_their_captions) {
  // An empty list here means the drop-down has no choices and must be disabled. budget_id is
  // compared with the nkl of the budget picker, which limits the lines it offers.
  struct section_case {
    const char* id;
    strings kinds, sides, details, hires;
    const char* budget_id;
  };
  // entries() returns captions in list order, so order counts here too; the last, blank entry is a
  // choice of its own.
  const strings hire_items{"Bunker On Deliv Type 1",
                           "Bunker On Deliv Type 2",
                           "Holds Clearning",
                           "Bunker On Redeliv Type 2",
                           "Bunker On Redeliv Type 1",
                           "Ballast Bonus On Deliv",
                           "Ballast Bonus On Redeliv",
                           "Overtime",
                           ""};
  const strings hire_kinds{"HireType",   "OffHire",   "AddHirePayment", "CommissionType",
                           "BunkerType", "OtherType", "Remittance"};
  const std::vector<section_case> cases{
      {"V_NTYPB",
       {"BunkerType", "OtherType"},
       {"GrossExpenses", "Owner's Expenses"},
       {"Bunker Type 1", "Bunker Type 2", ""},
       {},
       "V_NBUDG*PO"},
      {"V_NTYPR",
       {"CommissionType", "OtherType"},
       {"Commission", "Income"},
       {"Chrs/Adr Comm", "Management Comm", "Other Comm", "Bank/Remit Charges", ""},
       {},
       "V_NBUDG*RC"},
      {"V_NTYPV", {"Amount and Date"}, {"Owner's Expenses"}, {}, {}, "V_NBUDG*D"},
      {"V_NTYPP",
       hire_kinds,
       {"GrossExpenses", "Owner's Expenses"},
       {"Commission", ""},
       hire_items,
       "V_NBUDG*MLN"},
      {"V_NTYPX", {"OtherType"}, {"GrossExpenses", "Owner's Expenses"}, {}, {}, "V_NBUDG*PO"},
  };
  // The browser is opened afresh for each id, and the trace puts the id into a failure message.
  for (const section_case& c : cases) {
    SCOPED_TRACE(c.id);
    browse(c.id, [&](view_kls& v) {
      v.set_page("ADD");
      auto* ed = editor<ed_mtyp>(v);
      // A failed ASSERT leaves just the lambda; browse() then closes a window that is still
      // visible, and the loop goes on.
      ASSERT_NE(ed, nullptr);
      EXPECT_EQ(entries(ed->kind), c.kinds);
      EXPECT_EQ(entries(ed->side), c.sides);
      EXPECT_EQ(entries(ed->detail), c.details);
      EXPECT_EQ(entries(ed->hire), c.hires);
      // A list with nothing to offer is off and leaves its field alone.
      EXPECT_EQ(ed->detail->isEnabled(), !c.details.empty());
      EXPECT_EQ(ed->hire->isEnabled(), !c.hires.empty());
      EXPECT_EQ(ed->budget->nkl, c.budget_id);
      // The same button has two roles: the first click leaves ADD for the list, the second closes
      // the browser. Nothing was entered, so no answer is queued for a save question.
      v.cmd_second()->click();
      v.cmd_second()->click();
    });
  }
}

TEST_F(ed_mtyp_test, edit_selects_the_codes_and_a_choice_alone_is_asked_about_on_cancel) {
  browse("V_NTYPB", [this](view_kls& v) {
    // The bunker browser stands on T002, the row with section letter B, so EDIT shows that item.
    v.set_page("EDIT");
    auto* ed = editor<ed_mtyp>(v);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->text1->text()), "BUNKERS");
    EXPECT_EQ(utf8(ed->kind->currentText()), "BunkerType");
    EXPECT_EQ(utf8(ed->side->currentText()), "GrossExpenses");
    EXPECT_EQ(utf8(ed->detail->currentText()), "Bunker Type 2");
    // This section has no hire entries at all, hence no current index.
    EXPECT_EQ(ed->hire->currentIndex(), -1);
    // A line of a section the bunker items do not offer shows empty.
    EXPECT_EQ(utf8(ed->budget->ref_name()->text()), "");
    // Entry 1 is "Owner's Expenses"; its code O must be in the record straight away, before Save,
    // replacing the stored G.
    choose(ed->side, 1);
    EXPECT_EQ((*v.rec())["own_exp"].as_text(), "O");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    cancel_asks(v);
    // Saved untouched, the item keeps its line.
    v.set_page("EDIT");
    // The budget box shows empty although the record holds B002. Saving must not write that
    // emptiness back over the code.
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  // G in the second place shows that the O chosen above was dropped by No; B002 shows that the
  // untouched Save kept the line.
  EXPECT_EQ(stored("MTYP", "own_exp"), (strings{"O", "G"}));
  EXPECT_EQ(stored("MTYP", "b_typ"), (strings{"B001", "B002"}));
}

TEST_F(ed_mtyp_test, a_new_port_expense_item_takes_the_section_and_a_line_of_its_sections) {
  browse("V_NTYPD", [this](view_kls& v) {
    v.set_page("ADD");
    auto* ed = editor<ed_mtyp>(v);
    ASSERT_NE(ed, nullptr);
    // Save is looked at three times: off on a fresh page, still off with just a budget line, and
    // on once the name and a side are in.
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    ed->budget->ref_name()->setFocus();
    QTest::keyClicks(ed->budget->ref_name(), "crew wages");  // a line of section D: refused
    // Return makes the picker settle the typed text; a refused line must leave b_typ blank.
    QTest::keyClick(ed->budget->ref_name(), Qt::Key_Return);
    EXPECT_TRUE(xb::is_blank((*v.rec())["b_typ"].as_text()));
    ed->budget->ref_name()->setFocus();
    QTest::keyClicks(ed->budget->ref_name(), "port dues");
    QTest::keyClick(ed->budget->ref_name(), Qt::Key_Return);
    EXPECT_EQ((*v.rec())["b_typ"].as_text(), "B001");
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // no name yet
    ed->text1->setFocus();
    QTest::keyClicks(ed->text1, "pilotage");
    EXPECT_EQ(utf8(ed->text1->text()), "PILOTAGE");
    // Entry 0 stands for code G, which the stored own_exp of the new row confirms below.
    choose(ed->side, 0);
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    // An item with section letters keeps them.
    QTest::keyClicks(v.grid(), "a");
    // The typed "a" has moved the list to AGENCY FEE, whose DC includes this browser's D. Saving
    // it from here tests that D does not replace DC. The pointer ed is still used, as the editor
    // lives on between the two pages.
    v.set_page("EDIT");
    EXPECT_EQ(utf8(ed->text1->text()), "AGENCY FEE");
    v.cmd_first()->click();
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("MTYP", "acc_name"), (strings{"AGENCY FEE", "BUNKERS", "PILOTAGE"}));
  // The new row gets D from the browser it was added in, while the first row keeps both letters.
  EXPECT_EQ(stored("MTYP", "razdel"), (strings{"DC", "B", "D"}));
  EXPECT_EQ(stored("MTYP", "own_exp"), (strings{"O", "G", "G"}));
  EXPECT_EQ(stored("MTYP", "b_typ"), (strings{"B001", "B002", "B001"}));
}

TEST_F(ed_mtyp_test, a_new_item_of_a_browser_of_every_section_takes_no_section) {
  browse("V_NTYPX", [](view_kls& v) {
    v.set_page("ADD");
    auto* ed = editor<ed_mtyp>(v);
    ASSERT_NE(ed, nullptr);
    ed->text1->setFocus();
    // Just the name is typed, which is enough for Save here.
    QTest::keyClicks(ed->text1, "SUNDRIES");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("MTYP", "acc_name"), (strings{"AGENCY FEE", "BUNKERS", "SUNDRIES"}));
  // The blank section comes from an id that stands for no single section, unlike the D given by
  // V_NTYPD.
  EXPECT_EQ(stored("MTYP", "razdel"), (strings{"DC", "B", ""}));
}

TEST_F(ed_mtyp_test, hide_is_offered_only_while_closed_items_are_hidden) {
  for (bool hiding : {false, true}) {
    SCOPED_TRACE(hiding);
    // Set before the browser opens, so the editor is built under the setting being tested.
    r.spr.spr_exphide = hiding;
    browse("V_NTYPD_ADM", [&](view_kls& v) {
      v.set_page("EDIT");
      auto* ed = editor<ed_mtyp>(v);
      ASSERT_NE(ed, nullptr);
      EXPECT_EQ(ed->hide->isEnabled(), hiding);
      if (hiding) {
        // Space marks the item as closed, and Save stores it.
        QTest::keyClick(ed->hide, Qt::Key_Space);
        v.cmd_first()->click();
      } else {
        // The pass without hiding runs first and cancels, so it leaves the row as it was for the
        // second pass.
        v.cmd_second()->click();
      }
      v.cmd_second()->click();
    });
  }
  auto t = xb::table::open(path_of("MTYP"));
  // Row 1 is T001, the item the D browser opened on.
  t->go(1);
  EXPECT_TRUE(t->logic("isclosed"));
}

}  // namespace
}  // namespace kelt::testing
