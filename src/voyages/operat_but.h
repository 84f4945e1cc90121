#pragma once
// The voyage list's second button bar: six picture buttons with their tooltips; what they do
// is the voyage list's.
#include <QWidget>
#include <initializer_list>
#include <string>

class QPushButton;

namespace kelt {

class operat_but : public QWidget {
  Q_OBJECT
 public:
  // pict_dir: the pictures directory of the run.
  operat_but(const std::string& pict_dir, QWidget* parent = nullptr);

  QPushButton* ComDem;
  QPushButton* ComWshee;
  QPushButton* ComFrt;
  QPushButton* ComExp;
  QPushButton* ComShelt;
  QPushButton* ComPayves;
};

// A picture button of the voyage list: its object name, tooltip and picture; the tooltip
// stands in for a missing picture.
QPushButton* picture_button(const std::string& pict_dir, const char* name, const char* tooltip,
                            const char* picture, QWidget* parent);
// Names a bar and lays its buttons out in a row.
void lay_out_bar(QWidget* bar, const char* name, std::initializer_list<QPushButton*> buttons);

}  // namespace kelt
