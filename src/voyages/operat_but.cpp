#include "voyages/operat_but.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <string>

#include "app/pictures.h"

namespace kelt {

QPushButton* picture_button(const std::string& pict_dir, const char* name, const char* tooltip,
                            const char* picture, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(QString::fromLatin1(tooltip));
  const QIcon icon = picture_icon(pict_dir, picture);
  if (icon.isNull()) {
    b->setText(QString::fromLatin1(tooltip).replace(u'&', QStringLiteral("&&")));
  } else {
    b->setIcon(icon);
  }
  b->setAutoDefault(false);
  return b;
}

void lay_out_bar(QWidget* bar, const char* name, std::initializer_list<QPushButton*> buttons) {
  bar->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (QPushButton* b : buttons) row->addWidget(b);
  row->addStretch();
}

operat_but::operat_but(const std::string& pict_dir, QWidget* parent) : QWidget(parent) {
  ComDem = picture_button(pict_dir, "ComDem", "Demmurrage", "demur16.bmp", this);
  ComWshee = picture_button(pict_dir, "ComWshee", "Route ...", "route16.bmp", this);
  ComFrt = picture_button(pict_dir, "ComFrt", "Freight", "freigh16.bmp", this);
  ComExp = picture_button(pict_dir, "ComExp", "Voyage Expenses", "expens16.bmp", this);
  ComShelt = picture_button(pict_dir, "ComShelt", "Sheltering", "shelt16.bmp", this);
  ComPayves =
      picture_button(pict_dir, "ComPayves", "Time&Speed&Bunker Consumption", "r_days16.bmp", this);
  lay_out_bar(this, "operat_but1", {ComDem, ComWshee, ComFrt, ComExp, ComShelt, ComPayves});
}

}  // namespace kelt
