/*
 * Drives two list grids, grid_oper over VOYAGE and grid_fixt over CHART, with key and mouse
 * events, and checks that grid row, table record and search text stay together. list_host plays
 * the window around them: it supplies the alias, the order and the search box, and records the
 * calls the grids make back to it. A typed key extends the search text and seeks it in the table;
 * after each text found, the grid reads on from the keys queued in m. The table needs its order
 * set before refresh, since the rows listed follow the tag.
 */
#include "ui/list_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "platform/xbase/text.h"
#include "ui_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// A list window as the grids see it.
class list_host : public QWidget, public grid_host {
 public:
  // The layout installs itself on the window through its parent argument, and the window owns both
  // it and the box. The box stays outside the layout, which holds only what add() puts there.
  list_host() : find_box_(new QLineEdit(this)) { new QVBoxLayout(this); }
  std::string nam_alias() const override { return alias; }
  std::string ord_bd() const override { return order; }
  QLineEdit* ref_find() const override { return find_box_; }
  void init_pic() override { ++init_pics; }
  // Changes only the order's name; putting the table into that order is left to the caller. The
  // change lasts until a test sets order again.
  std::string check_ord(int key, int s) override {
    check_ords.emplace_back(key, s);
    // As the fixture book does: a digit typed with no search text switches to the numbers.
    if (find_box_->text().isEmpty() && key >= '0' && key <= '9') order = "FIXTN";
    return order;
  }
  bool ismax() const override { return max; }
  void add(QWidget* w) { layout()->addWidget(w); }

  std::string alias;
  std::string order;
  int init_pics = 0;
  std::vector<std::pair<int, int>> check_ords;
  bool max = false;

 private:
  QLineEdit* find_box_;
};

std::string trimmed(const std::string& s) {
  return std::string(xb::trim(s));
}

class voyage_grid_test : public ui_test {
 protected:
  voyage_grid_test() {
    const std::string path = make("VOYAGE");
    const xb::datetime start = xb::datetime::from_parts(2005, 3, 14, 8, 30);
    // Entered in another order than the tag's. By vessel and voyage number the list runs V006,
    // V004, V002, V001, V003, V005.
    add_rows(path, {{{"kod_voy", "V001"}, {"vessel", "BETA"}, {"num_voy", "001"}},
                    {{"kod_voy", "V002"},
                     {"vessel", "ALFA"},
                     {"num_voy", "002"},
                     {"v_stch", "I"},
                     {"commen_day", start},
                     {"v_fixtn", "0012"}},
                    {{"kod_voy", "V003"}, {"vessel", "BRAVO"}, {"num_voy", "001"}},
                    {{"kod_voy", "V004"}, {"vessel", "ALFA"}, {"num_voy", "001"}},
                    {{"kod_voy", "V005"}, {"vessel", "CARINA"}, {"num_voy", "003"}},
                    {{"kod_voy", "V006"}, {"vessel", std::string(20, 'A')}, {"num_voy", "001"}}});
    EXPECT_EQ(opn_basa(r, "VOYAGE", 0, false, 0, false), "VOYAGE");
    host_.alias = "VOYAGE";
    host_.order = "VESSEL";
    t_ = r.areas.find("VOYAGE");
    t_->set_order("VESSEL");
    grid_ = new grid_oper(r, host_);
    // Placed in the layout, the grid becomes a child of host_, which deletes it; grid_ only points
    // to it.
    host_.add(grid_);
    // Needs t_ and grid_, so it comes after both. CARINA is the last row of the tag, away from the
    // names the tests search for.
    stand_on("CARINA");
    show_active(host_);
    grid_->setFocus();
  }

  // Puts the table on a vessel's first voyage, as the window would, and the grid with it.
  void stand_on(const std::string& vessel) {
    t_->set_order("VESSEL");
    ASSERT_TRUE(t_->seek(xb::value(vessel)));
    grid_->refresh();
  }
  std::string vessel() const { return trimmed(t_->text("vessel")); }
  std::string search_text() const { return utf8(host_.ref_find()->text()); }
  int grid_row() const { return grid_->currentIndex().row(); }

  list_host host_;
  xb::table* t_ = nullptr;
  grid_oper* grid_ = nullptr;
};

TEST_F(voyage_grid_test, shows_the_voyages_in_the_order_of_the_tag_with_the_bold_vessel) {
  table_model* rows = grid_->rows();
  ASSERT_EQ(rows->rowCount(), 6);
  ASSERT_EQ(rows->columnCount(), 4);
  std::vector<std::string> listed;
  for (int i = 0; i < 6; ++i) {
    listed.push_back(utf8(rows->index(i, 0).data().toString()) + "/" +
                     utf8(rows->index(i, 1).data().toString()));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{std::string(20, 'A') + "/001", "ALFA/001", "ALFA/002",
                                              "BETA/001", "BRAVO/001", "CARINA/003"}));
  // The voyage within a chartered-in time charter has its vessel in bold, and only that.
  EXPECT_TRUE(rows->index(2, 0).data(Qt::FontRole).value<QFont>().bold());
  // No font at all, not a plain one, so the view falls back on its own.
  EXPECT_FALSE(rows->index(2, 1).data(Qt::FontRole).isValid());
  EXPECT_FALSE(rows->index(1, 0).data(Qt::FontRole).isValid());
  EXPECT_EQ(utf8(rows->index(2, 2).data().toString()), "14.03.2005 08:30");
  EXPECT_EQ(utf8(rows->index(2, 3).data().toString()), "0012");
  EXPECT_EQ(utf8(rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()), "");
  // CARINA, where the fixture put the table, is the last of six rows counted from 0.
  EXPECT_EQ(grid_row(), 5);
  EXPECT_EQ(grid_->verticalHeader()->defaultSectionSize(), 19);
  EXPECT_FALSE(grid_->verticalHeader()->isVisible());
}

TEST_F(voyage_grid_test, type_ahead_extends_the_search_while_keys_follow_within_the_pause) {
  struct row {
    const char* name;
    char key;
    Qt::KeyboardModifiers mods;
    std::deque<int> following;  // keys read in the pauses after a found text
    std::string search;
    std::string vessel;
    // One pause follows each text found. With b and then r there is one after B and one after BR,
    // so 2; with b and then x the text BX is not found and the run ends after 1.
    size_t pauses;
  };
  const std::vector<row> rows = {
      {"one letter, upper-cased", 'b', Qt::NoModifier, {}, "B", "BETA", 1},
      {"two quick letters", 'b', Qt::NoModifier, {'r'}, "BR", "BRAVO", 2},
      {"three quick letters", 'b', Qt::NoModifier, {'r', 'a'}, "BRA", "BRAVO", 3},
      {"a letter nothing continues with", 'b', Qt::NoModifier, {'x'}, "B", "BETA", 1},
      {"Enter within the pause is searched", 'b', Qt::NoModifier, {13}, "B", "BETA", 1},
      {"a first letter no row begins with", 'x', Qt::NoModifier, {}, "", "CARINA", 0},
      {"a digit no row begins with", '7', Qt::NoModifier, {}, "", "CARINA", 0},
      {"a capital typed with Shift", 'B', Qt::ShiftModifier, {}, "", "CARINA", 0},
      {"ten passes at most", 'a', Qt::NoModifier, std::deque<int>(11, 'a'), std::string(10, 'A'),
       std::string(20, 'A'), 10},
  };
  for (const row& c : rows) {
    // Back to CARINA with an empty box each time, so a key that finds nothing must leave both as
    // they are.
    stand_on("CARINA");
    host_.ref_find()->clear();
    m.keys = c.following;
    m.inkeys.clear();
    QTest::keyClick(grid_, c.key, c.mods);
    EXPECT_EQ(search_text(), c.search) << c.name;
    EXPECT_EQ(vessel(), c.vessel) << c.name;
    EXPECT_EQ(m.inkeys.size(), c.pauses) << c.name;
    for (double s : m.inkeys) EXPECT_DOUBLE_EQ(s, 0.15) << c.name;
    // The grid stands where the table does.
    EXPECT_EQ(grid_->rows()->recno_at(grid_row()), t_->recno()) << c.name;
  }
  // The first A comes with the key event and nine queued keys bring the text to ten. The tenth
  // pause still reads a key, but it is not added any more, so ten of the eleven are gone.
  EXPECT_EQ(m.keys.size(), 1u);  // the eleventh key was never read
  EXPECT_EQ(host_.init_pics, 0);
  EXPECT_EQ(m.count(), 0u);
}

TEST_F(voyage_grid_test, a_key_after_the_pause_goes_on_from_the_text_shown) {
  m.keys = {'r'};
  QTest::keyClick(grid_, Qt::Key_B);
  ASSERT_EQ(search_text(), "BR");
  // The queue is empty, so this key arrives as a new event. The text in the box is what links it
  // to the search before: A makes BRA of BR.
  QTest::keyClick(grid_, Qt::Key_A);
  EXPECT_EQ(search_text(), "BRA");
  EXPECT_EQ(vessel(), "BRAVO");
  // Backspace seeks the text less its last character.
  QTest::keyClick(grid_, Qt::Key_Backspace);
  // The first step back leaves BR and BRAVO. This one leaves B, and the seek goes to BETA, the
  // first name with that letter, instead of staying on BRAVO.
  QTest::keyClick(grid_, Qt::Key_Backspace);
  EXPECT_EQ(search_text(), "B");
  EXPECT_EQ(vessel(), "BETA");
}

TEST_F(voyage_grid_test, home_and_end_clear_the_search_and_go_to_the_first_and_last_row) {
  QTest::keyClick(grid_, Qt::Key_B);
  ASSERT_EQ(vessel(), "BETA");
  QTest::keyClick(grid_, Qt::Key_End);
  EXPECT_EQ(search_text(), "");
  EXPECT_EQ(vessel(), "CARINA");
  EXPECT_EQ(grid_row(), 5);
  // Puts the table on row 3 with a text in the box, so that Home has both to undo.
  QTest::keyClick(grid_, Qt::Key_B);
  QTest::keyClick(grid_, Qt::Key_Home);
  EXPECT_EQ(search_text(), "");
  EXPECT_EQ(vessel(), std::string(20, 'A'));
  EXPECT_EQ(grid_row(), 0);
}

TEST_F(voyage_grid_test, arrows_clear_the_search_and_move_grid_and_table_together) {
  QTest::keyClick(grid_, Qt::Key_B);
  QTest::keyClick(grid_, Qt::Key_Down);
  EXPECT_EQ(search_text(), "");
  EXPECT_EQ(vessel(), "BRAVO");
  QTest::keyClick(grid_, Qt::Key_Up);
  // Two rows up from BRAVO, past BETA, is the later of the two ALFA voyages; the number checked
  // below tells them apart.
  QTest::keyClick(grid_, Qt::Key_Up);
  EXPECT_EQ(vessel(), "ALFA");
  EXPECT_EQ(trimmed(t_->text("num_voy")), "002");
  EXPECT_EQ(host_.init_pics, 0);
}

TEST_F(voyage_grid_test, enter_and_a_double_click_make_the_row_current) {
  QTest::keyClick(grid_, Qt::Key_B);
  QTest::keyClick(grid_, Qt::Key_Return);
  EXPECT_EQ(host_.init_pics, 1);
  EXPECT_EQ(search_text(), "");
  EXPECT_EQ(vessel(), "BETA");

  // Row 1 of the list is ALFA/001, which is record V004: the click must be translated by the tag's
  // order and not by record number.
  const QRect cell = grid_->visualRect(grid_->rows()->index(1, 1));
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(host_.init_pics, 2);
  EXPECT_EQ(trimmed(t_->text("kod_voy")), "V004");
}

TEST_F(voyage_grid_test, other_keys_are_swallowed_and_escape_is_left_to_the_window) {
  // An ordinary table view would change the column on Right, so the check of column 0 shows that
  // the grid takes the arrow for itself.
  for (Qt::Key k : {Qt::Key_Space, Qt::Key_Exclam, Qt::Key_Right, Qt::Key_Left}) {
    QTest::keyClick(grid_, k);
    EXPECT_EQ(vessel(), "CARINA");
    EXPECT_EQ(grid_->currentIndex().column(), 0);
  }
  // Sent as an event of the test's own, so that its state can be read afterwards. Qt passes a key
  // event that was not accepted on to the parent, which is how the window gets Escape.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(grid_, &esc);
  EXPECT_FALSE(esc.isAccepted());
}

// ---- the fixture book's grid

class fixture_grid_test : public ui_test {
 protected:
  fixture_grid_test() {
    const std::string path = make("CHART");
    // K002 alone has tch_fixtn and notreccm set, and K003 alone has "O" in s_t, so each mark can
    // be traced to one row.
    add_rows(path,
             {{{"kod_chart", "K001"}, {"fixtn", "0001"}, {"s_t", "S"}, {"vessel", "SIRIUS"}},
              {{"kod_chart", "K002"},
               {"fixtn", "0002"},
               {"s_t", "S"},
               {"vessel", "POLARIS"},
               {"tch_fixtn", "0007"},
               {"notreccm", true}},
              {{"kod_chart", "K003"}, {"fixtn", "0003"}, {"s_t", "O"}, {"vessel", "ORION"}},
              {{"kod_chart", "K004"}, {"fixtn", "0004"}, {"s_t", "A"}, {"vessel", "ALTAIR"}}});
    EXPECT_EQ(opn_basa(r, "CHART", 0, false, 0, false), "CHART");
    t_ = r.areas.find("CHART");
    host_.alias = "CHART";
    grid_ = new grid_fixt(r, host_);
    host_.add(grid_);
  }
  // Host and table have to name the same order before refresh fills the rows. go_top then stands
  // on the first row the tag lets through. An empty order lists the records as they were entered.
  void list_in(const std::string& order) {
    host_.order = order;
    t_->set_order(order);
    t_->go_top();
    grid_->refresh();
  }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> v;
    for (int i = 0; i < grid_->rows()->rowCount(); ++i) {
      v.push_back(utf8(grid_->rows()->index(i, c).data().toString()));
    }
    return v;
  }
  // visualRect answers in viewport coordinates, so the click goes to the viewport. The tests that
  // click show the window first, so that the cells have been laid out.
  void click(int row, int col) {
    const QRect cell = grid_->visualRect(grid_->rows()->index(row, col));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }

  list_host host_;
  xb::table* t_ = nullptr;
  grid_fixt* grid_ = nullptr;
};

TEST_F(fixture_grid_test, columns_marks_and_bold_rows) {
  list_in("");
  EXPECT_EQ(column(0), (std::vector<std::string>{"SIRIUS", "POLARIS", "ORION", "ALTAIR"}));
  // The slash ends the text where tch_fixtn is filled, so with the next column the row reads 0007/
  // 0002. Without it the cell is empty, with no slash.
  EXPECT_EQ(column(1), (std::vector<std::string>{"", "0007/", "", ""}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
  EXPECT_EQ(column(3), (std::vector<std::string>{"", "\u00a4", "", ""}));
  EXPECT_EQ(grid_->rows()->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  // Bold: under a time charter (POLARIS) or of kind "O" (ORION), in the first three columns.
  const std::vector<bool> bold = {false, true, true, false};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      // A cell without a font of its own yields a default QFont here, which is not bold.
      const bool is_bold = grid_->rows()->index(row, col).data(Qt::FontRole).value<QFont>().bold();
      EXPECT_EQ(is_bold, bold[row] && col < 3) << row << "," << col;
    }
  }
}

TEST_F(fixture_grid_test, the_list_follows_the_filter_of_its_tag) {
  // VESSEL_S lists the two rows with "S" by name, and VESSEL_T the one with "O". ALTAIR, with "A",
  // is in neither list.
  list_in("VESSEL_S");
  EXPECT_EQ(column(0), (std::vector<std::string>{"POLARIS", "SIRIUS"}));
  list_in("VESSEL_T");
  EXPECT_EQ(column(0), (std::vector<std::string>{"ORION"}));
}

TEST_F(fixture_grid_test, keys_go_to_check_ord_first_so_it_can_switch_the_order) {
  list_in("VESSEL_S");
  show_active(host_);
  grid_->setFocus();
  // The first 0 comes as a key event and these three are read in the pauses, which makes 0002.
  m.keys = {'0', '0', '2'};
  QTest::keyClick(grid_, Qt::Key_0);
  // One call for the whole run: keys read in the pauses extend the text without asking check_ord
  // again.
  EXPECT_EQ(host_.check_ords, (std::vector<std::pair<int, int>>{{'0', 0}}));
  EXPECT_EQ(host_.order, "FIXTN");
  EXPECT_EQ(utf8(host_.ref_find()->text()), "0002");
  EXPECT_EQ(trimmed(t_->text("vessel")), "POLARIS");

  // Modifiers are passed on too; the fourth column is a plain box and calls nothing.
  QTest::keyClick(grid_, 'P', Qt::ShiftModifier);
  EXPECT_EQ(host_.check_ords.back(), std::make_pair(int('P'), int(shift_bit)));
  click(0, 3);
  // Counted after the click, so that only the key that follows can change the number.
  const size_t calls = host_.check_ords.size();
  QTest::keyClick(grid_, Qt::Key_S);
  EXPECT_EQ(host_.check_ords.size(), calls);
}

// With ismax off, entering column 1 or 2 calls init_pic, and entering column 0 or 3 does not. With
// ismax on, column 0 calls it as well.
TEST_F(fixture_grid_test, entering_the_number_columns_makes_the_row_current) {
  struct row {
    bool ismax;
    int col;
    int init_pics;
  };
  list_in("VESSEL_S");
  show_active(host_);
  for (const row& c :
       std::vector<row>{{false, 0, 0}, {false, 1, 1}, {false, 2, 1}, {false, 3, 0}, {true, 0, 1}}) {
    host_.max = c.ismax;
    click(0, c.col == 3 ? 0 : 3);  // start elsewhere, without counting
    host_.init_pics = 0;
    click(1, c.col);
    EXPECT_EQ(host_.init_pics, c.init_pics) << c.ismax << " column " << c.col;
    // The table follows the click in every column, also where init_pic is not called.
    EXPECT_EQ(trimmed(t_->text("vessel")), "SIRIUS");
  }
  // Moving down within the number column makes each row current in turn.
  click(0, 2);
  // The click before this has counted once itself. Down stays in the number column, so the one
  // call expected below belongs to the new row.
  host_.init_pics = 0;
  QTest::keyClick(grid_, Qt::Key_Down);
  EXPECT_EQ(host_.init_pics, 1);
  EXPECT_EQ(trimmed(t_->text("vessel")), "SIRIUS");
}

}  // namespace
}  // namespace kelt::testing
