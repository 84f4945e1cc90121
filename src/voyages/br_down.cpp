#include "voyages/br_down.h"

#include "voyages/period_math.h"

namespace kelt {

br_down::br_down(run& r, br_host& host, br_voyage_list* list)
    : voyage_list(list), r_(r), host_(host) {}

void br_down::operator()(bool /*isprint*/, bool /*isonlybunk*/) {}

void br_down::refresh_dur() {}

void br_down::oper_det() {}

std::string br_down::interv(const xb::datetime& d1_fr, const xb::datetime& d1_to,
                            const xb::datetime& d2_fr, const xb::datetime& d2_to) const {
  return kelt::interv(d1_fr, d1_to, d2_fr, d2_to);
}

std::string br_down::interv_root(const xb::datetime& /*d_from*/, const xb::datetime& /*d_till*/) {
  return {};
}

double br_down::est_vescost(std::string_view mves, xb::date mdate) {
  return kelt::est_vescost(r_, mves, mdate);
}

}  // namespace kelt
