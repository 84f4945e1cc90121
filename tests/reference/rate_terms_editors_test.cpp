// The editors of the fixed rate differentials, the base freight rates, the laytime terms and
// the port-expense databank, driven through the real browser on the offscreen platform: EDIT
// and ADD, when Save is enabled, what Save writes, Cancel asking after a change of any control,
// the term's excluded period (cleared with its From day, refused at a week or more, its
// multiplier written) and the databank's grid and year.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "reference/ed_frt.h"
#include "reference/ed_pexp.h"
#include "reference/ed_rott.h"
#include "reference/ed_terms.h"
#include "reference/ref_call.h"
#include "reference/view_kls.h"

namespace kelt::testing {
namespace {

// Drives the record editors of the reference browser with key presses and clicks, then reads the
// tables back to see what was stored. Each test makes its tables first and opens the browser with
// view_kls::call, which returns once the window is closed, so the steps on the editor run
// meanwhile in a modal_watch callback. on_page wraps that path for one editor and closes the
// browser afterwards; the last test, which needs the list and its year picker, goes the same way
// by hand. Checks of stored values come after the call, through a table opened anew.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class rate_terms_editors_test : public ui_test {
 protected:
  rate_terms_editors_test() {
    make("ACC_INF");
    add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                             {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
    make("NAMDOW");
    r.spr.spr_cur = "USD";
  }

  // Opens the browser on the id and runs act on its editor once the page is shown.
  template <class E>
  void on_page(const char* id, const char* page, const std::function<void(view_kls&, E&)>& act) {
    int seen = 0;
    // A modal window that is not the browser is passed over and not counted, so seen ends at 1
    // when the browser came up once.
    modal_watch watch([&](QWidget* w) {
      auto* v = qobject_cast<view_kls*>(w);
      if (!v) return;
      ++seen;
      v->set_page(page);
      EXPECT_EQ(v->page(), page);
      auto* ed = dynamic_cast<E*>(v->ref_edit1());
      // EXPECT rather than ASSERT: a fatal check would leave the lambda before the closing clicks
      // below, and the call would go on waiting for an open browser. An ASSERT inside act is
      // harmless in this respect, as it leaves act alone.
      EXPECT_NE(ed, nullptr);
      if (ed) act(*v, *ed);
      // The second button is Cancel on an editor page and closes the browser on LIST. An act that
      // saved or cancelled is back on LIST and needs one click, an act that stayed on its page
      // needs two.
      if (v->page() != "LIST") v->cmd_second()->click();
      v->cmd_second()->click();
    });
    view_kls::call(app, xb::value(std::string(id) + "<SHOW>"));
    EXPECT_EQ(seen, 1);
  }

  // Replaces the whole content of the box by real key events, so the box's own filtering and the
  // editor's change handling run as they do for a user. An empty text just clears the box.
  static void type(QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  // Types a name into a lookup and leaves it with Enter, as a user picks by name.
  static void pick(ref_call* lookup, const char* name) {
    // An empty name is allowed too: the box is cleared and Enter leaves the lookup with no choice.
    type(lookup->ref_name(), name);
    QTest::keyClick(lookup->ref_name(), Qt::Key_Return);
  }
  // Cancel after a change: the question is asked, and No drops it.
  void cancel_asks(view_kls& v) {
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    // The answer has to be queued before the click, since the question is asked and answered while
    // the click is being handled.
    m.answers.push_back(msg::answer::no);
    const size_t boxes = m.boxes.size();
    v.cmd_second()->click();
    // Compared with the count before the click, so that a box left from an earlier step cannot
    // pass for the question.
    ASSERT_EQ(m.boxes.size(), boxes + 1);
    EXPECT_EQ(m.last().text, "Do You Want To Save Edition?");
    EXPECT_EQ(v.page(), "LIST");
  }

  // Opens a handle separate from the browser's and stands on the first row, so the checks see what
  // reached the table and not what the editor still holds.
  std::unique_ptr<xb::table> open(const char* name, const char* year = "") {
    auto t = xb::table::open(path_of(name, year));
    t->go_top();
    return t;
  }
};

TEST_F(rate_terms_editors_test, a_new_period_of_differentials_starts_on_the_defaults) {
  make("ROTTERDM");
  on_page<ed_rott>("V_NROTT", "ADD", [this](view_kls& v, ed_rott& ed) {
    EXPECT_EQ(utf8(ed.coefficients[0]->text()), "1.729");
    EXPECT_EQ(utf8(ed.coefficients[7]->text()), "0.450");
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    // Dates are keyed without separators, day first: 31122006 below has to come out as 31 December
    // 2006.
    type(ed.dfrom, "01012006");
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // both dates are needed
    type(ed.dto, "31122006");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    // Box 1 belongs to c149. Boxes 0 and 7 are left alone, so finding 1.729 and 0.45 in the new
    // row shows that untouched defaults are stored as well.
    type(ed.coefficients[1], "1.500");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    EXPECT_TRUE(m.boxes.empty());
  });
  auto t = open("ROTTERDM");
  // The table comes from make with one row already in it, so the added period is record 2.
  t->go(2);
  EXPECT_EQ(t->dat("dfrom"), xb::date::from_ymd(2006, 1, 1));
  EXPECT_EQ(t->dat("dto"), xb::date::from_ymd(2006, 12, 31));
  EXPECT_DOUBLE_EQ(t->num("c1729"), 1.729);
  EXPECT_DOUBLE_EQ(t->num("c149"), 1.5);
  EXPECT_DOUBLE_EQ(t->num("c045"), 0.45);
}

TEST_F(rate_terms_editors_test, a_changed_coefficient_alone_makes_cancel_ask) {
  make("ROTTERDM");
  on_page<ed_rott>("V_NROTT", "EDIT", [this](view_kls& v, ed_rott& ed) {
    EXPECT_EQ(utf8(ed.coefficients[2]->text()), "0.670");
    type(ed.coefficients[2], "0.700");
    EXPECT_TRUE(v.waschanged);
    cancel_asks(v);
  });
  // Answering No must leave the stored 0.67 as it was, not the 0.700 typed.
  EXPECT_DOUBLE_EQ(open("ROTTERDM")->num("c067"), 0.67);
}

TEST_F(rate_terms_editors_test, a_freight_rate_needs_both_ports_and_a_base_rate) {
  make("FRTRATES");
  on_page<ed_frt>("V_NFRT", "ADD", [this](view_kls& v, ed_frt& ed) {
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    pick(ed.load_port, "rotterdam");
    EXPECT_EQ(utf8(ed.load_port->ref_name()->text()), "ROTTERDAM");
    type(ed.frtrate, "12.50");
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // no discharge port yet
    pick(ed.disch_port, "ANTWERP");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    // With both ports chosen, the rate is the one thing that can disable Save here; the earlier
    // check had a good rate and a missing port.
    type(ed.frtrate, "0");
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // a base rate of zero
    type(ed.frtrate, "12.50");
    type(ed.nadb, "1.25");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
  });
  auto t = open("FRTRATES");
  ASSERT_FALSE(t->eof());
  // A row keeps the codes of the ports and their names side by side, and one pick has to fill
  // both.
  EXPECT_EQ(t->text("lp"), "P001");
  EXPECT_EQ(t->text("dp"), "P002");
  EXPECT_EQ(xb::trim(t->text("clp")), "ROTTERDAM");
  EXPECT_EQ(xb::trim(t->text("cdp")), "ANTWERP");
  EXPECT_DOUBLE_EQ(t->num("frtrate"), 12.5);
  EXPECT_DOUBLE_EQ(t->num("nadb"), 1.25);
}

TEST_F(rate_terms_editors_test, editing_a_freight_rate_shows_the_port_names_and_asks_at_cancel) {
  add_rows(make("FRTRATES"), {{{"lp", "P001"},
                               {"dp", "P002"},
                               {"clp", "ROTTERDAM"},
                               {"cdp", "ANTWERP"},
                               {"frtrate", 10.0}}});
  on_page<ed_frt>("V_NFRT", "EDIT", [this](view_kls& v, ed_frt& ed) {
    EXPECT_EQ(utf8(ed.load_port->ref_name()->text()), "ROTTERDAM");
    EXPECT_EQ(utf8(ed.disch_port->ref_name()->text()), "ANTWERP");
    // Filling the lookups from the stored row must not count as a change, or Cancel would ask
    // after a mere look at the record.
    EXPECT_FALSE(v.waschanged);
    type(ed.nadb, "2");
    cancel_asks(v);
  });
  EXPECT_DOUBLE_EQ(open("FRTRATES")->num("nadb"), 0.0);
}

TEST_F(rate_terms_editors_test, a_term_saves_its_multiplier_and_refuses_a_period_of_a_week) {
  make("TERMS");  // its first row SSHEXFM, SAT 12 to MON 8
  on_page<ed_terms>("V_NTERMS", "EDIT", [this](view_kls& v, ed_terms& ed) {
    EXPECT_EQ(utf8(ed.kod->text()), "SSHEXFM");
    EXPECT_EQ(utf8(ed.day_from->ref_name()->text()), "SAT");
    EXPECT_EQ(utf8(ed.day_to->ref_name()->text()), "MON");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    // An hour past the day, then a week and more, are refused by Save.
    type(ed.hour_to, "30");
    // The hours are checked at Save and not while typing: the button stays enabled with 30 in the
    // box, and the refusal leaves the editor open for another try.
    v.cmd_first()->click();
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", " Hours Must Be From 0 To 24 ... ",
                                  msg::icon::stop, msg::buttons::ok}));
    EXPECT_EQ(v.page(), "EDIT");
    pick(ed.day_from, "SUN");
    type(ed.hour_from, "0");
    pick(ed.day_to, "SAT");
    type(ed.hour_to, "24");
    // SUN 0 to SAT 24 spans seven whole days, 7 * 24 = 168 hours, which leaves no hour of the week
    // to count. The box of the hours refusal is already in the list, hence the comparison with the
    // count.
    const size_t boxes = m.boxes.size();
    v.cmd_first()->click();
    ASSERT_EQ(m.boxes.size(), boxes + 1);
    EXPECT_EQ(m.last().ic, msg::icon::stop);
    EXPECT_EQ(v.page(), "EDIT");
    // FRI 17 to FRI 23 excludes 6 hours.
    pick(ed.day_from, "fri");
    type(ed.hour_from, "17");
    pick(ed.day_to, "FRI");
    type(ed.hour_to, "23");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
  });
  auto t = open("TERMS");
  EXPECT_EQ(t->text("exd_from"), "FRI");
  // The multiplier is the week's hours over those left after the excluded period: 23 - 17 = 6
  // hours out, so 168 / (168 - 6) = 168 / 162, about 1.037.
  EXPECT_NEAR(t->num("mult"), 168.0 / 162.0, 1e-6);
}

TEST_F(rate_terms_editors_test, emptying_the_from_day_clears_and_disables_the_rest_of_the_period) {
  make("TERMS");
  on_page<ed_terms>("V_NTERMS", "EDIT", [this](view_kls& v, ed_terms& ed) {
    EXPECT_TRUE(ed.day_to->isEnabled());
    // The row starts with a full period, SAT 12 to MON 8, so the blanks and zeros checked next
    // come from emptying the From day.
    pick(ed.day_from, "");
    EXPECT_EQ(utf8(ed.day_to->ref_name()->text()), "");
    EXPECT_EQ(ed.hour_from->value(), xb::value(0.0));
    EXPECT_EQ(ed.hour_to->value(), xb::value(0.0));
    EXPECT_FALSE(ed.day_to->isEnabled());
    EXPECT_FALSE(ed.hour_from->isEnabled());
    EXPECT_FALSE(ed.hour_to->isEnabled());
    EXPECT_TRUE(v.cmd_first()->isEnabled());  // neither day: a term without a period
    pick(ed.day_from, "MON");
    EXPECT_TRUE(ed.day_to->isEnabled());
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // a From day without a To day
    // Emptied again before Save, because a From day alone keeps Save disabled and the click would
    // do nothing.
    pick(ed.day_from, "");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
  });
  auto t = open("TERMS");
  EXPECT_TRUE(xb::is_blank(t->text("exd_from")));
  EXPECT_TRUE(xb::is_blank(t->text("exd_to")));
  EXPECT_DOUBLE_EQ(t->num("exh_from"), 0.0);
  EXPECT_DOUBLE_EQ(t->num("exh_to"), 0.0);
  // With nothing excluded the multiplier is 168 / 168 = 1, replacing the one of the former period.
  EXPECT_DOUBLE_EQ(t->num("mult"), 1.0);
}

TEST_F(rate_terms_editors_test, a_new_term_needs_its_code_and_both_days_or_neither) {
  make("TERMS");
  on_page<ed_terms>("V_NTERMS", "ADD", [this](view_kls& v, ed_terms& ed) {
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    EXPECT_FALSE(ed.day_to->isEnabled());
    // The name by itself does not enable Save; the code typed next does, with both days still
    // empty.
    type(ed.name, "SUNDAYS AND HOLIDAYS INCLUDED");
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    type(ed.kod, "SHINC");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
  });
  auto t = open("TERMS");
  // Record 1 is the SSHEXFM row the table is made with.
  t->go(2);
  EXPECT_EQ(xb::trim(t->text("kod")), "SHINC");
  EXPECT_DOUBLE_EQ(t->num("mult"), 1.0);
}

TEST_F(rate_terms_editors_test, a_port_call_added_to_the_databank_keeps_the_names_picked) {
  make("PEXP2005");
  add_rows(make("VESSEL"), {{{"shipname", "NORDIC STAR"}}});
  add_rows(make("CARGO"), {{{"kod_cargo", "C001"}, {"name_cargo", "CRUDE OIL"}}});
  make("EDG");
  on_page<ed_pexp>("V_NPEXP", "ADD", [this](view_kls& v, ed_pexp& ed) {
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    pick(ed.port, "rotterdam");
    pick(ed.vessel, "nordic star");
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // no disbursements yet
    type(ed.amount, "1500.25");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    pick(ed.cargo, "crude oil");
    type(ed.qty, "8000");
    pick(ed.unit, "MT");
    type(ed.fixture, "12a3");
    // The letter is dropped as it is keyed, before Save, so the box already shows what will be
    // stored.
    EXPECT_EQ(utf8(ed.fixture->text()), "123");  // digits only
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
  });
  auto t = open("PEXP2005");
  ASSERT_FALSE(t->eof());
  // The databank stores the names themselves, here in the case of the reference tables and not as
  // typed.
  EXPECT_EQ(xb::trim(t->text("d_port")), "ROTTERDAM");
  EXPECT_EQ(xb::trim(t->text("d_vessel")), "NORDIC STAR");
  EXPECT_EQ(xb::trim(t->text("d_cargo")), "CRUDE OIL");
  EXPECT_EQ(t->text("d_unit"), "MT");
  EXPECT_EQ(xb::trim(t->text("d_fix")), "123");
  EXPECT_DOUBLE_EQ(t->num("d_qty"), 8000.0);
  EXPECT_DOUBLE_EQ(t->num("d_am_dm"), 1500.25);
  EXPECT_TRUE(xb::is_blank(t->text("d_kodvoy")));
}

TEST_F(rate_terms_editors_test, a_port_call_shows_its_stored_names_and_a_pick_marks_it_changed) {
  add_rows(make("PEXP2005"), {{{"d_kodvoy", "V001"},
                               {"d_port", "EUROPOORT"},  // a name the ports do not hold
                               {"d_vessel", "NORDIC STAR"},
                               {"d_cargo", "GASOIL"},
                               {"d_am_dm", 20.0}}});
  add_rows(make("VESSEL"), {{{"shipname", "NORDIC STAR"}}, {{"shipname", "POLAR SEA"}}});
  on_page<ed_pexp>("V_NPEXP", "EDIT", [this](view_kls& v, ed_pexp& ed) {
    // The stored text is shown as it stands, without being found in PORTS; blanking an unknown
    // name would lose it at the next Save.
    EXPECT_EQ(utf8(ed.port->ref_name()->text()), "EUROPOORT");
    EXPECT_EQ(utf8(ed.cargo->ref_name()->text()), "GASOIL");
    EXPECT_EQ(utf8(ed.vessel->ref_name()->text()), "NORDIC STAR");
    EXPECT_FALSE(v.waschanged);
    // A pick is compared with the value already held, so confirming the same name leaves the
    // record unchanged.
    pick(ed.vessel, "NORDIC STAR");  // the same vessel again is no change
    EXPECT_FALSE(v.waschanged);
    pick(ed.vessel, "POLAR SEA");
    EXPECT_TRUE(v.waschanged);
    cancel_asks(v);
  });
  EXPECT_EQ(xb::trim(open("PEXP2005")->text("d_vessel")), "NORDIC STAR");
}

TEST_F(rate_terms_editors_test, the_databank_grid_has_its_own_headings_and_follows_the_year) {
  add_rows(make("PEXP2005"),
           {{{"d_port", "ROTTERDAM"}, {"d_am_dm", 20.0}}, {{"d_port", "GENOA"}, {"d_am_dm", 5.0}}});
  add_rows(make("PEXP2004"), {{{"d_port", "ANTWERP"}, {"d_am_dm", 10.0}}});
  int seen = 0;
  // on_page would go straight to an editor, while this test has to work on the list first, so it
  // watches for the browser itself.
  modal_watch watch([&](QWidget* w) {
    auto* v = qobject_cast<view_kls*>(w);
    if (!v) return;
    ++seen;
    ASSERT_NE(qobject_cast<grid_da*>(v->grid()), nullptr);
    QAbstractItemModel* model = v->grid()->model();
    std::vector<std::string> heads;
    for (int c = 0; c < model->columnCount(); ++c) {
      heads.push_back(utf8(model->headerData(c, Qt::Horizontal).toString()));
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"Port", "Vessel", "Cargo", "Qtty", "", "D/A Net",
                                               "NFix", "DateArr"}));
    // Letters find a port name.
    QTest::keyClicks(v->grid(), "r");
    EXPECT_EQ(xb::trim(v->table()->text("d_port")), "ROTTERDAM");
    EXPECT_EQ(utf8(v->ref_find()->text()), "R");
    EXPECT_FALSE(v->inst_year());  // the picker's year is the one shown
    v->year_picker()->setValue(2004);
    // The year is set in the picker and then confirmed with Enter, after which title, table name
    // and rows must all be those of 2004.
    QTest::keyClick(v->year_picker(), Qt::Key_Return);
    EXPECT_EQ(utf8(v->windowTitle()), "PortExpenses 2004");
    EXPECT_EQ(v->nam_bd, "PEXP2004");
    // The editor comes again over the new year's table.
    v->set_page("EDIT");
    auto* ed = dynamic_cast<ed_pexp*>(v->ref_edit1());
    ASSERT_NE(ed, nullptr);
    // ANTWERP is the 2004 row; an editor still bound to the 2005 table would show ROTTERDAM or
    // GENOA.
    EXPECT_EQ(utf8(ed->port->ref_name()->text()), "ANTWERP");
    // One click leaves the editor, the next closes the browser and lets the call below return.
    v->cmd_second()->click();
    v->cmd_second()->click();
  });
  view_kls::call(app, xb::value("V_NPEXP<SHOW>"));
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace kelt::testing
