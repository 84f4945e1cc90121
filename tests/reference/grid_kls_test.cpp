// The classifier list's type-ahead and its table, over a list window on the offscreen
// platform.
#include "reference/grid_kls.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "reference/form_class.h"
#include "reference/kls_ids.h"
#include "ui/record_objects.h"

namespace kelt::testing {
namespace {

// Sets a classifier grid into a small window and types into it as a user would. An id goes through
// case_nkl to a description, which place() uses to open the table and build the matching grid;
// keys then go to the grid, and the tests compare the window's find box with the table's current
// row. The later tests turn to what surrounds the grid: its columns, the record object that lives
// while the table is open, a table lent by another user, and grids registered by name.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// A list window on form_class that counts what Enter and a double click press.
class kls_window : public form_class {
 public:
  // The box is made a child of the window and handed over as its find box, where the grid shows
  // the letters typed so far.
  explicit kls_window(keltrav& app) : form_class(app), box_(new QLineEdit(this)) {
    new QVBoxLayout(this);
    layout()->addWidget(box_);
    set_ref_find(box_);
  }
  // Enter and a double click on the grid both end up here, so the counter shows how often a row
  // was chosen.
  void init_pic() override { ++presses; }
  // Copies the table, alias, order and filter from the description before open_dbf(), which works
  // from these members.
  void place(const kls_desc& d) {
    nam_bd = d.nam_bd;
    set_nam_alias(d.nam_alias);
    set_ord_bd(d.ord_bd);
    filter = d.filter;
    fld_name = d.fld_name;
    ASSERT_TRUE(open_dbf());
    // The plain grid gets its columns from kls_grid_columns(); for other kinds grid_kls_ini works
    // them out from the whole description.
    grid = d.typ_grid == "grid_kls" ? new grid_kls(state(), *this, fld_name, kls_grid_columns(d))
                                    : new grid_kls_ini(state(), *this, d);
    layout()->addWidget(grid);
    grid->refresh();
  }
  int presses = 0;
  list_grid* grid = nullptr;

 private:
  QLineEdit* box_;
};

class grid_kls_test : public ui_test {
 protected:
  void open(const char* id) {
    w_.place(case_nkl(r, id));
    show_active(w_);
    // The grid needs the focus because the keys are typed into it and not into the find box.
    w_.grid->setFocus();
  }
  // Types a key (a character, or a Qt key code with modifiers).
  void type(const std::string& keys) {
    // One key event per character, so the search runs after each letter as it does for a user.
    for (char c : keys) {
      if (c == '<') {
        QTest::keyClick(w_.grid, Qt::Key_Backspace);
      } else {
        QTest::keyClicks(w_.grid, QString(QChar(c)));
      }
    }
  }
  // The grid moves the table itself, so the row found is read from the table and not from the
  // selection.
  std::string current(const char* field) const {
    return std::string(xb::trim(w_.table()->text(field)));
  }
  std::string find_text() const { return utf8(w_.ref_find()->text()); }

  kls_window w_{app};
};

struct typing_case {
  const char* keys;  // '<' is Backspace
  const char* find;
  const char* row;
};

TEST_F(grid_kls_test, typing_seeks_the_order_one_key_at_a_time) {
  // Added out of order on purpose: by name they run AL-ARISH, ANTWERP, ROSTOCK, ROTTERDAM, ST.
  // JOHN. Typing "ro" therefore stops at ROSTOCK, and the t moves on to ROTTERDAM.
  add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                           {{"kod_port", "P002"}, {"name_port", "ANTWERP"}},
                           {{"kod_port", "P003"}, {"name_port", "ROSTOCK"}},
                           {{"kod_port", "P004"}, {"name_port", "ST. JOHN"}},
                           {{"kod_port", "P005"}, {"name_port", "AL-ARISH"}}});
  open("V_NPORTS");
  // Each row: the keys typed from a fresh list, the find box and the row after them.
  const std::vector<typing_case> cases{
      {"rot", "ROT", "ROTTERDAM"}, {"rotq", "ROT", "ROTTERDAM"},  // nothing found
      {"rot<", "RO", "ROSTOCK"},   {"r<", "", "AL-ARISH"},        // empty: the first row
      {"st.", "ST.", "ST. JOHN"},  {"al-", "AL", "AL-ARISH"},     // "-" does not search
      {"ros", "ROS", "ROSTOCK"},
  };
  for (const typing_case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Home empties the find box and goes to the first row, so the cases do not depend on each
    // other.
    QTest::keyClick(w_.grid, Qt::Key_Home);
    EXPECT_EQ(find_text(), "");
    type(c.keys);
    // A letter that leads nowhere is not kept: "rotq" leaves ROT and the row it had found.
    EXPECT_EQ(find_text(), c.find);
    EXPECT_EQ(current("name_port"), c.row);
  }
  // The read-ahead of the main lists is not used: one inkey poll would be a scripted key.
  EXPECT_EQ(m.inkey_calls, 0);
}

TEST_F(grid_kls_test, moving_empties_the_find_box_and_other_keys_are_consumed) {
  add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                           {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
  open("V_NPORTS");
  type("ant");
  EXPECT_EQ(find_text(), "ANT");
  // Down moves off ANTWERP to the next name and ends the search, so the next letter starts a new
  // one.
  QTest::keyClick(w_.grid, Qt::Key_Down);
  EXPECT_EQ(find_text(), "");
  EXPECT_EQ(current("name_port"), "ROTTERDAM");
  type("a");
  EXPECT_EQ(current("name_port"), "ANTWERP");
  QTest::keyClick(w_.grid, Qt::Key_A, Qt::ShiftModifier);  // left to the grid
  // Had the shifted letter been searched, the box would read AA or have started over.
  EXPECT_EQ(find_text(), "A");
  QTest::keyClick(w_.grid, Qt::Key_End);
  EXPECT_EQ(find_text(), "");
  EXPECT_EQ(current("name_port"), "ROTTERDAM");
  // The plus sign is swallowed: it neither enters the find box nor moves the row.
  QTest::keyClicks(w_.grid, "+");
  EXPECT_EQ(find_text(), "");
  EXPECT_EQ(current("name_port"), "ROTTERDAM");
  QTest::keyClick(w_.grid, Qt::Key_Return);
  EXPECT_EQ(w_.presses, 1);
  const QRect cell = w_.grid->visualRect(w_.grid->model()->index(0, 0));
  // Item views receive mouse events on their viewport, so the click is sent there at the centre of
  // the first cell.
  QTest::mouseDClick(w_.grid->viewport(), Qt::LeftButton, {}, cell.center());
  // The double click adds one press, not two.
  EXPECT_EQ(w_.presses, 2);
}

TEST_F(grid_kls_test, a_budget_line_is_sought_by_its_section_first) {
  add_rows(make("BUDG_R"), {{{"b_typ", "B001"}, {"name", "PORT DUES"}, {"b_kuda", "P"}},
                            {{"b_typ", "B002"}, {"name", "AGENCY"}, {"b_kuda", "O"}},
                            {{"b_typ", "B003"}, {"name", "OTHER"}, {"b_kuda", "P"}}});
  open("V_NBUDG");
  // The order is the section letter followed by the name, so "po" means section P and a name in O:
  // OTHER, not PORT DUES.
  type("po");
  EXPECT_EQ(find_text(), "PO");
  EXPECT_EQ(current("name"), "OTHER");
  QTest::keyClick(w_.grid, Qt::Key_Home);
  // Here the first letter is section O and the second the A of AGENCY.
  type("oa");
  EXPECT_EQ(current("name"), "AGENCY");
}

TEST_F(grid_kls_test, a_list_without_an_order_is_sought_by_name_from_the_top) {
  // MT "METRIC TONNES" is the table's first row.
  add_rows(make("EDG"),
           {{{"kod", "LT"}, {"name", "LONG TONS"}}, {{"kod", "M3"}, {"name", "CUBIC METRES"}}});
  open("V_NEDG");
  // Starting at the last row shows that the search goes back to the top, since MT lies above.
  QTest::keyClick(w_.grid, Qt::Key_End);
  type("m");
  EXPECT_EQ(current("kod"), "MT");
  // M3 is the code of CUBIC METRES, so the typed text is compared with the code column.
  type("3");
  EXPECT_EQ(current("kod"), "M3");
  EXPECT_EQ(find_text(), "M3");
  // No code starts with M3X, so the letter is dropped and the row stays.
  type("x");
  EXPECT_EQ(find_text(), "M3");
  EXPECT_EQ(current("kod"), "M3");
  // The columns and their headings.
  EXPECT_EQ(w_.grid->model()->columnCount(), 2);
  EXPECT_EQ(utf8(w_.grid->model()->headerData(1, Qt::Horizontal).toString()), "Note");
  // Row index 2 is the third row, after MT and LT.
  EXPECT_EQ(utf8(w_.grid->model()->index(2, 1).data().toString()), "CUBIC METRES");
}

TEST_F(grid_kls_test, the_initialised_grid_shows_the_columns_of_its_id) {
  // One account is closed and one is not, to show both states of the last column.
  add_rows(make("ACCOUNTS"), {{{"acc_id", "001"}, {"acc_cur", "USD"}, {"isclosed", true}},
                              {{"acc_id", "002"}, {"acc_cur", "EUR"}}});
  open("V_NACCT_ADM");
  QAbstractItemModel* rows = w_.grid->model();
  // An ASSERT, since the cells read below need the fifth column to exist.
  ASSERT_EQ(rows->columnCount(), 5);
  EXPECT_EQ(utf8(rows->headerData(0, Qt::Horizontal).toString()), "Acc");
  // The logical field isclosed is shown as X when true and as blank when false.
  EXPECT_EQ(utf8(rows->index(0, 4).data().toString()), "X");
  EXPECT_EQ(utf8(rows->index(1, 4).data().toString()), "");
  EXPECT_EQ(utf8(rows->index(1, 1).data().toString()), "EUR");
  // A blank record marker beside the rows.
  EXPECT_FALSE(w_.grid->verticalHeader()->isHidden());
  EXPECT_EQ(utf8(rows->headerData(0, Qt::Vertical).toString()), "");
  // The record object lives from open_dbf to close_dbf.
  EXPECT_NE(record_objects::of(app).find("ACCOUNTS"), nullptr);
  w_.close_dbf();
  EXPECT_EQ(record_objects::of(app).find("ACCOUNTS"), nullptr);
  // The window opened this table itself, so closing it also removes the work area.
  EXPECT_EQ(r.areas.find("ACCOUNTS"), nullptr);
}

TEST_F(grid_kls_test, a_table_already_open_is_borrowed_and_its_record_object_comes_back) {
  add_rows(make("PORTS"), {{{"kod_port", "P001"}, {"name_port", "ROTTERDAM"}},
                           {{"kod_port", "P002"}, {"name_port", "ANTWERP"}}});
  // A host editor holds PORTS open in its own order, on its second row, with m.ports.
  ASSERT_EQ(opn_basa(r, "PORTS", 0, false, 0, true), "PORTS");
  xb::table& t = r.areas.get("PORTS");
  t.set_order("PORTS");
  t.go(2);
  // The host's own record object is kept to compare by identity after the window has come and
  // gone.
  const auto host_rec = record_objects::of(app).declare("PORTS", t.scatter());
  open("V_NPORTS");
  // While the list is open its own record object takes the place of the host's.
  EXPECT_NE(record_objects::of(app).find("PORTS"), host_rec);
  // The list switches the shared table to its own order, which must be undone on closing.
  EXPECT_EQ(t.order(), "PORTS2");
  w_.close_dbf();
  EXPECT_EQ(record_objects::of(app).find("PORTS"), host_rec);
  // The same table object is still open: a borrowed table is handed back and not closed, with the
  // order and row the host had.
  ASSERT_EQ(r.areas.find("PORTS"), &t);
  EXPECT_EQ(t.order(), "PORTS");
  EXPECT_EQ(t.recno(), 2u);
}

TEST_F(grid_kls_test, a_classifiers_own_grid_is_found_by_its_name) {
  make("BUDG_R");
  // A copy of the description, so its grid name can be changed freely.
  kls_desc d = case_nkl(r, "V_NBUDG");
  d.typ_grid = "grid_of_this_test";
  int made = 0;
  // The factory counts its calls and builds a one-column grid, so the result can be told from the
  // grid the id would normally get.
  register_classifier_grid(
      "grid_of_this_test", [&made](run& rr, grid_host& host, const kls_desc& dd, QWidget* parent) {
        ++made;
        return new grid_kls(rr, host, dd.fld_name, {{"Only", 10, {}}}, {}, parent);
      });
  // Qt deletes children with their parent, so both grids go when this widget leaves scope.
  QWidget parent;
  list_grid* own = make_classifier_grid(r, w_, d, &parent);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(own->model()->columnCount(), 1);
  d.typ_grid = "grid_not_registered";  // the id's columns
  list_grid* fallback = make_classifier_grid(r, w_, d, &parent);
  // An unknown name is no error: the grid built from the id's description is used, and the
  // registered factory is not called again.
  EXPECT_NE(dynamic_cast<grid_kls_ini*>(fallback), nullptr);
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace kelt::testing
