#pragma once
// The pick list of bunker purchases: every purchase of one bunker type booked on any voyage
// of the current voyage's vessel in the working year, voyage by voyage in number order, with
// its tonnes, its price per tonne in the base currency and its voyage and port call. The lots
// window takes the chosen purchase itself, by its key, so a figure wider than its column
// never changes what is taken.
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/modal_window.h"
#include "voyages/vosgren_calc.h"

namespace kelt {

class key_list;

class listbunk : public modal_window<listbunk> {
 public:
  listbunk(keltrav& app, QWidget* parent);

  // Lists the purchases of the type code ("B1" or "B2"); the caption names the vessel and
  // bunk_name. False without a current voyage.
  bool init(std::string_view typb);
  // Runs the list over parent; the chosen purchase, nullopt on Cancel or without a row.
  static std::optional<lot_purchase> call(keltrav& app, std::string_view typb,
                                          const QString& bunk_name, QWidget* parent);

  QString bunk_name;
  key_list* list;
  // The row chosen with OK, Enter or a double click.
  std::optional<lot_purchase> chosen;

 private:
  void take();
  std::vector<lot_purchase> rows_;
};

}  // namespace kelt
