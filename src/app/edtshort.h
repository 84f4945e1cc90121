#pragma once
// The shortcut menu of entry fields and edit boxes: Font... (the font dialog for the clicked
// control) and the clipboard commands Cut, Copy, Paste and Clear on that control.
#include <QFont>
#include <QPoint>
#include <QString>
#include <optional>
#include <string_view>

class QMenu;
class QWidget;

namespace kelt {

// The font dialog's answer: name, comma, size, comma, style letters ("Arial,12,BI").
struct font_answer {
  QString name;
  double size = 0;  // 0: the size part was missing or not a number
  bool bold = false;
  bool italic = false;
};

// The name before the first comma, the size between the first and second comma, bold when the
// style part holds a B and italic when it holds an I (either case). nullopt for an empty
// answer (the dialog was cancelled).
std::optional<font_answer> parse_font_answer(std::string_view answer);
// The answer text for a chosen font, in the form parse_font_answer reads.
QString font_answer_text(const QFont& f);
// Sets the control's font from the answer: the name (when given), the size (when above 0),
// bold and italic. The change lasts as long as the control.
void apply_font_answer(QWidget* control, const font_answer& a);

// Font... : the platform's font dialog on the control's font; nothing when cancelled or when
// control is null.
void choose_font(QWidget* control);

// Builds the menu for the control (a QLineEdit, QTextEdit or QPlainTextEdit; other widgets get
// the commands they have as slots). The caller owns the menu.
QMenu* make_edtshort(QWidget* oref, QWidget* parent = nullptr);
// What a right click in an entry field or edit box runs: the menu at the global position,
// until a bar is chosen or the menu is left.
void edtshort(QWidget* oref, const QPoint& global_pos);

}  // namespace kelt
