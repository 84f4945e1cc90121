#include "voyage_accounts/ed_exp_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/xbase/text.h"
#include "ui/txt.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/ed_exp_oth.h"

namespace kelt {

exp_lookup::exp_lookup(keltrav& app, QWidget* parent, const char* id, const char* field, int width)
    : ref_call(app, parent) {
  typ_code = typ_name = "M";
  var_code = std::string("m.expens.") + field;
  len_code = width;
  isinedform = true;
  set_nkl(id);
}

std::string exp_lookup::code() const {
  const xb::value v = stored_code();
  return v.kind() == xb::vkind::text ? std::string(xb::trim(v.as_text())) : std::string();
}

bool exp_lookup::storclas(const std::string& what_do) {
  const std::string before = code();
  const bool stored = ref_call::storclas(what_do);
  if (after) after(before);
  return stored;
}

ed_exp_qty_price::ed_exp_qty_price(ed_exp& host, QWidget* parent, const char* label,
                                   const char* qty_mask,
                                   std::function<double(double qty, double price)> amount)
    : ed_exp_panel(host, parent), amount_(std::move(amount)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  txtqty = new txt(this);
  txtqty->in_edit_form = true;
  txtqty->bind(host.rec_ptr(), "qty");
  if (qty_mask) txtqty->set_mask(qty_mask);
  txtprice = new txt(this);
  txtprice->in_edit_form = true;
  txtprice->set_ismoney(true);
  txtprice->bind(host.rec_ptr(), "price");
  ref_callcur = new exp_lookup(host.app(), this, "V_NVAL", "cur", 3);
  row->addWidget(txtqty);
  row->addWidget(new QLabel(QString::fromLatin1(label), this));
  row->addWidget(txtprice);
  row->addWidget(ref_callcur);

  // Only leaving the price computes: the quantity alone changes nothing.
  connect(txtprice, &QLineEdit::editingFinished, this, [this] {
    xb::record& rec = host_.rec();
    rec["amount"] = xb::value(amount_(rec["qty"].as_number(), rec["price"].as_number()));
    host_.amount_changed();
  });
  ref_callcur->after = [this](const std::string& before) {
    // The money panel shows the currency chosen here, and the editor holds a change.
    host_.edit_exp->ref_callcdem->initname();
    host_.waschanged = true;
    host_.check_save();
    host_.currency_changed(before);
  };
}

void ed_exp_qty_price::refresh_edit() {
  if (ref_callcur->code().empty()) {
    ref_callcur->ref_name()->setText(QString::fromStdString(host_.state().spr.spr_cur));
  } else {
    ref_callcur->initname();
  }
}

}  // namespace kelt
