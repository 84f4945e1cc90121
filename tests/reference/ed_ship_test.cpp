// The vessel editor in the browser on the offscreen platform: the lookups shown on EDIT, Save
// waiting for the name, every particular, speed and consumption a change that Cancel asks
// about, the analog vessel's details, and the description on the clipboard.
#include "reference/ed_ship.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "reference/ref_call.h"
#include "reference/ship_text.h"
#include "ui/edt.h"

namespace kelt::testing {
namespace {

// Opens the V_NSHIP browser at a vessel, works the editor by keys and clicks, and then reads
// VESSEL again to see what Save wrote or Cancel dropped. The boxes on screen, the record behind
// them (v.rec()) and the stored row are checked separately. Message boxes pass through the shared
// recorder m: an answer must be queued in m.answers before the click or key that raises the
// question, and m.boxes tells whether one was raised. The row numbers used in the checks follow
// the order in which the fixture adds the ships.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class ed_ship_test : public editor_test {
 protected:
  ed_ship_test() {
    make("OILTYPE");  // with its first rows IFO and MDO
    // ATLANTIC STAR fills the particulars the tests read, with codes that need a lookup: flag PA
    // becomes PANAMA through the KLASVAL row of the base fixture. BALTIC has almost nothing, not
    // even gear, so a copy taken from it by mistake would blank what is on screen.
    add_rows(make("VESSEL"), {{{"shipname", "ATLANTIC STAR"},
                               {"type", "BULK CARRIER"},
                               {"flag", "PA"},
                               {"blt", "1998 JAPAN"},
                               {"dwt", 45678.0},
                               {"ccgr", "1850000"},
                               {"holdh", "HO1 20.0X15.0"},
                               {"gear", "4 X 30 MT CRANES"},
                               {"vescostqty", 8500.0},
                               {"vescostval", "USD"},
                               {"bunktyp1", "IFO"},
                               {"bunktyp2", "MDO"},
                               {"sl1", 13.5},
                               {"cl1", 28.5}},
                              {{"shipname", "BALTIC"}, {"dwt", 3000.0}, {"flag", "US"}}});
  }
  // Reads the name box of a picker, so it gives what the user sees and not the stored code, for
  // example PANAMA for PA.
  static std::string shown(const ref_call* f) { return utf8(f->ref_name()->text()); }
};

TEST_F(ed_ship_test, edit_shows_the_lookups_and_save_writes_the_particulars) {
  browse("V_NSHIP", "ATLANTIC STAR", [this](view_kls& v) {
    auto* ed = open_page<ed_ship>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(shown(ed->flag), "PANAMA");
    EXPECT_EQ(shown(ed->cost_currency), "USD");
    EXPECT_EQ(shown(ed->oil1), "IFO");
    EXPECT_EQ(shown(ed->oil2), "MDO");
    // Position 0 means the text begins with the number; the check leaves open how decimals are
    // shown after it.
    EXPECT_EQ(utf8(ed->field("dwt")->text()).find("45678"), 0u);
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    // One large number, one fraction and one text are replaced, and cl1 is left alone so that its
    // 28.5 can prove Save kept the untouched fields.
    type(ed->field("dwt"), "46000");
    type(ed->field("cb2"), "0.4");
    type(ed->field("gear"), "NONE");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  auto t = xb::table::open(path_of("VESSEL"));
  // Row 1 is ATLANTIC STAR, the first ship added.
  t->go(1);
  EXPECT_EQ(t->num("dwt"), 46000.0);
  EXPECT_EQ(t->num("cb2"), 0.4);
  EXPECT_EQ(xb::trim(t->text("gear")), "NONE");
  EXPECT_EQ(t->num("cl1"), 28.5);
}

TEST_F(ed_ship_test, every_particular_speed_and_consumption_is_a_change_cancel_asks_about) {
  // Each field gets a browser of its own, so the question can be due to that field alone and not
  // to an earlier change.
  for (const char* field :
       {"type", "blt", "dwt", "dwcc", "draft",   "loa",     "beam",       "ccgr",
        "ho",   "ha",  "grt", "nrt",  "tanktop", "gear",    "vescostqty", "sl1",
        "sb1",  "cl1", "cl2", "cb1",  "cb2",     "conprt1", "conprt2"}) {
    SCOPED_TRACE(field);
    // Without this a box left from the previous field would satisfy the check that a question was
    // asked.
    m.boxes.clear();
    browse("V_NSHIP", "ATLANTIC STAR", [&](view_kls& v) {
      auto* ed = open_page<ed_ship>(v, "EDIT");
      ASSERT_NE(ed, nullptr);
      ASSERT_NE(ed->field(field), nullptr);
      // A 7 can be typed into number and text boxes alike and differs from what the row holds in
      // each of these fields.
      type(ed->field(field), "7");
      // Queued ahead of the click, because the question is answered while the click is still being
      // handled.
      m.answers.push_back(msg::answer::no);
      v.cmd_second()->click();
      ASSERT_FALSE(m.boxes.empty());
      EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
      EXPECT_EQ(v.page(), "LIST");
      // Back on the list, the same button closes the browser.
      v.cmd_second()->click();
    });
  }
  // Every No kept the row as it was.
  auto t = xb::table::open(path_of("VESSEL"));
  t->go(1);
  // One number and one text stand for the rest; a lost No would have left a 7 in them.
  EXPECT_EQ(t->num("dwt"), 45678.0);
  EXPECT_EQ(xb::trim(t->text("type")), "BULK CARRIER");
}

TEST_F(ed_ship_test, the_hold_dimensions_are_five_lines_of_fifty_in_one_field) {
  browse("V_NSHIP", "ATLANTIC STAR", [this](view_kls& v) {
    auto* ed = open_page<ed_ship>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    // The field is stored in slices of 50 characters, but the padding of a slice is not shown.
    EXPECT_EQ(utf8(ed->hold_dimensions->toPlainText()), "HO1 20.0X15.0");
    ed->hold_dimensions->setFocus();
    // Ctrl+End puts the cursor behind the existing text, so Return starts a second line instead of
    // splitting the first.
    QTest::keyClick(ed->hold_dimensions, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(ed->hold_dimensions, Qt::Key_Return);
    // This types 4 + 60 = 64 characters, 14 more than a line holds; HO2 with its blank and 46 X
    // are what remain.
    QTest::keyClicks(ed->hold_dimensions, "HO2 " + QString(60, QLatin1Char('X')));
    v.cmd_first()->click();
    v.cmd_second()->click();
  });
  auto t = xb::table::open(path_of("VESSEL"));
  t->go(1);
  // The second line keeps its first 50 characters, in the second slice.
  EXPECT_EQ(std::string(xb::trim_right(t->text("holdh"))),
            xb::padr("HO1 20.0X15.0", 50) + "HO2 " + std::string(46, 'X'));
  // A change in it is a change Cancel asks about.
  browse("V_NSHIP", "ATLANTIC STAR", [this](view_kls& v) {
    auto* ed = open_page<ed_ship>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    // Read back, the first slice loses its padding and a line break stands between the two, so the
    // text matches what was typed apart from the cut.
    EXPECT_EQ(utf8(ed->hold_dimensions->toPlainText()),
              "HO1 20.0X15.0\nHO2 " + std::string(46, 'X'));
    ed->hold_dimensions->setFocus();
    QTest::keyClicks(ed->hold_dimensions, "7");
    cancel_asks(v);
    v.cmd_second()->click();
  });
}

TEST_F(ed_ship_test, add_waits_for_the_name_and_takes_an_analogs_details_when_asked) {
  // An empty start opens the list at no particular vessel, which is enough for ADD.
  browse("V_NSHIP", "", [this](view_kls& v) {
    auto* ed = open_page<ed_ship>(v, "ADD");
    ASSERT_NE(ed, nullptr);
    // The name is what Save waits for: it turns on as soon as one is typed, with all other details
    // still blank.
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    type(ed->text1, "nordic sun");
    EXPECT_EQ(utf8(ed->text1->text()), "NORDIC SUN");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    // A name that is no vessel stays as typed and asks nothing.
    type_and_leave(ed->analog, "nowhere");
    EXPECT_TRUE(m.boxes.empty());
    EXPECT_TRUE(ed->field("type")->hasFocus());  // Tab follows the screen
    // The unknown name is kept in shiptyp in capitals, and the zero dwt below shows that nothing
    // was copied.
    EXPECT_EQ(xb::trim((*v.rec())["shiptyp"].as_text()), "NOWHERE");
    EXPECT_EQ((*v.rec())["dwt"].as_number(), 0.0);
    // A vessel's name: on Yes every detail but the name.
    m.answers.push_back(msg::answer::yes);
    type_and_leave(ed->analog, "atlantic star");
    // The comparison covers the whole box, including the Yes that was given.
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Append Analog Vessel Details ?",
                                  msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
    // The copy must not touch the new vessel's own name, or Save would run into the existing
    // ATLANTIC STAR.
    EXPECT_EQ(utf8(ed->text1->text()), "NORDIC SUN");
    EXPECT_EQ(utf8(ed->analog->text()), "ATLANTIC STAR");
    EXPECT_EQ(utf8(ed->field("gear")->text()), "4 X 30 MT CRANES");
    // The pickers have to be refreshed too, showing the names for the copied codes.
    EXPECT_EQ(shown(ed->flag), "PANAMA");
    EXPECT_EQ(shown(ed->oil2), "MDO");
    // Leaving it again without typing asks nothing.
    const size_t boxes = m.boxes.size();
    // Focus in and out without a key press must not repeat the question, or tabbing through the
    // page would offer the copy again each time.
    ed->analog->setFocus();
    QTest::keyClick(ed->analog, Qt::Key_Tab);
    EXPECT_EQ(m.boxes.size(), boxes);
    // No keeps the record as it is.
    m.answers.push_back(msg::answer::no);
    type_and_leave(ed->analog, "baltic");
    // Exactly one more box: the question was asked, and the cranes still shown below prove that No
    // copied nothing from BALTIC.
    EXPECT_EQ(m.boxes.size(), boxes + 1);
    EXPECT_EQ(utf8(ed->field("gear")->text()), "4 X 30 MT CRANES");
    m.answers.push_back(msg::answer::yes);
    // The box now holds BALTIC, so the first analog is typed and accepted again to have its name
    // in shiptyp when the record is saved.
    type_and_leave(ed->analog, "atlantic star");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("VESSEL", "shipname"),
            (std::vector<std::string>{"ATLANTIC STAR", "BALTIC", "NORDIC SUN"}));
  auto t = xb::table::open(path_of("VESSEL"));
  // The new vessel is appended behind the two from the fixture.
  t->go(3);
  EXPECT_EQ(xb::trim(t->text("shiptyp")), "ATLANTIC STAR");
  EXPECT_EQ(t->num("dwt"), 45678.0);
  EXPECT_EQ(xb::trim(t->text("bunktyp1")), "IFO");
}

TEST_F(ed_ship_test, a_vessel_may_be_renamed_but_not_to_another_vessels_name) {
  browse("V_NSHIP", "BALTIC", [this](view_kls& v) {
    auto* ed = open_page<ed_ship>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    type(ed->text1, "atlantic star");
    // Save is enabled and the clash is found on the click; the page stays on EDIT so that the name
    // can be corrected.
    v.cmd_first()->click();
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", " Vessel ATLANTIC STAR Already Exists ... ",
                                  msg::icon::stop, msg::buttons::ok}));
    EXPECT_EQ(v.page(), "EDIT");
    // The second name is free, so the same Save now goes through.
    type(ed->text1, "baltic sea");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  // Still two rows: the rename changed BALTIC in place and added nothing.
  EXPECT_EQ(stored("VESSEL", "shipname"),
            (std::vector<std::string>{"ATLANTIC STAR", "BALTIC SEA"}));
}

TEST_F(ed_ship_test, the_description_as_shown_goes_to_the_clipboard) {
  // Emptied first, so text from an earlier test cannot pass for the description.
  QGuiApplication::clipboard()->clear();
  browse("V_NSHIP", "ATLANTIC STAR", [this](view_kls& v) {
    auto* ed = open_page<ed_ship>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->copy_description->toolTip()), "Copy Description To Clipboard");
    type(ed->field("blt"), "2001 KOREA");  // not saved: the screen's values are described
    ed->copy_description->click();
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Vessel Description Was Copied To Clipboard...",
                                  msg::icon::none, msg::buttons::ok}));
    const std::string text = utf8(QGuiApplication::clipboard()->text());
    // The description is built in code page 1252 and converted for comparison. It takes the
    // record, which already holds the unsaved 2001 KOREA.
    EXPECT_EQ(text, xb::cp1252_to_utf8(vessel_description(r, *v.rec())));
    // Searching backwards from position 0 can match just at the start, so this tests a prefix.
    EXPECT_EQ(
        text.rfind("          M/V " + xb::padr("ATLANTIC STAR", 20) + "\r\nblt 2001 KOREA", 0), 0u);
    // The flag appears by its name, not as the code PA.
    EXPECT_NE(text.find("blt 2001 KOREA, PANAMA flag\r\n"), std::string::npos);
    // The typed build text is an unsaved change, so leaving the page asks and needs an answer; the
    // second click then closes the browser.
    m.answers.push_back(msg::answer::no);
    v.cmd_second()->click();
    v.cmd_second()->click();
  });
}

}  // namespace
}  // namespace kelt::testing
