#include "voyage_accounts/receiv_com.h"

#include "app/keltrav.h"

namespace kelt {

receiv_com::receiv_com(keltrav& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("receiv_com"));
}

void receiv_com::refresh_com(bool docheckchart) {
  if (docheckchart) chartreccom();
}

void receiv_com::gen_com() {}

void receiv_com::chartreccom() {}

void receiv_com::set_estimate(double base_amount) {
  estimate_ = base_amount;
}

double receiv_com::estimate() const {
  return estimate_;
}

double receiv_com::received() const {
  return received_;
}

}  // namespace kelt
