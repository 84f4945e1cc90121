// The voyage note beside the real voyage list: what it shows, the question when it loses the
// focus (before the list moves to another voyage), SAVE, CLOSE and Escape, and the voyage it
// saves into while the voyage list is closed.
// (The fixture's stand-in, put aside here, has its Q_OBJECT moc'ed through the include at
// the end.)
#include "voyages/note.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "ui/edt.h"
#include "ui/list_grid.h"
#include "voyage_fixture.h"
#include "voyages/operat.h"
#include "voyages/place_voyage_window.h"
#include "voyages/voyage_window_place.h"

namespace kelt::testing {
namespace {

// Registered while the file's static objects are built, before the tests start, so its SetUp runs
// ahead of the first test. GoogleTest owns the object and deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using ::testing::ElementsAre;

// The table holds CR LF between the lines while the edit box gives back a bare LF. Texts compared
// with stored_note therefore need \r\n and texts compared with shown() need \n.
constexpr const char* anna_note = "laycan 12/14\r\nowners to advise";

class note_test : public voyage_test {
 protected:
  // The first two records are ANNA's V001 and BERTA's V002, and the tests count on that order.
  // Both notes are written before SetUp opens any window, so the note window finds them in the
  // table when it opens.
  note_test() {
    r.home_mem = dir("user.mem");
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go_top();
    t->put("notes", xb::value(std::string(anna_note)));
    t->skip();
    t->put("notes", xb::value(std::string("berta's")));
  }
  // The cleanup stands in the destructor because app is still alive here; base class members are
  // destroyed only after this body. The note goes first, then the list if a test has not closed it
  // already, and flush_deletes comes last to carry out the deletions both left pending.
  ~note_test() override {
    app.releasemasfrm({"note"});
    if (QWidget* w = app.slot("operat")) w->close();
    flush_deletes();
  }

  // The real voyage list in place of the stand-in (ANNA's V001 current), and the note opened
  // from its button.
  void SetUp() override {
    // The steps depend on each other: the note is opened by a button of the list, so the list must
    // be there first. A fatal failure in SetUp keeps the test body from running, which is why the
    // tests use list and window without checking them for null.
    voyage_test::SetUp();
    voyages.reset();
    ASSERT_EQ(app.dosinglform("operat"), "OPEN");
    list = qobject_cast<operat*>(app.slot("operat"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(utf8(list->mkod_voy()), "V001");
    list->ComNote->click();
    window = qobject_cast<note*>(app.slot("note"));
    ASSERT_NE(window, nullptr);
    // An ASSERT inside show_active only leaves that helper; the macro around it makes SetUp stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(show_active(*window));
  }

  // Reads the memo through a table handle of its own, so the tests see what was written and not
  // what a window holds. The code is compared as read, without trimming.
  std::string stored_note(const char* kod_voy) {
    auto t = xb::table::open(path_of("VOYAGE"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->text("kod_voy") == kod_voy) return t->memo("notes");
    }
    // No such voyage: "?" keeps this apart from a voyage whose note is empty, which gives "".
    return "?";
  }
  // Appends at the end of the box with real key events, so the window notices the change as it
  // would with a user. A line feed becomes the Return key: "\nETA 5th" is one Return and then
  // seven characters.
  void type_note(const char* text) {
    window->Edit1->moveCursor(QTextCursor::End);
    for (const char* c = text; *c; ++c) {
      if (*c == '\n') {
        QTest::keyClick(window->Edit1, Qt::Key_Return);
      } else {
        QTest::keyClicks(window->Edit1, QString(QChar::fromLatin1(*c)));
      }
    }
  }
  // Another window takes the focus.
  void leave() { QApplication::setActiveWindow(list); }
  std::string shown() const { return utf8(window->Edit1->toPlainText()); }

  // Builds the complete record of an expected box. Tests compare whole boxes, so title, icon,
  // buttons and the last member are checked along with the text.
  static msg::box question(const std::string& text, msg::buttons b) {
    return {"Keltravenor", text, msg::icon::question, b, msg::answer::yes};
  }
  // Expected when the window loses the focus or is closed by its close box. It offers no Cancel.
  const msg::box save_in_notes =
      question("Do Yoy Want To Save Changes In Notes ?", msg::buttons::yes_no);
  // Expected from CLOSE and from Escape outside the edit box. Here Cancel is offered and keeps the
  // window open.
  const msg::box save_changes =
      question("Do Yoy Want To Save Changes ?", msg::buttons::yes_no_cancel);

  // Neither pointer owns its window. Once a window has been closed and flush_deletes has run, its
  // pointer must not be used until it is fetched again from the slot.
  operat* list = nullptr;
  note* window = nullptr;
};

TEST_F(note_test, shows_the_current_voyage_and_follows_the_list) {
  EXPECT_EQ(utf8(window->windowTitle()), "m/v ANNA Voy 7 NOTES");
  EXPECT_EQ(shown(), "laycan 12/14\nowners to advise");
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  // Beside the voyage list, as high as it is made, at least 300 wide.
  const QRect main = app.main_window()->geometry();
  // In Qt width() leaves out the window frame while x() includes it, so both side borders are
  // added to the note's width. The result counts from the main window's left edge.
  const voyage_frame beside{.main_width = main.width(),
                            .list_width = list->width(),
                            .border = sizing_border(*list),
                            .window_width = window->width() + 2 * sizing_border(*list)};
  EXPECT_EQ(window->x(), main.x() + voyage_window_left(beside));
  // Equal minimum and maximum fix the height; the width has only a lower limit.
  EXPECT_EQ(window->minimumHeight(), window->maximumHeight());
  EXPECT_EQ(window->minimumWidth(), 300);
  EXPECT_FALSE(window->waschanged);
  // Leaving without a change asks nothing.
  leave();
  EXPECT_EQ(m.count(), 0u);

  // Down only moves the highlight. Return makes BERTA's voyage the current one, and the note then
  // follows.
  QTest::keyClick(list->grid_kls1, Qt::Key_Down);
  QTest::keyClick(list->grid_kls1, Qt::Key_Return);
  EXPECT_EQ(utf8(window->windowTitle()), "m/v BERTA Voy 12 NOTES");
  EXPECT_EQ(shown(), "berta's");
}

TEST_F(note_test, leaving_after_typing_asks_and_saves_or_shows_the_stored_note_again) {
  struct leave_case {
    msg::answer answer;
    std::string stored, shown;
  };
  const std::vector<leave_case> cases = {
      {msg::answer::yes, "laycan 12/14\r\nowners to advise\r\nETA 5th",
       "laycan 12/14\nowners to advise\nETA 5th"},
      {msg::answer::no, anna_note, "laycan 12/14\nowners to advise"},
  };
  for (const leave_case& c : cases) {
    SCOPED_TRACE(c.answer == msg::answer::yes ? "Yes" : "No");
    ASSERT_NO_FATAL_FAILURE(show_active(*window));
    // One window serves both cases, so the boxes of the case before must go before the new ones
    // are compared.
    m.clear();
    type_note("\nETA 5th");
    EXPECT_TRUE(window->waschanged);
    // Set before leave(), because the question is asked and answered inside that call.
    m.answers = {c.answer};
    leave();
    EXPECT_THAT(m.boxes, ElementsAre(save_in_notes));
    EXPECT_EQ(stored_note("V001"), c.stored);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_FALSE(window->waschanged);
    // Put back for the next case.
    auto t = xb::table::open(path_of("VOYAGE"));
    // Only the table is put back, not the box. In the No case the box must then show the table's
    // text again, without either typed line.
    t->go_top();
    t->put("notes", xb::value(std::string(anna_note)));
  }
}

TEST_F(note_test, the_question_comes_before_the_list_changes_voyage) {
  type_note(" and charterers");
  std::vector<std::string> current_at_question;
  // Notes the list's current voyage at the moment a box is shown. A single "V001" proves that
  // there was one question and that it came before the move; a later question would note "V002".
  m.on_show = [&](const msg::box&) { current_at_question.push_back(utf8(list->mkod_voy())); };
  m.answers = {msg::answer::yes};
  // The user clicks into the list and chooses BERTA's voyage.
  leave();
  QTest::keyClick(list->grid_kls1, Qt::Key_Down);
  QTest::keyClick(list->grid_kls1, Qt::Key_Return);
  EXPECT_THAT(current_at_question, ElementsAre("V001"));
  EXPECT_EQ(stored_note("V001"), "laycan 12/14\r\nowners to advise and charterers");
  EXPECT_EQ(stored_note("V002"), "berta's");
  EXPECT_EQ(utf8(window->windowTitle()), "m/v BERTA Voy 12 NOTES");
  EXPECT_EQ(shown(), "berta's");
}

TEST_F(note_test, save_writes_and_closes_and_close_asks_about_changes) {
  struct close_case {
    const char* name;
    bool changed;
    std::vector<msg::answer> answers;
    std::vector<msg::box> boxes;
    bool stays_open;
    std::string stored;
  };
  const std::string typed = std::string(anna_note) + "!";
  const std::vector<close_case> cases = {
      {"SAVE", true, {}, {}, false, typed},
      {"CLOSE Yes", true, {msg::answer::yes}, {save_changes}, false, typed},
      {"CLOSE No", true, {msg::answer::no}, {save_changes}, false, anna_note},
      {"CLOSE Cancel", true, {msg::answer::cancel}, {save_changes}, true, anna_note},
      {"CLOSE unchanged", false, {}, {}, false, anna_note},
  };
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has closed the window, so a new one is opened from the list's button and the
    // old pointer is replaced.
    if (!app.slot("note")) {
      list->ComNote->click();
      window = qobject_cast<note*>(app.slot("note"));
      ASSERT_NE(window, nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(show_active(*window));
    m.clear();
    if (c.changed) type_note("!");
    m.answers.assign(c.answers.begin(), c.answers.end());
    (std::string(c.name) == "SAVE" ? window->SAVE : window->CLOSE)->click();
    flush_deletes();
    EXPECT_EQ(m.boxes, c.boxes);
    EXPECT_EQ(app.slot("note") != nullptr, c.stays_open);
    EXPECT_EQ(stored_note("V001"), c.stored);
    // Cancel must leave the typed text in the box and the table untouched. SAVE then closes the
    // window, so that the next case, which expects no question, starts with an unchanged one.
    if (c.stays_open) {
      EXPECT_EQ(shown(), "laycan 12/14\nowners to advise!");
      window->SAVE->click();
      flush_deletes();
    }
    auto t = xb::table::open(path_of("VOYAGE"));
    t->go_top();
    t->put("notes", xb::value(std::string(anna_note)));
  }
}

TEST_F(note_test, escape_in_the_box_does_nothing_and_elsewhere_works_as_close) {
  type_note("x");
  QTest::keyClick(window->Edit1, Qt::Key_Escape);
  EXPECT_EQ(m.count(), 0u);
  ASSERT_NE(app.slot("note"), nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(shown(), "laycan 12/14\nowners to advisex");

  m.answers = {msg::answer::no};
  // A button that is not held down passes Escape on to its parent, so the key reaches the window
  // without going through the edit box.
  QTest::keyClick(window->SAVE, Qt::Key_Escape);
  flush_deletes();
  EXPECT_THAT(m.boxes, ElementsAre(save_changes));
  EXPECT_EQ(app.slot("note"), nullptr);
  EXPECT_EQ(stored_note("V001"), anna_note);
}

TEST_F(note_test, an_empty_note_is_saved_empty) {
  window->Edit1->selectAll();
  QTest::keyClick(window->Edit1, Qt::Key_Delete);
  window->SAVE->click();
  // The empty text must replace the old note; a save that skipped empty text would leave ANNA's
  // note here.
  EXPECT_EQ(stored_note("V001"), "");
}

TEST_F(note_test, with_the_list_closed_the_note_goes_to_the_voyage_it_shows) {
  // The list moves to BERTA's voyage and back highlights ANNA's, then closes; the window
  // still shows and saves BERTA's.
  QTest::keyClick(list->grid_kls1, Qt::Key_Down);
  QTest::keyClick(list->grid_kls1, Qt::Key_Return);
  // No Return follows, so BERTA's voyage stays current while ANNA's row is highlighted. A note
  // that went by the highlighted row would be saved into V001.
  QTest::keyClick(list->grid_kls1, Qt::Key_Up);
  list->close();
  flush_deletes();
  ASSERT_EQ(app.slot("operat"), nullptr);
  ASSERT_NE(app.slot("note"), nullptr);
  ASSERT_NO_FATAL_FAILURE(show_active(*window));
  EXPECT_EQ(utf8(window->windowTitle()), "m/v BERTA Voy 12 NOTES");

  type_note(" ok");
  m.answers = {msg::answer::yes};
  // leave() cannot be used here, since it activates the list, which is already deleted.
  QApplication::setActiveWindow(app.main_window());
  EXPECT_THAT(m.boxes, ElementsAre(save_in_notes));
  EXPECT_EQ(stored_note("V002"), "berta's ok");
  EXPECT_EQ(stored_note("V001"), anna_note);

  // Closing by its close box asks too, and Yes saves into the same voyage.
  ASSERT_NO_FATAL_FAILURE(show_active(*window));
  m.clear();
  type_note("!");
  m.answers = {msg::answer::yes};
  window->close();
  flush_deletes();
  // One box only: closing must not ask a second time about the same change.
  EXPECT_THAT(m.boxes, ElementsAre(save_in_notes));
  EXPECT_EQ(stored_note("V002"), "berta's ok!");
  EXPECT_EQ(app.slot("note"), nullptr);
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
