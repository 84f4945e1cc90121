#include "app/main_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <array>

namespace kelt {

namespace {

// The central widget that places the name and the logo.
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
    logo_ = new QLabel(this);
    logo_->setObjectName("kelt_logo");
    logo_->hide();
  }

  void set(const QString& name, const QString& logo_file) {
    for (QLabel* l : names_) {
      l->setText(name);
      l->adjustSize();
    }
    QPixmap pic;
    if (!logo_file.isEmpty() && QFileInfo::exists(logo_file) && pic.load(logo_file)) {
      logo_->setPixmap(pic);
      logo_->adjustSize();
      logo_->show();
    } else {
      logo_->clear();
      logo_->hide();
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
    logo_->move(width() - 290, height() - 110);
  }

  std::array<QLabel*, 3> names_{};
  QLabel* logo_ = nullptr;
};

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
  d->set(name, logo_file);
}

QString company_shown(const QMainWindow& w) {
  const desk* d = find_desk(w);
  return d ? d->name() : QString();
}

}  // namespace kelt
