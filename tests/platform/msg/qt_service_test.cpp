// The Qt message service on a real (offscreen) QApplication: the boxes it shows, the answers it
// returns, the wait window and key polling.
#include "platform/msg/qt_service.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

// The leak checker of the sanitizer build asks for this: fontconfig keeps what it parsed of its
// configuration for the life of the process, which is no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace {

using msg::answer;
using msg::buttons;
using msg::icon;

// Runs before the fixture below makes the application.
TEST(qt_service, without_an_application_refuses_instead_of_crashing) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  msg::qt_service qt;
  try {
    qt.info("Nothing to show it on", "Keltravenor");
    FAIL() << "showed a box without a QApplication";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Nothing to show it on"), std::string::npos);
  }
  EXPECT_EQ(qt.inkey(0), msg::key_none);
}

class qt_msg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qt_service_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void TearDown() override { qt.clear_wait(); }

  // Runs f inside the event loop of whatever runs next, once the condition holds; gives up
  // after a while so a test that goes wrong fails instead of hanging.
  static void when(std::function<bool()> ready, std::function<void()> f) {
    auto* t = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [t, tries, ready, f] {
      if (ready() || ++*tries > 500) {
        t->stop();
        t->deleteLater();
        f();
      }
    });
    t->start(10);
  }

  // Runs f on the message box once it is up; f must close it.
  static void on_box(std::function<void(QMessageBox*)> f) {
    when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
         [f] {
           auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
           if (!mb) {
             ADD_FAILURE() << "no message box came up";
             return;
           }
           f(mb);
         });
  }

  static QString label_text(QWidget* w) {
    auto* label = w ? w->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
  }

  msg::qt_service qt;
};

struct box_case {
  const char* what;
  msg::box b;
  QMessageBox::Icon qt_icon;
  QMessageBox::StandardButtons qt_buttons;
  QMessageBox::StandardButton qt_default;
  QMessageBox::StandardButton click;  // NoButton: press Escape
  answer expected;
};

TEST_F(qt_msg, boxes_show_what_was_asked_and_return_the_button_clicked) {
  using B = QMessageBox;
  const std::string k = "Keltravenor";
  // clang-format off
  const box_case cases[] = {
      {"information, OK", {k, "Done", icon::information, buttons::ok, answer::none},
       B::Information, B::Ok, B::Ok, B::Ok, answer::ok},
      {"question, default first", {k, "Save ?", icon::question, buttons::yes_no, answer::none},
       B::Question, B::Yes | B::No, B::Yes, B::No, answer::no},
      {"question, No default", {k, "Quit ?", icon::question, buttons::yes_no, answer::no},
       B::Question, B::Yes | B::No, B::No, B::Yes, answer::yes},
      {"exclamation, Cancel default",
       {k, "Restore ?", icon::exclamation, buttons::ok_cancel, answer::cancel},
       B::Warning, B::Ok | B::Cancel, B::Cancel, B::Ok, answer::ok},
      {"stop, retry",
       {"Vandremor", "Record in use", icon::stop, buttons::retry_cancel, answer::none},
       B::Critical, B::Retry | B::Cancel, B::Retry, B::Retry, answer::retry},
      {"no icon, three buttons",
       {k, "Save Edition?", icon::none, buttons::yes_no_cancel, answer::cancel},
       B::NoIcon, B::Yes | B::No | B::Cancel, B::Cancel, B::Cancel, answer::cancel},
      {"Escape on OK/Cancel is Cancel",
       {k, "Import ?", icon::exclamation, buttons::ok_cancel, answer::ok},
       B::Warning, B::Ok | B::Cancel, B::Ok, B::NoButton, answer::cancel},
      {"Escape on Yes/No is No", {k, "Delete ?", icon::question, buttons::yes_no, answer::yes},
       B::Question, B::Yes | B::No, B::Yes, B::NoButton, answer::no},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool seen = false;
    on_box([&](QMessageBox* mb) {
      seen = true;
      EXPECT_EQ(mb->windowTitle().toStdString(), c.b.title);
      EXPECT_EQ(mb->text().toStdString(), c.b.text);
      EXPECT_EQ(mb->icon(), c.qt_icon);
      EXPECT_EQ(mb->standardButtons(), c.qt_buttons);
      EXPECT_EQ(mb->standardButton(mb->defaultButton()), c.qt_default);
      if (c.click == QMessageBox::NoButton) {
        QTest::keyClick(mb, Qt::Key_Escape);
      } else if (QAbstractButton* b = mb->button(c.click)) {
        b->click();
      } else {
        ADD_FAILURE() << "the box lacks the button to click";
        mb->done(0);
      }
    });
    EXPECT_EQ(qt.show(c.b), c.expected);
    EXPECT_TRUE(seen);
  }
}

TEST_F(qt_msg, texts_are_plain_and_line_ends_become_qt_ones) {
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  on_box([&](QMessageBox* mb) {
    shown = mb->text();
    format = mb->textFormat();
    mb->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(qt.yes_no("<b>VOYAGE.DBF</b> Not Found ...\r\nQuit ? ", "Keltravenor"));
  EXPECT_EQ(shown, QString("<b>VOYAGE.DBF</b> Not Found ...\nQuit ? "));
  EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(qt_msg, nowait_window_stays_at_the_top_right_of_the_main_window_until_cleared) {
  QMainWindow main;
  main.setGeometry(100, 100, 800, 600);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

  EXPECT_EQ(qt.wait("UPGRADE BUNKER CONSUMPTION", msg::wait_mode::nowait), msg::key_none);
  QWidget* w = qt.wait_window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(label_text(w), "UPGRADE BUNKER CONSUMPTION");
  const QRect g = w->geometry(), m = main.geometry();
  EXPECT_LE(g.right(), m.right());
  EXPECT_GT(g.left(), m.center().x());
  EXPECT_GE(g.top(), m.top());
  EXPECT_LT(g.top(), m.top() + 40);
  EXPECT_FALSE(w->isActiveWindow());  // the user's window keeps the focus
  EXPECT_TRUE(main.isActiveWindow());

  qt.wait("Reindexing ...", msg::wait_mode::nowait);  // replaces the text in the same window
  EXPECT_EQ(qt.wait_window(), w);
  EXPECT_EQ(label_text(w), "Reindexing ...");
  qt.clear_wait();
  EXPECT_EQ(qt.wait_window(), nullptr);
}

TEST_F(qt_msg, timeout_wait_returns_no_key_when_the_time_runs_out) {
  bool was_up = false;
  when([] { return true; }, [&] { was_up = qt.wait_window() != nullptr; });
  EXPECT_EQ(qt.wait("Please wait", msg::wait_mode::timeout, 0.2), msg::key_none);
  EXPECT_TRUE(was_up);
  EXPECT_EQ(qt.wait_window(), nullptr);  // gone once it returned
}

// A key or click that ends a wait, sent to the wait window or to another widget.
TEST_F(qt_msg, waits_end_on_a_key_or_a_click_and_return_it) {
  QLineEdit other;
  other.show();
  struct key_case {
    const char* what;
    msg::wait_mode mode;
    std::function<void(QWidget* wait_window)> press;
    int expected;
  };
  const key_case cases[] = {
      {"Escape", msg::wait_mode::until_key, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
       msg::key_escape},
      {"Enter", msg::wait_mode::until_key, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
       msg::key_enter},
      {"keypad Enter", msg::wait_mode::timeout,
       [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }, msg::key_enter},
      {"a letter, after Shift alone", msg::wait_mode::until_key,
       [](QWidget* w) {
         QTest::keyClick(w, Qt::Key_Shift);
         QTest::keyClick(w, Qt::Key_Y);
       },
       'y'},
      {"a key without a character", msg::wait_mode::timeout,
       [](QWidget* w) { QTest::keyClick(w, Qt::Key_F5); }, Qt::Key_F5},
      {"a key on another widget", msg::wait_mode::until_key,
       [&](QWidget*) { QTest::keyClick(&other, Qt::Key_Escape); }, msg::key_escape},
      {"a click", msg::wait_mode::until_key,
       [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, msg::key_click},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    when([this] { return qt.wait_window() != nullptr; },
         [&] {
           if (QWidget* w = qt.wait_window()) {
             c.press(w);
           } else {
             ADD_FAILURE() << "no wait window";
           }
         });
    // The timeout cases would end on their own only long after the key came.
    EXPECT_EQ(qt.wait("Press any key", c.mode, 60), c.expected);
    EXPECT_EQ(qt.wait_window(), nullptr);
  }
  EXPECT_TRUE(other.text().isEmpty());  // the key that ended the wait was taken
}

TEST_F(qt_msg, inkey_takes_a_key_that_came_meanwhile) {
  QLineEdit field;
  field.show();

  // Already queued: handled by a poll that does not wait.
  QCoreApplication::postEvent(&field,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(qt.inkey(0), msg::key_escape);

  // Typed while polling.
  when([] { return true; }, [&] { QTest::keyClick(&field, Qt::Key_Q); });
  EXPECT_EQ(qt.inkey(60), 'q');
  EXPECT_TRUE(field.text().isEmpty());  // consumed, not typed into the field

  EXPECT_EQ(qt.inkey(0.05), msg::key_none);
  QTest::keyClick(&field, Qt::Key_Z);  // no poll running: the field gets it
  EXPECT_EQ(field.text(), "z");
}

}  // namespace
