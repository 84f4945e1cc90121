#include "voyage_accounts/ed_exp_oth.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/xbase/text.h"
#include "ui/edt.h"
#include "ui/txt.h"
#include "voyage_accounts/ed_exp.h"
#include "voyage_accounts/ed_exp_panel.h"

namespace kelt {

namespace {

constexpr const char* rate_mask = "9999.99999";

}  // namespace

ed_exp_oth::ed_exp_oth(ed_exp& host, QWidget* parent) : QWidget(parent), host_(host) {
  auto money = [this, &host](const char* field) {
    auto* f = new txt(this);
    f->in_edit_form = true;
    f->set_ismoney(true);
    f->bind(host.rec_ptr(), field);
    return f;
  };
  auto rate = [this, &host](const char* field) {
    auto* f = new txt(this);
    f->in_edit_form = true;
    f->bind(host.rec_ptr(), field);
    f->set_mask(rate_mask);
    f->installEventFilter(this);
    return f;
  };
  txtam = money("amount");
  ref_callcdem = new exp_lookup(host.app(), this, "V_NVAL", "cur", 3);
  ref_callacct = new exp_lookup(host.app(), this, "V_NACCT", "acct", 3);
  txtcur_acc = new txtview(this);
  txtcur_acc->bind(host.rec_ptr(), "cur_acc");
  txtroe = rate("roe");
  txtamount_acc = money("amount_acc");
  txtroe_acc = rate("roe_acc");
  txtamount_dm = money("amount_dm");
  ref_callfirm = new exp_lookup(host.app(), this, "V_NFIRM", "to_firm", 4);
  remarks = new edt(this);
  remarks->set_text(QString::fromStdString(xb::cp1252_to_utf8(host.exp_notes)));
  base_header =
      new QLabel(QStringLiteral("Base ") + QString::fromStdString(host.state().spr.spr_cur), this);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Original"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Account"), this), 0, 5);
  grid->addWidget(base_header, 0, 7);
  grid->addWidget(new QLabel(QStringLiteral(" Amount "), this), 1, 0);
  grid->addWidget(txtam, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral(" Cur"), this), 2, 0);
  grid->addWidget(ref_callcdem, 2, 1);
  grid->addWidget(ref_callacct, 1, 2);
  grid->addWidget(txtcur_acc, 1, 3);
  grid->addWidget(txtroe, 1, 4);
  grid->addWidget(txtamount_acc, 1, 5);
  grid->addWidget(txtroe_acc, 1, 6);
  grid->addWidget(txtamount_dm, 1, 7);
  grid->addWidget(ref_callfirm, 3, 1, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Remarks"), this), 4, 0);
  grid->addWidget(remarks, 4, 1, 1, 7);

  connect(txtam, &QLineEdit::editingFinished, this, [this] { host_.amount_changed(); });
  connect(txtroe, &QLineEdit::editingFinished, this,
          [this] { host_.field_left(ed_exp::left_field::roe); });
  connect(txtroe_acc, &QLineEdit::editingFinished, this,
          [this] { host_.field_left(ed_exp::left_field::roe_acc); });
  connect(txtamount_acc, &QLineEdit::editingFinished, this,
          [this] { host_.field_left(ed_exp::left_field::amount_acc); });
  connect(txtamount_dm, &QLineEdit::editingFinished, this,
          [this] { host_.field_left(ed_exp::left_field::amount_dm); });
  ref_callcdem->after = [this](const std::string& before) { host_.currency_changed(before); };
  ref_callacct->after = [this](const std::string& before) { host_.account_changed(before); };
  // The box marks the window changed by itself.
  connect(remarks, &QPlainTextEdit::textChanged, this,
          [this] { host_.exp_notes = xb::utf8_to_cp1252(remarks->toPlainText().toStdString()); });
}

bool ed_exp_oth::eventFilter(QObject* watched, QEvent* e) {
  // Entering a rate that is 0 proposes one.
  if (e->type() == QEvent::FocusIn) {
    if (watched == txtroe) host_.roe_entered();
    if (watched == txtroe_acc) host_.roe_acc_entered();
  }
  return QWidget::eventFilter(watched, e);
}

void ed_exp_oth::refresh_edit(exp_cause why) {
  ref_callcdem->initname();
  ref_callfirm->initname();
  const bool owners = xb::trim(host_.rec()["own_exp"].as_text()) == posting::side::owners;
  ref_callacct->setEnabled(!owners);
  ref_callacct->initname();
  host_.account_check(why);
}

void ed_exp_oth::enable_fields(const exp_money& money) {
  txtroe->setEnabled(money.roe_enabled());
  txtamount_acc->setEnabled(money.amount_acc_enabled());
}

}  // namespace kelt
