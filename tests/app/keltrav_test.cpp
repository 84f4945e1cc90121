/*
 * Drives keltrav as the keeper of named windows: a registered factory makes a window, dosinglform
 * files it in the slot of its name, and the answer tells whether it was opened, shown, closed or
 * none of these. Probe windows report their close events to a counter in the fixture, and the
 * factory of register_probe logs its parameters, so a test can tell a window shown again from one
 * made anew. The second fixture adds a toolbar and a visible main window, and checks how
 * prev_close locks both while modal windows are open.
 */
#include "app/keltrav.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// A window that counts its close events and may refuse them.
class probe : public QWidget {
 public:
  explicit probe(int* closes) : closes_(closes) {}
  bool refuse = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Counted before the decision, so a refused close counts as well; the test of the refusing
    // window relies on that when it expects 1 and then 2.
    ++*closes_;
    if (refuse) {
      e->ignore();
    } else {
      e->accept();
    }
  }

 private:
  // Points to the fixture's counter because the probe may be deleted before the test reads the
  // count.
  int* closes_;
};

class window_manager_test : public frame_test {
 protected:
  // Registers a modeless window kind that records each making and its parameter.
  void register_probe(const std::string& name) {
    register_window(name, {[this](keltrav&, const std::string& param) -> QWidget* {
                             params_.push_back(param);
                             // Made without a parent: the window manager takes the probe over and
                             // has it deleted after it closes, as the test of the "hire" window
                             // checks.
                             return new probe(&closes_);
                           },
                           false});
  }
  // Every making pushes one entry, an empty parameter included, so the length of the list is the
  // number of windows made.
  int made() const { return static_cast<int>(params_.size()); }

  keltrav app_{r_};
  std::vector<std::string> params_;
  int closes_ = 0;
};

TEST_F(window_manager_test, names_are_registered_whatever_their_case) {
  register_probe("PaysOut");
  EXPECT_TRUE(window_registered("paysout"));
  EXPECT_TRUE(window_registered("PAYSOUT"));
  EXPECT_FALSE(window_registered("pays"));
  // Registered as "PaysOut", opened as "PAYSOUT" and read back as "paysOut": the registry and the
  // slots must both ignore case.
  EXPECT_EQ(app_.dosinglform("PAYSOUT"), "OPEN");
  EXPECT_NE(app_.slot("paysOut"), nullptr);
}

TEST_F(window_manager_test, second_call_shows_the_same_window_without_the_parameter) {
  register_probe("operat");
  ASSERT_EQ(app_.dosinglform("operat", false, "VESSEL A"), "OPEN");
  QWidget* first = app_.slot("OPERAT");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());

  EXPECT_EQ(app_.dosinglform("Operat", false, "VESSEL B"), "SHOW");
  EXPECT_EQ(app_.slot("operat"), first);
  EXPECT_EQ(made(), 1);
  EXPECT_EQ(params_, std::vector<std::string>{"VESSEL A"});
}

TEST_F(window_manager_test, an_empty_parameter_hands_none) {
  register_probe("fixture");
  ASSERT_EQ(app_.dosinglform("fixture"), "OPEN");
  EXPECT_EQ(params_, std::vector<std::string>{""});
}

TEST_F(window_manager_test, a_minimised_window_comes_back_in_its_former_state) {
  struct state_case {
    Qt::WindowStates before;
    bool maximised_after;
  };
  // Showing a window drops the minimised flag and keeps the rest. Minimised alone comes back
  // normal, minimised with maximised comes back maximised, and a window that was only maximised
  // stays so.
  const state_case cases[] = {
      {Qt::WindowMinimized, false},
      {Qt::WindowMinimized | Qt::WindowMaximized, true},
      {Qt::WindowMaximized, true},
  };
  register_probe("vescost");
  for (const state_case& c : cases) {
    // The empty answer proves that the slot is free, so each case starts with a new window and no
    // state left from the one before.
    ASSERT_EQ(app_.dosinglform("vescost", true), "");
    ASSERT_EQ(app_.dosinglform("vescost"), "OPEN");
    QWidget* w = app_.slot("vescost");
    w->setWindowState(c.before);
    EXPECT_EQ(app_.dosinglform("vescost"), "SHOW");
    EXPECT_FALSE(w->isMinimized()) << c.before.toInt();
    EXPECT_EQ(w->isMaximized(), c.maximised_after) << c.before.toInt();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(app_.dosinglform("vescost", true), "CLOSE");
  }
}

TEST_F(window_manager_test, notopen_closes_an_open_window_and_opens_nothing) {
  register_probe("hire");
  EXPECT_EQ(app_.dosinglform("hire", true), "");
  EXPECT_EQ(made(), 0);
  EXPECT_EQ(app_.slot("hire"), nullptr);

  ASSERT_EQ(app_.dosinglform("hire"), "OPEN");
  // A QPointer turns null when its object is destroyed, which lets the test tell the two stages
  // apart: the slot empties during the call, and the window itself goes when the deferred deletes
  // are flushed.
  QPointer<QWidget> w = app_.slot("hire");
  EXPECT_EQ(app_.dosinglform("hire", true, "ignored"), "CLOSE");
  EXPECT_EQ(closes_, 1);  // closed as by its close box, running its own clean-up
  EXPECT_EQ(app_.slot("hire"), nullptr);
  flush_deletes();
  EXPECT_TRUE(w.isNull());

  EXPECT_EQ(app_.dosinglform("hire"), "OPEN");
  EXPECT_EQ(made(), 2);
}

TEST_F(window_manager_test, a_window_closed_by_its_close_box_leaves_its_slot_at_once) {
  register_probe("freight");
  ASSERT_EQ(app_.dosinglform("freight"), "OPEN");
  QWidget* w = app_.slot("freight");
  ASSERT_TRUE(w->close());
  // Not deleted yet (that waits for the event loop), but already released.
  EXPECT_EQ(app_.slot("freight"), nullptr);
  EXPECT_EQ(app_.dosinglform("freight", true), "");
  EXPECT_EQ(app_.dosinglform("freight"), "OPEN");
  // The closed window still waits for its deletion, so its address cannot have been reused and a
  // different pointer does mean a new window.
  EXPECT_NE(app_.slot("freight"), w);
}

TEST_F(window_manager_test, a_refused_initialisation_answers_empty_and_leaves_the_slot_empty) {
  int tries = 0;
  // For a modeless kind a null window is a refusal in itself, so the answer is empty without any
  // call to open_refused.
  register_window("ref_list", {[&](keltrav&, const std::string&) -> QWidget* {
                                 ++tries;
                                 return nullptr;
                               },
                               false});
  EXPECT_EQ(app_.dosinglform("ref_list"), "");
  EXPECT_EQ(app_.slot("ref_list"), nullptr);
  EXPECT_EQ(app_.dosinglform("ref_list"), "");  // asked again, not remembered
  EXPECT_EQ(tries, 2);

  bool refuse = true;
  // For a modal kind null has two meanings. Normally the factory has already run the window to its
  // end, and the answer is "OPEN"; only a call to open_refused during the making turns it into an
  // empty answer.
  register_window("admin", {[&](keltrav& a, const std::string&) -> QWidget* {
                              if (refuse) a.open_refused();
                              return nullptr;
                            },
                            true});
  EXPECT_EQ(app_.dosinglform("admin"), "");
  refuse = false;
  EXPECT_EQ(app_.dosinglform("admin"), "OPEN");
  EXPECT_EQ(app_.slot("admin"), nullptr);
}

TEST_F(window_manager_test, a_name_nobody_registered_answers_empty) {
  EXPECT_EQ(app_.dosinglform("no_such_window"), "");
  EXPECT_EQ(app_.slot("no_such_window"), nullptr);
}

TEST_F(window_manager_test, a_modal_window_handed_back_runs_to_its_end_inside_the_call) {
  // A dialog, and a plain widget that closes itself.
  for (bool dialog : {true, false}) {
    QPointer<QWidget> made_window;
    bool ran_modal = false;
    register_window("distanc", {[&](keltrav&, const std::string&) -> QWidget* {
                                  QWidget* w = dialog ? new QDialog : new QWidget;
                                  made_window = w;
                                  // The timer fires inside the modal loop that dosinglform runs,
                                  // and closing the window there is what lets the call return.
                                  // With w as its context, the timer is dropped should the window
                                  // be deleted first.
                                  QTimer::singleShot(0, w, [w, &ran_modal] {
                                    // Noted while the window is up, because nothing is left to ask
                                    // once the call has returned.
                                    ran_modal =
                                        w->isVisible() && QApplication::activeModalWidget() == w;
                                    w->close();
                                  });
                                  return w;
                                },
                                true});
    EXPECT_EQ(app_.dosinglform("distanc"), "OPEN") << dialog;
    EXPECT_TRUE(ran_modal) << dialog;
    EXPECT_TRUE(made_window.isNull()) << dialog;  // deleted when it ended
    EXPECT_EQ(app_.slot("distanc"), nullptr);
  }
}

TEST_F(window_manager_test, releasemasfrm_releases_the_live_windows_and_skips_the_rest) {
  register_probe("route");
  register_probe("expens");
  register_probe("journal");
  ASSERT_EQ(app_.dosinglform("route"), "OPEN");
  ASSERT_EQ(app_.dosinglform("expens"), "OPEN");
  // Two names match live windows in another case and "note" has an empty slot. "journal" is
  // registered but not listed, so it must not be made either.
  app_.releasemasfrm({"Expens", "note", "ROUTE"});
  EXPECT_EQ(app_.slot("route"), nullptr);
  EXPECT_EQ(app_.slot("expens"), nullptr);
  EXPECT_EQ(closes_, 2);
  EXPECT_EQ(made(), 2);  // the empty slots were not opened
}

TEST_F(window_manager_test, a_window_that_refuses_to_close_keeps_its_slot_and_answers_show) {
  register_window("note", {[this](keltrav&, const std::string&) -> QWidget* {
                             // Built here and not by register_probe, because the refusal has to be
                             // set on the window before it is handed over.
                             auto* p = new probe(&closes_);
                             p->refuse = true;
                             return p;
                           },
                           false});
  ASSERT_EQ(app_.dosinglform("note"), "OPEN");
  app_.releasemasfrm({"note"});
  EXPECT_EQ(closes_, 1);
  ASSERT_NE(app_.slot("note"), nullptr);
  // Asked to close by name, it stays open in its slot: "SHOW", as for a live window.
  QWidget* kept = app_.slot("note");
  EXPECT_EQ(app_.dosinglform("note", true), "SHOW");
  EXPECT_EQ(closes_, 2);
  EXPECT_EQ(app_.slot("note"), kept);
  // The cast holds because the factory of this test makes nothing but probes. Once the window
  // agrees to close, the same call that answered "SHOW" answers "CLOSE".
  static_cast<probe*>(app_.slot("note"))->refuse = false;
  EXPECT_EQ(app_.dosinglform("note", true), "CLOSE");
}

TEST_F(window_manager_test, windows_opened_straight_into_their_slot_are_kept_alike) {
  auto* w = new probe(&closes_);
  w->show();
  // The slot is looked at before the registry: that is why a window nobody registered can still be
  // shown and closed by name.
  app_.set_slot("B_r", w);
  EXPECT_EQ(app_.slot("b_R"), w);
  EXPECT_EQ(app_.dosinglform("b_r"), "SHOW");  // not registered, yet live
  EXPECT_EQ(app_.dosinglform("B_R", true), "CLOSE");
  EXPECT_EQ(app_.slot("b_r"), nullptr);
}

class guard_test : public window_manager_test {
 protected:
  guard_test() {
    toolbar_ = new QToolBar;
    toolbar_->addAction("Exit");
    // The main window becomes the parent of the toolbar here and deletes it, so the fixture keeps
    // a plain pointer.
    app_.main_window()->addToolBar(toolbar_);
    app_.set_toolbar(toolbar_);
    // A child widget counts as visible only while its window is shown, so the visibility checks of
    // the tests need this.
    app_.main_window()->show();
  }
  // Sends the close box's event to the main window; true when it was let through.
  bool close_box() {
    QCloseEvent e;
    // Sent by hand, the event only asks: hiding the window is the work of QWidget::close, which is
    // not called. Events start out accepted, so a false answer means the main window ignored it.
    QCoreApplication::sendEvent(app_.main_window(), &e);
    return e.isAccepted();
  }
  QToolBar* toolbar_;
};

TEST_F(guard_test, nested_modal_windows_keep_the_guard_until_the_last_closes) {
  struct step {
    bool doclose;
    bool enabled_after;
  };
  // Two nested modal windows, a stray extra "closed", then one more modal window.
  const step steps[] = {{false, false}, {false, false}, {true, false},
                        {true, true},   {true, true},   {false, false}};
  int n = 0;
  for (const step& s : steps) {
    // The number of open modal windows runs 1, 2, 1, 0, 0, 1. The stray close must stop at zero;
    // if it went to -1, the next opening would only reach 0 and leave the toolbar enabled under a
    // modal window.
    app_.prev_close(s.doclose);
    EXPECT_EQ(toolbar_->isEnabled(), s.enabled_after) << "step " << n;
    EXPECT_EQ(app_.guard_open(), s.enabled_after) << "step " << n;
    ++n;
  }
}

TEST_F(guard_test, the_close_box_does_nothing_while_a_modal_window_is_open) {
  app_.prev_close(false);
  EXPECT_FALSE(close_box());
  EXPECT_EQ(m_.count(), 0u);  // no quit question
  EXPECT_TRUE(app_.main_window()->isVisible());

  app_.prev_close(true);
  // The answer has to be queued before the event, since the quit question is asked while the event
  // is handled. The close is refused again, but the count of one message shows that this time the
  // user was asked.
  m_.answers.push_back(msg::answer::no);
  EXPECT_FALSE(close_box());
  EXPECT_EQ(m_.count(), 1u);
}

TEST_F(guard_test, a_toolbar_shown_later_takes_the_present_guard) {
  auto* later = new QToolBar;
  app_.main_window()->addToolBar(later);
  app_.prev_close(false);
  // No prev_close comes between this call and the check, so set_toolbar itself must apply the
  // state of the guard.
  app_.set_toolbar(later);
  EXPECT_FALSE(later->isEnabled());
  app_.prev_close(true);
  EXPECT_TRUE(later->isEnabled());
}

TEST_F(guard_test, swi_tool_hides_and_shows_the_toolbar_and_its_mark_follows) {
  ASSERT_TRUE(toolbar_->isVisible());
  EXPECT_TRUE(app_.toolbar_checked());
  app_.swi_tool();
  EXPECT_FALSE(toolbar_->isVisible());
  EXPECT_FALSE(app_.toolbar_checked());
  app_.swi_tool();
  EXPECT_TRUE(toolbar_->isVisible());
  EXPECT_TRUE(app_.toolbar_checked());

  // Once the menu hands over its Admin > Toolbar action, its check mark is the state.
  QAction mark("Toolbar");
  mark.setCheckable(true);
  // Set to match the visible toolbar, since from the next call on toggling starts from this mark.
  mark.setChecked(true);
  app_.set_toolbar_action(&mark);
  app_.swi_tool();
  EXPECT_FALSE(mark.isChecked());
  EXPECT_FALSE(toolbar_->isVisible());
  app_.swi_tool();
  EXPECT_TRUE(mark.isChecked());
  EXPECT_TRUE(toolbar_->isVisible());
}

TEST_F(guard_test, a_right_click_on_a_toolbar_offers_no_menu_to_hide_it) {
  auto* ticker = new QToolBar;
  app_.main_window()->addToolBar(Qt::BottomToolBarArea, ticker);
  ticker->show();
  for (QToolBar* bar : {toolbar_, ticker}) {
    // Any menu that opens is recorded and closed at once, so the test never waits on it.
    bool menu_shown = false;
    // Queued before the event is sent, because a menu run by exec would block inside sendEvent and
    // only a timer could still reach it.
    QTimer::singleShot(0, [&menu_shown] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        menu_shown = true;
        popup->close();
      }
    });
    const QPoint at = bar->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &e);
    // Lets the timer fire even when no menu opened, while menu_shown, which it holds by reference,
    // still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu_shown) << (bar == ticker ? "ticker" : "toolbar");
    EXPECT_TRUE(bar->isVisible());
  }
  EXPECT_TRUE(app_.toolbar_checked());
}

}  // namespace
}  // namespace kelt::testing
