// The editors of ports, cargoes and BSS types, companies, countries and the small code tables
// in the browser on the offscreen platform: Save enabled by each editor's own condition as the
// fields fill, upper-case fields, the lookups of countries, the companies' memo texts, and a
// change of any field asked about on Cancel.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "reference/ed_cargo.h"
#include "reference/ed_comp.h"
#include "reference/ed_name.h"
#include "reference/ed_port.h"
#include "reference/ed_stran.h"
#include "reference/ref_call.h"
#include "ui/edt.h"

namespace kelt::testing {
namespace {

// Registered before main runs the tests; googletest owns the object and deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using box_of = std::function<QLineEdit*(ed_kls&)>;

// Gives a function that finds the editor's text1 when called, since no editor exists yet while the
// table of cases is built. The cast to a reference throws std::bad_cast if the page holds another
// editor type, so a wrong case fails instead of typing into a wrong box.
template <class E>
box_of text1_of() {
  return [](ed_kls& ed) -> QLineEdit* { return dynamic_cast<E&>(ed).text1; };
}
// Does the same for any other box, from a pointer to member: member(&ed_port::country) deduces E
// as ed_port and F as ref_call*. A lookup is not a line edit itself, so its ref_name() box is
// returned; any other F must convert to QLineEdit*. The choice has to be made with if constexpr,
// as the branch not taken would not compile for the other kind.
template <class E, class F>
box_of member(F E::*m) {
  return [m](ed_kls& ed) -> QLineEdit* {
    auto& e = dynamic_cast<E&>(ed);
    if constexpr (std::is_same_v<F, ref_call*>) {
      return (e.*m)->ref_name();
    } else {
      return e.*m;
    }
  };
}

struct step {
  box_of box;
  const char* typed;
  bool save_after;  // whether SAVE is enabled once it is typed and left
};
// The first pair in stored also serves as the key by which the saved row is found again, so its
// value must not occur in an earlier row of the table.
struct add_case {
  const char* id;
  std::vector<step> steps;
  const char* table;
  std::vector<std::pair<const char*, const char*>> stored;  // the new row's fields, trimmed
};

class ed_codes_test : public editor_test {
 protected:
  ed_codes_test() {
    add_rows(make("PORTS"),
             {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}, {"kod_cntry", "PA"}}});
    make("CARGO");
    make("BSED");
    make("EDG");  // with its first row MT
    make("OILTYPE");
    make("K_STAT");
    make("NAMDOW");
    make("FIRM");
    auto firm = xb::table::open(path_of("FIRM"));
    xb::append_rows(*firm, {{{"fkey", "F001"}, {"name", "OCEAN LINES"}, {"country", "US"}}});
    // put writes to the current record, so the table has to stand on the company's row before its
    // memo texts are set.
    firm->go(1);
    // Line ends are stored as CR LF, while the text box shows them as a plain newline; the memo
    // test relies on this difference.
    firm->put("address", xb::value(std::string("1 HARBOUR ROAD\r\nNEW YORK")));
    firm->put("note_f", xb::value(std::string("OLD NOTE")));
  }
  // The row of a table whose field holds the value, as a record; fails when there is none.
  std::string field_of(const char* table, const char* key_field, const std::string& key,
                       const char* field) {
    // The table is opened anew on each call and searched from the top, and the first match wins.
    // Stored keys are trimmed before the comparison, so the key passed in must carry no padding.
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text(key_field)) == key) {
        // A memo is read by its own call and returned untrimmed, so its line ends and blanks can
        // be compared exactly; other fields lose their padding.
        const bool memo = t->fields()[static_cast<size_t>(t->fields().find(field))].is_memo();
        return std::string(memo ? t->memo(field) : xb::trim(t->text(field)));
      }
    }
    // ADD_FAILURE does not stop the test, and the empty result could equal an expected "". The
    // recorded failure still makes the test fail.
    ADD_FAILURE() << "no row " << key << " in " << table;
    return {};
  }
};

TEST_F(ed_codes_test, add_enables_save_by_each_editors_condition_and_stores_what_was_typed) {
  // The steps put required and optional fields in different orders. For the company, the town and
  // then the name leave Save disabled, the country enables it, and the phone keeps it enabled. The
  // two port cases fill the same two fields in either order, so neither may enable Save alone.
  const std::vector<add_case> cases{
      {"V_NPORTS",
       {{text1_of<ed_port>(), "hamburg", false}, {member(&ed_port::country), "panama", true}},
       "PORTS",
       {{"name_port", "HAMBURG"}, {"kod_cntry", "PA"}}},
      {"V_NPORTS",  // a country first, then the name
       {{member(&ed_port::country), "united states", false}, {text1_of<ed_port>(), "boston", true}},
       "PORTS",
       {{"name_port", "BOSTON"}, {"kod_cntry", "US"}}},
      {"V_NCARG", {{text1_of<ed_cargo>(), "coal", true}}, "CARGO", {{"name_cargo", "COAL"}}},
      {"V_NBSED", {{text1_of<ed_cargo>(), "shinc", true}}, "BSED", {{"name", "SHINC"}}},
      {"V_NFIRM",
       {{member(&ed_comp::town), "Oslo", false},
        {text1_of<ed_comp>(), "nordic ship", false},
        {member(&ed_comp::country), "panama", true},
        {member(&ed_comp::phones), "+47 1234", true}},
       "FIRM",
       {{"name", "NORDIC SHIP"}, {"town", "Oslo"}, {"country", "PA"}, {"phone1_f", "+47 1234"}}},
      {"V_NSTRAN",
       {{member(&ed_stran::country_name), "norway", false},
        {member(&ed_stran::currency_code), "nok", false},
        {text1_of<ed_stran>(), "no", true},
        {member(&ed_stran::currency_name), "krone", true}},
       "KLASVAL",
       {{"kod_count", "NO"},
        {"name_count", "NORWAY"},
        {"kod_val", "NOK"},
        {"val_engnam", "KRONE"}}},
      {"V_NEDG",
       {{member(&ed_name::note), "Long tons", false}, {text1_of<ed_name>(), "lt", true}},
       "EDG",
       {{"kod", "LT"}, {"name", "Long tons"}}},
      {"V_NOILTYPE", {{text1_of<ed_name>(), "lsmgo", true}}, "OILTYPE", {{"kod", "LSMGO"}}},
  };
  for (const add_case& c : cases) {
    SCOPED_TRACE(c.id);
    browse(c.id, "", [&](view_kls& v) {
      v.set_page("ADD");
      ASSERT_EQ(v.page(), "ADD");
      ed_kls* ed = v.ref_edit1();
      ASSERT_NE(ed, nullptr);
      // A fresh ADD page must start with Save disabled, or the steps that expect it disabled would
      // prove little.
      EXPECT_FALSE(v.cmd_first()->isEnabled());
      for (const step& s : c.steps) {
        SCOPED_TRACE(s.typed);
        type_and_leave(s.box(*ed), s.typed);
        EXPECT_EQ(v.cmd_first()->isEnabled(), s.save_after);
      }
      // If Save were disabled the click would do nothing and the page would stay on ADD, which the
      // next check catches.
      v.cmd_first()->click();
      EXPECT_EQ(v.page(), "LIST");
      v.cmd_second()->click();
    });
    // For the first case this is name_port = HAMBURG: the row is found by it, then kod_cntry is
    // read from that row and must be PA, though "panama" was typed.
    const auto key = c.stored.front();
    for (const auto& [field, value] : c.stored) {
      EXPECT_EQ(field_of(c.table, key.first, key.second, field), value) << field;
    }
  }
}

TEST_F(ed_codes_test, a_country_name_that_finds_nothing_blanks_the_code_and_disables_save) {
  browse("V_NPORTS", "ROTTERDAM", [this](view_kls& v) {
    auto* ed = open_page<ed_port>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->country->ref_name()->text()), "PANAMA");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    // A failed lookup must not leave the old code PA behind the new text, or Save would store a
    // country other than the one shown. The code goes blank and Save closes until a name is found
    // again.
    type_and_leave(ed->country->ref_name(), "atlantis");
    EXPECT_TRUE(xb::is_blank((*v.rec())["kod_cntry"].as_text()));
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    type_and_leave(ed->country->ref_name(), "united states");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    v.cmd_second()->click();
  });
  EXPECT_EQ(field_of("PORTS", "kod_port", "P001", "kod_cntry"), "US");
}

TEST_F(ed_codes_test, a_pasted_name_is_kept_in_upper_case_as_a_typed_one) {
  browse("V_NPORTS", "ROTTERDAM", [this](view_kls& v) {
    auto* ed = open_page<ed_port>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("rotterdam europoort"));
    ed->text1->setFocus();
    // With everything selected the paste replaces ROTTERDAM instead of being inserted into it.
    ed->text1->selectAll();
    // Ctrl+V brings the whole text in at once, so upper case must not depend on single letters
    // being typed.
    QTest::keyClick(ed->text1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(utf8(ed->text1->text()), "ROTTERDAM EUROPOORT");
    cancel_asks(v);
    v.cmd_second()->click();
  });
}

TEST_F(ed_codes_test, leaving_a_lookup_on_the_country_it_shows_changes_nothing) {
  browse("V_NPORTS", "ROTTERDAM", [this](view_kls& v) {
    auto* ed = open_page<ed_port>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    type_and_leave(ed->country->ref_name(), "panama");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    // The count is taken just before Cancel, so an unchanged count shows that Cancel put no
    // question.
    const size_t boxes = m.boxes.size();
    v.cmd_second()->click();  // nothing changed: no question
    EXPECT_EQ(m.boxes.size(), boxes);
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
}

TEST_F(ed_codes_test, a_companys_memo_texts_are_shown_from_its_row_and_written_into_it) {
  browse("V_NFIRM", "OCEAN LINES", [this](view_kls& v) {
    auto* ed = open_page<ed_comp>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->country->ref_name()->text()), "UNITED STATES");
    // The stored CR LF appears as a single newline in the box's plain text.
    EXPECT_EQ(utf8(ed->address->toPlainText()), "1 HARBOUR ROAD\nNEW YORK");
    EXPECT_EQ(utf8(ed->note->toPlainText()), "OLD NOTE");
    EXPECT_EQ(utf8(ed->executives->toPlainText()), "");
    // Typing in a memo box is a change: Cancel asks, and Yes saves it.
    ed->executives->setFocus();
    QTest::keyClicks(ed->executives, "J. SMITH");
    // Return puts a line break into the memo box; the row later holds it as CR LF.
    QTest::keyClick(ed->executives, Qt::Key_Return);
    QTest::keyClicks(ed->executives, "A. JONES");
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    m.answers.push_back(msg::answer::yes);
    v.cmd_second()->click();
    EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
    EXPECT_EQ(v.page(), "LIST");
    // ADD starts with empty boxes.
    auto* added = open_page<ed_comp>(v, "ADD");
    ASSERT_NE(added, nullptr);
    // The company edited just before has an address and now executives too; neither may carry over
    // into the new one.
    EXPECT_EQ(utf8(added->address->toPlainText()), "");
    EXPECT_EQ(utf8(added->executives->toPlainText()), "");
    type_and_leave(added->text1, "sea trade");
    type_and_leave(added->country->ref_name(), "panama");
    added->note->setFocus();
    QTest::keyClicks(added->note, "NEW");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(field_of("FIRM", "name", "OCEAN LINES", "exec1_f"), "J. SMITH\r\nA. JONES");
  // The address was shown but not edited, and saving the other memo must bring it back with its CR
  // LF intact.
  EXPECT_EQ(field_of("FIRM", "name", "OCEAN LINES", "address"), "1 HARBOUR ROAD\r\nNEW YORK");
  EXPECT_EQ(field_of("FIRM", "name", "SEA TRADE", "note_f"), "NEW");
  EXPECT_EQ(field_of("FIRM", "name", "SEA TRADE", "address"), "");
}

// Each case changes one field other than the editor's text1. The answer is No each time, so
// V_NFIRM can be opened twice on the same unchanged row.
TEST_F(ed_codes_test, a_change_of_any_field_is_asked_about_on_cancel) {
  struct change_case {
    const char* id;
    const char* start;
    box_of box;
    const char* typed;
  };
  const std::vector<change_case> cases{
      {"V_NPORTS", "ROTTERDAM", member(&ed_port::country), "united states"},
      {"V_NFIRM", "OCEAN LINES", member(&ed_comp::town), "X"},
      {"V_NFIRM", "OCEAN LINES", member(&ed_comp::phones), "X"},
      {"V_NSTRAN", "PANAMA", member(&ed_stran::currency_name), "X"},
      {"V_NEDG", "", member(&ed_name::note), "X"},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.id);
    // Boxes left from the previous case would satisfy the check below even if this Cancel asked
    // nothing.
    m.boxes.clear();
    browse(c.id, c.start, [&](view_kls& v) {
      v.set_page("EDIT");
      ASSERT_NE(v.ref_edit1(), nullptr);
      type_and_leave(c.box(*v.ref_edit1()), c.typed);
      m.answers.push_back(msg::answer::no);
      v.cmd_second()->click();
      // Guards the next line, which needs at least one box to read.
      ASSERT_FALSE(m.boxes.empty());
      EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
      v.cmd_second()->click();
    });
  }
  // Every No kept the rows as they were.
  EXPECT_EQ(field_of("PORTS", "kod_port", "P001", "kod_cntry"), "PA");
  EXPECT_EQ(field_of("FIRM", "fkey", "F001", "town"), "");
  // BALBOA is the currency name in Panama's row, so the typed X was not saved.
  EXPECT_EQ(field_of("KLASVAL", "kod_count", "PA", "val_engnam"), "BALBOA");
}

// This browser uses the same editor as V_NSTRAN, so the country's name and code can be changed
// here too, and emptying either one closes Save.
TEST_F(ed_codes_test, the_currencies_edit_the_whole_country_row_and_add_nothing) {
  browse("V_NVAL", "USD", [this](view_kls& v) {
    // Tabs count from 0 as LIST, EDIT and ADD, so index 2 is ADD.
    EXPECT_FALSE(v.tabs()->isTabEnabled(2));
    auto* ed = open_page<ed_stran>(v, "EDIT");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->country_name->text()), "UNITED STATES");
    type_and_leave(ed->currency_name, "us dollars");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    // Without a country name (or code) nothing is saved.
    ed->country_name->setFocus();
    ed->country_name->selectAll();
    // The box is not left after the key, so Save has to follow the text as it changes.
    QTest::keyClick(ed->country_name, Qt::Key_Backspace);
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    type(ed->country_name, "united states");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    ed->text1->setFocus();
    ed->text1->selectAll();
    QTest::keyClick(ed->text1, Qt::Key_Backspace);
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    type(ed->text1, "us");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(field_of("KLASVAL", "kod_count", "US", "val_engnam"), "US DOLLARS");
}

// The editor object exists even here, but both of its pages are closed to the user.
TEST_F(ed_codes_test, port_statuses_and_days_open_on_the_list_only) {
  for (const char* id : {"V_NKSTAT", "V_NAMDOW"}) {
    SCOPED_TRACE(id);
    browse(id, "", [](view_kls& v) {
      EXPECT_NE(dynamic_cast<ed_name*>(v.ref_edit1()), nullptr);
      EXPECT_FALSE(v.tabs()->isTabEnabled(1));
      EXPECT_FALSE(v.tabs()->isTabEnabled(2));
      v.cmd_second()->click();
    });
  }
}

}  // namespace
}  // namespace kelt::testing
