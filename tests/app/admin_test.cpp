/*
 * Checks the settings window, from its start-up check of the settings file to its password fields
 * and access levels. Fields edit r_.spr directly, SAVE writes it to the settings file, and CANCEL
 * reads the file back. init("STOR") is the start-up call, which shows the window only when the
 * file is missing or its directories fail, while init("GET") opens it for editing after any
 * password due. Message boxes are answered from m_.answers, set before the action that asks. The
 * first SAVE or good start fixes the run's directories, and later changes to them go to the file
 * alone.
 */
#include "app/admin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/keltrav.h"
#include "app/passw.h"
#include "app/settings.h"
#include "data/catalogue.h"
#include "platform/memvars/memvars.h"
#include "settings_fixture.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class admin_test : public company_test {
 protected:
  void SetUp() override {
    company_test::SetUp();
    // Built once r_ has been filled by the base fixture; the tests then change r_ and see the
    // effect through the application.
    app_ = std::make_unique<keltrav>(r_);
  }
  void TearDown() override {
    // Reverse order of SetUp: the application works on r_ and so has to be gone before the base
    // fixture is torn down.
    app_.reset();
    company_test::TearDown();
  }

  // A settings file whose directories pass, with the settings of r_.
  void good_file() {
    // Written from a copy, so that r_.spr stays as the test set it whatever the write does to its
    // argument.
    settings s = r_.spr;
    write_settings(settings_path().string(), s);
  }

  static QPushButton* button(QWidget* w, const char* text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == QLatin1String(text)) return b;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
  }
  // Finds a widget by its Qt object name, which for the settings fields is the setting's name in
  // lower case. A name not found is recorded as a failure and gives null.
  template <typename W>
  static W* field(QWidget* w, const char* name) {
    W* f = w->findChild<W*>(QLatin1String(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Types over a field's text as a user would.
  static void retype(QLineEdit* e, const QString& text) {
    // Uses key events because QLineEdit::setText does not emit textEdited and passes by the key
    // handling; the window has to react as it does to a user's typing.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  void type_good_directories(admin& w) {
    retype(field<QLineEdit>(&w, "spr_soft"), QString::fromStdString(soft_.string()));
    retype(field<QLineEdit>(&w, "spr_klas"), QString::fromStdString(klas_.string()));
    retype(field<QLineEdit>(&w, "spr_pict"), QString::fromStdString(pict_.string()));
    // The slash and blank at the end are deliberate: SAVE has to strip them, which the test of a
    // first start checks in the file.
    retype(field<QLineEdit>(&w, "spr_back"), QString::fromStdString(back_.string() + "/ "));
  }

  std::unique_ptr<keltrav> app_;
};

TEST_F(admin_test, stor_without_a_file_shows_new_company_defaults_and_save_writes) {
  admin w(*app_);
  // True means that the window is needed and the caller has to show it; with a usable file the
  // same call answers false.
  ASSERT_TRUE(w.init("STOR"));
  w.show();
  EXPECT_FALSE(app_->guard_open());
  EXPECT_EQ(w.windowTitle(), "Programm & Data Options");
  QStringList pages;
  for (int i = 0; i < w.pages()->count(); ++i) pages << w.pages()->tabText(i);
  EXPECT_EQ(pages, QStringList({"PROGRAM", "COMPANY", "GENERAL", "ACCESS"}));
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);

  const QString home = QDir::homePath();
  EXPECT_EQ(field<QLineEdit>(&w, "spr_soft")->text(), home + "/KELT");
  EXPECT_EQ(field<QLineEdit>(&w, "spr_back")->text(), home + "/KELT/BACK");
  EXPECT_EQ(field<QLineEdit>(&w, "spr_city")->text(), "Hamburg");
  EXPECT_EQ(field<QLineEdit>(&w, "spr_dun")->text(), "DUNO");
  EXPECT_EQ(field<QLineEdit>(&w, "spr_cur")->text(), "USD");
  EXPECT_EQ(field<QSpinBox>(&w, "spr_ownds")->value(), 30);
  // Index 1 is the second button, and the buttons count from 1 in the setting: the file saved
  // below holds SPR_TYPDOC 2.
  EXPECT_TRUE(field<QGroupBox>(&w, "spr_typdoc")->findChildren<QRadioButton*>()[1]->isChecked());
  // Showing the defaults must not create the file; it comes into being at SAVE.
  EXPECT_FALSE(std::filesystem::exists(settings_path()));

  // Escape does nothing in a window without a close box.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());

  type_good_directories(w);
  retype(field<QLineEdit>(&w, "spr_comp"), "Nordsee Reederei");
  button(&w, "SAVE")->click();

  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(app_->guard_open());
  EXPECT_EQ(m_.count(), 0u);
  const auto saved = memvars::read(settings_path().string());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->get("SPR_SOFT").as_text(), soft_.string());
  EXPECT_EQ(saved->get("SPR_BACK").as_text(), back_.string()) << "blanks and one / removed";
  // The text is padded to its column: "Nordsee Reederei" has 16 characters, and 29 blanks bring it
  // to 45.
  EXPECT_EQ(saved->get("SPR_COMP").as_text(), "Nordsee Reederei" + std::string(29, ' '));
  EXPECT_EQ(saved->get("SPR_TYPDOC").as_number(), 2);
  // The first save of a run builds the derived values on the directories typed.
  EXPECT_TRUE(r_.public_built);
  EXPECT_EQ(r_.dir_tmp, (soft_ / "TMP").string());
  EXPECT_EQ(directories_of(r_.spr),
            (directories{soft_.string(), klas_.string(), pict_.string(), back_.string()}));
}

TEST_F(admin_test, stor_with_an_unreadable_file_reports_it_ends_the_start_and_keeps_it) {
  good_file();
  std::string damaged = read_file(settings_path());
  damaged.resize(damaged.size() / 2);  // cut short, as a failing disk leaves it
  write_file(settings_path(), damaged);
  admin w(*app_);
  // The exception ends the start. Going on with defaults would let a later SAVE replace a file
  // that might still be recovered.
  EXPECT_THROW(w.init("STOR"), stop_now);
  ASSERT_EQ(m_.count(), 1u);
  EXPECT_EQ(m_.last().ic, msg::icon::stop);
  EXPECT_EQ(m_.last().title, "Keltravenor");
  EXPECT_THAT(m_.last().text, HasSubstr(settings_path().string()));
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(r_.public_built);
  // Compared byte for byte, so a rewrite with default values would be noticed.
  EXPECT_EQ(read_file(settings_path()), damaged);
}

TEST_F(admin_test, a_settings_file_in_upper_case_is_found_and_saved_over_under_its_name) {
  r_.comp_name = "KELTRAV";
  r_.spr.spr_city = "Bremen              ";
  const fs::path upper = root_ / "KELTRAV7.MEM";
  {
    settings s = r_.spr;
    write_settings(upper.string(), s);
  }
  // Wipes the settings in memory, so that "Bremen" can only come back from the upper-case file.
  r_.spr = settings();
  admin w(*app_);
  // False because the file was found and its directories pass, so there is nothing to show.
  EXPECT_FALSE(w.init("STOR"));
  EXPECT_EQ(m_.count(), 0u);
  EXPECT_EQ(r_.spr.spr_city, "Bremen              ");

  ASSERT_TRUE(w.init("GET"));
  w.show();
  retype(field<QLineEdit>(&w, "spr_city"), "Kiel");
  button(&w, "SAVE")->click();
  EXPECT_FALSE(w.isVisible());
  std::vector<std::string> files;
  // The fixture's directories lie beside the settings file, so they are left out and the list
  // holds plain files only.
  for (const auto& e : fs::directory_iterator(root_))
    if (e.is_regular_file()) files.push_back(e.path().filename().string());
  EXPECT_THAT(files, ElementsAre("KELTRAV7.MEM")) << "no second file beside it";
  // "Kiel" has 4 characters and 16 blanks fill the column of 20.
  EXPECT_EQ(memvars::read(upper.string())->get("SPR_CITY").as_text(),
            "Kiel" + std::string(16, ' '));
}

TEST_F(admin_test, stor_with_good_directories_shows_nothing) {
  r_.spr.spr_city = "Bremen              ";
  good_file();
  // Back to defaults, so the city checked below proves that init loaded the file.
  r_.spr = settings();
  admin w(*app_);
  EXPECT_FALSE(w.init("STOR"));
  EXPECT_EQ(r_.spr.spr_city, "Bremen              ");
  EXPECT_TRUE(r_.public_built);
  EXPECT_TRUE(app_->guard_open());
  EXPECT_EQ(m_.count(), 0u);
}

TEST_F(admin_test, stor_with_wrong_directories_asks_and_shows_the_window_on_no) {
  // Giving the backup directory the same path as the program directory is what makes the directory
  // check fail.
  r_.spr.spr_back = r_.spr.spr_soft;
  r_.spr.spr_p_adm = 2;
  r_.spr.spr_passw = "ADM";  // no password is asked at start-up
  good_file();

  // Yes to the quit question ends the start with stop_now; the second round answers No and gets
  // the window instead.
  m_.answers = {msg::answer::yes};
  {
    admin w(*app_);
    EXPECT_THROW(w.init("STOR"), stop_now);
  }
  EXPECT_EQ(m_.last().text, "Program Directories Are Not Correct ... Quit ? ");

  m_.answers = {msg::answer::no};
  admin w(*app_);
  // Set before init, since a password window would be modal and hold the test inside that call.
  // Level 2 with a password would ask for one under "GET".
  first_modal_watch no_password([](QWidget* p) { p->close(); });
  ASSERT_TRUE(w.init("STOR"));
  EXPECT_FALSE(no_password.appeared());
  // With No, the derived values wait until SAVE, so that they are built on directories the user
  // has had a chance to correct.
  EXPECT_FALSE(r_.public_built);
  w.show();

  // SAVE with the directories still wrong: the file is written, the question asked, and No
  // keeps the window open for correction.
  m_.answers = {msg::answer::no};
  retype(field<QLineEdit>(&w, "spr_city"), "Kiel");
  button(&w, "SAVE")->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(m_.last().text, "Program Directories Are Not Correct ... Quit ? ");
  EXPECT_EQ(memvars::read(settings_path().string())->get("SPR_CITY").as_text(),
            "Kiel" + std::string(16, ' '));
  EXPECT_TRUE(r_.public_built) << "built from the directories in the window, before the check";

  // The first SAVE built the run on the wrong backup path, and from then on r_.spr keeps it.
  EXPECT_EQ(r_.spr.spr_back, soft_.string()) << "the directories typed before it are fixed";

  retype(field<QLineEdit>(&w, "spr_back"), QString::fromStdString(back_.string()));
  button(&w, "SAVE")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(app_->guard_open());
  // The file takes the correction although r_.spr does not, which is why file and run are compared
  // separately.
  EXPECT_EQ(memvars::read(settings_path().string())->get("SPR_BACK").as_text(), back_.string());
  EXPECT_EQ(r_.spr.spr_back, soft_.string()) << "a correction counts from the next start";
}

TEST_F(admin_test, fields_edit_the_run_at_once_and_cancel_reads_the_file_back) {
  good_file();
  admin w(*app_);
  ASSERT_TRUE(w.init("GET"));  // level 3: no password
  w.show();
  retype(field<QLineEdit>(&w, "spr_city"), "Rostock");
  retype(field<QLineEdit>(&w, "spr_dun"), "jux1");
  retype(field<QLineEdit>(&w, "spr_acc"), "  Bank of Kiel  ");
  field<QCheckBox>(&w, "spr_exphide")->click();
  // Index 2 is the third button, so the setting becomes 3.
  field<QGroupBox>(&w, "spr_typfrtinv")->findChildren<QRadioButton*>()[2]->click();
  field<QSpinBox>(&w, "spr_ownds")->setValue(45);
  // Typing reaches r_.spr without a SAVE, padded to the column: 7 characters of "Rostock" and 13
  // blanks make 20.
  EXPECT_EQ(r_.spr.spr_city, "Rostock" + std::string(13, ' '));
  EXPECT_EQ(field<QLineEdit>(&w, "spr_dun")->text(), "JUX1");
  EXPECT_EQ(r_.spr.spr_dun, "JUX1");
  EXPECT_TRUE(r_.spr.spr_exphide);
  EXPECT_EQ(r_.spr.spr_typfrtinv, 3);
  EXPECT_EQ(r_.spr.spr_ownds, 45);

  button(&w, "CANCEL")->click();
  EXPECT_FALSE(w.isVisible());
  // No padding here, since good_file wrote the value unpadded and CANCEL brings back just what the
  // file holds.
  EXPECT_EQ(r_.spr.spr_city, "Hamburg");
  EXPECT_EQ(r_.spr.spr_dun, "DUNO");
  EXPECT_FALSE(r_.spr.spr_exphide);
  EXPECT_EQ(r_.spr.spr_typfrtinv, 1);
  EXPECT_EQ(r_.spr.spr_ownds, 30);
  EXPECT_EQ(field<QLineEdit>(&w, "spr_city")->text(), "Hamburg") << "the window is refreshed";
  EXPECT_TRUE(app_->guard_open());
}

TEST_F(admin_test, save_to_other_directories_leaves_the_open_run_on_its_own) {
  good_file();
  // Builds the run on the fixture's directories before the window opens, so that the SAVE below is
  // not the first build.
  init_public(r_);
  const fs::path other = root_ / "OTHER";
  // The whole tree is copied, so that CLASS and PICT exist under the new directory and the check
  // passes.
  fs::copy(soft_, other, fs::copy_options::recursive);
  {
    admin w(*app_);
    ASSERT_TRUE(w.init("GET"));
    w.show();
    retype(field<QLineEdit>(&w, "spr_soft"), QString::fromStdString(other.string()));
    retype(field<QLineEdit>(&w, "spr_klas"), QString::fromStdString((other / "CLASS").string()));
    retype(field<QLineEdit>(&w, "spr_pict"), QString::fromStdString((other / "PICT").string()));
    button(&w, "SAVE")->click();
    EXPECT_FALSE(w.isVisible()) << "the typed directories pass the check";
  }
  EXPECT_EQ(m_.count(), 0u);
  const auto saved = memvars::read(settings_path().string());
  EXPECT_EQ(saved->get("SPR_SOFT").as_text(), other.string());
  EXPECT_EQ(saved->get("SPR_KLAS").as_text(), (other / "CLASS").string());

  // The run goes on with the directories it was built on, for every reader alike.
  EXPECT_EQ(directories_of(r_.spr),
            (directories{soft_.string(), klas_.string(), pict_.string(), back_.string()}));
  EXPECT_EQ(r_.dir_tmp, (soft_ / "TMP").string());
  // Opening a real table shows which class directory the run uses: it has to lie in klas_, not in
  // the directory just saved.
  const std::string alias = opn_basa(r_, "MTYP", 0, false, 0, true);
  ASSERT_FALSE(alias.empty());
  EXPECT_EQ(fs::path(r_.areas.find(alias)->path()).parent_path(), klas_);
  r_.areas.close(alias);

  // Opened again, the window shows what was saved for the next start; a wrong one is checked
  // as typed, and CANCEL takes the file back.
  admin again(*app_);
  ASSERT_TRUE(again.init("GET"));
  again.show();
  EXPECT_EQ(field<QLineEdit>(&again, "spr_soft")->text(), QString::fromStdString(other.string()));
  retype(field<QLineEdit>(&again, "spr_pict"),
         QString::fromStdString((root_ / "nowhere").string()));
  // One No is for SAVE, the other for CANCEL, which reads the file back and asks again because the
  // failed SAVE had already written the wrong path.
  m_.answers = {msg::answer::no, msg::answer::no};
  button(&again, "SAVE")->click();
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(m_.last().text, "Program Directories Are Not Correct ... Quit ? ");
  button(&again, "CANCEL")->click();
  EXPECT_EQ(m_.count(), 2u) << "read back from the file the failed SAVE wrote, and checked";
  EXPECT_TRUE(again.isVisible());
  // CANCEL cannot bring back the earlier picture directory, since the file no longer holds it.
  EXPECT_EQ(field<QLineEdit>(&again, "spr_pict")->text(),
            QString::fromStdString((root_ / "nowhere").string()));
  // The way out is to type a good path and save; the run still keeps the directories it was built
  // on.
  retype(field<QLineEdit>(&again, "spr_pict"), QString::fromStdString((other / "PICT").string()));
  button(&again, "SAVE")->click();
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(directories_of(r_.spr),
            (directories{soft_.string(), klas_.string(), pict_.string(), back_.string()}));
}

TEST_F(admin_test, save_that_cannot_write_keeps_the_window_open) {
  // The settings file is placed in a directory that does not exist, so opening it for writing
  // fails.
  r_.kelt_startdir = (root_ / "no_such_dir").string() + "/";
  admin w(*app_);
  ASSERT_TRUE(w.init("GET"));
  w.show();
  button(&w, "SAVE")->click();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(m_.count(), 1u);
  EXPECT_EQ(m_.last().ic, msg::icon::stop);
  EXPECT_EQ(m_.last().title, "Keltravenor");
  // A failed write stops SAVE before the derived values are built, and the guard stays closed
  // because the window is still open.
  EXPECT_FALSE(r_.public_built);
  EXPECT_FALSE(app_->guard_open());
}

TEST_F(admin_test, firm_time_off_switch_only_for_the_jux_firm) {
  // "JUXX" shows that the first three letters decide, and "JU  " that two of them padded with
  // blanks are not enough.
  for (const char* dun : {"JUX1", "JUXX", "DUNO", "JU  "}) {
    r_.spr.spr_dun = dun;
    admin w(*app_);
    ASSERT_TRUE(w.init("GET"));
    // Asks isHidden because the window is never shown here: isVisible would be false for the
    // switch in either case.
    EXPECT_EQ(!field<QCheckBox>(&w, "spr_tchjux")->isHidden(), std::string(dun).starts_with("JUX"))
        << dun;
    EXPECT_FALSE(field<QCheckBox>(&w, "spr_offbunjux")->isHidden());
  }
}

TEST_F(admin_test, bunker_method_switch_asks_and_cancel_puts_it_back) {
  admin w(*app_);
  ASSERT_TRUE(w.init("GET"));
  w.show();
  QCheckBox* vosgren = field<QCheckBox>(&w, "spr_vosgren");

  // Cancel has to undo the click in the box and in r_.spr alike, since the box has already changed
  // when the question comes.
  m_.answers = {msg::answer::cancel};
  vosgren->click();
  ASSERT_EQ(m_.count(), 1u);
  const msg::box& b = m_.last();
  EXPECT_EQ(b.title, "Keltravenor");
  EXPECT_EQ(b.btn, msg::buttons::ok_cancel);
  EXPECT_EQ(b.ic, msg::icon::stop);
  EXPECT_EQ(b.default_button, msg::answer::cancel);
  EXPECT_EQ(b.text,
            "ATTENTION !!\nYou select another method of calculation bunker's\n"
            "consumption cost in the voyages ...\nIf You Choose <OK> button all voyages\n"
            "Must be Recalculated ...\nYou can do it by 'Recalculate Bunker' option\n"
            "in 'Operating' Menu ...");
  EXPECT_FALSE(vosgren->isChecked());
  EXPECT_FALSE(r_.spr.spr_vosgren);

  m_.answers = {msg::answer::ok};
  vosgren->click();
  EXPECT_TRUE(vosgren->isChecked());
  EXPECT_TRUE(r_.spr.spr_vosgren);
  // Back to the value it had at opening: nothing to recalculate, no question.
  vosgren->click();
  EXPECT_FALSE(r_.spr.spr_vosgren);
  // The value at opening was false. Turning the switch on asked twice, once cancelled and once
  // confirmed; turning it off again adds no third question.
  EXPECT_EQ(m_.count(), 2u);
}

TEST_F(admin_test, access_list_shows_and_sets_the_levels) {
  // The levels map to letters as 1 to F, 2 to A and 4 to E; 3 and numbers outside the range, such
  // as the 7 below, show an empty column.
  r_.spr.spr_p_adm = 2;
  r_.spr.spr_p_oper = 4;
  r_.spr.spr_p_an = 7;  // counts as none
  r_.spr.spr_p_comrec = 1;
  admin w(*app_);
  ASSERT_TRUE(w.init("GET"));
  w.show();
  // Index 3 is the ACCESS page, the last of the four.
  w.pages()->setCurrentIndex(3);
  QTreeWidget* list = w.modules();
  ASSERT_EQ(list->topLevelItemCount(), 11);
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows.push_back(
        (list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1)).toStdString());
  EXPECT_THAT(rows, ElementsAre("KELTRAVENOR|", "ADMIN|A", "PAYS IN & OUT|", "OPERATING FILES|E",
                                "OPERATING JOURNAL|", "ANALYSIS|", "ACCOUNT JOURNAL|",
                                "BASE ACCOUNT JOURNAL|", "VIEW ACCOUNT BALANCE|",
                                "COMMISSION STATISTICS|", "RECEIVED COMMISSION|F"));

  // Reads the choice through the group of the F button, so one lookup serves whichever button is
  // checked.
  auto checked = [&] { return button(&w, "F")->group()->checkedButton()->text().toStdString(); };
  list->setCurrentItem(list->topLevelItem(3));
  EXPECT_EQ(field<QLineEdit>(&w, "module_name")->text(), "OPERATING FILES");
  EXPECT_TRUE(field<QLineEdit>(&w, "module_name")->isReadOnly());
  EXPECT_EQ(checked(), "E");
  list->setCurrentItem(list->topLevelItem(5));
  // Row 5 is ANALYSIS, whose stored 7 has to select the button for no level.
  EXPECT_EQ(checked(), "No");

  button(&w, "F")->click();
  EXPECT_EQ(r_.spr.spr_p_an, 1);
  EXPECT_EQ(list->topLevelItem(5)->text(1), "F");
  button(&w, "No")->click();
  // Choosing No stores 3; the odd 7 it started with does not return.
  EXPECT_EQ(r_.spr.spr_p_an, 3);
  EXPECT_EQ(list->topLevelItem(5)->text(1), "");
  list->setCurrentItem(list->topLevelItem(0));
  button(&w, "A")->click();
  EXPECT_EQ(r_.spr.spr_p_kelt, 2);

  // Shown again, the page is rebuilt from the settings.
  r_.spr.spr_p_jour = 4;
  w.pages()->setCurrentIndex(0);
  w.pages()->setCurrentIndex(3);
  EXPECT_EQ(list->topLevelItem(4)->text(1), "E");
}

TEST_F(admin_test, password_fields_show_nothing_and_set_hashes_at_save) {
  r_.spr.spr_passw = password_hash("ADMIN");
  r_.spr.spr_analis = password_hash("FUNC");
  r_.spr.spr_passwe = "EXT";  // clear text of an earlier installation
  // Kept aside because SAVE works on r_.spr, and the untouched field must leave this hash exactly
  // as it is.
  const std::string admin_hash = r_.spr.spr_passw;
  admin w(*app_);
  ASSERT_TRUE(w.init("GET"));
  w.show();
  auto* a = field<QLineEdit>(&w, "spr_passw");
  auto* f = field<QLineEdit>(&w, "spr_analis");
  auto* e = field<QLineEdit>(&w, "spr_passwe");
  for (QLineEdit* p : {a, f, e}) {
    // The field starts empty even when a password is stored, so empty alone cannot mean that it
    // was removed; SAVE has to know whether the field was edited.
    EXPECT_EQ(p->text(), "");
    EXPECT_EQ(p->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->maxLength(), 10);
  }
  QTest::keyClicks(f, "newfunc");
  EXPECT_EQ(f->text(), "NEWFUNC");
  // Typing and deleting one letter leaves the field as empty as before but edited, which is what
  // removes the stored password.
  QTest::keyClicks(e, "x");
  QTest::keyClick(e, Qt::Key_Backspace);  // edited and left blank: no password any more
  button(&w, "SAVE")->click();
  ASSERT_FALSE(w.isVisible());

  EXPECT_EQ(r_.spr.spr_passw, admin_hash) << "an untouched field keeps the stored hash";
  EXPECT_TRUE(is_password_hash(r_.spr.spr_analis));
  EXPECT_TRUE(password_matches(r_.spr.spr_analis, "NEWFUNC"));
  EXPECT_EQ(r_.spr.spr_passwe, "");
  // The typed text must not stay in the fields once the window has closed.
  for (QLineEdit* p : {a, f, e}) EXPECT_EQ(p->text(), "");
  // Searches the raw bytes, so the typed word would be found in any variable of the file.
  const std::string bytes = read_file(settings_path());
  EXPECT_THAT(bytes, Not(HasSubstr("NEWFUNC")));
  const auto saved = memvars::read(settings_path().string());
  EXPECT_EQ(saved->get("SPR_PASSW").as_text(), admin_hash);
  EXPECT_EQ(saved->get("SPR_ANALIS").as_text(), r_.spr.spr_analis);
  EXPECT_EQ(saved->get("SPR_PASSWE").as_text(), "");
}

TEST_F(admin_test, old_clear_text_password_is_hashed_at_the_next_save) {
  r_.spr.spr_passwe = "EXT";
  admin w(*app_);
  ASSERT_TRUE(w.init("GET"));
  // No field is touched: the save itself has to turn the stored clear text into a hash.
  button(&w, "SAVE")->click();
  EXPECT_THAT(read_file(settings_path()), Not(HasSubstr("EXT")));
  // The lower-case "ext" has to match too, since the window takes passwords in capitals.
  EXPECT_TRUE(password_matches(memvars::read(settings_path().string())->get("SPR_PASSWE").as_text(),
                               "ext"));
}

TEST_F(admin_test, get_asks_the_admin_level_password_first) {
  // Level 1 is checked against spr_analis; level 2, used elsewhere in these tests, against
  // spr_passw.
  r_.spr.spr_p_adm = 1;
  r_.spr.spr_analis = "FUNC";
  struct answer_case {
    const char* typed;
    bool shown;
  };
  for (const answer_case& c : {answer_case{"wrong", false}, answer_case{"func", true}}) {
    // Has to exist before init, which does not return until the password window is answered.
    first_modal_watch watch([&](QWidget* p) {
      auto* pw = qobject_cast<passw_window*>(p);
      ASSERT_NE(pw, nullptr);
      QTest::keyClicks(pw->field(), c.typed);
      QTest::keyClick(pw->field(), Qt::Key_Return);
    });
    admin w(*app_);
    EXPECT_EQ(w.init("GET"), c.shown) << c.typed;
    EXPECT_TRUE(watch.appeared());
    // A refused password must leave the guard open, as no window stays behind to open it again.
    EXPECT_EQ(app_->guard_open(), !c.shown);
  }
}

TEST_F(admin_test, opened_by_name_runs_to_its_end) {
  good_file();
  first_modal_watch watch([](QWidget* w) {
    auto* a = qobject_cast<admin*>(w);
    ASSERT_NE(a, nullptr);
    // Runs inside the window's modal loop; without it the dosinglform call would not come back.
    a->ex_admin(true);
  });
  EXPECT_EQ(app_->dosinglform("admin"), "OPEN");
  EXPECT_TRUE(watch.appeared());
  EXPECT_TRUE(app_->guard_open());

  // Refused by the password: not shown, and the window manager answers "".
  r_.spr.spr_p_adm = 2;
  r_.spr.spr_passw = "ADM";
  // Escape in the password window counts as a refusal, so the settings window never opens.
  first_modal_watch refuse([](QWidget* p) { QTest::keyClick(p, Qt::Key_Escape); });
  EXPECT_EQ(app_->dosinglform("admin"), "");
  EXPECT_TRUE(refuse.appeared());
  EXPECT_TRUE(app_->guard_open());
}

}  // namespace
}  // namespace kelt::testing
