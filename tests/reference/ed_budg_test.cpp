// The budget editors in the browser on the offscreen platform: the budget lines' grid, the
// section and one-or-many lists of a budget line (written at once, asked about by Cancel), a new
// line with its counter key, and a budget section's user name beside its default name.
#include "reference/ed_budg.h"

#include <QAbstractItemModel>

#include "editor_fixture.h"
#include "reference/ed_budp.h"
#include "reference/ed_controls.h"
#include "ui/list_grid.h"
#include "ui/txt.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using strings = std::vector<std::string>;

class ed_budg_test : public editor_test {
 protected:
  ed_budg_test() {
    // The sections as the start reads them; the second has a user's name.
    r.str_bud = "RPODECHGIMLNSQ";
    for (size_t i = 0; i < r.nmrbud.size(); ++i) r.nmrbud[i] = "SECTION " + r.str_bud.substr(i, 1);
    r.nmrbud[1] = "PORTS";
    make("RAZD_BUD");
    add_rows(make("BUDG_R"), {{{"b_typ", "B001"},
                               {"name", "PORT DUES"},
                               {"b_kuda", "P"},
                               {"nmbud", "PORTS"},
                               {"b_many", "M"}}});
  }
};

TEST_F(ed_budg_test, the_grid_shows_each_line_with_its_sections_name_in_lower_case) {
  add_rows(path_of("BUDG_R"), {{{"b_typ", "B002"}, {"name", "AGENT FEES"}, {"b_kuda", "R"}},
                               {{"b_typ", "B003"}, {"name", "CANAL DUES"}, {"b_kuda", "P"}}});
  browse("V_NBUDG", [](view_kls& v) {
    // Listed by section and name; the first letter typed selects the section.
    QTest::keyClicks(v.grid(), "r");
    EXPECT_EQ(xb::trim(v.table()->text("name")), "AGENT FEES");
    QTest::keyClick(v.grid(), Qt::Key_Backspace);
    QTest::keyClicks(v.grid(), "p");
    EXPECT_EQ(xb::trim(v.table()->text("name")), "CANAL DUES");
    const QAbstractItemModel* model = v.grid()->model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(utf8(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()),
              "Budget Name");
    EXPECT_EQ(utf8(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString()),
              "Budget Group");
    EXPECT_EQ(utf8(model->index(1, 0).data().toString()).substr(0, 9), "PORT DUES");
    EXPECT_EQ(xb::trim(utf8(model->index(1, 1).data().toString())), "ports");
    v.cmd_second()->click();
  });
}

TEST_F(ed_budg_test, the_lists_show_and_write_the_section_and_one_or_many) {
  browse("V_NBUDG", [this](view_kls& v) {
    v.set_page("EDIT");
    auto* ed = editor<ed_budg>(v);
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->section->count(), 15);
    EXPECT_EQ(utf8(ed->section->itemText(14)), "");
    EXPECT_EQ(utf8(ed->section->currentText()), "PORTS");
    EXPECT_EQ(utf8(ed->many->currentText()), "Many");
    EXPECT_EQ(entries(ed->many), (strings{"One", "Many"}));
    xb::record& m = *v.rec();
    choose(ed->section, 0);
    EXPECT_EQ(m["b_kuda"].as_text(), "R");
    EXPECT_EQ(m["nmbud"].as_text(), "SECTION R");
    choose(ed->section, 14);
    EXPECT_EQ(m["b_kuda"].as_text(), " ");
    EXPECT_EQ(m["nmbud"].as_text(), "");
    choose(ed->many, 0);
    EXPECT_EQ(m["b_many"].as_text(), "O");
    cancel_asks(v);
    // A line of no section selects the blank entry.
    v.set_page("EDIT");
    choose(ed->section, 14);
    v.cmd_first()->click();
    v.set_page("EDIT");
    EXPECT_EQ(ed->section->currentIndex(), 14);
    v.cmd_second()->click();
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("BUDG_R", "b_kuda"), (strings{""}));
  EXPECT_EQ(stored("BUDG_R", "b_many"), (strings{"M"}));
}

TEST_F(ed_budg_test, a_new_line_needs_a_name_and_gets_the_counters_key) {
  browse("V_NBUDG", [this](view_kls& v) {
    v.set_page("ADD");
    auto* ed = editor<ed_budg>(v);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->section->currentIndex(), 14);
    EXPECT_EQ(ed->many->currentIndex(), -1);
    choose(ed->section, 2);
    choose(ed->many, 0);
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    ed->text1->setFocus();
    QTest::keyClicks(ed->text1, "insurance");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("BUDG_R", "name"), (strings{"PORT DUES", "INSURANCE"}));
  EXPECT_EQ(stored("BUDG_R", "b_kuda"), (strings{"P", "O"}));
  EXPECT_EQ(stored("BUDG_R", "nmbud"), (strings{"PORTS", "SECTION O"}));
  EXPECT_EQ(stored("BUDG_R", "b_many"), (strings{"M", "O"}));
  EXPECT_FALSE(stored("BUDG_R", "b_typ")[1].empty());
}

TEST_F(ed_budg_test, a_sections_users_name_is_typed_beside_its_default_name) {
  browse("V_NBUDP", [this](view_kls& v) {
    EXPECT_FALSE(v.tabs()->isTabEnabled(2));  // no ADD
    v.set_page("EDIT");
    auto* ed = editor<ed_budp>(v);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->default_name->text()), "VOYAGES COMMISSIONS");  // C, first by letter
    EXPECT_FALSE(ed->default_name->isEnabled());
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    ed->text1->setFocus();
    QTest::keyClicks(ed->text1, "FREIGHT");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    // A section without a default name cannot be saved.
    v.set_page("EDIT");
    (*v.rec())["name"] = xb::value(std::string());
    v.check_save();
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    v.cmd_second()->click();
    v.cmd_second()->click();
  });
  EXPECT_EQ(stored("RAZD_BUD", "name2")[5], "FREIGHT");
  EXPECT_EQ(stored("RAZD_BUD", "name")[5], "VOYAGES COMMISSIONS");
}

}  // namespace
}  // namespace kelt::testing
