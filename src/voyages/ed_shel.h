#pragma once
// The editor of one sheltering or time-off period of the current voyage: port, from, till and
// reason, with the period's days shown. Save is enabled at once; only a change of the port or
// of a time makes Cancel ask, the reason alone does not.
#include <string>

#include "voyages/voyage_editor.h"

class QPlainTextEdit;

namespace kelt {

class ed_shel : public voyage_editor {
  Q_OBJECT
 public:
  // mode "ADD" or "EDIT", kind "S" sheltering or "H" time off, key of the row for EDIT.
  ed_shel(keltrav& app, const std::string& mode, const std::string& kind, const std::string& key);

  // False when the row to edit was not found or the table could not be opened.
  bool ready() const { return ready_; }
  // Runs the editor; the key of the saved row, or "" when cancelled or not shown.
  static std::string run(keltrav& app, const std::string& mode, const std::string& kind,
                         const std::string& key);

  ref_call* ref_callport = nullptr;
  QPlainTextEdit* reason = nullptr;

 private:
  bool ready_ = false;
};

}  // namespace kelt
