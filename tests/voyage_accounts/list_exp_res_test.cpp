// The journal's expense panel on the offscreen platform, in the journal beside a voyage list
// stand-in: the range of voyages, the item and side filters, the totals by section, the sort
// buttons, and the list printed in the order chosen.
#include "voyage_accounts/list_exp_res.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/frame_fixture.h"
#include "../ui/ui_fixture.h"
#include "app/keltrav.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "ui/print_com.h"
#include "voyage_accounts/journal.h"
#include "voyage_list_standin.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ownership passes to the framework; the pointer is kept only so that the registration can run as
// an initializer.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using voyage_list = voyage_list_standin;

// Positions in the journal's tab bar, passed to click_tab as plain integers. They must follow the
// order of the tabs; 0 is the freight page, which has no expense panel.
enum tab { demur = 1, da = 2, bunker = 3 };

// ANNA's voyages 5 (under a time charter in), 7 and 8 (single), BERTA's voyage 3; port calls
// at Odessa (voyage 7) and Piraeus (voyage 8).
class list_exp_res_test : public ui_test {
 protected:
  list_exp_res_test() {
    r.spr.spr_cur = "USD";
    for (const table_decl& t : all_tables()) {
      if (t.file.empty() || t.dir == table_dir::data) continue;
      make(t.name);
    }
    add_rows(path_of("PORTS"), {{{"kod_port", "ODS"}, {"name_port", "ODESSA"}},
                                {{"kod_port", "PIR"}, {"name_port", "PIRAEUS"}}});
    // An item belongs to the section in razdel, and postings repeat that letter in r_kod. The kind
    // in typ_frei sets bunkers (B) and commissions (C) apart from ordinary items.
    add_rows(path_of("MTYP"),
             {{{"typ", "PDA"}, {"acc_name", "PORT DUES"}, {"razdel", "D"}},
              {{"typ", "AGEN"}, {"acc_name", "AGENCY FEE"}, {"razdel", "D"}},
              {{"typ", "BUNK"}, {"acc_name", "IFO 380 CST"}, {"razdel", "B"}, {"typ_frei", "B"}},
              {{"typ", "DEMR"}, {"acc_name", "DEMURRAGE"}, {"razdel", "R"}},
              {{"typ", "DCOM"}, {"acc_name", "ADDRESS COMM"}, {"razdel", "R"}, {"typ_frei", "C"}}});
    const auto voyage = [](const char* key, const char* vessel, const char* num,
                           const char* stch) -> field_values {
      return {{"kod_voy", key}, {"vessel", vessel}, {"num_voy", num}, {"v_stch", stch}};
    };
    // Voyage 5 has no postings. It matters only for the range, as the lowest number of ANNA.
    add_rows(path_of("VOYAGE"),
             {voyage("V005", "ANNA", "  5", "I"), voyage("V007", "ANNA", "  7", "S"),
              voyage("V008", "ANNA", "  8", "S"), voyage("V003", "BERTA", "  3", "S")});
    add_rows(path_of("ACT_VOY"), {{{"kod_act", "A001"}, {"kod_voy", "V007"}, {"kod_port", "ODS"}},
                                  {{"kod_act", "A002"}, {"kod_voy", "V008"}, {"kod_port", "PIR"}}});
    // For ANNA's port expenses side G adds up to 1000 + 700 + 30 = 1730 and side O to 200, so the
    // net is 1530. BERTA's posting names no port call, which leaves its port column blank.
    add_rows(path_of("EXPENS"),
             {posting("V007", "D", "A001", "PDA", "G", 10, 1000),
              posting("V007", "D", "A001", "AGEN", "O", 11, 200),
              posting("V008", "D", "A002", "PDA", "G", 20, 700),
              posting("V008", "D", "A002", "AGEN", "G", 21, 30),
              posting("V003", "D", "", "PDA", "G", 3, 123),
              posting("V007", "B", "A001", "BUNK", "G", 13, 22230, 123.5, 180, "B"),
              posting("V008", "B", "A002", "BUNK", "O", 22, 1800, 10, 180, "B"),
              posting("V008", "R", "A002", "DEMR", "R", 23, 5000),
              posting("V008", "R", "A002", "DCOM", "C", 23, 125, 2.5, 5000, "C")});
    list = std::make_unique<voyage_list>(app);
  }
  // Same order as at opening, reversed: the journal and its deferred deletion first, then the
  // list, whose table the journal uses.
  ~list_exp_res_test() override {
    if (QWidget* w = app.slot("journal")) w->close();
    flush_deletes();
    list.reset();
  }

  // One amount serves for both currencies. Quantity and price depend on the kind: 123.5 tons at
  // 180 make 22230 for bunkers, while a commission holds its percentage and its base, 2.5 % of
  // 5000 = 125.
  static field_values posting(const char* voy, const char* section, const char* act,
                              const char* typ, const char* side, int day, double dm, double qty = 0,
                              double price = 0, const char* kind = "O") {
    return {{"kod_voy", voy},
            {"r_kod", section},
            {"kod_act", act},
            {"typ", typ},
            {"typ_frei", kind},
            {"own_exp", side},
            {"dat_exp", xb::date::from_ymd(2005, 3, day)},
            {"cur", "USD"},
            {"amount", dm},
            {"amount_dm", dm},
            {"qty", qty},
            {"price", price}};
  }

  // The journal keeps its own expense panel here, found among its children. It is shown and active
  // because the tests check visibility and move the focus.
  journal& open(const char* voyage = "V007") {
    list->current = voyage;
    EXPECT_EQ(app.dosinglform("journal"), "OPEN");
    auto* w = qobject_cast<journal*>(app.slot("journal"));
    EXPECT_NE(w, nullptr);
    w->init_expens();
    show_active(*w);
    panel = w->findChild<list_exp_res*>();
    EXPECT_NE(panel, nullptr);
    return *w;
  }
  static void click_tab(journal& w, int i) {
    QTest::mouseClick(w.pageframe1, Qt::LeftButton, {}, w.pageframe1->tabRect(i).center());
  }
  // Reads the grid's model, so rows scrolled out of view count too. Cells are trimmed, which hides
  // any indentation; a test that cares about it reads the model directly.
  std::vector<std::string> rows() const {
    std::vector<std::string> v;
    const QAbstractItemModel* m = panel->grid->model();
    for (int i = 0; i < m->rowCount(); ++i) {
      std::string line;
      for (int c = 0; c < m->columnCount(); ++c) {
        line += (c ? "|" : "") + std::string(xb::trim(utf8(m->index(i, c).data().toString())));
      }
      v.push_back(line);
    }
    return v;
  }
  // The totals as "<caption> <value>" for the ones shown.
  std::vector<std::string> totals() const {
    // A pair counts only if caption and field are both visible, so the length of the result tells
    // how many totals a section has. The middle pair is captioned OwnExp or Comm depending on the
    // section.
    std::vector<std::string> v;
    const std::vector<std::pair<QLabel*, QLineEdit*>> fields{{panel->LbNet, panel->TxNet},
                                                             {panel->LbOwn, panel->TxOwn},
                                                             {panel->LbGross, panel->TxGross}};
    for (const auto& [label, field] : fields) {
      if (label->isVisible() && field->isVisible()) {
        v.push_back(utf8(label->text()) + " " + std::string(xb::trim(utf8(field->text()))));
      }
    }
    return v;
  }
  // The value alone does not take effect; Return applies it. The focus comes first so that leaving
  // the field later is what drops a value not applied.
  static void enter(QSpinBox* s, int value) {
    s->setFocus();
    s->setValue(value);
    QTest::keyClick(s, Qt::Key_Return);
  }

  std::unique_ptr<voyage_list> list;
  // Owned by the journal. Set by open() and not to be used once the journal has been deleted.
  list_exp_res* panel = nullptr;
};

TEST_F(list_exp_res_test, the_range_of_voyages_applied_dropped_and_reset) {
  journal& w = open();
  click_tab(w, da);
  per_voy& range = *panel->per_voy1;
  // A full fill: ANNA's first voyage of the year to her last single voyage.
  EXPECT_EQ(range.min_voy, 5);
  EXPECT_EQ(range.max_voy, 8);
  EXPECT_EQ(range.SpFrom->value(), 5);
  EXPECT_EQ(range.SpTo->maximum(), 8);
  // Two postings each for voyages 7 and 8.
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_THAT(totals(), ElementsAre("Net 1 530.00", "OwnExp 200.00", "Gross 1 730.00"));
  // Only numbers between those limits.
  range.SpTo->setValue(20);
  EXPECT_EQ(range.SpTo->value(), 8);

  enter(range.SpFrom, 8);
  EXPECT_EQ(range.min_voy, 8);
  EXPECT_THAT(rows(), ElementsAre("8|PIRAEUS|PORT DUES|20.03.2005|700.00",
                                  "8|PIRAEUS|AGENCY FEE|21.03.2005|30.00"));
  // FROM above TILL.
  enter(range.SpTo, 8);
  range.SpTo->setValue(7);
  // A double click in the field applies the value just as Return does. The range is now 8 to 7,
  // which holds no voyage.
  QTest::mouseDClick(range.SpTo->findChild<QLineEdit*>(), Qt::LeftButton);
  EXPECT_EQ(range.max_voy, 7);
  EXPECT_THAT(rows(), IsEmpty());
  EXPECT_THAT(totals(), ElementsAre("Net 0.00", "OwnExp 0.00", "Gross 0.00"));

  // A FROM typed but not applied is dropped when the focus leaves the panel.
  range.SpFrom->setFocus();
  // Set without Return, the 6 is only shown. Moving the focus to the grid brings back the applied
  // 8.
  range.SpFrom->setValue(6);
  panel->grid->setFocus();
  EXPECT_EQ(range.SpFrom->value(), 8);
  EXPECT_EQ(range.min_voy, 8);
  // The filters keep the applied range.
  panel->ComGross->click();
  // Had the filter gone back to the full range, the G postings of voyages 7 and 8 would appear
  // here.
  EXPECT_THAT(rows(), IsEmpty());
  panel->ComAll->click();

  // Another vessel: back to 0 and new limits at the next fill.
  click_tab(w, 0);
  // The freight page is shown during the change, so no fill follows at once and the zeros can be
  // seen. A spin box cannot hold a value below its minimum, so the old lower limit of 5 has to be
  // lifted as well.
  list->current = "V003";
  w.init_expens();
  EXPECT_EQ(range.SpFrom->value(), 0);
  EXPECT_EQ(range.SpTo->value(), 0);
  EXPECT_EQ(range.min_voy, 0);
  click_tab(w, da);
  EXPECT_EQ(range.min_voy, 3);
  EXPECT_EQ(range.max_voy, 3);
  EXPECT_EQ(range.SpFrom->minimum(), 3);
  EXPECT_THAT(rows(), ElementsAre("3||PORT DUES|03.03.2005|123.00"));
}

TEST_F(list_exp_res_test, the_side_filter_serves_port_disbursements_only_and_stays_for_them) {
  journal& w = open();
  click_tab(w, da);
  EXPECT_TRUE(panel->side_filter->isVisible());
  EXPECT_TRUE(panel->ComAll->isChecked());
  // Side G leaves out voyage 7's agency fee of 200, which is on side O.
  panel->ComGross->click();
  EXPECT_EQ(utf8(w.mown()), "G");
  EXPECT_THAT(rows(), ElementsAre("7|ODESSA|PORT DUES|10.03.2005|1000.00",
                                  "8|PIRAEUS|PORT DUES|20.03.2005|700.00",
                                  "8|PIRAEUS|AGENCY FEE|21.03.2005|30.00"));
  click_tab(w, bunker);
  EXPECT_FALSE(panel->side_filter->isVisible());
  // Voyage 8's bunkers are on side O and still listed, so the Gross filter chosen before has no
  // effect here. The total takes in side G alone: 22230 without the 1800.
  EXPECT_THAT(rows(), ElementsAre("7|ODESSA|IFO 380 CST 123.500 MT/180.00 USD|13.03.2005|22230.00",
                                  "8|PIRAEUS|IFO 380 CST 10.000 MT/180.00|22.03.2005|1800.00"));
  EXPECT_THAT(totals(), ElementsAre("Total 22 230.00"));
  click_tab(w, da);
  // The choice was kept while bunkers were shown. With side O filtered out, net and gross are both
  // 1730.
  EXPECT_TRUE(panel->ComGross->isChecked());
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_THAT(totals(), ElementsAre("Net 1 730.00", "OwnExp 0.00", "Gross 1 730.00"));
}

TEST_F(list_exp_res_test, demurrage_lists_its_commission_indented_under_comm) {
  journal& w = open();
  click_tab(w, demur);
  EXPECT_FALSE(panel->side_filter->isVisible());
  // The percentage comes from the posting's quantity, 2.5. The net is 5000 - 125 = 4875.
  EXPECT_THAT(rows(), ElementsAre("8|PIRAEUS|ADDRESS COMM   2.50%|23.03.2005|125.00",
                                  "8|PIRAEUS|DEMURRAGE|23.03.2005|5000.00"));
  const QAbstractItemModel* m = panel->grid->model();
  // Taken from the model because rows() would trim away the five leading blanks.
  EXPECT_EQ(utf8(m->index(0, 2).data().toString()), "     ADDRESS COMM   2.50%");
  EXPECT_THAT(totals(), ElementsAre("Net 4 875.00", "Comm 125.00", "Gross 5 000.00"));
}

TEST_F(list_exp_res_test, an_item_typed_in_the_lookup_lists_that_item_and_a_blank_every_item) {
  journal& w = open();
  click_tab(w, da);
  QLineEdit* name = panel->ref_typ->ref_name();
  name->setFocus();
  // Setting the text does not yet filter the list. That happens when the focus leaves the field,
  // hence the move to the grid.
  name->setText(QStringLiteral("PORT DUES"));
  panel->grid->setFocus();
  EXPECT_EQ(std::string(xb::trim(utf8(w.mtyp()))), "PDA");
  EXPECT_THAT(rows(), ElementsAre("7|ODESSA|PORT DUES|10.03.2005|1000.00",
                                  "8|PIRAEUS|PORT DUES|20.03.2005|700.00"));
  name->setFocus();
  name->clear();
  panel->grid->setFocus();
  // A blank name lifts the filter and brings back all four postings.
  EXPECT_EQ(rows().size(), 4u);
  // Another section blanks the item.
  click_tab(w, bunker);
  EXPECT_TRUE(name->text().isEmpty());
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(list_exp_res_test, sorted_by_amount_the_list_prints_in_that_order) {
  journal& w = open();
  std::vector<std::string> runs;
  w.print_com1->output.printers = [] { return std::vector<std::string>{}; };
  w.print_com1->output.state = [](const std::string&) { return report::printer_state::ready; };
  w.print_com1->output.preview = [&](const report::document& d, QWidget*) {
    // Written beside the temporary directory rather than in it, with the run number keeping the
    // two files apart.
    const fs::path pdf =
        fs::path(r.dir_tmp).parent_path() / ("out" + std::to_string(runs.size()) + ".pdf");
    report::write_pdf(d, pdf.string());
    std::string text;
    for (const std::string& page : kelt_test::pdf_pages(pdf)) text += page + "\n";
    runs.push_back(text);
  };
  click_tab(w, da);
  // Until another button is pressed the list is sorted by its first column, the voyage.
  EXPECT_TRUE(panel->heads[0]->isChecked());
  EXPECT_EQ(utf8(panel->heads[4]->text()), "Amount(USD)");
  // The buttons stand over the grid's columns.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(panel->grid->columnWidth(i), panel->heads[size_t(i)]->width());
  w.print_com1->preview_button()->click();
  panel->heads[4]->click();
  EXPECT_THAT(rows(), ElementsAre("8|PIRAEUS|AGENCY FEE|21.03.2005|30.00",
                                  "7|ODESSA|AGENCY FEE|11.03.2005|200.00",
                                  "8|PIRAEUS|PORT DUES|20.03.2005|700.00",
                                  "7|ODESSA|PORT DUES|10.03.2005|1000.00"));
  w.print_com1->preview_button()->click();
  // The order stays for the next fill.
  panel->ComGross->click();
  EXPECT_EQ(rows().front(), "8|PIRAEUS|AGENCY FEE|21.03.2005|30.00");
  ASSERT_EQ(runs.size(), 2u);
  // Gives the position of each amount's first appearance; rising positions mean the amounts are
  // printed in the order given. A total printed ahead of the rows would disturb this, since 1
  // 530.00 also contains 30.00.
  const auto order = [](const std::string& text, const std::vector<const char*>& amounts) {
    std::vector<size_t> at;
    for (const char* a : amounts) at.push_back(text.find(a));
    return at;
  };
  for (const std::string& text : runs) {
    EXPECT_THAT(text, ::testing::HasSubstr("PORTEXPENSES"));
    EXPECT_THAT(text, ::testing::HasSubstr("m/v ANNA"));
    EXPECT_THAT(text, ::testing::HasSubstr("Amount(USD)"));
  }
  // As added: by voyage; then by ascending amount.
  const auto added = order(runs[0], {"1000.00", "200.00", "700.00", "30.00"});
  EXPECT_TRUE(std::is_sorted(added.begin(), added.end())) << runs[0];
  const auto sorted = order(runs[1], {"30.00", "200.00", "700.00", "1000.00"});
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << runs[1];
}

TEST_F(list_exp_res_test, the_rows_table_goes_with_the_journal) {
  journal& w = open();
  click_tab(w, da);
  // Noted while the journal is open, because the panel is deleted with it. Afterwards the area
  // must be closed and both the table and its .cdx index gone from disk.
  const std::string path = panel->rows().path();
  EXPECT_TRUE(fs::exists(path));
  w.close();
  flush_deletes();
  EXPECT_EQ(r.areas.find(jour_expenj::alias), nullptr);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(".cdx")));
}

}  // namespace
}  // namespace kelt::testing

#include "moc_voyage_list_standin.cpp"
