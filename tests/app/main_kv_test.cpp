/*
 * Checks the menu built by main_kv from two sides: which bars are enabled under given windows and
 * tables, and what choosing a bar does. Fake windows log the commands pressed on them in pressed_,
 * and openings by name are gathered in opened_. The state of the bars is worked out by refresh, so
 * the helpers call it before they read or trigger a bar. Bars are numbered from 1 with separators
 * counted, as the constants and tables below assume. The closing tests take the control lookup and
 * the caption helper by themselves.
 */
#include "app/main_kv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <string>
#include <vector>

#include "app/keltrav.h"
#include "menu_fixture.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// These totals include separators, so they are also the highest bar number of each pad; a bar
// added to a pad must be counted here or the loops below miss the last one.
constexpr int operating_bars = 30;
constexpr int fixture_bars = 16;
constexpr int tools_bars = 10;
constexpr int admin_bars = 11;

// The match is exact and everything unknown gets the Admin total. An alias that pad() accepts,
// such as "messages", would get 11 here although its pad has 30 bars, so pass the captions
// themselves.
int bars_of(const std::string& pad) {
  return pad == "Operating"     ? operating_bars
         : pad == "FixtureBook" ? fixture_bars
         : pad == "Tools"       ? tools_bars
                                : admin_bars;
}

class menu_test : public app_test {
 protected:
  menu_test() { menu_ = main_kv::build(app_); }

  // The numbers of the bars (not separators) enabled when the pad opens.
  std::vector<int> enabled(const std::string& pad) {
    menu_->refresh(pad);
    std::vector<int> on;
    for (int n = 1; n <= bars_of(pad); ++n) {
      QAction* a = menu_->bar(pad, n);
      // Separators are left out whatever their enabled state, which is why numbers such as 3 never
      // show up in the expected lists for the Operating pad.
      if (!a->isSeparator() && a->isEnabled()) on.push_back(n);
    }
    return on;
  }
  bool enabled(const std::string& pad, int n) {
    menu_->refresh(pad);
    return menu_->bar(pad, n)->isEnabled();
  }
  void choose(const std::string& pad, int n) {
    menu_->refresh(pad);
    QAction* a = menu_->bar(pad, n);
    // A failed assertion leaves this helper only, before the trigger; the calling test goes on and
    // then finds nothing logged.
    ASSERT_TRUE(a->isEnabled()) << pad << " " << n;
    a->trigger();
  }

  // The voyage list with every command the Operating pad presses.
  command_window* open_operat() {
    // The factory runs when the window is opened, not here, so each opening gets fresh controls.
    // The check for "OPEN" below means that the helper must be called while no voyage list is
    // open.
    fake("operat", [this](keltrav&, const std::string&) -> QWidget* {
      auto* w = new command_window(&pressed_);
      auto* spinner = new QSpinBox(w);
      spinner->setObjectName("Spinner1");
      for (const char* p :
           {"operat_but1.ComWshee", "operat_but1.ComFrt", "operat_but1.ComExp",
            "operat_but1.ComDem", "operat_but1.ComShelt", "operat_but1.ComPayves",
            "commandgroup1.ComRunCost", "commandgroup1.ComNote", "commandgroup1.CommHire",
            "commandgroup1.ComPrelim", "Command1", "ComPayves"}) {
        // A dotted name puts the button inside a group named by the first part. ComPayves appears
        // twice on purpose, once in a group and once at the top, so that a lookup which ignores
        // the group presses the wrong one.
        w->button(p);
      }
      // These three commands are actions and not buttons, so the bars are tested against both
      // kinds of control.
      for (const char* a : {"del_voy", "recalc_bunk", "pr_bunk"}) w->action(a);
      return w;
    });
    EXPECT_EQ(app_.dosinglform("operat"), "OPEN");
    return static_cast<command_window*>(app_.slot("operat"));
  }

  // The fixture book with its kind options, description box and buttons.
  command_window* open_fixture() {
    fake("fixture", [this](keltrav&, const std::string&) -> QWidget* {
      auto* w = new command_window(&pressed_);
      auto* spinner = new QSpinBox(w);
      spinner->setObjectName("Spinner1");
      // Radio buttons under one parent exclude each other, so the kinds need a parent of their
      // own.
      auto* kinds = new QWidget(w);
      kinds->setObjectName("OpGrType");
      for (const char* k : {"SINGLE", "TIME CHARTER", "AGENCY"}) {
        auto* b = new QRadioButton(k, kinds);
        // The clicked signal comes only from the button that is pressed, while toggled would also
        // come from the one switched off. One choice therefore logs exactly one entry.
        QObject::connect(b, &QRadioButton::clicked,
                         [this, k] { pressed_.push_back(std::string("OpGrType ") + k); });
      }
      auto* book = new QCheckBox(w);
      book->setObjectName("ChBook");
      QObject::connect(book, &QCheckBox::clicked,
                       [this](bool on) { pressed_.push_back(on ? "ChBook on" : "ChBook off"); });
      for (const char* p : {"ComBig", "comNew", "ComROE", "ComDoc", "ComPrelim", "CommHire"}) {
        w->button(p);
      }
      return w;
    });
    EXPECT_EQ(app_.dosinglform("fixture"), "OPEN");
    return static_cast<command_window*>(app_.slot("fixture"));
  }

  main_kv* menu_ = nullptr;
  std::vector<std::string> pressed_;
};

// ---- the bars

TEST_F(menu_test, pads_and_bars_in_their_order_with_their_captions_and_pictures) {
  const QList<QAction*> pads = menu_->menu_bar()->actions();
  std::vector<std::string> pad_captions;
  for (QAction* a : pads) pad_captions.push_back(shown_caption(a->text()).toStdString());
  EXPECT_THAT(pad_captions, ElementsAre("Operating", "FixtureBook", "Tools", "Admin", "Help"));
  EXPECT_EQ(pads.back(), menu_->help_pad());
  EXPECT_EQ(menu_->help_pad()->menu(), nullptr);
  EXPECT_EQ(menu_->pad("messages"), menu_->pad("Operating"));
  EXPECT_EQ(menu_->pad("options"), menu_->pad("admin"));

  // "-" a separator, "*" after a caption: the bar shows a picture.
  const std::map<std::string, std::vector<std::string>> expected{
      {"Operating",
       {"Voyage List*",
        "Year*",
        "-",
        "New Voyage*",
        "Rename Voyage*",
        "Remove Voyage*",
        "Recalculate Bunker*",
        "-",
        "Route*",
        "Freight*",
        "Voyage Expenses*",
        "Demmurrage*",
        "Sheltering*",
        "Reported Run Cost*",
        "-",
        "Voyage Note*",
        "Voyage File*",
        "Voyage Bunker Consumption Report*",
        "Time & Speed & Bunker Consumption*",
        "-",
        "Separate VesPayments*",
        "-",
        "Hire Paid*",
        "-",
        "Estimated Run Cost*",
        "-",
        "Journal*",
        "Position List*",
        "-",
        "Exit*"}},
      {"FixtureBook",
       {"FixtureList*", "Year*", "-", "Single Type*", "TimeCharter Type*", "Agency Type*", "-",
        "Fixt Description*", "Full List*", "-", "New Fixture*", "Fixt CurrenciesRates*",
        "Invoices*", "Fixt Accounting*", "-", "HIRE"}},
      {"Tools",
       {"Analysis & Accounting & Statistics*", "Pays IN & OUT*", "Analysis Tree*",
        "Analysis Tree Errors*", "-", "Distances*", "Port Expenses*", "Currency Rates*",
        "Vessel Details*", "River Distances*"}},
      {"Admin",
       {"Options*", "Report Direction*", "References List*", "WinXP Style of Documents",
        "Invoices Setup*", "Fixed Rate Differentials*", "-", "Backup & Restore & Reindex*",
        "Export & Import*", "-", "Toolbar"}},
  };
  for (const auto& [pad, bars] : expected) {
    const QList<QAction*> shown = menu_->pad(pad)->actions();
    // The sizes must agree before the loop, which indexes the shown bars by the length of the
    // expected list.
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(bars.size())) << pad;
    for (size_t i = 0; i < bars.size(); ++i) {
      QAction* a = shown[static_cast<qsizetype>(i)];
      EXPECT_EQ(a, menu_->bar(pad, static_cast<int>(i) + 1)) << pad << " " << i + 1;
      // Rebuilds the notation of the table from the real bar: index 1 of Operating has the caption
      // "Year" and a picture and gives "Year*", index 2 is a separator and gives "-", and
      // "Toolbar" without a picture gets no star.
      std::string seen = a->isSeparator() ? "-" : shown_caption(a->text()).toStdString();
      if (!a->isSeparator() && !a->icon().isNull()) seen += "*";
      EXPECT_EQ(seen, bars[i]) << pad << " bar " << i + 1;
    }
  }
  EXPECT_EQ(menu_->bar("Operating", 30)->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(main_kv::of(app_), menu_);
}

TEST_F(menu_test, with_no_window_open_only_the_openers_are_enabled) {
  // With the windows registered, a bar that is off here is off because nothing is open, not
  // because its window is unknown.
  fake_all();
  EXPECT_THAT(enabled("Operating"), ElementsAre(1, 25, 28, 30));
  EXPECT_THAT(enabled("FixtureBook"), ElementsAre(1));
  EXPECT_THAT(enabled("Tools"), ElementsAre(1, 2, 3, 4, 6, 7, 8, 9, 10));
  // All Admin bars but the separators 7 and 10. Bars 8 and 9 are among them only because no table
  // is open yet.
  EXPECT_THAT(enabled("Admin"), ElementsAre(1, 2, 3, 4, 5, 6, 8, 9, 11));
}

TEST_F(menu_test, the_voyage_list_open_enables_its_bars_and_on_a_voyage_the_voyage_ones) {
  fake_all();
  open_operat();
  open_voyage(true);
  std::vector<int> all;
  for (int n = 1; n <= operating_bars; ++n) {
    if (!menu_->bar("Operating", n)->isSeparator()) all.push_back(n);
  }
  EXPECT_THAT(enabled("Operating"), ElementsAreArray(all));
  // Backup and export wait for the tables to close.
  EXPECT_THAT(enabled("Admin"), ElementsAre(1, 2, 3, 4, 5, 6, 11));
  EXPECT_THAT(enabled("FixtureBook"), ElementsAre(1));

  // At the end of the table: no voyage to rename, remove or recalculate.
  r_.areas.find("VOYAGE")->skip();
  // Makes sure that one skip was enough to leave the only voyage; otherwise bars 5 to 7 would
  // rightly still be enabled.
  ASSERT_TRUE(r_.areas.find("VOYAGE")->eof());
  // Takes out 5, 6 and 7, which act on the current voyage. New Voyage, bar 4, needs no current
  // record and stays.
  all.erase(std::remove_if(all.begin(), all.end(), [](int n) { return n >= 5 && n <= 7; }),
            all.end());
  EXPECT_THAT(enabled("Operating"), ElementsAreArray(all));
}

TEST_F(menu_test, the_fixture_under_the_pointer_decides_accounting_and_the_book_the_hire_bar) {
  fake_all();
  open_fixture();
  // The caption before the book has set one carries no trailing blanks, unlike those in the cases
  // below.
  EXPECT_EQ(menu_->bar("FixtureBook", 16)->text().toStdString(), "HIRE");
  struct kind_case {
    const char* kind;
    bool accounting;
    bool hire;  // what the book's current fixture offers (the book sets it, as below)
    const char* hire_caption;
  };
  // Kinds "S" and blank offer accounting, "I" and "O" offer hire, and "B" and "A" offer neither,
  // so no kind has both bars enabled.
  const kind_case cases[] = {
      {"S", true, false, "HIRE   "},        {" ", true, false, "HIRE   "},
      {"I", false, true, "HIRE Paid     "}, {"O", false, true, "HIRE Received     "},
      {"B", false, false, "HIRE   "},       {"A", false, false, "HIRE   "},
  };
  for (const kind_case& c : cases) {
    open_chart(c.kind);
    // The hire bar takes its caption and state from the book and not from the table, and the
    // refresh done by enabled() must leave both as they were set.
    menu_->set_hire_bar(QString::fromLatin1(c.hire_caption), c.hire);
    EXPECT_EQ(enabled("FixtureBook", 14), c.accounting) << c.kind;
    EXPECT_EQ(enabled("FixtureBook", 16), c.hire) << c.kind;
    EXPECT_EQ(menu_->bar("FixtureBook", 16)->text().toStdString(), c.hire_caption)
        << c.kind << ": opening the pad keeps the book's caption";
    // The bars that do not depend on the kind; 3, 7, 10 and 15 are separators, and 14 and 16 were
    // checked above.
    for (int n : {1, 2, 4, 5, 6, 8, 9, 11, 12, 13}) {
      EXPECT_TRUE(enabled("FixtureBook", n)) << c.kind << " bar " << n;
    }
    EXPECT_FALSE(enabled("Admin", 8)) << c.kind;
    EXPECT_FALSE(enabled("Admin", 9)) << c.kind;
    r_.areas.close("CHART");
  }
  // The book open without its table: only what its buttons offer, whatever the hire bar says.
  menu_->set_hire_bar("HIRE Paid     ", true);
  // The flag of the hire bar alone is not enough: without the table bar 16 is off, and so are the
  // year, the three kinds and accounting.
  EXPECT_THAT(enabled("FixtureBook"), ElementsAre(1, 8, 9, 11, 12, 13));
}

TEST_F(menu_test, a_bar_is_disabled_while_its_window_or_its_command_is_missing) {
  fake_all();
  command_window* operat = open_operat();
  open_voyage(true);
  open_fixture();
  // Both lists and both tables are open first, so the removals below are the only reason for a bar
  // to go off, apart from Admin 8 and 9.
  open_chart("I");
  menu_->set_hire_bar("HIRE Paid     ", true);  // as the book sets it for a fixture of kind I
  for (const char* w : {"route", "vescost", "velk", "newv", "hire", "analis_tree", "view_kls",
                        "inv_set", "admin"}) {
    remove_window(w);
  }
  EXPECT_FALSE(enabled("Operating", 9));   // Route
  EXPECT_FALSE(enabled("Operating", 11));  // Voyage Expenses needs the route window too
  EXPECT_TRUE(enabled("Operating", 10));   // Freight
  EXPECT_FALSE(enabled("Operating", 4));   // New Voyage
  EXPECT_FALSE(enabled("Operating", 23));  // Hire Paid
  EXPECT_FALSE(enabled("Operating", 25));  // Estimated Run Cost
  EXPECT_FALSE(enabled("Operating", 28));  // Position List
  EXPECT_FALSE(enabled("FixtureBook", 16));
  // Without analis_tree bars 3 and 4 go, and without view_kls 7, 8 and 9.
  EXPECT_THAT(enabled("Tools"), ElementsAre(1, 2, 6, 10));
  // Bars 1, 5 and 6 lost their windows, while 8 and 9 are off because tables are open.
  EXPECT_THAT(enabled("Admin"), ElementsAre(2, 3, 4, 11));

  // A command the voyage list does not offer, or offers disabled.
  delete operat->findChild<QAction*>("del_voy");
  operat->findChild<QPushButton*>("CommHire")->setEnabled(false);
  // Registered again so that only the disabled button can be what keeps bar 23 off.
  fake("hire");
  EXPECT_FALSE(enabled("Operating", 6));
  EXPECT_FALSE(enabled("Operating", 23));
  EXPECT_TRUE(enabled("Operating", 7));

  // Firm QOR's passages bar opens the underperformance window instead.
  remove_window("perehody");
  EXPECT_FALSE(enabled("Operating", 21));
  EXPECT_FALSE(enabled("Operating", 19));
  r_.spr.spr_dun = "QOR1";
  // The setting is read at each refresh, so the bar comes back without the menu being built again.
  EXPECT_TRUE(enabled("Operating", 21));
}

TEST_F(menu_test, a_bar_follows_its_own_condition_not_the_state_of_the_command_it_presses) {
  fake_all();
  command_window* operat = open_operat();
  open_voyage(true);
  command_window* book = open_fixture();
  open_chart("S");
  // QAbstractButton::click does nothing on a disabled button, so with all of them off a bar that
  // merely clicked would log no command below.
  for (QAbstractButton* b : operat->findChildren<QAbstractButton*>()) b->setEnabled(false);
  for (QAction* a : operat->findChildren<QAction*>()) a->setEnabled(false);
  // A whole group disabled leaves its buttons disabled whatever their own state.
  operat->findChild<QWidget*>("operat_but1")->setEnabled(false);
  for (QAbstractButton* b : book->findChildren<QAbstractButton*>()) b->setEnabled(false);

  // Choosing the bar runs the command all the same.
  struct press_case {
    const char* pad;
    int bar;
    const char* command;
  };
  const press_case cases[] = {
      {"Operating", 6, "del_voy"},
      {"Operating", 7, "recalc_bunk"},
      {"Operating", 9, "operat_but1.ComWshee"},
      {"Operating", 10, "operat_but1.ComFrt"},
      {"Operating", 11, "operat_but1.ComExp"},
      {"Operating", 12, "operat_but1.ComDem"},
      {"Operating", 13, "operat_but1.ComShelt"},
      {"Operating", 14, "commandgroup1.ComRunCost"},
      {"Operating", 16, "commandgroup1.ComNote"},
      {"Operating", 17, "Command1"},
      {"Operating", 18, "pr_bunk"},
      {"Operating", 21, "operat_but1.ComPayves"},
      {"Operating", 27, "commandgroup1.ComPrelim"},
      {"FixtureBook", 5, "OpGrType TIME CHARTER"},
      {"FixtureBook", 4, "OpGrType SINGLE"},
      {"FixtureBook", 14, "ComPrelim"},
  };
  for (const press_case& c : cases) {
    pressed_.clear();
    // Since choose insists on an enabled bar, each row checks two things: the bar is on although
    // its command is off, and the command runs.
    choose(c.pad, c.bar);
    EXPECT_THAT(pressed_, ElementsAre(c.command)) << c.pad << " " << c.bar;
  }
  // The kind options turn as a click turns them.
  const auto kinds = book->findChild<QWidget*>("OpGrType")->findChildren<QRadioButton*>();
  // The table chose bar 5 and then bar 4, so the second choice must have switched the first kind
  // off.
  EXPECT_TRUE(kinds[0]->isChecked());
  EXPECT_FALSE(kinds[1]->isChecked());

  // The bars whose condition is the button's state wait for it.
  EXPECT_FALSE(enabled("Operating", 23));
  for (int n : {8, 9, 11, 12, 13}) EXPECT_FALSE(enabled("FixtureBook", n)) << n;

  r_.areas.close("CHART");
  open_chart("O");
  menu_->set_hire_bar("HIRE Received     ", true);
  pressed_.clear();
  // The button CommHire is still disabled from above, yet it is pressed: this bar goes by what
  // set_hire_bar said, whereas Operating 23, which presses the voyage list's CommHire, waits for
  // its button.
  choose("FixtureBook", 16);
  EXPECT_THAT(pressed_, ElementsAre("CommHire"));

  // The voyage table open without the voyage list: no command to press.
  app_.dosinglform("operat", true);
  // The closed list is only scheduled for deletion, so this makes sure that none of its controls
  // are left to be found.
  flush_deletes();
  ASSERT_NE(r_.areas.find("VOYAGE"), nullptr);
  // Bars 4, 5 and 19 open windows of their own and outlive the list, whereas those that press a
  // command or use the spinner, bar 2 among them, go with it.
  EXPECT_THAT(enabled("Operating"), ElementsAre(1, 4, 5, 19, 25, 28, 30));
}

TEST_F(menu_test, each_pad_works_out_its_bars_when_it_opens) {
  remove_window("vescost");
  QMenu* operating = menu_->pad("Operating");
  auto open_pad = [operating] {
    // Opens the pad for real, unlike the helpers that call refresh, so the test covers the link
    // between the opening of the menu and the working out of its bars.
    operating->popup(QPoint(10, 10));
    const bool on = [operating] {
      return operating->actions()[24]->isEnabled();  // Estimated Run Cost
    }();
    operating->hide();
    return on;
  };
  EXPECT_FALSE(open_pad());
  // A window that registers later is offered at the next opening, with nothing else done.
  fake("vescost");
  // Read straight from the bar on purpose: the enabled() helper would refresh the pad and hide the
  // fact that registering alone changes nothing.
  EXPECT_FALSE(menu_->bar("Operating", 25)->isEnabled());
  EXPECT_TRUE(open_pad());
}

// ---- what the bars run

TEST_F(menu_test, bars_open_their_windows_through_the_window_manager_by_name) {
  fake_all();
  // Bars 5 and 19 in the table are off without a current voyage.
  open_voyage(true);
  struct open_case {
    const char* pad;
    int bar;
    const char* window;
    std::string param;
  };
  const open_case cases[] = {
      {"Operating", 1, "operat", ""},
      {"Operating", 4, "newv", "ADD"},
      {"Operating", 5, "newv", "EDIT"},
      {"Operating", 19, "perehody", ""},
      {"Operating", 25, "vescost", ""},
      {"FixtureBook", 1, "fixture", ""},
      {"Tools", 1, "analys", ""},
      {"Tools", 2, "PaysOut", ""},
      {"Tools", 3, "analis_tree", ""},
      {"Tools", 4, "analis_tree", "ERRORS"},
      {"Tools", 6, "distanc", ""},
      {"Tools", 7, "view_kls", browser_param("V_NPEXP<SHOW>", 50, 150)},
      {"Tools", 8, "view_kls", browser_param("V_NCURV<SHOW>", 50, 150)},
      {"Tools", 9, "view_kls", browser_param("V_NSHIP<SHOW>", 50, 150)},
      {"Tools", 10, "dist_riv", ""},
      {"Admin", 1, "admin", ""},
      {"Admin", 2, "adm_user", "GET"},
      {"Admin", 3, "REF_LIST", ""},
      {"Admin", 5, "inv_set", ""},
      {"Admin", 6, "view_kls", browser_param("V_NROTT<SHOW>", 50, 150)},
  };
  for (const open_case& c : cases) {
    opened_.clear();
    choose(c.pad, c.bar);
    ASSERT_THAT(opened_, ElementsAre(std::pair<std::string, std::string>(c.window, c.param)))
        << c.pad << " " << c.bar;
    EXPECT_NE(app_.slot(c.window), nullptr) << c.window;
    // Several rows share a window, such as newv with "ADD" and then "EDIT". Left open, it would
    // merely be shown by the second row and no new opening would be logged.
    app_.dosinglform(c.window, true);
  }

  // Backup and export, with the tables closed.
  r_.areas.close_all();
  // These two wait for all tables to be closed, so they cannot stand in the table above, which
  // runs with the voyage table open.
  for (int bar : {8, 9}) {
    opened_.clear();
    choose("Admin", bar);
    EXPECT_EQ(opened_.size(), 1u);
  }

  // Opened again, a window is shown, not made anew.
  opened_.clear();
  choose("Operating", 1);
  QWidget* first = app_.slot("operat");
  first->showMinimized();
  // The log still holds one entry after this second choice, because a window that is shown again
  // does not pass through its factory.
  choose("Operating", 1);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(app_.slot("operat"), first);
  EXPECT_FALSE(first->isMinimized());
}

TEST_F(menu_test, the_browser_parameter_carries_the_id_and_the_place) {
  const browser_request r = parse_browser_param(browser_param("V_NSHIP<SHOW>", 50, 150));
  EXPECT_EQ(r.id, "V_NSHIP<SHOW>");
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.left, 150);
  // An id without a place is accepted too, and its top position falls back to 0.
  const browser_request bare = parse_browser_param("V_NPORTS");
  EXPECT_EQ(bare.id, "V_NPORTS");
  EXPECT_EQ(bare.top, 0);
}

TEST_F(menu_test, operating_bars_press_the_voyage_lists_commands) {
  fake_all();
  open_operat();
  open_voyage(true);
  struct press_case {
    int bar;
    const char* command;
  };
  // Here the commands are enabled, so bar 23, whose condition is the state of its button, can be
  // included.
  const press_case cases[] = {
      {6, "del_voy"},
      {7, "recalc_bunk"},
      {9, "operat_but1.ComWshee"},
      {10, "operat_but1.ComFrt"},
      {11, "operat_but1.ComExp"},
      {12, "operat_but1.ComDem"},
      {13, "operat_but1.ComShelt"},
      {14, "commandgroup1.ComRunCost"},
      {16, "commandgroup1.ComNote"},
      {17, "Command1"},
      {18, "pr_bunk"},
      // The passages command, not the separate vessel payments button of the same name.
      {21, "operat_but1.ComPayves"},
      {23, "commandgroup1.CommHire"},
      {27, "commandgroup1.ComPrelim"},
  };
  for (const press_case& c : cases) {
    pressed_.clear();
    choose("Operating", c.bar);
    EXPECT_THAT(pressed_, ElementsAre(c.command)) << c.bar;
  }
  // What the commands open is the voyage list's own business.
  EXPECT_THAT(opened_, IsEmpty());
}

TEST_F(menu_test, year_bars_put_the_focus_on_the_year_spinner) {
  fake_all();
  app_.main_window()->show();
  QWidget* operat = open_operat();
  open_voyage(true);
  QWidget* fixture = open_fixture();
  open_chart("S");
  for (auto [pad, window] : {std::pair{"Operating", operat}, std::pair{"FixtureBook", fixture}}) {
    // The main window is made active first in each round, so that the focus can have moved to the
    // list only through the bar.
    app_.main_window()->activateWindow();
    choose(pad, 2);
    // Activation may arrive later than the call, and focusWidget answers for the active window, so
    // the focus is read after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << pad;
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QSpinBox*>("Spinner1")) << pad;
  }
}

TEST_F(menu_test, fixture_bars_choose_the_kind_turn_the_description_box_and_press_buttons) {
  fake_all();
  QWidget* book = open_fixture();
  open_chart("S");
  choose("FixtureBook", 5);
  choose("FixtureBook", 4);
  choose("FixtureBook", 6);
  EXPECT_THAT(pressed_, ElementsAre("OpGrType TIME CHARTER", "OpGrType SINGLE", "OpGrType AGENCY"));

  pressed_.clear();
  // The bar clicks the box and does not set a fixed state, so choosing it twice turns it on and
  // off again.
  choose("FixtureBook", 8);
  choose("FixtureBook", 8);
  EXPECT_THAT(pressed_, ElementsAre("ChBook on", "ChBook off"));
  book->findChild<QCheckBox*>("ChBook")->setEnabled(false);
  EXPECT_FALSE(enabled("FixtureBook", 8));

  struct press_case {
    int bar;
    const char* button;
    bool follows_button;  // the bar's own condition is the button's state
  };
  const press_case cases[] = {{9, "ComBig", true},
                              {11, "comNew", true},
                              {12, "ComROE", true},
                              {13, "ComDoc", true},
                              {14, "ComPrelim", false}};
  for (const press_case& c : cases) {
    pressed_.clear();
    choose("FixtureBook", c.bar);
    EXPECT_THAT(pressed_, ElementsAre(c.button)) << c.bar;
    book->findChild<QPushButton*>(c.button)->setEnabled(false);
    // Once its button is disabled, bar 9 goes off with it, while bar 14 stays on because it
    // depends on the kind "S" of the current fixture.
    EXPECT_EQ(enabled("FixtureBook", c.bar), !c.follows_button) << c.bar;
  }
  r_.areas.close("CHART");
  open_chart("O");
  menu_->set_hire_bar("HIRE Received     ", true);
  pressed_.clear();
  choose("FixtureBook", 16);
  EXPECT_THAT(pressed_, ElementsAre("CommHire"));
}

TEST_F(menu_test, document_style_switches_for_the_run_only_with_its_mark) {
  fake_all();
  r_.spr.spr_typdoc = 2;
  r_.mspr_typdoc = 2;
  QAction* style = menu_->bar("Admin", 4);
  // The menu was built before the two values were set, so its mark is brought up to date first.
  menu_->refresh("Admin");
  EXPECT_FALSE(style->isChecked());
  EXPECT_TRUE(enabled("Admin", 5));

  choose("Admin", 4);
  // The bar flips the value of the run between 2 and 1. The mark is set at 1, and bar 5 is offered
  // only at 2.
  EXPECT_EQ(r_.mspr_typdoc, 1);
  EXPECT_TRUE(style->isChecked());
  EXPECT_FALSE(enabled("Admin", 5));
  EXPECT_TRUE(style->isChecked());  // still, after the pad opened again

  choose("Admin", 4);
  EXPECT_EQ(r_.mspr_typdoc, 2);
  EXPECT_FALSE(style->isChecked());
  EXPECT_TRUE(enabled("Admin", 5));
  EXPECT_EQ(r_.spr.spr_typdoc, 2);  // the saved setting stays
}

TEST_F(menu_test, the_toolbar_bar_hides_and_shows_the_toolbar_and_carries_its_mark) {
  auto* tb = new QToolBar(app_.main_window());
  app_.main_window()->addToolBar(tb);
  app_.set_toolbar(tb);
  app_.main_window()->show();
  // Fetched once and then read without a refresh, so the mark has to follow each choice at once.
  QAction* mark = menu_->bar("Admin", 11);
  EXPECT_TRUE(mark->isChecked());
  EXPECT_TRUE(tb->isVisible());
  choose("Admin", 11);
  EXPECT_FALSE(mark->isChecked());
  EXPECT_FALSE(tb->isVisible());
  EXPECT_FALSE(app_.toolbar_checked());
  choose("Admin", 11);
  EXPECT_TRUE(mark->isChecked());
  EXPECT_TRUE(tb->isVisible());
}

TEST_F(menu_test, exit_and_ctrl_q_close_everything_without_a_question) {
  fake_all();
  app_.main_window()->show();
  open_operat();
  choose("Operating", 30);
  // No answer was scripted, and no text was recorded: the exit must not ask even though a window
  // is open.
  EXPECT_THAT(m_.texts(), IsEmpty());
  EXPECT_TRUE(app_.lisclean());
  EXPECT_EQ(app_.slot("operat"), nullptr);
}

TEST_F(menu_test, ctrl_q_in_the_main_window_runs_the_exit) {
  QMainWindow* w = app_.main_window();
  w->show();
  w->activateWindow();
  // A shortcut of the menu reacts only in the active window, so the key must wait for the
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(app_.lisclean());
  EXPECT_THAT(m_.texts(), IsEmpty());
}

TEST_F(menu_test, position_list_uses_the_shown_ticker_or_one_made_for_it) {
  std::vector<std::string> log;
  int made = 0;
  QPointer<QWidget> unshown;
  fake("velk", [&](keltrav&, const std::string&) -> QWidget* {
    ++made;
    auto* t = new command_window(&log);
    t->action("wrd_posit");
    unshown = t;
    return t;
  });
  choose("Operating", 28);
  EXPECT_THAT(log, ElementsAre("wrd_posit"));
  EXPECT_EQ(made, 1);
  // Null without a call to flush_deletes, so the ticker made for this one command is really gone
  // when the bar returns.
  EXPECT_TRUE(unshown.isNull());  // released at once

  // The ticker on the screen is the one asked.
  log.clear();
  auto* shown = new command_window(&log);
  shown->action("wrd_posit");
  shown->show();
  app_.set_tool_velk(shown);
  choose("Operating", 28);
  EXPECT_THAT(log, ElementsAre("wrd_posit"));
  EXPECT_EQ(made, 1);
  // Taken back before the deletion, so that app_ is not left holding a pointer to a destroyed
  // window.
  app_.set_tool_velk(nullptr);
  delete shown;
}

TEST(control_paths, dotted_paths_and_numbers_find_controls_in_any_case) {
  std::vector<std::string> log;
  command_window w(&log);
  // The grouped button is made before the top one of the same name, so a search that simply takes
  // the first match in the order of creation would fail the second lookup below.
  QPushButton* deep = w.button("Operat_But1.ComPayves");
  QPushButton* top = w.button("ComPayves");
  auto* group = new QWidget(&w);
  group->setObjectName("OpGrType");
  auto* first = new QRadioButton(group);
  auto* second = new QRadioButton(group);
  EXPECT_EQ(find_control(&w, "operat_but1.compayves"), deep);
  EXPECT_EQ(find_control(&w, "ComPayves"), top);  // the nearest of that name
  // A number counts the children of the group from 1, so ".1" is the first radio button, and both
  // ".0" and ".3" are out of range for a group of two.
  EXPECT_EQ(find_control(&w, "opgrtype.1"), first);
  EXPECT_EQ(find_control(&w, "OpGrType.2"), second);
  EXPECT_EQ(find_control(&w, "OpGrType.3"), nullptr);
  EXPECT_EQ(find_control(&w, "OpGrType.0"), nullptr);
  // Every part of a path has to match: an unknown group gives null even though a button of the
  // last name exists.
  EXPECT_EQ(find_control(&w, "nothing.ComPayves"), nullptr);
  EXPECT_EQ(find_control(&w, ""), nullptr);
  EXPECT_EQ(find_control(nullptr, "ComPayves"), nullptr);

  EXPECT_TRUE(run_command(&w, "ComPayves"));
  top->setEnabled(false);
  EXPECT_FALSE(command_available(&w, "ComPayves"));
  // run_command respects the enabled state and returns false when it did not run anything, so the
  // log below keeps its single entry.
  EXPECT_FALSE(run_command(&w, "ComPayves"));
  EXPECT_FALSE(run_command(&w, "OpGrType"));  // a group is no command
  EXPECT_THAT(log, ElementsAre("ComPayves"));

  // Pressed as a menu bar presses it, the disabled command runs all the same.
  EXPECT_TRUE(command_present(&w, "ComPayves"));
  // press_command asks only that the command exists, which adds the second entry while the button
  // is still disabled.
  EXPECT_TRUE(press_command(&w, "ComPayves"));
  EXPECT_FALSE(press_command(&w, "OpGrType"));
  EXPECT_FALSE(command_present(&w, "OpGrType"));
  EXPECT_THAT(log, ElementsAre("ComPayves", "ComPayves"));
}

TEST(captions, a_doubled_ampersand_shows_as_one_and_a_hot_letter_mark_goes) {
  // Two ampersands become one visible sign, while a single one is dropped and the letter after it
  // kept, as in "Cu&t", which gives "Cut".
  EXPECT_EQ(shown_caption("Pays IN && OUT"), "Pays IN & OUT");
  EXPECT_EQ(shown_caption("Cu&t"), "Cut");
  EXPECT_EQ(shown_caption("&Font..."), "Font...");
  EXPECT_EQ(shown_caption("Exit"), "Exit");
}

}  // namespace
}  // namespace kelt::testing
