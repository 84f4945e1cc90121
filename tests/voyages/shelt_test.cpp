// The sheltering and time-off window with its editor, over the stand-in voyage list: the
// periods of the current voyage and their total, the time-off page by the voyage's kind and
// the setting, adding, editing and deleting, and a current voyage that is gone.
// (The stand-in's Q_OBJECT is moc'ed through the include at the end.)
#include "voyages/shelt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "reference/ref_call.h"
#include "ui/double_label.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_fixture.h"
#include "voyages/ed_shel.h"
#include "voyages/key_list.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using strings = std::vector<std::string>;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class shelt_test : public voyage_test {
 protected:
  shelt_test() {
    add_rows(path_of("SHELT"), {{{"kod_set", "S001"},
                                 {"kod_voy", "V001"},
                                 {"typ_set", "S"},
                                 {"kod_port", "P001"},
                                 {"d_from", at("01.03.2005 06:00")},
                                 {"d_till", at("02.03.2005 18:00")},
                                 {"s_note", "GALE"}},
                                {{"kod_set", "S002"},
                                 {"kod_voy", "V001"},
                                 {"typ_set", "S"},
                                 {"kod_port", "P002"},
                                 {"d_from", at("03.03.2005 10:00")}},
                                {{"kod_set", "S003"},
                                 {"kod_voy", "V001"},
                                 {"typ_set", "H"},
                                 {"kod_port", "P003"},
                                 {"d_from", at("04.03.2005 00:00")},
                                 {"d_till", at("05.03.2005 00:00")}},
                                {{"kod_set", "S004"},
                                 {"kod_voy", "V002"},
                                 {"typ_set", "H"},
                                 {"kod_port", "P001"},
                                 {"d_from", at("06.04.2005 00:00")},
                                 {"d_till", at("06.04.2005 12:00")}}});
  }
  shelt& open() {
    w.init_expens();
    return w;
  }
  strings column(int c) const {
    strings out;
    for (int i = 0; i < w.list_shelt1->topLevelItemCount(); ++i) {
      out.push_back(utf8(w.list_shelt1->topLevelItem(i)->text(c - 1)));
    }
    return out;
  }
  strings captions() const {
    strings out;
    for (const double_label* c : w.list_shelt1->captions()) out.push_back(utf8(c->text()));
    return out;
  }
  std::string total() const { return utf8(w.total->text().trimmed()); }
  // Activates a page with the editor answered by act.
  void page(int index, const std::function<void(ed_shel&)>& act) {
    modal_watch watch([&](QWidget* m) {
      if (auto* e = qobject_cast<ed_shel*>(m)) act(*e);
    });
    w.pageframe1->setCurrentIndex(index);
  }

  shelt w{app};
};

TEST_F(shelt_test, lists_the_periods_of_the_kind_with_their_total) {
  open();
  EXPECT_EQ(utf8(w.windowTitle()), "ANNA Voy 7 01.03.2005 Fixt 0012");
  EXPECT_EQ(captions(), (strings{"   POINT", "   FROM", "   TILL", "   NOTE"}));
  EXPECT_THAT(column(1), ElementsAre("ROTTERDAM", "ANTWERP"));
  EXPECT_THAT(column(2), ElementsAre(" 01.03.2005 06:00", " 03.03.2005 10:00"));
  EXPECT_THAT(column(3), ElementsAre(" 02.03.2005 18:00", " ")) << "an empty TILL is listed";
  EXPECT_THAT(column(4), ElementsAre("GALE", ""));
  EXPECT_EQ(total(), "1.50") << "the open period adds nothing";
  EXPECT_EQ(w.list_shelt1->listindex(), 1);
  EXPECT_EQ(w.list_shelt1->akodes(2), "S002");
  EXPECT_TRUE(w.pageframe1->isTabEnabled(shelt::page_edit));

  w.pageframe1->setCurrentIndex(shelt::page_timeoff);
  EXPECT_EQ(utf8(w.type_list()), "TIMOFF");
  EXPECT_EQ(utf8(w.mr_kod()), "H");
  EXPECT_THAT(column(1), ElementsAre("HAMBURG"));
  EXPECT_EQ(total(), "1.00");
}

TEST_F(shelt_test, the_editor_shows_the_days_of_the_period) {
  open();
  std::string shown_days, caption;
  page(shelt::page_edit, [&](ed_shel& e) {
    caption = utf8(e.windowTitle());
    shown_days = utf8(e.days_field()->text().trimmed());
    type(e.till_field(), "01.03.2005 06:00");
    EXPECT_EQ(utf8(e.days_field()->text().trimmed()), "0.000");
    m.answers.push_back(msg::answer::no);
    e.Yes_no1->cancel_button()->click();
  });
  EXPECT_EQ(caption, " << EDIT >>  Sheltering");
  EXPECT_EQ(shown_days, "1.500");
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Do You Want To Save Edition?", msg::icon::question,
                                msg::buttons::yes_no_cancel, msg::answer::yes}));
  EXPECT_EQ(w.pageframe1->currentIndex(), shelt::page_shelter) << "back on the kind's page";
  EXPECT_EQ(rows_of("SHELT", {"kod_set", "d_till"})[0], (strings{"S001", "02.03.2005 18:00"}));
}

TEST_F(shelt_test, adding_saves_as_typed_and_only_a_time_or_port_change_asks_on_cancel) {
  open();
  QSignalSpy durations(&w, &shelt::duration_refreshed);
  // The reason alone is no change: Cancel asks nothing.
  page(shelt::page_add, [&](ed_shel& e) {
    EXPECT_EQ(utf8(e.windowTitle()), " << ADD >>  Sheltering");
    EXPECT_TRUE(e.Yes_no1->save_button()->isEnabled()) << "Save is enabled at once";
    e.reason->setPlainText(QString(120, 'W'));
    EXPECT_EQ(e.reason->toPlainText().size(), 100) << "no more than the field holds";
    e.Yes_no1->cancel_button()->click();
  });
  EXPECT_EQ(m.count(), 0u);
  // A period ending before it starts is saved as typed.
  page(shelt::page_add, [&](ed_shel& e) {
    QTest::keyClicks(e.ref_callport->ref_name(), "hamburg");
    QTest::keyClick(e.ref_callport->ref_name(), Qt::Key_Return);
    type(e.from_field(), "10.03.2005 12:00");
    type(e.till_field(), "10.03.2005 00:00");
    EXPECT_EQ(utf8(e.days_field()->text().trimmed()), "-0.500");
    e.reason->setPlainText("ICE");
    e.Yes_no1->save_button()->click();
  });
  const auto rows =
      rows_of("SHELT", {"kod_voy", "typ_set", "kod_port", "d_from", "d_till", "s_note"});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4], (strings{"V001", "S", "P003", "10.03.2005 12:00", "10.03.2005 00:00", "ICE"}));
  EXPECT_THAT(column(1), ElementsAre("ROTTERDAM", "ANTWERP", "HAMBURG"));
  EXPECT_EQ(w.list_shelt1->listindex(), 3) << "the saved row is selected";
  EXPECT_EQ(total(), "1.00") << "the negative period lowers the total";
  EXPECT_EQ(durations.count(), 0) << "sheltering does not move the duration";

  // Time off refreshes the duration.
  w.pageframe1->setCurrentIndex(shelt::page_timeoff);
  page(shelt::page_add, [&](ed_shel& e) {
    EXPECT_EQ(utf8(e.windowTitle()), " << ADD >>  Time Off");
    e.Yes_no1->save_button()->click();
  });
  EXPECT_EQ(rows_of("SHELT", {"typ_set"}).back(), strings{"H"});
  EXPECT_EQ(durations.count(), 1);
  EXPECT_EQ(w.pageframe1->currentIndex(), shelt::page_timeoff);
}

TEST_F(shelt_test, the_time_off_page_follows_the_voyage_kind_and_the_setting) {
  struct row {
    const char* voyage;
    bool tchjux;
    bool timeoff_enabled;
    const char* kind_after;  // the window showed time off before
    const char* ytch;
  };
  const row cases[] = {
      {"V001", false, true, "H", ""},
      {"V002", false, false, "S", "04"},
      {"V002", true, true, "H", "04"},
  };
  voyages->ytch = "04";
  voyages->fntch = "0007";
  for (const row& c : cases) {
    SCOPED_TRACE(c.voyage + std::string(c.tchjux ? " with" : " without"));
    voyages->make_current("V001");
    r.spr.spr_tchjux = false;
    open();
    w.pageframe1->setCurrentIndex(shelt::page_timeoff);
    ASSERT_EQ(utf8(w.mr_kod()), "H");
    r.spr.spr_tchjux = c.tchjux;
    voyages->make_current(c.voyage);
    w.init_expens();
    EXPECT_EQ(w.pageframe1->isTabEnabled(shelt::page_timeoff), c.timeoff_enabled);
    EXPECT_EQ(utf8(w.mr_kod()), c.kind_after);
    EXPECT_EQ(w.pageframe1->currentIndex(),
              *c.kind_after == 'H' ? shelt::page_timeoff : shelt::page_shelter);
    EXPECT_EQ(utf8(w.mf_ytch()), c.ytch);
    if (std::string(c.voyage) == "V002" && c.tchjux) {
      EXPECT_THAT(column(1), ElementsAre("ROTTERDAM"));
    }
    w.swi_typlist("SHELT");
  }
}

TEST_F(shelt_test, deleting_asks_and_refreshes_the_duration) {
  open();
  QSignalSpy durations(&w, &shelt::duration_refreshed);
  w.list_shelt1->select_position(2);
  m.answers = {msg::answer::no, msg::answer::yes};
  QTest::keyClick(w.list_shelt1, Qt::Key_Delete);
  EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", "Delete ANTWERP ?", msg::icon::question,
                                msg::buttons::yes_no, msg::answer::yes}));
  EXPECT_EQ(rows_of("SHELT", {"kod_set"}).size(), 4u) << "No keeps the row";
  QTest::keyClick(w.list_shelt1, Qt::Key_Delete);
  EXPECT_THAT(column(1), ElementsAre("ROTTERDAM"));
  EXPECT_EQ(durations.count(), 1);
  auto t = xb::table::open(path_of("SHELT"));
  EXPECT_EQ(t->count(), 3u) << "the deleted row is gone";
  EXPECT_EQ(rows_of("DEL", {"d_name"}), (std::vector<strings>{{"SHELT"}}));
}

TEST_F(shelt_test, a_current_voyage_that_is_gone_shows_nothing_and_adds_nothing) {
  voyages->make_current("V999");
  open();
  EXPECT_EQ(utf8(w.windowTitle()), "");
  EXPECT_EQ(w.list_shelt1->listcount(), 0);
  EXPECT_EQ(total(), "0.00");
  EXPECT_FALSE(w.pageframe1->isTabEnabled(shelt::page_edit));
  modal_watch watch([](QWidget* m) { m->close(); });
  w.pageframe1->setCurrentIndex(shelt::page_add);
  EXPECT_EQ(watch.seen(), 0) << "no editor";
  EXPECT_EQ(rows_of("SHELT", {"kod_set"}).size(), 4u);
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
