// The backup window on the offscreen platform: its rows and modes, the sides of each mode, a
// run through START with its progress, the reindex after a restore, and how it opens and closes.
#include "reference/b_r.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/frame_fixture.h"
#include "../app/settings_fixture.h"
#include "../data/data_dir_fixture.h"
#include "app/keltrav.h"
#include "app/passw.h"
#include "data/catalogue.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// Drives a real b_r window through its accessors and button clicks, then judges it by its fields,
// the message boxes recorded in m and the files on disk. The fixture sets the backup directory
// before it makes the keltrav, and each test sets up its files and settings before the step that
// reads them. Signals are connected before START is clicked, since the run finishes inside the
// click and its intermediate states can be seen no other way.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class b_r_test : public data_dir {
 protected:
  b_r_test() {
    r.spr.spr_back = (root_ / "back").string();
    app_ = std::make_unique<keltrav>(r);
  }
  ~b_r_test() override {
    app_.reset();
    flush_deletes();
  }

  // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value, so the
  // window is returned and shown even when init fails.
  std::unique_ptr<b_r> open() {
    auto w = std::make_unique<b_r>(*app_);
    EXPECT_TRUE(w->init(""));
    w->show();
    return w;
  }
  // The button ids are the integer values of backup_mode, so the enum and the group must stay in
  // step. Clicking, rather than setting the check, takes the path a user takes.
  static void choose(b_r& w, backup_mode mode) {
    w.modes()->button(static_cast<int>(mode))->click();
  }
  // Every catalogued table of a year, so that its reindex finds them all.
  void make_year(std::string_view year) {
    make("PORTEXP");  // the template of the year's port expenses in CLASS
    for (const table_decl* t : catalogue()) {
      if (t->dir == table_dir::year) make(t->name, year);
    }
  }

  std::unique_ptr<keltrav> app_;
};

TEST_F(b_r_test, opens_on_the_first_row_with_no_mode_and_start_disabled) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), "Backup & Restore & Reindex");
  // One base row and twelve years, 2003 down to 1992, make 13 rows.
  ASSERT_EQ(w->rows()->count(), 1 + (2003 - 1992 + 1));
  EXPECT_EQ(w->rows()->itemText(0), "BASE05-04");
  EXPECT_EQ(w->rows()->itemText(1), "2003");
  EXPECT_EQ(w->rows()->itemText(w->rows()->count() - 1), "1992");
  EXPECT_EQ(w->rows()->currentIndex(), 0);
  EXPECT_FALSE(w->rows()->isEditable());
  // QButtonGroup answers -1 when no button is checked.
  EXPECT_EQ(w->modes()->checkedId(), -1);
  std::vector<QString> captions;
  for (QAbstractButton* b : w->modes()->buttons()) captions.push_back(b->text());
  EXPECT_EQ(captions, (std::vector<QString>{"BACKUP", "RESTORE", "Reindex"}));
  EXPECT_FALSE(w->start_button()->isEnabled());
  EXPECT_EQ(w->left_label()->text(), "FROM :");
  EXPECT_EQ(w->right_label()->text(), "TO :");
  EXPECT_TRUE(w->left_field()->isReadOnly());
  EXPECT_TRUE(w->right_field()->isReadOnly());
  EXPECT_EQ(w->progress()->value(), 0);
  // The scale marks are looked up by their text among the window's labels.
  for (const char* mark : {"0 %", "50 %", "100 %"}) {
    bool found = false;
    for (QLabel* l : w->findChildren<QLabel*>()) found = found || l->text() == mark;
    EXPECT_TRUE(found) << mark;
  }
  EXPECT_EQ(w->close_button()->toolTip(), "Close");
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed size";
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(b_r_test, each_mode_shows_its_sides) {
  r.spr.spr_soft = dir("");
  // The left field shows the working directory in all three modes and the right one the backup
  // directory, except that REINDEX leaves it blank. RESTORE therefore swaps the captions, not the
  // paths, and left_source tells which field must be highlighted.
  struct side_case {
    backup_mode mode;
    const char *left, *right;
    bool right_shown;
    bool left_source;
  };
  auto w = open();
  // One window goes through the three modes in turn. RESTORE comes first so that the BACKUP after
  // it also shows that the red text and the highlight on the right are taken back.
  for (const side_case& c : {side_case{backup_mode::restore, "TO", "FROM", true, false},
                             side_case{backup_mode::backup, "FROM", "TO", true, true},
                             side_case{backup_mode::reindex, "FROM", "TO", false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    choose(*w, c.mode);
    EXPECT_TRUE(w->start_button()->isEnabled());
    EXPECT_EQ(w->left_label()->text(), c.left);
    EXPECT_EQ(w->right_label()->text(), c.right);
    EXPECT_EQ(w->left_field()->text(), QString::fromStdString(dir("")).toUpper());
    EXPECT_EQ(w->right_field()->text(),
              c.right_shown ? QString::fromStdString(r.spr.spr_back).toUpper() : QString());
    EXPECT_EQ(b_r::highlighted(w->left_field()), c.left_source);
    EXPECT_EQ(b_r::highlighted(w->right_field()), !c.left_source);
    EXPECT_EQ(b_r::in_red(w->right_field()), !c.left_source) << "the backup side of a RESTORE";
    EXPECT_FALSE(b_r::in_red(w->left_field()));
  }
}

TEST_F(b_r_test, start_runs_the_mode_over_the_row_then_no_mode_is_chosen) {
  // Each file holds its own five-character name, so the two are equal in size and the first makes
  // up half of the directory.
  for (const char* f : {"A.DAT", "B.DAT"}) write_file(root_ / "soft" / "2003" / f, f);
  auto w = open();
  // Row 0 is BASE05-04, so index 1 is the year 2003, where the files were written.
  w->rows()->setCurrentIndex(1);
  choose(*w, backup_mode::backup);
  std::vector<int> shares;
  // valueChanged is emitted only when the value differs, so the final 0 in the expected list is
  // the bar being reset after the run.
  QObject::connect(w->progress(), &QProgressBar::valueChanged, [&](int v) { shares.push_back(v); });
  std::vector<QString> lefts;
  // The suffix test keeps the file paths and drops other texts the field takes, such as the empty
  // one at the end.
  QObject::connect(w->left_field(), &QLineEdit::textChanged, [&](const QString& t) {
    if (t.endsWith(".DAT")) lefts.push_back(t);
  });
  w->start_button()->click();
  EXPECT_EQ(m.texts(), std::vector<std::string>{"Backup IsComplete ..."});
  EXPECT_EQ(read_file(root_ / "back" / "2003" / "B.DAT"), "B.DAT");
  EXPECT_EQ(shares, (std::vector<int>{50, 100, 0})) << "share of the directory after each file";
  EXPECT_EQ(lefts, (std::vector<QString>{QString::fromStdString(dir("2003/A.DAT")).toUpper(),
                                         QString::fromStdString(dir("2003/B.DAT")).toUpper()}));
  EXPECT_EQ(w->modes()->checkedId(), -1);
  EXPECT_FALSE(w->start_button()->isEnabled());
  EXPECT_EQ(w->left_field()->text(), "");
  EXPECT_EQ(w->right_field()->text(), "");
  EXPECT_EQ(w->directory_label()->text(), "");
  EXPECT_FALSE(b_r::highlighted(w->left_field()));
  EXPECT_TRUE(w->close_button()->isEnabled());
}

TEST_F(b_r_test, a_restore_switches_to_reindex_and_rebuilds_the_row) {
  // The reindex that follows the restore works on the restored tables, so a complete year is made
  // first and then copied to the backup side.
  make_year("2003");
  // The recursive copy creates the 2003 directory but not its parent, so back has to exist
  // beforehand.
  fs::create_directories(root_ / "back");
  fs::copy(root_ / "soft" / "2003", root_ / "back" / "2003", fs::copy_options::recursive);
  auto w = open();
  w->rows()->setCurrentIndex(1);
  choose(*w, backup_mode::restore);
  std::vector<QString> labels;
  // idToggled reports buttons going off as well as on, hence the test of on. Connecting after
  // RESTORE was chosen keeps that choice out of the list, which leaves only the switch the run
  // makes by itself.
  QObject::connect(w->modes(), &QButtonGroup::idToggled, [&](int id, bool on) {
    if (on) labels.push_back(w->modes()->button(id)->text());
  });
  // The one queued answer is for the warning, the first box shown. It accepts the loss of later
  // changes and lets the restore proceed.
  m.answers = {msg::answer::ok};
  w->start_button()->click();
  EXPECT_EQ(m.texts(),
            (std::vector<std::string>{"WARNING! All Changes Since Last Backup Will Be Lost ...",
                                      "Restore Is Complete, Databases Will Be Reindexed ...",
                                      "Reindex Is Complete"}));
  EXPECT_EQ(labels, std::vector<QString>{"Reindex"});
  EXPECT_EQ(w->modes()->checkedId(), -1);
}

TEST_F(b_r_test, registered_guarded_refused_by_the_password_and_closed_by_escape) {
  EXPECT_NE(find_window("b_r"), nullptr);
  {
    auto w = open();
    EXPECT_FALSE(app_->guard_open()) << "the main toolbar and close box are disabled";
    // Escape must both hide the window and release the guard. The guard is checked while w still
    // exists, so the release comes from closing and not from the destructor.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app_->guard_open());
  }
  // With these two settings init asks for a password before it lets the window open.
  r.spr.spr_p_adm = 1;
  r.spr.spr_analis = "FUNC";
  // The watch is set up before init is called, because init does not return until the password
  // window has been answered.
  first_modal_watch watch([](QWidget* p) {
    auto* pw = qobject_cast<passw_window*>(p);
    ASSERT_NE(pw, nullptr);
    QTest::keyClicks(pw->field(), "wrong");
    QTest::keyClick(pw->field(), Qt::Key_Return);
  });
  // Made directly and not through open, which expects init to succeed.
  b_r w(*app_);
  EXPECT_FALSE(w.init(""));
  EXPECT_TRUE(watch.appeared());
  EXPECT_TRUE(app_->guard_open());
}

}  // namespace
}  // namespace kelt::testing
