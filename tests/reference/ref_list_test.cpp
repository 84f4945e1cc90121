// The references list on the offscreen platform: its entries and their first rows, VIEW, and
// the password levels behind the PASSWORD toggle.
#include "reference/ref_list.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../app/frame_fixture.h"
#include "../data/data_dir_fixture.h"
#include "app/keltrav.h"
#include "app/main_kv.h"
#include "app/settings.h"
#include "app/toolship.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {
namespace {

// Checks the references list through its tree, its buttons and the rows it keeps in REFLIST. The
// fixture builds the application object, and open gives a shown window whose browser call is
// replaced by one that notes the id in browsed_. The window keeps the levels it read at opening,
// while stored and store go to REFLIST under aliases of their own, so a test can tell what the
// window shows from what the table holds and can change a row behind the window's back.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class ref_list_test : public data_dir {
 protected:
  ref_list_test() { app_ = std::make_unique<keltrav>(r); }
  // The window kinds are registered outside the application object, so a replaced browser would
  // stay in force for later tests unless it is put back. The application goes next, and pending
  // widget deletions are run while the session of the base class still exists.
  ~ref_list_test() override {
    if (saved_browser_) register_window("view_kls", *saved_browser_);
    app_.reset();
    flush_deletes();
  }

  std::unique_ptr<ref_list> open() {
    auto w = std::make_unique<ref_list>(*app_);
    w->open_browser = [this](const std::string& id) { browsed_.push_back(id); };
    w->show();
    return w;
  }
  // Entries are counted from 0 in the order of the list, so ports = 17 is the eighteenth.
  static void select(ref_list& w, int entry) {
    w.list()->setCurrentItem(w.list()->topLevelItem(entry));
  }
  static QString letter(const ref_list& w, int entry) {
    return w.list()->topLevelItem(entry)->text(0);
  }
  // The button is found by its object name, which must exist in the panel. A button group is no
  // widget, so the search starts from the parent of its first button.
  static void press(ref_list& w, const char* level) {
    w.level_buttons()->buttons()[0]->parentWidget()->findChild<QPushButton*>(level)->click();
  }
  // REFLIST opened beside the window's own opens, on its tag KOD.
  xb::table& reflist(const char* alias, int area) {
    // The alias and the area must be free at this moment, which is why the callers below close the
    // table as soon as they are done. The order on KOD is what lets them seek by key.
    xb::table& t = r.areas.open(path_of("REFLIST"), {.alias = alias, .area = area});
    t.add_tag({"KOD", "kod", ""});
    t.set_order("KOD");
    return t;
  }
  // The level stored for a 10-character key, -1 without a row.
  int stored(const char* key) {
    xb::table& t = reflist("CHECK", 6);
    // The key is padded to the width of the code: V_NPORTS has 8 characters and is sought with two
    // blanks after it.
    const int level = t.seek(xb::value(xb::padr(key, 10))) ? static_cast<int>(t.num("pass")) : -1;
    r.areas.close("CHECK");
    return level;
  }
  // Plays the other user who changes a level while the window is open. A key without a row is
  // passed over silently.
  void store(const char* key, int level) {
    xb::table& t = reflist("OTHER", 7);
    if (t.seek(xb::value(xb::padr(key, 10)))) t.put("pass", xb::value(level));
    r.areas.close("OTHER");
  }
  // Keeps the kind registered before, or an empty one if there was none, for the destructor to
  // restore. The replacement notes its parameter and returns no window.
  void fake_browser() {
    if (const window_kind* k = find_window("view_kls"))
      saved_browser_ = *k;
    else
      saved_browser_ = window_kind{};
    register_window("view_kls", {[this](keltrav&, const std::string& param) -> QWidget* {
                                   browsed_.push_back(param);
                                   return nullptr;
                                 },
                                 true});
  }

  std::unique_ptr<keltrav> app_;
  std::vector<std::string> browsed_;
  std::optional<window_kind> saved_browser_;
};

constexpr int ports = 17;  // "Ports", V_NPORTS

TEST_F(ref_list_test, the_first_opening_lists_32_entries_with_blank_letters_and_adds_their_rows) {
  auto w = open();
  ASSERT_EQ(w->list()->topLevelItemCount(), 32);
  EXPECT_EQ(w->list()->topLevelItem(0)->text(1), "   Account List");
  EXPECT_EQ(w->list()->topLevelItem(31)->text(1), "   BSS Types");
  EXPECT_EQ(w->windowTitle(), "References List");
  // The rows just added have level 3, the one whose letter is a blank.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(letter(*w, i), " ") << i;
  EXPECT_TRUE(w->list()->isColumnHidden(0)) << "the letters show only behind the password";
  EXPECT_FALSE(w->level_panel()->isVisible());
  // The entry's id V_NACCT_ADM has 11 characters and its key in REFLIST is the first 10 of them.
  EXPECT_EQ(stored("V_NACCT_AD"), 3);
  EXPECT_EQ(stored("V_NBSED"), 3);
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(ref_list_test, view_enter_and_a_double_click_open_the_browser_of_the_selected_entry) {
  auto w = open();
  w->view_button()->click();
  EXPECT_TRUE(browsed_.empty()) << "no entry selected";
  select(*w, ports);
  w->view_button()->click();
  QTest::keyClick(w->list(), Qt::Key_Return);
  const QRect cell = w->list()->visualItemRect(w->list()->topLevelItem(3));
  // A double click as the platform sends it: a click, then the second press as a double click.
  QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, cell.center());
  // Three openings in all: the button, Enter and the double click. The single click that comes
  // before the double click must select entry 3 without opening it.
  EXPECT_EQ(browsed_, (std::vector<std::string>{"V_NPORTS", "V_NPORTS", "V_NTYPD_ADM"}));
}

TEST_F(ref_list_test, the_browser_opens_through_the_window_manager_as_a_maintenance_window) {
  fake_browser();
  // Built directly and not by open, which would replace open_browser and keep the call from
  // reaching the window manager.
  ref_list w(*app_);
  select(w, 0);
  w.view();
  EXPECT_EQ(browsed_, std::vector<std::string>{browser_param("V_NACCT_ADM<SHOW>", 50, 150)});
}

TEST_F(ref_list_test, without_the_admin_password_the_levels_stay_hidden) {
  r.spr.spr_p_adm = 2;
  // The hash is taken of the upper-case word, so the lower-case "adm" typed further down passes
  // only if the entry is upper-cased before hashing.
  r.spr.spr_passw = password_hash("ADM");
  auto w = open();
  {
    // The block ends this watch before the one with the right password is set up.
    modal_watch watch([](QWidget* p) {
      QTest::keyClicks(p->findChild<QLineEdit*>(), "wrong");
      QTest::keyClick(p->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    w->password_toggle()->click();
    EXPECT_EQ(watch.seen(), 1);
  }
  // The click had switched the toggle on; a refused password has to switch it back, or it would
  // disagree with the hidden panel.
  EXPECT_FALSE(w->password_toggle()->isChecked());
  EXPECT_FALSE(w->level_panel()->isVisible());
  EXPECT_TRUE(w->list()->isColumnHidden(0));

  // Asked again at every switch; the right one (typed in lower case) shows them.
  modal_watch watch([](QWidget* p) {
    QTest::keyClicks(p->findChild<QLineEdit*>(), "adm");
    QTest::keyClick(p->findChild<QLineEdit*>(), Qt::Key_Return);
  });
  w->password_toggle()->click();
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_TRUE(w->password_toggle()->isChecked());
  EXPECT_TRUE(w->level_panel()->isVisible());
  EXPECT_FALSE(w->list()->isColumnHidden(0));
}

TEST_F(ref_list_test, a_level_button_sets_the_selected_entrys_level_once) {
  auto w = open();  // spr_p_adm 3: no password
  w->password_toggle()->click();
  ASSERT_TRUE(w->level_panel()->isVisible());
  const QStringList captions{"F", "A", "No", "E"};
  for (int level = 1; level <= 4; ++level) {
    // The button ids are the levels themselves, 1 to 4, so checkedId can be compared with a stored
    // level directly.
    EXPECT_EQ(w->level_buttons()->button(level)->text(), captions[level - 1]);
  }

  press(*w, "A");
  EXPECT_EQ(stored("V_NPORTS"), 3) << "no entry selected: nothing written";
  select(*w, ports);
  EXPECT_EQ(w->level_buttons()->checkedId(), 3) << "selecting presses the entry's button";
  press(*w, "A");
  EXPECT_EQ(stored("V_NPORTS"), 2);
  EXPECT_EQ(letter(*w, ports), "A");
  EXPECT_EQ(w->levels()[ports], 2);

  // Another user sets it to E meanwhile; choosing the level the entry shows writes nothing.
  store("V_NPORTS", 4);
  // The window still holds level 2 from its own write, so A counts as no change and the other
  // user's 4 survives. F differs from 2 and is written over the 4 without asking.
  press(*w, "A");
  EXPECT_EQ(stored("V_NPORTS"), 4);
  press(*w, "F");
  EXPECT_EQ(stored("V_NPORTS"), 1) << "the last one wins";
  EXPECT_EQ(letter(*w, ports), "F");

  select(*w, 0);
  EXPECT_EQ(w->level_buttons()->checkedId(), 3);
  select(*w, ports);
  EXPECT_EQ(w->level_buttons()->checkedId(), 1);

  // Switched off, the letters and buttons go; the next opening shows what is stored.
  w->password_toggle()->click();
  EXPECT_FALSE(w->level_panel()->isVisible());
  EXPECT_TRUE(w->list()->isColumnHidden(0));
  store("V_NSHIP", 2);
  // A second window reads REFLIST afresh, so it shows both the F written by the first and the A
  // stored for V_NSHIP, entry 18.
  auto again = open();
  EXPECT_EQ(letter(*again, ports), "F");
  EXPECT_EQ(letter(*again, 18), "A");
}

TEST_F(ref_list_test, an_entry_whose_row_went_is_not_written) {
  auto w = open();
  w->password_toggle()->click();
  {
    xb::table& t = reflist("OTHER", 7);
    ASSERT_TRUE(t.seek(xb::value(xb::padr("V_NPORTS", 10))));
    t.remove();
    r.areas.close("OTHER");
  }
  select(*w, ports);
  press(*w, "E");
  // The missing row is not added again, and the letter and the pressed button go back to level 3,
  // which the window read at opening.
  EXPECT_EQ(stored("V_NPORTS"), -1);
  EXPECT_EQ(letter(*w, ports), " ");
  EXPECT_EQ(w->level_buttons()->checkedId(), 3);
}

TEST_F(ref_list_test, the_menu_and_the_toolbar_open_one_list) {
  main_kv* menu = main_kv::build(*app_);
  menu->refresh("Admin");
  QAction* bar = menu->bar("Admin", 3);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "References List");
  EXPECT_TRUE(bar->isEnabled());
  toolship tools(*app_);
  ASSERT_NE(tools.control("References List"), nullptr);
  EXPECT_TRUE(tools.control("References List")->isEnabled());

  bar->trigger();
  QWidget* first = app_->slot("REF_LIST");
  ASSERT_NE(qobject_cast<ref_list*>(first), nullptr);
  tools.control("References List")->trigger();
  // The toolbar must find the window already in the slot; a second list would show as another
  // pointer here.
  EXPECT_EQ(app_->slot("REF_LIST"), first);
  qobject_cast<ref_list*>(first)->close_button()->click();
  // Closing leaves the deletion pending, so it is run here before the slot is checked for being
  // empty.
  flush_deletes();
  EXPECT_EQ(app_->slot("REF_LIST"), nullptr);
}

}  // namespace
}  // namespace kelt::testing
