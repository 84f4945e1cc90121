#include "voyages/ed_shel.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "ui/txt.h"

namespace kelt {

ed_shel::ed_shel(keltrav& app, const std::string& mode, const std::string& kind,
                 const std::string& key)
    : voyage_editor(app, "SHELT", "KOD_SET", "SETL", "kod_set") {
  const bool opened = open_record(mode, key);
  setWindowTitle(
      QString::fromStdString(" << " + mode + " >>  " + (kind == "H" ? "Time Off" : "Sheltering")));
  if (!opened) return;
  if (adding_mode(mode)) rec()["typ_set"] = xb::value(kind);

  ref_callport = lookup(QStringLiteral("Point"), "V_NPORTS", "kod_port");
  time_field(QStringLiteral("FROM"), "d_from");
  time_field(QStringLiteral("TILL"), "d_till");
  reason = new QPlainTextEdit(body());
  reason->setPlainText(
      QString::fromStdString(xb::cp1252_to_utf8(xb::trim_right(rec()["s_note"].as_text()))));
  // The reason goes into the record as typed; it does not mark the record changed.
  // The box takes no more than the field holds, as an entry field does.
  const size_t width = rec().fields()[rec().fields().find("s_note")].width;
  connect(reason, &QPlainTextEdit::textChanged, this, [this, width] {
    std::string note = xb::utf8_to_cp1252(reason->toPlainText().toStdString());
    if (note.size() > width) {
      note.resize(width);
      const QSignalBlocker quiet(reason);
      reason->setPlainText(QString::fromStdString(xb::cp1252_to_utf8(note)));
      reason->moveCursor(QTextCursor::End);
    }
    rec()["s_note"] = xb::value(note);
  });
  form()->addRow(QStringLiteral("Reason"), reason);
  place_days(QStringLiteral("Duration, DS"));
  init_form();
  ready_ = true;
}

std::string ed_shel::run(keltrav& app, const std::string& mode, const std::string& kind,
                         const std::string& key) {
  ed_shel e(app, mode, kind, key);
  if (!e.ready()) return {};
  return e.exec_result();
}

}  // namespace kelt
