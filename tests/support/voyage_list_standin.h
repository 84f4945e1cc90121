#pragma once
// What the windows of the current voyage need of the voyage list, standing in for it in its
// slot: the voyage table open under its alias, the current voyage's key and parent time
// charter, find_voy, and the recomputations it offers, each call recorded in order.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "data/catalogue.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt::testing {

class voyage_list_standin : public QWidget {
  Q_OBJECT
 public:
  explicit voyage_list_standin(keltrav& app) : app_(app) {
    opn_basa(app.state(), "VOYAGE", 0, false, 0, true);
    app.state().areas.get("VOYAGE").set_order("KOD_VOY");
    app.set_slot("operat", this);
  }
  ~voyage_list_standin() override { app_.state().areas.close("VOYAGE"); }

  Q_INVOKABLE QString mkod_voy() const {
    return QString::fromLatin1(current.data(), static_cast<qsizetype>(current.size()));
  }
  Q_INVOKABLE QString mf_ytch() const { return ytch; }
  Q_INVOKABLE QString mf_fntch() const { return fntch; }
  Q_INVOKABLE bool isfixroe() const { return fixroe; }
  // Puts the table, in its key order again, on the current voyage.
  Q_INVOKABLE bool find_voy() {
    calls << "find_voy";
    xb::table& t = app_.state().areas.get("VOYAGE");
    t.set_order("KOD_VOY");
    const uint32_t was = t.recno();
    if (t.seek(xb::value(current)) && xb::trim_right(t.current_key()) == current) return true;
    if (stays_when_missing) t.go(was);
    return false;
  }
  Q_INVOKABLE void refresh_inc() { calls << "refresh_inc"; }
  Q_INVOKABLE void set_mkod_voy(const QString& key) {
    calls << "set_mkod_voy";
    current = key_bytes(key);
  }
  Q_INVOKABLE void calc_b() { calls << "calc_b"; }

  // The calls other than find_voy, in order.
  QStringList steps() const {
    QStringList s = calls;
    s.removeAll("find_voy");
    return s;
  }
  // Makes a voyage current and leaves the table on another row, as the user's highlight may.
  void make_current(const std::string& key) {
    current = key;
    app_.state().areas.get("VOYAGE").go_bottom();
  }

  std::string current;
  // A voyage not found leaves the table where it stood (on the highlighted row).
  bool stays_when_missing = false;
  QString ytch, fntch;
  bool fixroe = false;
  QStringList calls;

 protected:
  keltrav& app_;
};

}  // namespace kelt::testing
