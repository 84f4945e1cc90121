#include "voyage_accounts/ed_exp_sep.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/txt.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/exp_money.h"

namespace kelt {

ed_exp_sep::ed_exp_sep(ed_exp& host, QWidget* parent) : ed_exp_panel(host, parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  txtqty = new txt(this);
  txtqty->in_edit_form = true;
  txtqty->bind(host.rec_ptr(), "qty");
  txtqty->set_mask("99999");
  txttill = new txtview(this);
  row->addWidget(new QLabel(QStringLiteral("Payable For"), this));
  row->addWidget(txtqty);
  row->addWidget(new QLabel(QStringLiteral("ds"), this));
  row->addWidget(new QLabel(QStringLiteral("Till"), this));
  row->addWidget(txttill);
  connect(txtqty, &QLineEdit::editingFinished, this, [this] {
    if (!txtqty->waschanged) return;
    txtqty->waschanged = false;
    refresh_edit();
  });
}

void ed_exp_sep::refresh_edit() {
  const xb::record& rec = host_.rec();
  txttill->set_value(xb::value(period_till(rec["dat_exp"].as_date(), rec["qty"].as_number())));
}

}  // namespace kelt
