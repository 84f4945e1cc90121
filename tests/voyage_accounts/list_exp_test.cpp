// The posting list panels in a stand-in host on the offscreen platform: the columns and their
// headings, a double click turning the host to its Edit page, and Del by the host's name:
// the question, the one posting deleted in its year, the host's new listing, and in the
// voyage expenses window the average bunker prices and the voyage result through the route
// window. (The stand-ins' Q_OBJECT is moc'ed through the include at the end.)
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "ui/double_label.h"
#include "voyage_accounts/list_exp_prt.h"
#include "voyage_accounts/list_exp_voy.h"
#include "voyage_accounts/list_frt_acc.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using strings = std::vector<std::string>;

// A host window: its name, section, pages "LIST" and "EDIT", and a listing that shows the
// postings of its year in file order, each with the texts the test gave its key.
class host_standin : public QWidget, public exp_list_host {
  Q_OBJECT
 public:
  host_standin(std::function<std::string(const std::string&)> paths, QStringList& log)
      : paths_(std::move(paths)), log_(log) {
    pages->addTab("LIST");
    pages->addTab("EDIT");
    new QVBoxLayout(this);
    layout()->addWidget(pages);
  }
  QString window_name() const override { return name; }
  const std::vector<std::string>& akodes() const override { return keys; }
  QString mr_kod() const override { return section; }
  void refresh_exp(bool all) override {
    log_ << (all ? "refresh_exp" : "refresh_exp false");
    fill();
  }
  QTabBar* pageframe1() const override { return pages; }

  void fill() {
    panel->ListExpens->clear();
    keys.clear();
    auto t = xb::table::open(paths_(year));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (t->deleted()) continue;
      const std::string key(xb::trim(t->text("p_kod")));
      new QTreeWidgetItem(panel->ListExpens, texts[key]);
      keys.push_back(key);
    }
  }
  void select(int row) { panel->ListExpens->setCurrentItem(panel->ListExpens->topLevelItem(row)); }

  QTabBar* pages = new QTabBar(this);
  exp_list* panel = nullptr;
  QString name, section;
  std::string year = "2005";
  std::map<std::string, QStringList> texts;
  std::vector<std::string> keys;

 private:
  std::function<std::string(const std::string&)> paths_;
  QStringList& log_;
};

// The route window in its slot: the calls the panels make of it, in order.
class route_standin : public QWidget {
  Q_OBJECT
 public:
  explicit route_standin(QStringList& log) : log_(log) {}
  Q_INVOKABLE void set_docalcb(bool on) { log_ << (on ? "set_docalcb" : "set_docalcb false"); }
  Q_INVOKABLE void calc_b() { log_ << "calc_b"; }
  Q_INVOKABLE void refresh_inc() { log_ << "refresh_inc"; }

 private:
  QStringList& log_;
};

enum class kind { prt, voy, frt };

class list_exp_test : public ui_test {
 protected:
  list_exp_test() {
    r.spr.spr_cur = "USD";
    for (const char* year : {"2004", "2005"}) {
      std::filesystem::create_directories(company_ / "soft" / year);
      add_rows(make("EXPENS", year),
               {posting("E001", "", "D"), posting("E002", "E001", "D"), posting("E003", "", "B")});
      make("DEL", year);
    }
    app.set_slot("route", &route);
  }
  ~list_exp_test() override {
    app.set_slot("route", nullptr);
    host.reset();
  }
  static field_values posting(const char* key, const char* parent, const char* section) {
    return {{"p_kod", key}, {"pp_kod", parent}, {"r_kod", section}, {"kod_voy", "V001"}};
  }

  exp_list& open(kind k, const char* name, const char* section) {
    host = std::make_unique<host_standin>(
        [this](const std::string& y) { return path_of("EXPENS", y); }, log);
    host->name = name;
    host->section = section;
    exp_list* p = nullptr;
    switch (k) {
      case kind::prt:
        p = new list_exp_prt(app, *host, host.get());
        break;
      case kind::voy:
        p = new list_exp_voy(app, *host, host.get());
        break;
      case kind::frt:
        p = new list_frt_acc(app, *host, host.get());
        break;
    }
    host->panel = p;
    host->layout()->addWidget(p);
    host->resize(700, 300);
    host->texts = {{"E001", {"  PORT DUES   ", " 01.03.2005"}},
                   {"E002", {"     AGENCY FEE  ", " 02.03.2005"}},
                   {"E003", {"  ROTTERDAM ", " 03.03.2005"}}};
    host->fill();
    show_active(*host);
    return *p;
  }
  void press_delete(int row) {
    if (row >= 0) host->select(row);
    host->panel->ListExpens->setFocus();
    QTest::keyClick(host->panel->ListExpens, Qt::Key_Delete);
  }
  // The postings left in a year's table.
  strings left(const char* year = "2005") {
    strings v;
    auto t = xb::table::open(path_of("EXPENS", year));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!t->deleted()) v.push_back(std::string(xb::trim(t->text("p_kod"))));
    }
    return v;
  }

  // Whether the deletion note of the postings table was written.
  bool noted() {
    auto t = xb::table::open(path_of("DEL"));
    for (t->go_top(); !t->eof(); t->skip()) {
      if (xb::trim(t->text("d_name")) == "EXPENS") return true;
    }
    return false;
  }

  QStringList log;
  route_standin route{log};
  std::unique_ptr<host_standin> host;
};

TEST_F(list_exp_test, each_panel_has_its_columns_widths_and_headings_over_them) {
  struct want {
    kind k;
    std::vector<int> widths;
    QStringList headings;
    std::vector<int> spans;
  };
  for (const want& w : std::vector<want>{
           {kind::prt,
            {142, 68, 74, 30, 30},
            {"ITEM NAME", "DATE", "ORIGINAL", "CUR", "ACC", "Amount, USD"},
            {1, 1, 1, 1, 1, 1}},
           {kind::voy,
            {120, 120, 74, 30},
            {"PORT Name", "ITEM Name", "DATE", "ACC", "Amount, USD"},
            {1, 1, 1, 1, 1}},
           {kind::frt,
            {163, 65, 70, 29, 25, 25, 70, 70},
            {"ITEM NAME", "DATE", "Original Payment", "ACCOUNT", "Expens, USD", "Income, USD"},
            {1, 1, 2, 3, 1, 1}}}) {
    exp_list& p = open(w.k, "EXPENS", "D");
    SCOPED_TRACE(utf8(w.headings.front()));
    QTreeWidget* l = p.ListExpens;
    EXPECT_EQ(l->objectName(), "ListExpens");
    EXPECT_TRUE(l->header()->isHidden());
    ASSERT_EQ(l->columnCount(), static_cast<int>(w.widths.size()) + 1);
    for (size_t c = 0; c < w.widths.size(); ++c) EXPECT_EQ(l->columnWidth(int(c)), w.widths[c]);
    EXPECT_GT(l->columnWidth(l->columnCount() - 1), 100) << "the last column takes the rest";
    ASSERT_EQ(p.headings.size(), size_t(w.headings.size()));
    // Each heading stands over its columns: it starts where its first column starts and is
    // as wide as its columns together.
    int column = 0;
    for (size_t i = 0; i < p.headings.size(); ++i) {
      EXPECT_EQ(p.headings[i]->text(), w.headings[int(i)]);
      const int x = l->header()->sectionViewportPosition(column) + l->frameWidth();
      int width = 0;
      for (int s = 0; s < w.spans[i]; ++s) width += l->columnWidth(column++);
      EXPECT_EQ(p.headings[i]->x(), x) << utf8(w.headings[int(i)]);
      if (i + 1 < p.headings.size()) {
        EXPECT_EQ(p.headings[i]->width(), width);
      } else {
        EXPECT_GE(p.headings[i]->width(), width) << "the last reaches the end";
      }
      EXPECT_TRUE(p.headings[i]->isVisible());
    }
  }
}

TEST_F(list_exp_test, a_double_click_on_a_row_turns_the_host_to_its_edit_page) {
  for (kind k : {kind::prt, kind::voy, kind::frt}) {
    exp_list& p = open(k, "FIXTACC", "A");
    host->select(1);
    QTreeWidget* l = p.ListExpens;
    const QRect cell = l->visualItemRect(l->topLevelItem(1));
    // A user's double click: a click, then the second press.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(host->pages->currentIndex(), 1);
    EXPECT_TRUE(log.isEmpty()) << "a double click deletes and refreshes nothing";
  }
}

TEST_F(list_exp_test,
       del_in_the_expenses_window_deletes_the_one_posting_and_recomputes_the_voyage) {
  struct step {
    kind k;
    const char* section;
    int row;
    std::string question;
    strings left;
    QStringList calls;
  };
  for (const step& s :
       std::vector<step>{// The parent goes, the posting that points to it stays.
                         {kind::prt,
                          "D",
                          0,
                          "Delete   PORT DUES ?",
                          {"E002", "E003"},
                          {"refresh_exp", "refresh_inc"}},
                         // An owners' row keeps its five leading blanks.
                         {kind::prt,
                          "D",
                          1,
                          "Delete      AGENCY FEE ?",
                          {"E001", "E003"},
                          {"refresh_exp", "refresh_inc"}},
                         {kind::prt,
                          "B",
                          2,
                          "Delete   ROTTERDAM ?",
                          {"E001", "E002"},
                          {"refresh_exp", "set_docalcb", "calc_b", "refresh_inc"}},
                         // At voyage level the port name is asked without its outer blanks.
                         {kind::voy,
                          "D",
                          0,
                          "Delete PORT DUES ?",
                          {"E002", "E003"},
                          {"refresh_exp", "refresh_inc"}},
                         {kind::voy,
                          "B",
                          2,
                          "Delete ROTTERDAM ?",
                          {"E001", "E002"},
                          {"refresh_exp", "set_docalcb", "calc_b", "refresh_inc"}}}) {
    SCOPED_TRACE(s.question + " " + s.section);
    add_rows(make("EXPENS"),
             {posting("E001", "", "D"), posting("E002", "E001", "D"), posting("E003", "", "B")});
    log.clear();
    open(s.k, "Expens_voyage", s.section);
    m.answers.push_back(msg::answer::no);
    press_delete(s.row);
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor ** Delete **", s.question, msg::icon::question,
                                  msg::buttons::yes_no, msg::answer::yes}));
    EXPECT_EQ(left(), (strings{"E001", "E002", "E003"})) << "No deletes nothing";
    EXPECT_TRUE(log.isEmpty());

    m.answers.push_back(msg::answer::yes);
    press_delete(s.row);
    EXPECT_EQ(left(), s.left);
    EXPECT_TRUE(noted());
    EXPECT_EQ(host->keys, s.left) << "the host listed again";
    EXPECT_EQ(log, s.calls);
    EXPECT_EQ(left("2004").size(), 3u) << "another year is not touched";
  }
}

TEST_F(list_exp_test,
       del_in_fixture_accounting_deletes_only_in_credits_and_debts_of_the_fixture_year) {
  r.cur_year_fixt = "2004";
  for (const char* view : {"Z", "S"}) {
    SCOPED_TRACE(view);
    add_rows(make("EXPENS", "2004"), {posting("E001", "", "Z"), posting("E002", "E001", "Z")});
    log.clear();
    open(kind::frt, "fixtacc", view);
    host->year = "2004";
    host->fill();
    m.answers.push_back(msg::answer::yes);
    press_delete(0);
    EXPECT_EQ(m.last().text, "Delete   PORT DUES ?");
    EXPECT_EQ(left("2004"), strings{"E002"});
    EXPECT_EQ(left("2005").size(), 3u) << "the voyages' year is not touched";
    EXPECT_EQ(log, QStringList{"refresh_exp"}) << "no voyage to recompute";
  }
  // Other views, and a host that is neither window, ask nothing and delete nothing.
  for (auto [name, view] : std::vector<std::pair<const char*, const char*>>{
           {"FIXTACC", "A"}, {"FIXTACC", "E"}, {"FIXTACC", "O"}, {"OTHER", "Z"}}) {
    SCOPED_TRACE(std::string(name) + " " + view);
    log.clear();
    const size_t asked = m.count();
    open(kind::prt, name, view);
    press_delete(0);
    EXPECT_EQ(m.count(), asked);
    EXPECT_EQ(left("2005").size(), 3u);
    EXPECT_TRUE(log.isEmpty());
  }
}

TEST_F(list_exp_test, a_posting_gone_meanwhile_deletes_nothing_and_an_empty_list_asks_nothing) {
  open(kind::prt, "EXPENS", "D");
  {
    auto t = xb::table::open(path_of("EXPENS"));
    t->go(1);
    t->try_lock();
    t->remove();
    t->unlock();
  }
  m.answers.push_back(msg::answer::yes);
  press_delete(0);
  EXPECT_EQ(left(), (strings{"E002", "E003"}));
  EXPECT_EQ(log, (QStringList{"refresh_exp", "refresh_inc"})) << "listed again all the same";

  const size_t asked = m.count();
  host->panel->ListExpens->clearSelection();
  press_delete(-1);
  host->panel->ListExpens->clear();
  host->keys.clear();
  press_delete(-1);
  EXPECT_EQ(m.count(), asked);
}

}  // namespace
}  // namespace kelt::testing

#include "list_exp_test.moc"
