#pragma once
// Lot costing of one voyage, first in, first out: the lots on board at commencement (VOYBUNK)
// with the voyage's bunker purchases queued behind them in the order the vessel called at the
// ports of purchase; the consumption (begin + purchased - end) is taken from the head of the
// queue, the lot where it ends is split, and what remains is the end stock. Widget-free: the
// voyage result engine and the bunker lots window run it over the voyage table's current
// record and read the three lot arrays it returns.
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/value.h"
#include "voyages/bunk_result.h"

namespace kelt {

// The lot code of a bunker type in VOYBUNK.typb: "B1" or "B2".
std::string lot_type_code(int typ);

// A bunker purchase of a voyage (EXPENS section "B", kuda "1" or "2") as the lots take it:
// its key, the text of its port call (port name, one blank, arrival dd.mm.yyyy; "" without a
// port call or when the call is gone), the arrival (empty without one), its tonnes and its
// price per tonne in the base currency (2 decimals). A purchase booked in another unit is
// converted to tonnes through the units table and priced so that tonnes x price keeps the
// booked value (quantity x price, in the base currency at price x roe x roe_acc when booked in
// another currency).
struct lot_purchase {
  std::string p_kod;
  std::string text;
  xb::datetime arriv;
  double qty = 0;
  double price = 0;
  int typ = 1;
};

// The purchases of the voyage kod_voy of the working year in EXPENS order (tag KOD_VOY), of
// one bunker type (typ 1 or 2) or of both (typ 0). A purchase whose unit the units table
// cannot convert is left out. Tables the caller holds open are read and put back.
std::vector<lot_purchase> lot_purchases(run& r, std::string_view kod_voy, int typ = 0);

// The lot calculation over the voyage the table ali_voy stands on (nothing at its end):
// gives a bunker type without lots its first empty lot; seeds the first lot with the voyage's
// begin quantity and price while every lot of the type is still 0; queues lots and purchases,
// walks the queue and returns the three arrays; writes the voyage's begin quantities and
// prices and its end prices back when they differ at their stored decimals. Each record
// written is locked for its write alone. Tables the caller holds open (unfiltered, of the
// working year) are used and put back; any other is opened for the run and closed.
voyage_lots vosgren_calc(run& r, std::string_view ali_voy = "VOYAGE");

}  // namespace kelt
