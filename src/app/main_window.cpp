#include "app/main_window.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <array>

namespace kelt {

namespace {

// The central widget that keeps the name centred.
class desk : public QWidget {
 public:
  explicit desk(QWidget* parent) : QWidget(parent) {
    setObjectName("kelt_desk");
    QFont f("Tahoma", 26);
    // Shadow, highlight, face: drawn in this order, so the face lies on top.
    const std::array<const char*, 3> colours{"#404040", "#ffffff", "#000080"};
    for (size_t i = 0; i < names_.size(); ++i) {
      names_[i] = new QLabel(this);
      names_[i]->setFont(f);
      names_[i]->setStyleSheet(QString("color: %1; background: transparent;").arg(colours[i]));
      names_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    names_[2]->setObjectName("kelt_company_name");
  }

  void set(const QString& name) {
    for (QLabel* l : names_) {
      l->setText(name);
      l->adjustSize();
    }
    place();
  }

  QString name() const { return names_[2]->text(); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    place();
  }

 private:
  void place() {
    const int top = height() / 2 - 40;
    const int left = (width() - names_[2]->width()) / 2;
    names_[0]->move(left + 2, top + 2);
    names_[1]->move(left - 1, top - 1);
    names_[2]->move(left, top);
  }

  std::array<QLabel*, 3> names_{};
};

// The logo panel: a borderless box holding the company's logo picture. It is placed once, when
// the main window has its saved size, and stays there when the window is resized.
class m_label : public QFrame {
 public:
  explicit m_label(QWidget* parent) : QFrame(parent) {
    setObjectName("m_label");
    setFrameShape(QFrame::NoFrame);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    picture_ = new QLabel(this);
    picture_->setObjectName("kelt_logo");
    box->addWidget(picture_);
  }

  // False when the file gives no picture.
  bool set_picture(const QString& file) {
    QPixmap pic;
    if (file.isEmpty() || !QFileInfo::exists(file) || !pic.load(file)) {
      picture_->clear();
      return false;
    }
    picture_->setPixmap(pic);
    adjustSize();
    return true;
  }

 private:
  QLabel* picture_ = nullptr;
};

void show_logo(QMainWindow& w, const QString& logo_file) {
  auto* logo = w.findChild<m_label*>("m_label", Qt::FindDirectChildrenOnly);
  if (!logo) {
    logo = new m_label(&w);
    logo->move(w.width() - 290, w.height() - 110);
  }
  if (logo->set_picture(logo_file)) {
    logo->raise();
    logo->show();
  } else {
    logo->hide();
  }
}

desk* find_desk(const QMainWindow& w) {
  return dynamic_cast<desk*>(w.centralWidget());
}

}  // namespace

std::unique_ptr<QMainWindow> make_main_window() {
  auto w = std::make_unique<QMainWindow>();
  w->setObjectName("kelt_main_window");
  w->setCentralWidget(new desk(w.get()));
  return w;
}

void show_company(QMainWindow& w, const QString& name, const QString& logo_file) {
  desk* d = find_desk(w);
  if (!d) {
    d = new desk(&w);
    w.setCentralWidget(d);
  }
  d->set(name);
  show_logo(w, logo_file);
}

QString company_shown(const QMainWindow& w) {
  const desk* d = find_desk(w);
  return d ? d->name() : QString();
}

}  // namespace kelt
