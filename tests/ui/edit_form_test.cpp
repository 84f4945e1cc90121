/*
 * Runs edit_form through a small posting editor over EXPENS and checks what each mode writes, when
 * Save is enabled and which questions come up. The editor sets up its record object, binds its
 * fields, loads a row or puts in defaults, and calls init_form last; after that typing marks it
 * changed and the buttons of Yes_no1 save or cancel. A save calls addreplace while the row is
 * locked and already filled. Tests share the run's tables in r and the messages in m, where an
 * answer must be queued before the click that asks for it. Results are read through tables opened
 * separately.
 */
#include "ui/edit_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "data/locks.h"
#include "platform/xbase/text.h"
#include "ui/record_objects.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "ui_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Builds a key from byte values, because the drawn keys hold control characters.
std::string key_bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}
// The first key the tests expect from the counter. The next one ends in 17 instead of 16, as the
// test of both add modes shows.
const std::string first_key = key_bytes({15, 15, 15, 16});

// A posting editor as the subsystems build them: vessel, amount and date bound to m.expens,
// defaults for a new posting, and Save enabled only with a vessel when asked to be strict.
class posting_editor : public edit_form {
 public:
  struct options {
    bool modal = true;
    bool strict = false;            // Save needs a vessel
    bool close_after_init = false;  // as most editors do with the table init_memvar opened
    bool waits = false;             // Save waits for the first change
    std::string note;               // written by addreplace into the memo
  };

  posting_editor(keltrav& app, const std::string& mode, const std::string& key, options o)
      : edit_form(app, nullptr, o.modal), o_(std::move(o)) {
    // init_memvar comes before the fields, because each of them binds to rec_ptr() as it is made.
    made = init_memvar();
    auto* layout = new QVBoxLayout(body());
    vessel = field(layout, "p_vessel");
    amount = field(layout, "amount", true);
    date = field(layout, "dat_exp");
    what_do = mode;
    Yes_no1->ali_code = key;
    // ADD_OLD loads a row just as the editing modes do. Any other mode, even an unknown one, gets
    // the defaults of a new posting.
    if (editing_mode(mode) || mode == "ADD_OLD") {
      found = load(key);
    } else {
      rec()["r_kod"] = xb::value("F");
      rec()["dat_exp"] = xb::value(*xb::date::parse("15.03.2005"));
      // The defaults went straight into the record object, so the bound fields have to be told to
      // show them.
      refresh_fields();
    }
    // mp_kod is what the caller gets back. ADD_OLD leaves it empty, since its key names the row
    // copied from and not the row to be written.
    if (editing_mode(mode)) mp_kod = key;
    // With the table closed here, a later save has to open it for itself.
    if (o_.close_after_init) state().areas.close(ali);
    if (o_.waits) save_starts = save_start::on_first_change;
    // Called last, so that it finds the fields, their values and save_starts already in place.
    init_form();
  }

  // Without strict, Save is enabled whatever the vessel holds. With it, a vessel of nothing but
  // blanks counts as none.
  void check_save() override {
    Yes_no1->save_button()->setEnabled(!o_.strict || !xb::is_blank(rec()["p_vessel"].as_text()));
  }
  // Notes the state of the current row at the time of the call, then writes the memo straight to
  // the table, because the record object carries no memo fields. The table must be open in the
  // run's areas, as the result of find is used at once.
  void addreplace() override {
    xb::table& t = *state().areas.find(ali);
    seen.push_back({t.locked(), std::string(t.text("p_kod")), std::string(t.text("p_vessel"))});
    if (!o_.note.empty()) t.put("notes", xb::value(o_.note));
  }

  struct at_addreplace {
    bool locked;
    std::string key;
    std::string vessel;
  };
  // Results of init_memvar and load, kept for the tests because a fatal gtest assertion cannot
  // stand in a constructor. found stays false in modes that load nothing.
  bool made = false;
  bool found = false;
  txt* vessel;
  txt* amount;
  txt* date;
  std::vector<at_addreplace> seen;

 private:
  // The form's body owns the field, so the pointers kept in vessel, amount and date are good for
  // as long as the editor lives.
  txt* field(QVBoxLayout* layout, const char* name, bool money = false) {
    auto* f = new txt(body());
    f->in_edit_form = true;
    if (money) f->set_ismoney(true);
    f->bind(rec_ptr(), name);
    layout->addWidget(f);
    return f;
  }
  options o_;
};

// This helper and the four after it each change one option and leave the others at their defaults.
posting_editor::options not_modal() {
  posting_editor::options o;
  o.modal = false;
  return o;
}
posting_editor::options strict(bool on) {
  posting_editor::options o;
  o.strict = on;
  return o;
}
posting_editor::options closing() {
  posting_editor::options o;
  o.close_after_init = true;
  return o;
}
posting_editor::options waiting() {
  posting_editor::options o;
  o.waits = true;
  return o;
}
posting_editor::options noting(std::string note) {
  posting_editor::options o;
  o.note = std::move(note);
  return o;
}

class edit_form_test : public ui_test {
 protected:
  edit_form_test() {
    // The add modes draw their keys from a counter kept in this table, under typ_inf "PAYV".
    make("ACC_INF");
    path_ = make("EXPENS");
    add_rows(path_, {{{"p_kod", "E001"},
                      {"r_kod", "F"},
                      {"p_vessel", "SIRIUS"},
                      {"amount", 1500.25},
                      {"dat_exp", *xb::date::parse("01.02.2005")}},
                     {{"p_kod", "E002"}, {"r_kod", "R"}, {"p_vessel", "ORION"}, {"amount", 10.0}}});
    // Only E001 gets a memo, so a save that lost or copied it would show in rows().
    auto t = xb::table::open(path_);
    t->go(1);
    t->put("notes", xb::value("the first posting's note"));
  }

  // Shows the editor without a modal loop, so the test goes on at once. The pointer keeps it alive
  // after a button has closed it, and mp_kod and seen can still be read.
  std::unique_ptr<posting_editor> open(const std::string& mode, const std::string& key = "",
                                       posting_editor::options o = {}) {
    auto e = std::make_unique<posting_editor>(app, mode, key, std::move(o));
    show_active(*e);
    return e;
  }
  // Types into a field as a user does: entering it selects what it shows.
  static void type(txt* f, const QString& text) {
    // Setting the focus on a field that already has it raises no focus event, so nothing would be
    // selected and the keys would be added to the old text.
    if (QApplication::focusWidget() == f) {
      f->selectAll();
    } else {
      f->setFocus(Qt::TabFocusReason);
    }
    QTest::keyClicks(f, text);
  }
  static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  // The rows of EXPENS as key/vessel/amount, read apart from the run.
  struct posting {
    std::string key, vessel;
    double amount;
    std::string notes;
    bool operator==(const posting&) const = default;
    // gtest calls this for failure messages. The key is converted to UTF-8 because its bytes are
    // not.
    friend void PrintTo(const posting& p, std::ostream* os) {
      *os << "{" << xb::cp1252_to_utf8(p.key) << ", " << p.vessel << ", " << p.amount << ", "
          << p.notes << "}";
    }
  };
  // Opens the file anew on each call, so it reads what was written and leaves the position of the
  // run's own table alone.
  std::vector<posting> rows() const {
    std::vector<posting> v;
    auto t = xb::table::open(path_);
    for (t->go_top(); !t->eof(); t->skip()) {
      v.push_back({std::string(xb::trim_right(t->text("p_kod"))),
                   std::string(xb::trim(t->text("p_vessel"))), t->num("amount"), t->memo("notes")});
    }
    return v;
  }
  // Must match the rows added in the constructor. Tests compare with it to show that nothing was
  // written, or append the rows they expect.
  const std::vector<posting> before_ = {{"E001", "SIRIUS", 1500.25, "the first posting's note"},
                                        {"E002", "ORION", 10, ""}};

  std::string path_;
};

TEST_F(edit_form_test, the_record_object_starts_blank_and_is_named_like_the_alias) {
  auto e = open("ADD");
  ASSERT_TRUE(e->made);
  // Looked up in small letters here and in capitals below: the name is found in either case.
  EXPECT_EQ(record_objects::of(app).find("expens"), e->rec_ptr());
  EXPECT_TRUE(xb::is_blank(e->rec()["p_kod"].as_text()));
  EXPECT_EQ(e->rec()["amount"].as_number(), 0);
  EXPECT_FALSE(e->rec().with_memo());  // memo fields are never carried by the record object
  // Money is shown right-aligned in 14 characters, with a blank between the thousands: 1500.25
  // appears as "1 500.25" after six blanks.
  EXPECT_EQ(utf8(e->amount->displayText()), "          0.00");
  EXPECT_EQ(utf8(e->date->displayText()), "15.03.2005");
  EXPECT_EQ(r.areas.selected_area(), r.areas.area_of("EXPENS"));
  EXPECT_EQ(utf8(e->Yes_no1->save_button()->text()), "&SAVE");
  EXPECT_EQ(utf8(e->Yes_no1->cancel_button()->text()), "&CANCEL");

  // The editor made last owns the name; the first one's end does not take it away.
  auto second = open("ADD");
  EXPECT_EQ(record_objects::of(app).find("EXPENS"), second->rec_ptr());
  e.reset();
  EXPECT_EQ(record_objects::of(app).find("EXPENS"), second->rec_ptr());
  second.reset();
  EXPECT_EQ(record_objects::of(app).find("EXPENS"), nullptr);
}

TEST_F(edit_form_test, cancel_asks_whenever_the_record_was_changed) {
  struct row {
    const char* name;
    bool change;
    bool strict;  // Save disabled: no vessel
    std::optional<msg::answer> answer;
    const char* question;  // "" none
    msg::buttons buttons;
    bool closes;
    bool saves;
  };
  const char* save_q = "Do You Want To Save Edition?";
  const char* drop_q = "The Record Cannot Be Saved Yet. Do You Want To Drop The Changes?";
  // Where Save is possible the question offers Yes, No and Cancel. Where it is disabled, Yes could
  // not be carried out, so the choice is only between dropping the changes and staying.
  const std::vector<row> cases = {
      {"nothing changed", false, false, {}, "", msg::buttons::ok, true, false},
      {"changed, Cancel", true, false, msg::answer::cancel, save_q, msg::buttons::yes_no_cancel,
       false, false},
      {"changed, No", true, false, msg::answer::no, save_q, msg::buttons::yes_no_cancel, true,
       false},
      {"changed, Yes", true, false, msg::answer::yes, save_q, msg::buttons::yes_no_cancel, true,
       true},
      {"changed with Save disabled, Cancel", true, true, msg::answer::cancel, drop_q,
       msg::buttons::ok_cancel, false, false},
      {"changed with Save disabled, OK", true, true, msg::answer::ok, drop_q,
       msg::buttons::ok_cancel, true, false},
      {"nothing changed with Save disabled", false, true, {}, "", msg::buttons::ok, true, false},
  };
  // Grows with the loop, as EXPENS is not reset between cases. Only the Yes case adds a row, and
  // the later cases must leave the table at three.
  std::vector<posting> expected = before_;
  for (const row& c : cases) {
    m.clear();
    auto e = open("ADD_NEW", "", strict(c.strict));
    if (c.change) type(e->amount, "250");
    // With strict on and nothing typed, Save is still enabled despite the empty vessel; it goes
    // off only once a change has been made.
    EXPECT_EQ(e->Yes_no1->save_button()->isEnabled(), !(c.strict && c.change)) << c.name;
    if (c.answer) m.answers.push_back(*c.answer);
    click(e->Yes_no1->cancel_button());

    if (*c.question) {
      ASSERT_EQ(m.count(), 1u) << c.name;
      EXPECT_EQ(m.last().text, c.question) << c.name;
      EXPECT_EQ(m.last().title, "Keltravenor") << c.name;
      EXPECT_EQ(m.last().btn, c.buttons) << c.name;
      EXPECT_EQ(m.last().ic, c.strict ? msg::icon::exclamation : msg::icon::question) << c.name;
    } else {
      EXPECT_EQ(m.count(), 0u) << c.name;
    }
    EXPECT_EQ(e->isVisible(), !c.closes) << c.name;
    if (!c.closes) {
      // Still open with what was typed.
      EXPECT_EQ(utf8(e->amount->displayText()), "        250.00") << c.name;
      EXPECT_TRUE(e->waschanged) << c.name;
    }
    if (c.saves) expected.push_back({first_key, "", 250, ""});
    EXPECT_EQ(rows(), expected) << c.name;
    EXPECT_EQ(e->mp_kod, c.saves ? first_key : "") << c.name;
    if (c.saves) {
      // The row written carries the defaults and the date of the record object.
      auto t = xb::table::open(path_);
      t->go(3);
      EXPECT_EQ(t->text("r_kod"), "F");
      EXPECT_EQ(t->dat("dat_exp").text(), "15.03.2005");
    }
    // An editor kept open by Cancel is still changed, so closing it asks again. OK drops the
    // changes in one question, No in the other.
    if (!c.closes) {
      m.answers.push_back(c.strict ? msg::answer::ok : msg::answer::no);
      click(e->Yes_no1->cancel_button());
      EXPECT_FALSE(e->isVisible()) << c.name;
    }
  }
}

TEST_F(edit_form_test, save_starts_enabled_or_waits_for_the_first_change_as_the_editor_says) {
  auto at_once = open("ADD");
  EXPECT_TRUE(at_once->Yes_no1->save_button()->isEnabled());
  click(at_once->Yes_no1->cancel_button());

  auto waits = open("ADD", "", waiting());
  EXPECT_FALSE(waits->Yes_no1->save_button()->isEnabled());
  // A disabled button ignores the click, so the editor must stay open and write nothing.
  click(waits->Yes_no1->save_button());
  EXPECT_TRUE(waits->isVisible());
  EXPECT_EQ(rows(), before_) << "no empty row under a freshly drawn key";
  type(waits->vessel, "VEGA");
  EXPECT_TRUE(waits->Yes_no1->save_button()->isEnabled());
  click(waits->Yes_no1->save_button());
  EXPECT_FALSE(waits->isVisible());
  // The row gets the first key, so neither the cancelled editor nor the click on the disabled
  // button has used one up.
  EXPECT_EQ(rows(), (std::vector<posting>{before_[0], before_[1], {first_key, "VEGA", 0, ""}}));

  // Opened and cancelled at once, it asks nothing.
  auto untouched = open("EDIT", "E001", waiting());
  EXPECT_FALSE(untouched->Yes_no1->save_button()->isEnabled());
  click(untouched->Yes_no1->cancel_button());
  EXPECT_FALSE(untouched->isVisible());
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(edit_form_test, a_pair_placed_alone_on_another_window_keeps_its_save_enabled) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* pair = new yes_no(&host);
  layout->addWidget(pair);
  int saves = 0;
  // replace_save supplies the action itself, so the pair works on a window that is no edit_form.
  // The lambda returns true from its first call on.
  pair->replace_save = [&saves] { return ++saves > 0; };
  host.show();
  EXPECT_TRUE(pair->save_button()->isEnabled());
  click(pair->save_button());
  EXPECT_EQ(saves, 1);
}

TEST_F(edit_form_test, escape_and_the_close_box_are_the_cancel_button) {
  auto e = open("EDIT", "E002");
  type(e->vessel, "VEGA");
  m.answers.push_back(msg::answer::cancel);
  // The Cancel answer refuses the close, and the editor stays on the screen with its change.
  e->close();
  EXPECT_TRUE(e->isVisible());
  ASSERT_EQ(m.count(), 1u);
  EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");

  // Escape on a button (the fields swallow it) asks the same; No drops the change.
  e->Yes_no1->save_button()->setFocus();
  m.answers.push_back(msg::answer::no);
  QTest::keyClick(e->Yes_no1->save_button(), Qt::Key_Escape);
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(m.count(), 2u);
  // The editor was opened with E002 in mp_kod. Cancelling empties it, which tells the caller that
  // nothing was saved.
  EXPECT_EQ(e->mp_kod, "");
  EXPECT_EQ(rows(), before_);
}

TEST_F(edit_form_test, edit_writes_the_record_object_over_the_row_of_its_key) {
  auto e = open("EDIT", "E001", closing());
  ASSERT_TRUE(e->found);
  EXPECT_EQ(utf8(e->vessel->text()), "SIRIUS");
  EXPECT_EQ(utf8(e->amount->displayText()), "      1 500.25");
  // The save opens the table and closes it again in between, and the caller's selected area must
  // survive that.
  const int selected = r.areas.selected_area();
  type(e->vessel, "SIRIUS II");
  type(e->amount, "99.5");
  click(e->Yes_no1->save_button());

  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(e->mp_kod, "E001");
  EXPECT_FALSE(e->waschanged);
  EXPECT_EQ(m.count(), 0u);
  // The memo is not in the record object and stays as it was; the other row is untouched.
  EXPECT_EQ(rows(), (std::vector<posting>{{"E001", "SIRIUS II", 99.5, "the first posting's note"},
                                          before_[1]}));
  ASSERT_EQ(e->seen.size(), 1u);
  EXPECT_TRUE(e->seen[0].locked);
  EXPECT_EQ(e->seen[0].key, "E001");
  // Save opened the table itself, so it closed it again.
  EXPECT_EQ(r.areas.find("EXPENS"), nullptr);
  EXPECT_EQ(r.areas.selected_area(), selected);
}

TEST_F(edit_form_test, a_row_gone_meanwhile_is_reported_and_the_editor_keeps_the_input) {
  for (const char* how : {"deleted", "key changed"}) {
    m.clear();
    auto e = open("EDIT", "E002");
    type(e->vessel, "ORION STAR");
    {
      // A second table object on the same file plays the other user. The inner scope closes it
      // before the click, so the save meets the changed row and not a lock.
      auto other = xb::table::open(path_);  // another user
      other->go(2);
      if (std::string(how) == "deleted") {
        other->remove();
      } else {
        other->put("p_kod", xb::value("E009"));
      }
    }
    click(e->Yes_no1->save_button());
    ASSERT_EQ(m.count(), 1u) << how;
    EXPECT_EQ(m.last().text, "Source Was Not Found ...") << how;
    EXPECT_EQ(m.last().ic, msg::icon::stop) << how;
    EXPECT_EQ(m.last().title, "Keltravenor") << how;
    EXPECT_TRUE(e->isVisible()) << how;
    EXPECT_EQ(utf8(e->vessel->text()), "ORION STAR") << how;
    EXPECT_TRUE(e->waschanged) << how;
    // The row is looked for before addreplace is called, so the hook never ran.
    EXPECT_TRUE(e->seen.empty()) << how;

    auto t = xb::table::open(path_);
    // Deleted rows must be visible for go(2) to reach the removed one. Recalling it and putting
    // E002 back restores the row for the next round; when only the key was changed, there is no
    // deletion to undo.
    t->show_deleted(true);
    t->go(2);
    EXPECT_EQ(xb::trim(t->text("p_vessel")), "ORION") << how;
    t->recall();
    t->put("p_kod", xb::value("E002"));
    m.answers.push_back(msg::answer::no);
    click(e->Yes_no1->cancel_button());
  }
}

TEST_F(edit_form_test, both_add_modes_append_a_row_under_a_key_drawn_from_the_counter) {
  // Both rounds write to the same table, so the second one draws the following key and its row
  // stands after the first.
  for (const char* mode : {"ADD", "ADD_NEW"}) {
    auto e = open(mode, "", noting("typed note"));
    type(e->vessel, "VEGA");
    type(e->amount, "12.5");
    click(e->Yes_no1->save_button());
    EXPECT_FALSE(e->isVisible()) << mode;
    ASSERT_EQ(e->seen.size(), 1u) << mode;
    // addreplace sees the new row locked, current and already keyed.
    EXPECT_TRUE(e->seen[0].locked) << mode;
    EXPECT_EQ(e->seen[0].key, e->mp_kod) << mode;
    EXPECT_EQ(xb::trim(e->seen[0].vessel), "VEGA") << mode;
    // The table stands on the new row for the caller.
    EXPECT_EQ(r.areas.find("EXPENS")->text("p_kod"), e->mp_kod) << mode;
  }
  EXPECT_EQ(rows(),
            (std::vector<posting>{before_[0],
                                  before_[1],
                                  {key_bytes({15, 15, 15, 16}), "VEGA", 12.5, "typed note"},
                                  {key_bytes({15, 15, 15, 17}), "VEGA", 12.5, "typed note"}}));
  // A lock left behind would make the next user's save wait.
  EXPECT_FALSE(r.areas.find("EXPENS")->locked());
}

TEST_F(edit_form_test, add_old_starts_from_a_copy_of_the_row_shown) {
  auto e = open("ADD_OLD", "E001");
  ASSERT_TRUE(e->found);
  EXPECT_EQ(utf8(e->vessel->text()), "SIRIUS");
  type(e->amount, "7");
  click(e->Yes_no1->save_button());
  EXPECT_EQ(e->mp_kod, first_key);
  // The copy has the vessel of E001 but an empty memo, because the record object does not carry
  // the note.
  EXPECT_EQ(rows(), (std::vector<posting>{before_[0], before_[1], {first_key, "SIRIUS", 7, ""}}));
}

TEST_F(edit_form_test, without_a_counter_add_writes_the_key_the_record_object_holds) {
  auto e = open("ADD");
  // With ali_add cleared no key is drawn: the save takes p_kod as it stands in the record object,
  // and mp_kod is not filled.
  e->Yes_no1->ali_add = "";
  e->rec()["p_kod"] = xb::value("X001");
  type(e->vessel, "LYRA");
  click(e->Yes_no1->save_button());
  EXPECT_EQ(e->mp_kod, "");
  EXPECT_EQ(rows(), (std::vector<posting>{before_[0], before_[1], {"X001", "LYRA", 0, ""}}));
}

TEST_F(edit_form_test, an_unknown_mode_is_an_error_and_writes_nothing) {
  // The editor still opens and takes input in these modes; the error comes only with the save.
  for (const char* mode : {"VIEW", ""}) {
    m.clear();
    auto e = open(mode);
    type(e->vessel, "LYRA");
    click(e->Yes_no1->save_button());
    ASSERT_EQ(m.count(), 1u) << mode;
    EXPECT_EQ(m.last().ic, msg::icon::stop) << mode;
    EXPECT_NE(m.last().text.find("Unknown Edit Mode"), std::string::npos) << mode;
    EXPECT_TRUE(e->isVisible()) << mode;
    EXPECT_TRUE(e->waschanged) << mode;
    EXPECT_EQ(rows(), before_) << mode;
    m.answers.push_back(msg::answer::no);
    click(e->Yes_no1->cancel_button());
  }
}

// Another user holds the lock the save waits for; Escape and Yes to the quit question end the
// program there.
TEST_F(edit_form_test, a_quit_while_the_save_waits_leaves_no_row_without_its_key) {
  EXPECT_EQ(new_name(r, "PAYV"), first_key);  // the counter's record exists
  for (const char* waiting_for : {"the counter", "the table"}) {
    m.clear();
    // Queued before the save starts, because the wait reads them itself: Escape brings up the quit
    // question, and Yes makes the save throw stop_now.
    m.keys = {msg::key_escape};
    m.answers = {msg::answer::yes};
    auto e = open("ADD");
    type(e->vessel, "VEGA");
    xb::session other;
    // The first round locks a single record of the counter table, so the save stops before it has
    // a key. The second locks all of EXPENS, so it stops before a row can be added.
    if (std::string(waiting_for) == "the counter") {
      xb::table& c = other.open(path_join(r.spr.spr_klas, "acc_inf.dbf"));
      ASSERT_TRUE(c.locate([](const xb::table& t) { return xb::xeq(t.text("typ_inf"), "PAYV"); }));
      ASSERT_TRUE(c.try_lock());
    } else {
      ASSERT_TRUE(other.open(path_).try_lock_table());
    }
    // save() is called directly and not by a click, because an exception must not pass through
    // Qt's event handling.
    EXPECT_THROW(e->Yes_no1->save(), stop_now) << waiting_for;
    EXPECT_EQ(m.last().text, "Do You Want To Quit ?") << waiting_for;
    other.close_all();
    EXPECT_EQ(rows(), before_) << waiting_for;
    // Cleared by hand so that the cancel button asks nothing; the one queued answer has been used
    // up.
    e->waschanged = false;
    click(e->Yes_no1->cancel_button());
  }
}

TEST_F(edit_form_test, a_modal_editor_guards_the_main_window_until_it_closes) {
  ASSERT_TRUE(app.guard_open());
  auto modal = open("ADD");
  // The editor was shown without a modal loop, so the guard follows the modal option and not
  // exec_result.
  EXPECT_FALSE(app.guard_open());
  click(modal->Yes_no1->cancel_button());
  EXPECT_TRUE(app.guard_open());

  auto modeless = open("ADD", "", not_modal());
  EXPECT_TRUE(app.guard_open());
  click(modeless->Yes_no1->cancel_button());
  EXPECT_TRUE(app.guard_open());

  // An editor that ends without being closed gives the guard back too.
  { posting_editor unshown(app, "ADD", "", {}); }
  EXPECT_TRUE(app.guard_open());
}

TEST_F(edit_form_test, the_caller_of_a_modal_editor_gets_the_saved_key_or_nothing) {
  for (bool save : {false, true}) {
    posting_editor e(app, "ADD", "", {});
    // Set up before exec_result, which does not return until the editor closes. The callback runs
    // while it waits and presses the button that ends it.
    modal_watch watch([&](QWidget*) {
      if (save) {
        type(e.vessel, "CAPELLA");
        click(e.Yes_no1->save_button());
      } else {
        click(e.Yes_no1->cancel_button());
      }
    });
    EXPECT_EQ(e.exec_result(), save ? first_key : "");
    EXPECT_EQ(watch.seen(), 1);
  }
  EXPECT_EQ(m.count(), 0u);
  // Two rows from the fixture and one from the round that saved; the cancelled round added none.
  EXPECT_EQ(rows().size(), 3u);
}

}  // namespace
}  // namespace kelt::testing
