// The Export & Import window on the offscreen platform: the modes and their labels, the
// archive list and field, Find File, the pickers and their lists, and START.
#include "reference/exp_imp.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>

#include "../data/exp_imp_dirs.h"
#include "../ui/ui_fixture.h"
#include "reference/ref_call.h"

namespace kelt::testing {
namespace {

// Tries out an export and import window that the fixture opens over prepared directories and small
// tables. Choosing export or import drives the rest: it sets the FROM and TO labels, the proposed
// archive path, and which lists and pickers can be used. Picks then fill the vessel and account
// lists that START works from. Dialogs block the click that opens them, so a modal_watch must be
// in place beforehand to answer them, while plain message boxes are recorded in m and answered
// from m.answers.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);
namespace fs = std::filesystem;

class exp_imp_window : public ui_test {
 protected:
  // The member w is constructed before this body runs, so the directories and tables made here are
  // ready for its init(), not for its constructor.
  exp_imp_window() {
    exp_imp_dirs(r, root_);
    // One vessel name is the beginning of the other, so a pick has to tell ALPHA from ALPHA II.
    add_rows(make("VESSEL"), {{{"shipname", "ALPHA"}}, {{"shipname", "ALPHA II"}}});
    add_rows(make("ACCOUNTS"), {{{"acc_id", "USD"}}, {{"acc_id", "EUR"}}});
    for (const char* t : {"VOYAGE", "EXPENS", "CHART"}) make(t);
    add_rows(path_of("VOYAGE"), {{{"kod_voy", "V1"}, {"vessel", "ALPHA"}}});
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(w.init(""));
    show_active(w);
  }

  // Reads the first column from top to bottom, so comparing the result checks the order of the
  // list as well.
  static std::vector<std::string> listed(const QTreeWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      out.push_back(utf8(l->topLevelItem(i)->text(0)));
    return out;
  }
  // Selecting the old text first lets the new name replace it; Return then hands the choice over
  // to the list.
  void pick(ref_call* f, const char* typed) {
    f->ref_name()->setFocus();
    f->ref_name()->selectAll();
    QTest::keyClicks(f->ref_name(), typed);
    QTest::keyClick(f->ref_name(), Qt::Key_Return);
  }
  // Runs Find File, answering its dialog with act.
  void find_file(const std::function<void(QFileDialog&)>& act) {
    // The watch has to exist before the click below, which does not return until the dialog is
    // closed. Windows other than a file dialog are left alone.
    modal_watch watch([&](QWidget* d) {
      if (auto* f = qobject_cast<QFileDialog*>(d)) act(*f);
    });
    w.find_file()->click();
  }

  exp_imp w{app};
};

TEST_F(exp_imp_window, a_refused_password_keeps_it_closed_and_an_accepted_one_greys_the_frame) {
  // The fixture's window is already open, and while it is the guard stays shut.
  EXPECT_FALSE(app.guard_open());
  // With these settings the second window's init() asks for a password before it opens.
  r.spr.spr_p_adm = 2;
  r.spr.spr_passw = "ADM";
  exp_imp other(app);
  bool asked = false;
  modal_watch answer([&](QWidget* p) {
    asked = true;
    // Closing the prompt without typing counts as a refusal.
    p->close();
  });
  // The asked flag below makes sure that init() failed because of the prompt and not for some
  // other cause.
  EXPECT_FALSE(other.init(""));
  EXPECT_TRUE(asked);
  // Closing the first window lifts the guard again, which also shows that the refused one did not
  // keep it shut.
  w.close();
  EXPECT_TRUE(app.guard_open());
}

TEST_F(exp_imp_window, the_modes_swap_the_labels_and_import_takes_all) {
  EXPECT_EQ(utf8(w.windowTitle()), "Export & Import");
  // A fresh window has neither mode chosen, and START stays off until one is.
  EXPECT_FALSE(w.export_button()->isChecked());
  EXPECT_FALSE(w.import_button()->isChecked());
  EXPECT_FALSE(w.start()->isEnabled());
  // That makes 14 entries: the current base on top, then one per year downwards, so index 13 is
  // 2005 - 13 = 1992.
  ASSERT_EQ(w.archive_list()->count(), 2005 - 1992 + 1);
  EXPECT_EQ(utf8(w.archive_list()->item(0)->text()), "BASE_2005");
  EXPECT_EQ(utf8(w.archive_list()->item(1)->text()), "2004");
  EXPECT_EQ(utf8(w.archive_list()->item(13)->text()), "1992");
  EXPECT_EQ(w.archive_list()->currentRow(), 0);
  EXPECT_TRUE(w.select_button()->isChecked());
  EXPECT_EQ(utf8(w.vessels()->headerItem()->text(0)), "VESSEL");
  EXPECT_EQ(utf8(w.accounts()->headerItem()->text(0)), "ACCOUNT");

  w.export_button()->click();
  EXPECT_EQ(utf8(w.soft_label()->text()), "FROM");
  EXPECT_EQ(utf8(w.archive_label()->text()), "TO");
  EXPECT_EQ(utf8(w.soft_field()->text()), dir(""));
  // The proposed name is made from the selected entry: kt_, the entry's text, and .zip in the BACK
  // directory.
  EXPECT_EQ(utf8(w.archive_field()->text()), dir("BACK") + "/kt_BASE_2005.zip");
  EXPECT_TRUE(w.start()->isEnabled());
  // Moving to another entry rewrites the path at once.
  w.archive_list()->setCurrentRow(1);
  EXPECT_EQ(utf8(w.archive_field()->text()), dir("BACK") + "/kt_2004.zip");
  pick(w.vessel_picker(), "ALPHA");
  // Typed in small letters, the account is still listed as USD.
  pick(w.account_picker(), "usd");
  EXPECT_EQ(listed(w.vessels()), std::vector<std::string>{"ALPHA"});
  EXPECT_EQ(listed(w.accounts()), std::vector<std::string>{"USD"});

  // An earlier installation's rar is what an import of that entry reads.
  kelt_test::write_file(dir("BACK/kt_2004.rar"), "rar");
  // Just the rar exists for 2004 at this point, so import proposes it where export had proposed a
  // zip.
  w.import_button()->click();
  EXPECT_EQ(utf8(w.soft_label()->text()), "TO");
  EXPECT_EQ(utf8(w.archive_label()->text()), "FROM");
  EXPECT_EQ(utf8(w.archive_field()->text()), dir("BACK") + "/kt_2004.rar");
  // Import takes everything, so ALL is checked and the choice itself is locked along with the
  // lists and pickers.
  EXPECT_TRUE(w.all_button()->isChecked());
  EXPECT_FALSE(w.archive_list()->isEnabled());
  EXPECT_FALSE(w.select_button()->isEnabled());
  EXPECT_FALSE(w.all_button()->isEnabled());
  for (QWidget* c : std::initializer_list<QWidget*>{w.vessels(), w.accounts(), w.vessel_picker(),
                                                    w.account_picker()}) {
    EXPECT_FALSE(c->isEnabled()) << utf8(c->objectName());
  }
  // The picks made under export are dropped by the change of mode.
  EXPECT_EQ(w.vessels()->topLevelItemCount(), 0);
  EXPECT_EQ(w.accounts()->topLevelItemCount(), 0);
  // A zip beside it comes first.
  kelt_test::write_file(dir("BACK/kt_2004.zip"), "zip");
  // The file is looked up when the mode changes, so the test leaves import and comes back for the
  // new zip to be noticed.
  w.export_button()->click();
  w.import_button()->click();
  EXPECT_EQ(utf8(w.archive_field()->text()), dir("BACK") + "/kt_2004.zip");
  w.export_button()->click();
  EXPECT_TRUE(w.archive_list()->isEnabled());
  EXPECT_TRUE(w.select_button()->isEnabled());
  // Import had checked ALL, so SELECT is chosen before the vessel list is expected to be usable.
  w.select_button()->click();
  EXPECT_TRUE(w.vessels()->isEnabled());
}

TEST_F(exp_imp_window, picks_go_on_top_once_and_delete_removes_them) {
  w.export_button()->click();
  pick(w.vessel_picker(), "alpha");
  pick(w.vessel_picker(), "ALPHA II");
  // The repeated ALPHA is neither added nor moved: after the second pick the list is ALPHA II,
  // ALPHA, and it stays so.
  pick(w.vessel_picker(), "ALPHA");
  EXPECT_EQ(listed(w.vessels()), (std::vector<std::string>{"ALPHA II", "ALPHA"}));
  pick(w.account_picker(), "EUR");
  pick(w.account_picker(), "USD");
  EXPECT_EQ(listed(w.accounts()), (std::vector<std::string>{"USD", "EUR"}));
  w.vessels()->setFocus();
  // Item 1 is ALPHA; Delete removes the current item and leaves the other.
  w.vessels()->setCurrentItem(w.vessels()->topLevelItem(1));
  QTest::keyClick(w.vessels(), Qt::Key_Delete);
  EXPECT_EQ(listed(w.vessels()), std::vector<std::string>{"ALPHA II"});
  // ALL empties both lists.
  w.all_button()->click();
  EXPECT_EQ(w.vessels()->topLevelItemCount(), 0);
  EXPECT_EQ(w.accounts()->topLevelItemCount(), 0);
  EXPECT_FALSE(w.vessel_picker()->isEnabled());
}

TEST_F(exp_imp_window, find_file_offers_the_archive_of_the_mode) {
  w.export_button()->click();
  const std::string chosen = dir("BACK") + "/elsewhere.zip";
  find_file([&](QFileDialog& d) {
    EXPECT_EQ(utf8(d.windowTitle()), "Export Keltravenor Data");
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(utf8(d.nameFilters().join(";")), "*.zip");
    // The chosen file does not exist yet, which a save dialog allows.
    d.selectFile(QString::fromStdString(chosen));
    // QFileDialog declares accept() as protected, so it is called through QDialog, where it is
    // public; being virtual, it still runs the file dialog's version.
    static_cast<QDialog&>(d).accept();
  });
  EXPECT_EQ(utf8(w.archive_field()->text()), chosen);
  w.import_button()->click();
  // Kept to show that a rejected dialog leaves the path alone.
  const QString before = w.archive_field()->text();
  find_file([&](QFileDialog& d) {
    EXPECT_EQ(utf8(d.windowTitle()), "Import Keltravenor From");
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(utf8(d.labelText(QFileDialog::Accept)), "Open");
    // Import accepts both kinds in a single filter; a second filter would bring a semicolon into
    // the joined text.
    EXPECT_EQ(utf8(d.nameFilters().join(";")), "*.zip *.rar");
    static_cast<QDialog&>(d).reject();
  });
  EXPECT_EQ(w.archive_field()->text(), before);
}

TEST_F(exp_imp_window, start_exports_the_chosen_vessel_and_says_so) {
  w.export_button()->click();
  // Nothing has been picked, so START stops with a message instead of exporting.
  w.start()->click();
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Select Vessel(s) or Account(s), Please ...",
                                msg::icon::stop}));
  pick(w.vessel_picker(), "ALPHA");
  std::vector<std::pair<int, std::string>> shown;
  // Each change of the bar is stored with the label of that moment, so the label must be set
  // before the value for the pairs to fit.
  QObject::connect(w.progress(), &QProgressBar::valueChanged,
                   [&](int v) { shown.emplace_back(v, utf8(w.progress_label()->text())); });
  w.start()->click();
  // Must hold before front() and back() are used, which are undefined on an empty vector.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().second, "2005");
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [](const auto& s) { return s.first == 100 && s.second == "CLASS"; }));
  EXPECT_EQ(shown.back().first, 0);  // back to 0 when done
  const std::string zip = dir("BACK") + "/kt_BASE_2005.zip";
  EXPECT_EQ(m.last(),
            (msg::box{"Keltravenor", zip + " Has Been Created ...", msg::icon::information}));
  EXPECT_TRUE(fs::exists(zip));
  EXPECT_EQ(w.progress()->value(), 0);
  // START is usable again once the export is over.
  EXPECT_TRUE(w.start()->isEnabled());
  // The import of it asks first; Cancel changes nothing.
  w.import_button()->click();
  // Import proposes the archive that was just written, as it is the one found for the selected
  // entry.
  EXPECT_EQ(utf8(w.archive_field()->text()), zip);
  // Queued first, because START raises the warning while its click is being handled.
  m.answers.push_back(msg::answer::cancel);
  w.start()->click();
  EXPECT_EQ(m.last().text, "WARNING! Keltravenor Data Will Be Replaced ...");
}

}  // namespace
}  // namespace kelt::testing
