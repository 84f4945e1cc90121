// The classifier browser on the offscreen platform: the pick and the Cancel result, the
// start name, "<SHOW>" and doselect, the editor's pages with Save of a counter key and of a
// typed key, deletion, and the opening from the menu's parameter.
#include "reference/view_kls.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <string>

#include "../ui/ui_fixture.h"
#include "app/main_kv.h"
#include "app/passw.h"
#include "data/locks.h"
#include "reference/ed_kls.h"
#include "reference/form_class.h"
#include "ui/record_objects.h"

namespace kelt::testing {
namespace {

// Registered during static initialization, so it is in place before the tests run; googletest
// takes ownership of the object.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// An editor of code and name over m.<alias>, as the small classifiers' editor is made.
class code_name_editor : public ed_kls {
 public:
  // Both inputs are bound to the same record object, so typing changes the record that Save later
  // stores. Where a classifier uses one field as both code and name, the name input stays unbound,
  // which keeps two inputs from writing the same field.
  code_name_editor(form_class& host, QWidget* parent) : ed_kls(host, parent) {
    text1 = new txt_ed_kls(this);
    text1->bind(rec(), host.fld_code);
    name = new txt_ed_kls(this);
    if (host.fld_name != host.fld_code) name->bind(rec(), host.fld_name);
    ++made;
  }
  // The overrides only leave a trace: the page name the browser passed when it opened the editor,
  // and how many times Save called addreplace.
  void refresh_edit(const std::string& what_do) override { refreshed = what_do; }
  void addreplace() override { ++addreplaces; }
  txt_ed_kls* name;
  std::string refreshed;
  int addreplaces = 0;
  static inline int made = 0;
};

class view_kls_test : public ui_test {
 protected:
  // Editors are registered by name before a browser opens, and one factory serves all four names.
  view_kls_test() {
    for (const char* e : {"ed_name", "ed_port", "ed_mtyp", "ed_curv"}) {
      register_classifier_editor(
          e, [](form_class& host, QWidget* parent) { return new code_name_editor(host, parent); });
    }
    make("ACC_INF");
    // Record order is the reverse of name order: ROTTERDAM is record 1, but ANTWERP comes first in
    // the list. Tests can thus tell the list's first row from the file's first record.
    add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                             {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    make("EDG");  // with its first row MT
  }

  // Opens the browser and runs act on it once it shows; returns the pick.
  xb::value pick(const char* id, const std::string& start, bool doselect,
                 const std::function<void(view_kls&)>& act) {
    // The watch must exist before the call, because view_kls::call does not return until its
    // window closes; act therefore runs while the call is still waiting. Other modal windows, such
    // as message boxes, are passed over. Closing a window that is still visible keeps a failed
    // test from hanging.
    modal_watch watch([&](QWidget* w) {
      auto* v = qobject_cast<view_kls*>(w);
      if (!v) return;
      act(*v);
      if (v->isVisible()) v->done(0);  // a test that forgot to close it fails below
    });
    return view_kls::call(app, xb::value(id), 30, 50, xb::value(start), doselect);
  }

  // A pick as text: a text itself, a number or date in brackets.
  static std::string shown(const xb::value& v) {
    // The brackets keep a numeric pick apart from a text with the same digits: 20.0 becomes
    // "<20.000000>".
    switch (v.kind()) {
      case xb::vkind::text:
        return v.as_text();
      case xb::vkind::number:
        return "<" + std::to_string(v.as_number()) + ">";
      case xb::vkind::date:
        return "<" + v.as_date().text() + ">";
      default:
        return "<other>";
    }
  }
  // The form in which a port is picked: the code directly followed by the name padded to 20, so
  // P001 and ROTTERDAM give 13 characters and 11 blanks.
  static std::string padded(const std::string& code, const std::string& name) {
    return code + xb::padr(name, 20);
  }
  // Reads the file through a table opened here, not through the browser's, so a test sees what was
  // really stored.
  std::vector<std::string> stored(const char* table, const char* field) {
    std::vector<std::string> out;
    auto t = xb::table::open(path_of(table));
    for (t->go_top(); !t->eof(); t->skip()) out.emplace_back(xb::trim(t->text(field)));
    return out;
  }
};

TEST_F(view_kls_test, ok_picks_the_current_row_and_cancel_returns_the_start_row_or_nothing) {
  // OK on the row the start name found.
  EXPECT_EQ(shown(pick("V_NPORTS", "ROTTERDAM", false,
                       [](view_kls& v) {
                         EXPECT_EQ(utf8(v.windowTitle()), "Ports");
                         EXPECT_EQ(v.page(), "LIST");
                         v.cmd_first()->click();
                       })),
            shown(xb::value(padded("P001", "ROTTERDAM"))));
  // Cancel after moving: still the start row.
  EXPECT_EQ(shown(pick("V_NPORTS", "ROTTERDAM", true,
                       [](view_kls& v) {
                         EXPECT_TRUE(v.cmd_second()->isEnabled());  // a start row was found
                         // Home moves the list to ANTWERP, so the expected ROTTERDAM can only come
                         // from the remembered start row.
                         QTest::keyClick(v.grid(), Qt::Key_Home);
                         v.cmd_second()->click();
                       })),
            shown(xb::value(padded("P001", "ROTTERDAM"))));
  // A start name not found: the first row, Cancel gives "".
  EXPECT_EQ(shown(pick("V_NPORTS", "ROTT", false,
                       [](view_kls& v) {
                         EXPECT_EQ(xb::trim(v.table()->text("name_port")), "ANTWERP");
                         v.cmd_second()->click();
                       })),
            shown(xb::value(std::string())));
  // Enter in the list presses OK.
  EXPECT_EQ(shown(pick("V_NPORTS", "", false,
                       [](view_kls& v) {
                         // Typing "r" searches the list and moves from ANTWERP to ROTTERDAM, the
                         // row that Return then picks.
                         QTest::keyClicks(v.grid(), "r");
                         QTest::keyClick(v.grid(), Qt::Key_Return);
                       })),
            shown(xb::value(padded("P001", "ROTTERDAM"))));
  // The table and m.<alias> go with the window.
  EXPECT_EQ(r.areas.find("PORTS"), nullptr);
  EXPECT_EQ(record_objects::of(app).find("PORTS"), nullptr);
  // The main window's guard, closed while the browser is up, must be open again afterwards.
  EXPECT_TRUE(app.guard_open());
}

TEST_F(view_kls_test, doselect_and_show_disable_a_button_on_the_list) {
  // With doselect and no start row, Cancel would have nothing to return, so it is disabled and the
  // pick must be made with OK.
  pick("V_NPORTS", "NOWHERE", true, [](view_kls& v) {
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    EXPECT_FALSE(v.cmd_second()->isEnabled());
    EXPECT_FALSE(v.app().guard_open());  // the main window is guarded meanwhile
    v.cmd_first()->click();
  });
  // The id is given in lower case with the suffix attached; the browser splits off "<SHOW>" and
  // keeps the upper-case id in nkl. OK is disabled, yet Cancel still returns the start row.
  EXPECT_EQ(shown(pick("v_nports<SHOW>", "ROTTERDAM", false,
                       [](view_kls& v) {
                         EXPECT_FALSE(v.cmd_first()->isEnabled());
                         EXPECT_TRUE(v.only_show);
                         EXPECT_EQ(v.nkl, "V_NPORTS");
                         v.cmd_second()->click();
                       })),
            shown(xb::value(padded("P001", "ROTTERDAM"))));
}

TEST_F(view_kls_test, an_unknown_id_says_so_and_lists_nothing) {
  pick("V_NNOTHING", "", false, [](view_kls& v) {
    // The window still opens without a grid, and Cancel must work so that it can be closed.
    EXPECT_EQ(v.grid(), nullptr);
    EXPECT_FALSE(v.tabs()->isTabEnabled(1));
    v.cmd_second()->click();
  });
  ASSERT_FALSE(m.waits.empty());
  EXPECT_EQ(m.waits.front().text, "<formclas.init> ERROR!! reference id not founded! V_NNOTHING");
  // No watch is set for this call, so it must return by itself: a number is not an id, and an
  // opened window would leave the test waiting.
  EXPECT_EQ(shown(view_kls::call(app, xb::value(3.0))), "");
}

TEST_F(view_kls_test, add_draws_the_counter_key_and_appends_the_whole_row) {
  pick("V_NPORTS", "", false, [](view_kls& v) {
    v.set_page("ADD");
    // A failed ASSERT leaves only this lambda, not the test; pick then closes the window, and the
    // checks after it still run.
    ASSERT_EQ(v.page(), "ADD");
    auto* ed = dynamic_cast<code_name_editor*>(v.ref_edit1());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->refreshed, "ADD");
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    EXPECT_EQ(utf8(v.cmd_first()->text()), "SAVE");
    // While the ADD page is open the list's tab is locked, so the row being entered cannot be left
    // by a click on that tab.
    EXPECT_FALSE(v.tabs()->isTabEnabled(0));
    ed->name->setFocus();
    QTest::keyClicks(ed->name, "HAMBURG");
    // Save waits for the editor's own condition (the base asks text1, the code here).
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    // The code is typed only to meet the editor's condition for Save. The stored key comes from
    // the counter, as the checks on record 3 show.
    QTest::keyClicks(ed->text1, "X");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    EXPECT_EQ(ed->addreplaces, 1);
    // After Save the list stands on the new row, not on the one that was current before.
    EXPECT_EQ(xb::trim(v.table()->text("name_port")), "HAMBURG");
    v.cmd_second()->click();
  });
  const std::vector<std::string> names = stored("PORTS", "name_port");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], "HAMBURG");
  // The counter's key, not the typed one.
  auto t = xb::table::open(path_of("PORTS"));
  // The two ports of the fixture are records 1 and 2, so the appended row is record 3.
  t->go(3);
  EXPECT_NE(xb::trim(t->text("kod_port")), "X");
  EXPECT_FALSE(xb::is_blank(t->text("kod_port")));
}

TEST_F(view_kls_test, a_typed_key_is_stored_as_typed_and_never_twice) {
  pick("V_NEDG", "", false, [this](view_kls& v) {
    v.set_page("ADD");
    auto* ed = dynamic_cast<code_name_editor*>(v.ref_edit1());
    ASSERT_NE(ed, nullptr);
    ed->text1->setFocus();
    QTest::keyClicks(ed->text1, "MT");
    // A refused Save leaves the page and the typed text in place, so the same editor can be
    // corrected and saved again.
    v.cmd_first()->click();  // refused: MT is there
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", " Code MT Already Exists ... ", msg::icon::stop,
                                  msg::buttons::ok}));
    EXPECT_EQ(v.page(), "ADD");
    // The refused code is still in the input; without the selection, LT would be added to MT
    // instead of replacing it.
    ed->text1->selectAll();
    QTest::keyClicks(ed->text1, "LT");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("EDG", "kod"), (std::vector<std::string>{"MT", "LT"}));
}

TEST_F(view_kls_test, edit_writes_back_and_cancel_asks_before_dropping_a_change) {
  pick("V_NPORTS", "ROTTERDAM", false, [this](view_kls& v) {
    v.set_page("EDIT");
    auto* ed = dynamic_cast<code_name_editor*>(v.ref_edit1());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->refreshed, "EDIT");
    EXPECT_EQ(utf8(ed->text1->text()), "P001");
    // Unlike on ADD, Save is available at once, because the row's code already fills text1.
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    ed->name->setFocus();
    ed->name->selectAll();
    QTest::keyClicks(ed->name, "EUROPOORT");
    // The answer is queued before the click, since the question is asked and answered while the
    // click is being handled.
    m.answers.push_back(msg::answer::yes);
    v.cmd_second()->click();
    EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
    EXPECT_EQ(m.last().title, "Ports");
    EXPECT_EQ(v.page(), "LIST");
    // A Cancel without a change asks nothing and keeps the row.
    v.set_page("EDIT");
    // Earlier steps have already added boxes, so the count before the click is the only fair
    // measure of whether this Cancel asked.
    const size_t boxes = m.boxes.size();
    v.cmd_second()->click();
    EXPECT_EQ(m.boxes.size(), boxes);
    // On the list the same button closes the browser, whereas on a page it only leads back to the
    // list.
    v.cmd_second()->click();
  });
  // The edited row keeps its place as record 1, so the edit replaced it and did not append
  // another.
  EXPECT_EQ(stored("PORTS", "name_port"), (std::vector<std::string>{"EUROPOORT", "ANTWERP"}));
}

TEST_F(view_kls_test, delete_removes_the_row_at_once_on_the_port_expense_databank) {
  make("DEL");
  make("PEXP2005");
  add_rows(path_of("PEXP2005"), {{{"d_port", "ANTWERP"}, {"d_am_dm", 10.0}},
                                 {{"d_port", "ROTTERDAM"}, {"d_am_dm", 20.0}}});
  // This classifier's pick is the number in d_am_dm, not a text. ANTWERP is deleted first, so the
  // OK that follows must pick ROTTERDAM's 20.0.
  EXPECT_EQ(shown(pick("V_NPEXP", "", false,
                       [](view_kls& v) {
                         EXPECT_TRUE(v.tabs()->isTabEnabled(3));
                         v.set_page("DELETE");
                         EXPECT_EQ(utf8(v.cmd_first()->text()), "DELETE");
                         v.cmd_first()->click();
                         EXPECT_EQ(v.page(), "LIST");
                         v.cmd_first()->click();
                       })),
            shown(xb::value(20.0)));
  // No question was asked before the deletion.
  EXPECT_TRUE(m.boxes.empty());
  auto t = xb::table::open(path_of("PEXP2005"));
  // The deleted row stays in the file and is only marked, so record 1 can still be read.
  t->go(1);
  EXPECT_TRUE(t->deleted());
}

TEST_F(view_kls_test, the_menu_opens_it_with_its_parameter_as_a_maintenance_window) {
  ASSERT_TRUE(window_registered("view_kls"));
  // The checks sit inside the watch and would be skipped without notice if no browser opened; the
  // counter proves that one did, and only once.
  int seen = 0;
  modal_watch watch([&](QWidget* w) {
    auto* v = qobject_cast<view_kls*>(w);
    if (!v) return;
    ++seen;
    EXPECT_EQ(v->nkl, "V_NPORTS");
    EXPECT_FALSE(v->cmd_first()->isEnabled());
    v->cmd_second()->click();
  });
  app.dosinglform("view_kls", false, browser_param("V_NPORTS<SHOW>", 50, 150));
  EXPECT_EQ(seen, 1);
}

TEST_F(view_kls_test, an_id_whose_editor_is_not_built_lists_and_picks_only) {
  // The currencies' editor withdrawn, so that the id has none.
  register_classifier_editor("ed_stran", nullptr);
  EXPECT_FALSE(classifier_editor_registered("ed_stran"));
  add_rows(make("KLASVAL"), {{{"kod_count", "US"}, {"kod_val", "USD"}, {"val_engnam", "DOLLAR"}}});
  EXPECT_EQ(shown(pick("V_NVAL", "USD", false,
                       [](view_kls& v) {
                         EXPECT_EQ(v.ref_edit1(), nullptr);
                         EXPECT_FALSE(v.tabs()->isTabEnabled(1));
                         EXPECT_FALSE(v.tabs()->isTabEnabled(2));
                         // Without an editor the request for a page is ignored and the list stays,
                         // so OK still picks the current row.
                         v.set_page("EDIT");
                         EXPECT_EQ(v.page(), "LIST");
                         v.cmd_first()->click();
                       })),
            "USDUSD");
}

TEST_F(view_kls_test, a_lookups_item_type_id_asks_the_level_of_its_classifier) {
  // V_NTYPD has no row here. Its level comes from the classifier's entry, V_NTYPD_AD, so the
  // browser must hold 2 and not the default 3.
  add_rows(make("REFLIST"), {{{"kod", "V_NTYPD_AD"}, {"pass", 2}}});
  add_rows(make("MTYP"), {{{"typ", "T001"}, {"acc_name", "AGENCY FEE"}, {"razdel", "D"}}});
  r.spr.spr_passw = "ADM";
  // The password windows open inside the browser's own watch, so a watch of their own answers
  // them (a timer does not fire again while its handler runs).
  std::deque<QString> typed{"WRONG", "ADM"};
  std::vector<std::string> pages;
  int asked = 0;
  modal_watch watch([&](QWidget* w) {
    auto* v = qobject_cast<view_kls*>(w);
    if (!v) return;
    // This watch is made before set_page, because the password window opens and has to be answered
    // inside that call.
    modal_watch passwords([&](QWidget* p) {
      auto* pw = qobject_cast<passw_window*>(p);
      if (!pw) return;
      ++asked;
      QTest::keyClicks(pw->field(), typed.front());
      typed.pop_front();
      QTest::keyClick(pw->field(), Qt::Key_Return);
    });
    EXPECT_EQ(v->passw, 2);
    // The first try meets WRONG and the second ADM, the password set above, so pages becomes LIST,
    // then EDIT.
    v->set_page("EDIT");  // refused: LIST stays
    pages.push_back(v->page());
    v->set_page("EDIT");
    pages.push_back(v->page());
    // The first click leaves the unchanged EDIT page and the second closes the browser.
    v->cmd_second()->click();
    v->cmd_second()->click();
  });
  view_kls::call(app, xb::value("V_NTYPD"));
  EXPECT_EQ(pages, (std::vector<std::string>{"LIST", "EDIT"}));
  EXPECT_TRUE(typed.empty());
  // Each try asks once: a wrong password is refused and not asked for again within the same try.
  EXPECT_EQ(asked, 2);
}

TEST_F(view_kls_test, the_databank_switches_to_a_year_that_has_a_file) {
  add_rows(make("PEXP2005"), {{{"d_port", "ROTTERDAM"}, {"d_am_dm", 20.0}}});
  add_rows(make("PEXP2004"),
           {{{"d_port", "ANTWERP"}, {"d_am_dm", 10.0}}, {{"d_port", "GENOA"}, {"d_am_dm", 30.0}}});
  pick("V_NPEXP<SHOW>", "", false, [this](view_kls& v) {
    pexp_year* y = v.year_picker();
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->value(), 2005);
    EXPECT_EQ(utf8(v.windowTitle()), "PortExpenses 2005");
    // 2003 has no file: the user is told so, the picker returns to 2005 and the list is left as it
    // was.
    y->setValue(2003);
    y->setFocus();
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(m.waits.back().text, "No Data For 2003");
    EXPECT_EQ(y->value(), 2005);
    y->setValue(2004);
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(utf8(v.windowTitle()), "PortExpenses 2004");
    // PEXP2005 has one row and PEXP2004 two, so the count shows that the grid now reads the other
    // file.
    EXPECT_EQ(v.grid()->model()->rowCount(), 2);
    // The alias does not contain the year, so code that finds the table by alias keeps working
    // after a switch.
    EXPECT_EQ(v.nam_alias(), "PEXPYEAR");
    // The same year again changes nothing.
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(v.grid()->model()->rowCount(), 2);
    v.cmd_second()->click();
  });
  EXPECT_EQ(r.areas.find("PEXPYEAR"), nullptr);
}

TEST_F(view_kls_test, a_rate_of_the_same_currency_and_date_is_refused) {
  const xb::date day = xb::date::from_ymd(2005, 3, 14);
  add_rows(make("CURVAL"), {{{"val_name", "EUR"}, {"val_date", day}, {"val_cur", 1.3}}});
  pick("V_NCURV<SHOW>", "", false, [&](view_kls& v) {
    // "<SHOW>" disables OK on the list only; on the ADD page the same button is Save and works.
    v.set_page("ADD");
    auto* ed = dynamic_cast<code_name_editor*>(v.ref_edit1());
    ASSERT_NE(ed, nullptr);
    ed->text1->setFocus();
    // This editor has no input for the date, so the test puts it straight into the record the
    // editor is bound to.
    QTest::keyClicks(ed->text1, "EUR");
    (*v.rec())["val_date"] = xb::value(day);
    // The key is the pair of currency and date. EUR on 14.03.2005 is already there and is refused,
    // while EUR one day later is a new rate and is stored.
    v.cmd_first()->click();
    EXPECT_EQ(m.last().text, " Rate EUR 14.03.2005 Already Exists ... ");
    EXPECT_EQ(v.page(), "ADD");
    (*v.rec())["val_date"] = xb::value(day + 1);
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  // Two rows of EUR are right here, as they differ in date; a third would mean that the refused
  // Save had stored its row.
  EXPECT_EQ(stored("CURVAL", "val_name"), (std::vector<std::string>{"EUR", "EUR"}));
}

}  // namespace
}  // namespace kelt::testing
