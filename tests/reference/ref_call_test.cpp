// The lookup field on the offscreen platform: a typed name sought whole, the code shown as
// typed for currencies, the section of an item-type id, Enter against Tab, the browser's pick
// noted as a change only when it is one, the "D" modes and the unknown id.
#include "reference/ref_call.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <string>

#include "../ui/ui_fixture.h"
#include "reference/view_kls.h"
#include "ui/host.h"
#include "ui/record_objects.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// A record editor as the lookup sees it: a change flag, check_save, fields around it.
class editor_host : public QWidget, public change_host {
 public:
  editor_host() {
    auto* l = new QVBoxLayout(this);
    before = new QLineEdit(this);
    l->addWidget(before);
  }
  void check_save() override { ++check_saves; }
  QLineEdit* before;
  QLineEdit* after = nullptr;
  int check_saves = 0;
};

class ref_call_test : public ui_test {
 protected:
  ref_call_test() {
    add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                             {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    add_rows(make("KLASVAL"), {{{"kod_count", "US"},
                                {"name_count", "UNITED STATES"},
                                {"kod_val", "USD"},
                                {"val_engnam", "US DOLLAR"}}});
    add_rows(make("MTYP"), {{{"typ", "T001"}, {"acc_name", "AGENCY FEE"}, {"razdel", "DC"}},
                            {{"typ", "T002"}, {"acc_name", "BUNKERS"}, {"razdel", "B"}}});
    xb::table& t = r.areas.open(path_of("PORTS"), {.alias = "SETUP", .area = 5});
    rec_ = record_objects::of(app).declare("HOST", t.blank_record());
    r.areas.close("SETUP");
  }

  // A lookup on m.host.kod_port between two fields of the host, shown and focused.
  ref_call* place(const char* id) {
    auto* f = new ref_call(app, &host_);
    host_.layout()->addWidget(f);
    host_.after = new QLineEdit(&host_);
    host_.layout()->addWidget(host_.after);
    f->typ_code = f->typ_name = "M";
    f->var_code = "m.host.kod_port";
    f->isinedform = true;
    f->set_nkl(id);
    show_active(host_);
    f->ref_name()->setFocus();
    return f;
  }
  std::string code() const { return (*rec_)["kod_port"].as_text(); }
  static std::string text(const ref_call* f) { return utf8(f->ref_name()->text()); }
  // Opens the browser through the button and answers it with act.
  void call(ref_call* f, const std::function<void(view_kls&)>& act) {
    modal_watch watch([&](QWidget* w) {
      if (auto* v = qobject_cast<view_kls*>(w)) {
        EXPECT_TRUE(iscallref(&host_));
        act(*v);
      }
    });
    f->ref_comm()->click();
    EXPECT_FALSE(iscallref(&host_));
  }

  editor_host host_;
  std::shared_ptr<xb::record> rec_;
};

TEST_F(ref_call_test, a_typed_name_must_be_whole_and_enter_passes_over_the_button) {
  ref_call* f = place("V_NPORTS");
  EXPECT_EQ(f->len_code, 4);
  EXPECT_EQ(utf8(f->ref_comm()->toolTip()), "Call Reference ");
  QTest::keyClicks(f->ref_name(), "rotterdam");
  QTest::keyClick(f->ref_name(), Qt::Key_Return);
  EXPECT_EQ(code(), "P001");
  EXPECT_EQ(text(f), "ROTTERDAM");
  EXPECT_TRUE(f->isvalidok);
  EXPECT_TRUE(host_.waschanged);
  EXPECT_TRUE(host_.after->hasFocus());
  // A part of a name finds nothing: the code is blanked, the box emptied, the focus moves on.
  f->ref_name()->setFocus();
  f->ref_name()->selectAll();
  QTest::keyClicks(f->ref_name(), "ROTTER");
  QTest::keyClick(f->ref_name(), Qt::Key_Tab);
  EXPECT_EQ(code(), "    ");
  EXPECT_EQ(text(f), "");
  EXPECT_FALSE(f->isvalidok);
  EXPECT_TRUE(f->ref_comm()->hasFocus());  // Tab stops on the button
  // Tab after a valid name stops on the button too.
  f->ref_name()->setFocus();
  QTest::keyClicks(f->ref_name(), "antwerp");
  QTest::keyClick(f->ref_name(), Qt::Key_Tab);
  EXPECT_EQ(code(), "P002");
  EXPECT_TRUE(f->ref_comm()->hasFocus());
  // initname shows the stored code's name.
  f->ref_name()->clear();
  f->initname();
  EXPECT_EQ(text(f), "ANTWERP");
}

TEST_F(ref_call_test, a_currency_shows_its_code_and_stores_it_upper_cased) {
  // The code in a property of the host window.
  host_.setProperty("mcur", QString());
  ref_call* f = place("V_NVAL");
  f->iscode_name = true;
  f->var_code = "mcur";
  QTest::keyClicks(f->ref_name(), "usd");
  QTest::keyClick(f->ref_name(), Qt::Key_Return);
  EXPECT_EQ(utf8(host_.property("mcur").toString()), "USD");
  EXPECT_EQ(text(f), "USD");
  f->ref_name()->clear();
  f->initname();
  EXPECT_EQ(text(f), "USD");
}

TEST_F(ref_call_test, an_item_type_id_refuses_an_item_of_another_section) {
  ref_call* f = place("V_NTYPD");
  f->var_code = "m.host.kod_port";
  QTest::keyClicks(f->ref_name(), "bunkers");
  QTest::keyClick(f->ref_name(), Qt::Key_Return);
  EXPECT_EQ(code(), "    ");
  EXPECT_FALSE(f->isvalidok);
  f->ref_name()->setFocus();
  QTest::keyClicks(f->ref_name(), "agency fee");
  QTest::keyClick(f->ref_name(), Qt::Key_Return);
  EXPECT_EQ(code(), "T001");
  // The host switches the section: the filter follows.
  f->set_nkl("V_NTYPB");
  EXPECT_EQ(f->filter, "'B'$razdel");
}

TEST_F(ref_call_test, the_same_pick_notes_no_change_and_another_does) {
  ref_call* f = place("V_NPORTS");
  QTest::keyClicks(f->ref_name(), "ROTTERDAM");
  QTest::keyClick(f->ref_name(), Qt::Key_Return);
  host_.waschanged = false;
  const int saves = host_.check_saves;
  // The browser opens on the shown name; OK on it changes nothing.
  call(f, [](view_kls& v) {
    EXPECT_EQ(xb::trim(v.table()->text("name_port")), "ROTTERDAM");
    v.cmd_first()->click();
  });
  EXPECT_EQ(code(), "P001");
  EXPECT_FALSE(host_.waschanged);
  EXPECT_EQ(host_.check_saves, saves + 1);
  // Cancel on a known start name keeps code and name.
  call(f, [](view_kls& v) { v.cmd_second()->click(); });
  EXPECT_EQ(code(), "P001");
  EXPECT_EQ(text(f), "ROTTERDAM");
  EXPECT_FALSE(host_.waschanged);
  // Alt+F1 in the text box opens the browser as the button does.
  bool opened = false;
  {
    modal_watch watch([&](QWidget* w) {
      if (auto* v = qobject_cast<view_kls*>(w)) {
        opened = true;
        v->cmd_second()->click();
      }
    });
    f->ref_name()->setFocus();
    QTest::keyClick(f->ref_name(), Qt::Key_F1, Qt::AltModifier);
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(code(), "P001");
  // Another row is a change.
  call(f, [](view_kls& v) {
    QTest::keyClicks(v.grid(), "a");
    v.cmd_first()->click();
  });
  EXPECT_EQ(code(), "P002");
  EXPECT_EQ(text(f), "ANTWERP");
  EXPECT_TRUE(host_.waschanged);
}

TEST_F(ref_call_test, the_d_modes_rewrite_the_host_tables_fields_under_a_lock) {
  make("FIRM");
  ASSERT_FALSE(opn_basa(r, "FIRM").empty());
  xb::table& firm = r.areas.get("FIRM");
  firm.append_blank();
  ref_call* f = place("V_NSTRAN");
  f->typ_code = f->typ_name = "D";
  f->nam_alias = "FIRM";
  f->var_code = "country";
  f->var_name = "town";
  f->isinedform = false;
  f->ischanged = "?";
  QTest::keyClicks(f->ref_name(), "united states");
  QTest::keyClick(f->ref_name(), Qt::Key_Return);
  EXPECT_EQ(firm.text("country"), "US");
  EXPECT_EQ(xb::trim(firm.text("town")), "UNITED STATES");
  EXPECT_EQ(f->ischanged, "Y");
  EXPECT_FALSE(firm.locked());
}

TEST_F(ref_call_test, an_unknown_id_says_so) {
  place("V_NWHATEVER");
  ASSERT_FALSE(m.waits.empty());
  EXPECT_EQ(m.waits.back().text, "<ref_call.init> ERROR!! reference id not founded! V_NWHATEVER");
}

}  // namespace
}  // namespace kelt::testing
