#include "platform/msg/qt_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace msg {

namespace {

void need_application(const std::string& what) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw std::logic_error("no QApplication to show: \"" + what + "\"");
  }
}

// Texts are built with CR LF line ends; Qt wants LF alone.
QString display_text(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The key a wait loop sees: Escape 27, Enter 13, a character its code where it has one in the
// single-byte range, otherwise Qt's key code; key_none for a modifier pressed alone.
int key_code(const QKeyEvent& k) {
  switch (k.key()) {
    case Qt::Key_Escape:
      return key_escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return key_enter;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return key_none;
    default:
      break;
  }
  const QString t = k.text();
  if (t.size() == 1 && t[0].unicode() > 0 && t[0].unicode() < 256) return t[0].unicode();
  return k.key() == 0 ? key_none : k.key();
}

// While it lives, takes the first key press (and, when asked, mouse press) from every widget of
// the application and ends the loop; the event it takes goes no further.
class key_catcher : public QObject {
 public:
  key_catcher(QEventLoop* loop, bool clicks) : loop_(loop), clicks_(clicks) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~key_catcher() override { QCoreApplication::instance()->removeEventFilter(this); }

  int key() const { return key_; }

  bool eventFilter(QObject*, QEvent* e) override {
    if (done_) return false;
    if (e->type() == QEvent::KeyPress) {
      int code = key_code(*static_cast<QKeyEvent*>(e));
      if (code == key_none) return false;
      finish(code);
      return true;
    }
    if (clicks_ && e->type() == QEvent::MouseButtonPress) {
      finish(key_click);
      return true;
    }
    return false;
  }

 private:
  void finish(int code) {
    key_ = code;
    done_ = true;
    if (loop_) loop_->quit();
  }

  QEventLoop* loop_;
  bool clicks_;
  bool done_ = false;
  int key_ = key_none;
};

// Runs events until a key (or click) or, when seconds > 0, the time is up; with no time, only
// what is already waiting is handled.
int catch_key(double seconds, bool clicks, bool no_limit) {
  QEventLoop loop;
  key_catcher catcher(&loop, clicks);
  if (!no_limit && seconds <= 0) {
    QCoreApplication::processEvents();
    return catcher.key();
  }
  QTimer timer;
  if (!no_limit) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(seconds * 1000 + 0.5));
  }
  loop.exec();
  return catcher.key();
}

QMessageBox::StandardButton to_qt(answer a) {
  switch (a) {
    case answer::ok:
      return QMessageBox::Ok;
    case answer::cancel:
      return QMessageBox::Cancel;
    case answer::yes:
      return QMessageBox::Yes;
    case answer::no:
      return QMessageBox::No;
    case answer::retry:
      return QMessageBox::Retry;
    case answer::none:
      break;
  }
  return QMessageBox::NoButton;
}

answer from_qt(int b) {
  switch (b) {
    case QMessageBox::Ok:
      return answer::ok;
    case QMessageBox::Cancel:
      return answer::cancel;
    case QMessageBox::Yes:
      return answer::yes;
    case QMessageBox::No:
      return answer::no;
    case QMessageBox::Retry:
      return answer::retry;
    default:
      return answer::none;
  }
}

QMessageBox::Icon to_qt(icon ic) {
  switch (ic) {
    case icon::none:
      return QMessageBox::NoIcon;
    case icon::information:
      return QMessageBox::Information;
    case icon::stop:
      return QMessageBox::Critical;
    case icon::question:
      return QMessageBox::Question;
    case icon::exclamation:
      return QMessageBox::Warning;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

qt_service::~qt_service() {
  // After the QApplication is gone its widgets may no longer be deleted; the process is ending.
  if (window_ && QCoreApplication::instance()) delete window_.data();
}

answer qt_service::show(const box& b) {
  need_application(b.text);
  QWidget* parent = QApplication::activeWindow();
  if (parent == window_) parent = nullptr;
  QMessageBox mb(parent);
  mb.setWindowTitle(QString::fromStdString(b.title));
  // Texts such as "<file> Not Found" must not be taken for markup.
  mb.setTextFormat(Qt::PlainText);
  mb.setText(display_text(b.text));
  mb.setIcon(to_qt(b.ic));

  const std::vector<answer> shown = choices(b.btn);
  QMessageBox::StandardButtons set;
  for (answer a : shown) set |= to_qt(a);
  mb.setStandardButtons(set);
  mb.setDefaultButton(to_qt(default_answer(b)));

  mb.exec();
  answer got = from_qt(mb.standardButton(mb.clickedButton()));
  if (got != answer::none) return got;
  // Closed without a button (Escape): the box's way out.
  for (answer a : {answer::cancel, answer::no}) {
    if (std::find(shown.begin(), shown.end(), a) != shown.end()) return a;
  }
  return shown.front();
}

void qt_service::show_wait_window(const std::string& text) {
  need_application(text);
  if (!window_) {
    // A tool-tip kind of window: frameless, on top, and never activated, so the user's window
    // keeps the focus on every platform.
    window_ = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowDoesNotAcceptFocus);
    window_->setObjectName(QStringLiteral("wait_window"));
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    static_cast<QFrame*>(window_.data())->setFrameStyle(QFrame::Box | QFrame::Plain);
    label_ = new QLabel(window_);
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(window_);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(label_);
  }
  label_->setText(display_text(text));
  window_->adjustSize();

  // Top right of the main window, or of the screen when there is none.
  QWidget* anchor = QApplication::activeWindow();
  if (anchor == window_) anchor = nullptr;
  if (!anchor) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && qobject_cast<QMainWindow*>(w)) {
        anchor = w;
        break;
      }
    }
  }
  QRect area;
  if (anchor) {
    area = anchor->geometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  constexpr int margin = 8;
  window_->move(area.right() - window_->width() - margin + 1, area.top() + margin);
  window_->show();
  // Paint it now; user input waits for the caller's own loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int qt_service::wait(const std::string& text, wait_mode mode, double seconds) {
  show_wait_window(text);
  if (mode == wait_mode::nowait) return key_none;
  int key = catch_key(seconds, true, mode == wait_mode::until_key);
  clear_wait();
  return key;
}

void qt_service::clear_wait() {
  if (window_) window_->hide();
}

int qt_service::inkey(double seconds) {
  if (!QCoreApplication::instance()) return key_none;
  return catch_key(seconds, false, false);
}

QWidget* qt_service::wait_window() const {
  return window_ && window_->isVisible() ? window_.data() : nullptr;
}

}  // namespace msg
