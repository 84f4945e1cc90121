#pragma once
// Period arithmetic of the voyage result: the overlap of two periods, the split of a period
// into days at sea and days in port along a voyage's port calls, and the estimated running
// cost per day of a vessel on a date. Widget-free; the result engine and the off days call it.
//
// Days are those of minus_d (rounded to a thousandth), so instants less than about 43 seconds
// apart count as equal, and a period with an empty end overlaps nothing.
#include <string>
#include <string_view>
#include <vector>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace kelt {

// The overlap of period 1 [d1_fr, d1_to] and period 2 [d2_fr, d2_to] as a text of 54
// characters: " FROM " start "  TILL " end "**" days (7.3), start and end as dd.mm.yyyy hh:mm.
// Characters 1-45 are the period text. "" when the periods do not overlap, only touch, or one
// of the four is empty.
std::string interv(const xb::datetime& d1_fr, const xb::datetime& d1_to, const xb::datetime& d2_fr,
                   const xb::datetime& d2_to);
// The days of an overlap text (what follows its "**"); 0 for "".
double interv_days(std::string_view overlap);

// A port call as the split needs it, in the order of the voyage's calls (num_point).
struct port_stay {
  xb::datetime arriv;
  xb::datetime depart;
};
// The calls of voyage kod_voy in ACT_VOY of the year ("" the working year), opened under an
// alias of its own so that whatever a caller holds open stays as it was.
std::vector<port_stay> voyage_calls(run& r, std::string_view kod_voy, std::string_view year = {});

// The days of [d_from, d_till] on the sea legs and on the port stays of a voyage whose
// commencement is cf_vdate: days at sea (7.3) then days in port (7.3), 14 characters; "" when
// both are 0 or the period has no positive length. A leg runs from the previous call's
// departure, or from the commencement before the first call and after a call without
// departure; a call without departure adds no port days.
std::string interv_root(const xb::datetime& cf_vdate, const std::vector<port_stay>& calls,
                        const xb::datetime& d_from, const xb::datetime& d_till);
// The same over the voyage's calls read from ACT_VOY (voyage_calls).
std::string interv_root(run& r, std::string_view year, std::string_view kod_voy,
                        const xb::datetime& cf_vdate, const xb::datetime& d_from,
                        const xb::datetime& d_till);

// The two numbers of an interv_root text; both 0 for "".
struct sea_port_days {
  double sea = 0;
  double port = 0;
};
sea_port_days read_interv_root(std::string_view text);

// The estimated running cost per day (VESCOST.cost, base currency) of vessel mves on mdate:
// of the vessel's periods in the order of their start, the first with dfrom <= mdate <= dto.
// An empty dfrom is earlier than every date, so is an empty dto: a period without start holds
// every date up to its end, one without end holds none. 0 when no period holds the date or the
// date is empty. The result engine passes the voyage's vessel and the
// day of its commencement.
double est_vescost(run& r, std::string_view mves, xb::date mdate);

}  // namespace kelt
