/*
 * Checks the main toolbar: its controls and their order, when they are enabled, and what a press
 * leads to. The fixture registers fake windows, lets app_ make the bar and then clicks the real
 * tool buttons. Results are read from opened_, which lists the windows made with their parameters,
 * from the slots of app_ and from the boxes recorded in m_. Two things decide whether a control is
 * enabled: prev_close() blocks the whole bar while a modal window is open, and refresh() follows
 * which windows are registered.
 */
#include "app/toolship.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "app/keltrav.h"
#include "app/main_kv.h"
#include "app/pictures.h"
#include "menu_fixture.h"

namespace kelt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The tooltip is also the key by which the bar's control() finds a control, so it must match to
// the letter.
struct control_case {
  const char* tooltip;
  const char* picture;
  const char* disabled_picture;
};
// Listed in toolbar order, because the first test compares entry i with control i. The names of
// the disabled pictures follow no single pattern, so they are written out and not derived.
const control_case controls[] = {
    {"OperatingFiles", "globe.bmp", "globe_ds.bmp"},
    {"FixtureBook", "book_7.bmp", "book7_ds.bmp"},
    {"Analysis & Accounting", "analys.bmp", "anal_ds.bmp"},
    {"Pays IN & OUT", "acc_list3.bmp", "acc_lds.bmp"},
    {"Graph Analysis", "an_graph.bmp", "graph_ds.bmp"},
    {"Info Run", "run_str.bmp", "run_ds.bmp"},
    {"Distances", "dist.bmp", "dist_ds.bmp"},
    {"VesselDescription", "vessel.bmp", "ves_ds.bmp"},
    {"CurrenciesRates", "currency.bmp", "cur_ds.bmp"},
    {"PortExpenses", "disb2.bmp", "disb_ds.bmp"},
    {"Exit", "exit.bmp", "exit_dis.bmp"},
    {"References List", "ref_list.bmp", "ref_dis.bmp"},
};

// Some pixel is not a grey.
bool has_colour(const QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      const int hi = std::max({c.red(), c.green(), c.blue()});
      const int lo = std::min({c.red(), c.green(), c.blue()});
      // A pure grey has three equal channels and a spread of 0. The margin lets slightly tinted
      // greys pass: 100, 110, 120 spreads by 20 and counts as grey, while 200, 40, 40 spreads by
      // 160 and counts as colour.
      if (hi - lo > 40) return true;
    }
  }
  return false;
}

class toolbar_test : public app_test {
 protected:
  toolbar_test() {
    // The windows must be registered before the bar is made, since a control whose window is
    // missing is disabled.
    fake_all();
    app_.main_window()->show();
    app_.shownavtoolbar("toolship");
    bar_ = qobject_cast<toolship*>(app_.toolbar());
  }

  QToolButton* button(const char* tooltip) {
    // The bar holds actions, and Qt makes a button for each. Presses and state go through that
    // button because it can be disabled separately from its action.
    return qobject_cast<QToolButton*>(bar_->widgetForAction(bar_->control(tooltip)));
  }
  void press(const char* tooltip) {
    // click() does nothing on a disabled button, so without this check a press could silently have
    // no effect. A failure here leaves press() only; the calling test goes on.
    ASSERT_TRUE(button(tooltip)->isEnabled()) << tooltip;
    button(tooltip)->click();
  }
  // The picture a control shows in a state.
  QImage shown(const char* tooltip, QIcon::Mode mode) {
    // Both this image and the one from file() are converted to the same format, because QImage
    // treats images of different formats as unequal.
    return bar_->control(tooltip)
        ->icon()
        .pixmap(QSize(24, 24), mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
  }
  QImage file(const char* name) {
    return load_picture(r_.spr.spr_pict, name).toImage().convertToFormat(QImage::Format_ARGB32);
  }

  toolship* bar_ = nullptr;
};

TEST_F(toolbar_test, twelve_controls_in_their_groups_with_pictures_and_tooltips_only) {
  ASSERT_NE(bar_, nullptr);
  EXPECT_EQ(bar_->windowTitle(), "Keltravenor  MainMenu");
  EXPECT_TRUE(bar_->isMovable());
  EXPECT_TRUE(bar_->isVisible());
  EXPECT_EQ(app_.main_window()->toolBarArea(bar_), Qt::TopToolBarArea);

  // Five window buttons, the box, six tool buttons, each group closed by a separator.
  std::string layout;
  // One character for each action, so a control moved to another group shows up at once. Five, one
  // and six controls with three separators make fifteen actions.
  for (QAction* a : bar_->actions()) layout += a->isSeparator() ? '|' : 'o';
  EXPECT_EQ(layout, "ooooo|o|oooooo|");

  // Stops the test if the sizes differ, because the loop below uses one index for both lists.
  ASSERT_EQ(bar_->controls().size(), std::size(controls));
  for (size_t i = 0; i < std::size(controls); ++i) {
    const control_case& c = controls[i];
    QAction* a = bar_->controls()[i];
    EXPECT_EQ(a, bar_->control(c.tooltip));
    EXPECT_EQ(a->toolTip().toStdString(), c.tooltip);
    EXPECT_EQ(button(c.tooltip)->toolButtonStyle(), Qt::ToolButtonIconOnly) << c.tooltip;
    EXPECT_EQ(shown(c.tooltip, QIcon::Normal), file(c.picture)) << c.tooltip;
    EXPECT_EQ(shown(c.tooltip, QIcon::Disabled), file(c.disabled_picture)) << c.tooltip;
    // If the two pictures were equal, or both failed to load, the two checks above would prove
    // nothing about the state.
    EXPECT_NE(file(c.picture), file(c.disabled_picture)) << c.tooltip;
  }
  EXPECT_TRUE(bar_->info_run()->isCheckable());
  EXPECT_FALSE(bar_->info_run()->isChecked());
  EXPECT_EQ(bar_->info_run(), bar_->control("Info Run"));
}

TEST_F(toolbar_test, every_control_is_disabled_while_a_modal_window_is_open) {
  std::vector<bool> during;
  fake(
      "some_dialog",
      [&](keltrav& app, const std::string&) -> QWidget* {
        auto* d = new QDialog;
        // The fake dialog keeps the guard's protocol: block the bar while it is being made and
        // release it when it finishes. Without the release the controls would stay disabled after
        // the dialog.
        QObject::connect(d, &QDialog::finished, [&app] { app.prev_close(true); });
        app.prev_close(false);
        return d;
      },
      true);
  // The callback runs while the dialog is open, the only moment when the blocked state can be
  // seen. It has to end the dialog itself, or dosinglform() would not return.
  modal_watch watch([&](QWidget* w) {
    for (QAction* a : bar_->controls()) during.push_back(bar_->widgetForAction(a)->isEnabled());
    static_cast<QDialog*>(w)->accept();
  });
  EXPECT_EQ(app_.dosinglform("some_dialog"), "OPEN");
  EXPECT_EQ(watch.seen(), 1);
  EXPECT_EQ(during, std::vector<bool>(12, false));
  for (QAction* a : bar_->controls()) {
    EXPECT_TRUE(bar_->widgetForAction(a)->isEnabled()) << a->toolTip().toStdString();
  }
  // A control disabled by the guard paints its second, grey picture.
  QToolButton* exit = button("Exit");
  // The picture in colour is checked first, so that the grey found after prev_close(false) is
  // known to come from the guard.
  EXPECT_TRUE(has_colour(exit->grab().toImage()));
  app_.prev_close(false);
  EXPECT_FALSE(exit->isEnabled());
  EXPECT_FALSE(has_colour(exit->grab().toImage()));
  // Pairs with the prev_close(false) above, so the test leaves the bar released.
  app_.prev_close(true);
}

TEST_F(toolbar_test, a_control_whose_window_is_missing_is_disabled_and_exit_never) {
  for (const std::string& n : bar_windows()) remove_window(n);
  // The bar does not follow the window registry by itself here; refresh() reads it again. Exit
  // opens no window and so stays enabled.
  bar_->refresh();
  for (QAction* a : bar_->controls()) {
    EXPECT_EQ(a->isEnabled(), a->toolTip() == "Exit") << a->toolTip().toStdString();
  }
  fake("distanc");
  bar_->refresh();
  EXPECT_TRUE(bar_->control("Distances")->isEnabled());
}

TEST_F(toolbar_test, buttons_open_their_windows_by_name) {
  struct open_case {
    const char* tooltip;
    const char* window;
    std::string param;
  };
  // Three of the controls open the same window, view_kls, and differ only in the parameter, so the
  // name alone would not tell them apart.
  const open_case cases[] = {
      {"OperatingFiles", "operat", ""},
      {"FixtureBook", "fixture", ""},
      {"Analysis & Accounting", "analys", ""},
      {"Pays IN & OUT", "PaysOut", ""},
      {"Distances", "distanc", ""},
      {"VesselDescription", "view_kls", browser_param("V_NSHIP<SHOW>", 50, 50)},
      {"CurrenciesRates", "view_kls", browser_param("V_NCURV<SHOW>", 50, 150)},
      {"PortExpenses", "view_kls", browser_param("V_NPEXP<SHOW>", 50, 150)},
      {"References List", "REF_LIST", ""},
  };
  for (const open_case& c : cases) {
    opened_.clear();
    press(c.tooltip);
    EXPECT_THAT(opened_, ElementsAre(std::pair<std::string, std::string>(c.window, c.param)))
        << c.tooltip;
    // Closed before the next case, because a window that is still open would just be shown again
    // and opened_ would stay empty. This matters for view_kls, which comes three times running.
    app_.dosinglform(c.window, true);
  }
}

TEST_F(toolbar_test, graph_analysis_fills_three_slots_then_shows_the_first_and_reuses_a_free_one) {
  // The first three presses fill slots 1 to 3. The fourth finds none free and makes no window, so
  // only three parameters are recorded.
  for (int i = 0; i < 4; ++i) press("Graph Analysis");
  std::vector<std::string> params;
  for (const auto& [name, param] : opened_) {
    EXPECT_EQ(name, "granalys");
    params.push_back(param);
  }
  EXPECT_THAT(params, ElementsAre("1", "2", "3"));
  QWidget* first = app_.slot("GrAnalys1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(app_.slot("GrAnalys3"), nullptr);

  // Minimised first, so that the next press has a visible effect although it opens nothing: the
  // first window is restored.
  first->showMinimized();
  press("Graph Analysis");
  EXPECT_EQ(opened_.size(), 3u);
  EXPECT_FALSE(first->isMinimized());

  app_.slot("GrAnalys2")->close();
  // The widget is deleted only when pending deletions are carried out, and the slot is empty after
  // that.
  flush_deletes();
  EXPECT_EQ(app_.slot("GrAnalys2"), nullptr);
  press("Graph Analysis");
  ASSERT_EQ(opened_.size(), 4u);
  // The freed number 2 is used again; the numbering does not run on to 4.
  EXPECT_EQ(opened_.back().second, "2");
  EXPECT_NE(app_.slot("GrAnalys2"), nullptr);
}

TEST_F(toolbar_test, info_run_docks_a_filled_ticker_and_keeps_it_while_the_toolbar_hides) {
  std::vector<std::string> log;
  QPointer<QToolBar> ticker;
  fake("velk", [&](keltrav&, const std::string&) -> QWidget* {
    auto* t = new QToolBar;
    auto* fill = new QAction(t);
    // The ticker is filled through an action found under this object name. The log shows that it
    // was triggered exactly once, when the ticker was docked.
    fill->setObjectName("refresh_exp");
    QObject::connect(fill, &QAction::triggered, [&] { log.push_back("refresh_exp"); });
    ticker = t;
    return t;
  });
  press("Info Run");
  ASSERT_FALSE(ticker.isNull());
  EXPECT_TRUE(bar_->info_run()->isChecked());
  EXPECT_EQ(app_.tool_velk(), ticker.data());
  EXPECT_EQ(app_.main_window()->toolBarArea(ticker), Qt::BottomToolBarArea);
  EXPECT_TRUE(ticker->isVisible());
  EXPECT_THAT(log, ElementsAre("refresh_exp"));

  // swi_tool() switches the main toolbar only. The ticker sits in the bottom area and the box
  // stays checked, so both are unchanged when the bar returns.
  app_.swi_tool();
  EXPECT_FALSE(bar_->isVisible());
  app_.swi_tool();
  EXPECT_TRUE(bar_->isVisible());
  EXPECT_TRUE(bar_->info_run()->isChecked());
  EXPECT_TRUE(ticker && ticker->isVisible());

  press("Info Run");
  // Clearing the box removes the ticker by a deferred delete, so the pointer turns null only after
  // this.
  flush_deletes();
  EXPECT_FALSE(bar_->info_run()->isChecked());
  EXPECT_TRUE(ticker.isNull());
  EXPECT_EQ(app_.tool_velk(), nullptr);
}

TEST_F(toolbar_test, info_run_stays_cleared_when_no_ticker_can_be_made) {
  // A factory may return null. The click has already checked the box by then, so it must be
  // cleared again to agree with the missing ticker.
  fake("velk", [](keltrav&, const std::string&) -> QWidget* { return nullptr; });
  press("Info Run");
  EXPECT_FALSE(bar_->info_run()->isChecked());
  EXPECT_EQ(app_.tool_velk(), nullptr);
}

TEST_F(toolbar_test, exit_asks_first_and_yes_runs_the_exit) {
  app_.dosinglform("operat");
  m_.answers.push_back(msg::answer::no);
  press("Exit");
  const msg::box& b = m_.last();
  EXPECT_EQ(b.text, "Do You Want To Quit ?");
  EXPECT_EQ(b.title, "Keltravenor");
  EXPECT_EQ(b.ic, msg::icon::question);
  EXPECT_EQ(b.btn, msg::buttons::yes_no);
  EXPECT_EQ(b.default_button, msg::answer::yes);
  EXPECT_FALSE(app_.lisclean());
  EXPECT_NE(app_.slot("operat"), nullptr);

  m_.answers.push_back(msg::answer::yes);
  press("Exit");
  // One question for each press: closing the windows after the Yes asks nothing more.
  EXPECT_EQ(m_.count(), 2u);
  EXPECT_TRUE(app_.lisclean());
  EXPECT_EQ(app_.slot("operat"), nullptr);
}

TEST_F(toolbar_test, the_start_up_makes_it_once_and_only_under_its_name) {
  // The factory makes a toolbar for its own name only and returns null for another, even one that
  // belongs to a different toolbar.
  EXPECT_EQ(make_toolship(app_, "velk"), nullptr);
  app_.shownavtoolbar("toolship");
  EXPECT_EQ(app_.toolbar(), bar_);
  // Counting the children also catches a second toolbar that was made but never handed to app_.
  EXPECT_EQ(app_.main_window()->findChildren<toolship*>().size(), 1);
}

}  // namespace
}  // namespace kelt::testing
