#include "voyage_accounts/ed_frt.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <utility>

#include "app/window_call.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "fixtures/cargo_calc.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "reference/ref_call.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/exp_money.h"
#include "voyage_accounts/frt_voyage.h"

namespace kelt::voyage_accounts {

namespace {

constexpr const char* title = "Keltravenor";
constexpr const char* money = "999 999 999.99";
constexpr const char* rate_mask = "9999.99999";

std::string trimmed(std::string_view s) {
  return std::string(xb::trim(s));
}

// The name of a company, "" when it is not in FIRM.
std::string firm_name(run& r, const std::string& fkey) {
  if (xb::is_blank(fkey)) return {};
  own_open f(r, "FIRM");
  if (!f.is_open()) return {};
  xb::table& t = f.table();
  t.set_order("FKEY");
  const std::string key = tag_key(t, {{"fkey", fkey}});
  if (!t.seek(xb::value(key)) || t.text("fkey") != key) return {};
  return xb::cp1252_to_utf8(trimmed(t.text("name")));
}

// A lookup on a variable of the editor (a property, or a member of the cargo line's record
// object), whose picks and checks the editor follows, a cleared one too.
class after_lookup : public ref_call {
 public:
  after_lookup(keltrav& app, QWidget* parent, const std::string& variable, const char* id,
               bool code_shown, std::function<void(ref_call*)> after)
      : ref_call(app, parent), after_(std::move(after)) {
    typ_code = typ_name = "M";
    var_code = variable;
    iscode_name = code_shown;
    isinedform = true;
    set_nkl(id);
  }
  bool storclas(const std::string& what_do) override {
    const bool stored = ref_call::storclas(what_do);
    if (after_) after_(this);
    return stored;
  }
  void forget() { after_ = nullptr; }

 private:
  std::function<void(ref_call*)> after_;
};

txt* field(QWidget* parent, const char* mask, bool open = true) {
  auto* f = new txt(parent);
  if (mask) f->set_mask(mask);
  f->in_edit_form = true;
  f->setReadOnly(!open);
  return f;
}

}  // namespace

ed_frt::ed_frt(keltrav& app, QWidget* parent)
    : edit_form(app, parent),
      chain_(app.state().spr.spr_cur, app.state().spr.spr_calcmancomm == 1),
      get_roe1(app.state()) {
  ali = "FRT_CARG";  // a copy of its own: the cargo lines editor keeps its record object
  ali_bas = "CH_CARG";
  what_do = "EDIT";
  setObjectName(QStringLiteral("ed_frt"));
}

ed_frt::~ed_frt() {
  // The fields lose the focus while the window is taken down: nothing of theirs reaches it.
  for (txt* f : findChildren<txt*>()) {
    f->disconnect(this);
    f->removeEventFilter(this);
  }
  for (ref_call* l : {ref_callcargo, ref_callunit, ref_callfrtcur, ref_callfrtun, ref_callacct,
                      ref_callacctman, ref_callacctoth}) {
    if (l) static_cast<after_lookup*>(l)->forget();
  }
  // The cargo line was read into a copy of its own under an alias of its own.
  if (state().areas.find(ali)) state().areas.close(ali);
}

void ed_frt::build() {
  auto* grid = new QGridLayout(body());
  int row = 0;
  const auto put = [&](const char* label, QWidget* w, int col = 0) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), body()), row, col * 2);
    grid->addWidget(w, row, col * 2 + 1);
  };
  const auto bound = [&](const char* name, const char* mask, bool open = true) {
    txt* f = field(body(), mask, open);
    f->bind(rec_ptr(), name);
    return f;
  };
  const std::string line = "m." + xb::lower(ali) + ".";
  const auto on_line = [&](const char* name, const char* id, bool code_shown,
                           std::function<void(ref_call*)> after) {
    ref_call* l = new after_lookup(app(), body(), line + name, id, code_shown, std::move(after));
    l->initname();
    return l;
  };
  const auto gross = [this](ref_call*) { gross_again(); };
  ref_callcargo = on_line("cargo", "V_NCARG", false, {});
  txtqty = bound("cqtty", "999 999.999");
  ref_callunit = on_line("cunit", "V_NEDG", true, gross);
  ref_callfrtcur = on_line("frtcur", "V_NVAL", true, [this](ref_call*) {
    chain_.frtcur = trimmed(rec()["frtcur"].as_text());
    chain_.check_account(chain_.acct, chain_.acc_cur);
    show_figures();
  });
  txtrat = bound("frtrat", money);
  ref_callfrtun = on_line("frtun", "V_NFRED", true, gross);
  txtgrfrt = bound("grfrt", money, false);
  put(" Cargo", ref_callcargo);
  put(" Qtty", txtqty, 1);
  put(" Unit", ref_callunit, 2);
  ++row;
  put(" Cur", ref_callfrtcur);
  put(" Freight Rate", txtrat, 1);
  put(" Unit", ref_callfrtun, 2);
  ++row;
  put(" GROSS Freight", txtgrfrt);
  ++row;
  txtcmchr = bound("cmchr", "99.99");
  txtcmduno = bound("cmduno", "99.99");
  txtcmoth = bound("cmoth", "99.99");
  put("Chrs Commission %", txtcmchr);
  put((xb::cp1252_to_utf8(trimmed(state().spr.spr_dun)) + " %").c_str(), txtcmduno, 1);
  put("Others Comm %", txtcmoth, 2);
  ++row;

  txtdate = field(body(), nullptr);
  txtpct = field(body(), "999.999");
  txtfrt = field(body(), money);
  put("DateAccept", txtdate);
  put("%", txtpct, 1);
  put("Freight", txtfrt, 2);
  ++row;
  txtcomchr = field(body(), money, false);
  txtnet = field(body(), money, false);
  put("Comm", txtcomchr);
  put("NET Freight", txtnet, 1);
  ++row;
  for (const char* p : {"macct", "macctduno", "macctoth"}) setProperty(p, QString());
  const auto picked = [this](ref_call* l) { account_picked(l); };
  ref_callacct = new after_lookup(app(), body(), "macct", "V_NACCT", true, picked);
  ref_callacctman = new after_lookup(app(), body(), "macctduno", "V_NACCT", true, picked);
  ref_callacctoth = new after_lookup(app(), body(), "macctoth", "V_NACCT", true, picked);
  labacccur = new QLabel(body());
  txtroe = field(body(), rate_mask);
  put("Account", ref_callacct);
  grid->addWidget(labacccur, row, 2);
  put("ROE", txtroe, 2);
  ++row;
  txtacc = field(body(), money);
  txtbank = field(body(), money);
  txtrcvd = field(body(), money);
  put("Account", txtacc);
  put("Bank Remittance Charges", txtbank, 1);
  put("FreightReceived", txtrcvd, 2);
  ++row;
  txtroeacc = field(body(), rate_mask);
  labkcur = new QLabel(body());
  put("ROE", txtroeacc);
  grid->addWidget(labkcur, row, 2);
  ++row;
  const std::string base = trimmed(state().spr.spr_cur);
  txtman = field(body(), money, false);
  txtmandm = field(body(), money, false);
  txtdatman = field(body(), nullptr);
  put((trimmed(state().spr.spr_dun) + " Comm").c_str(), txtman);
  put(base.c_str(), txtmandm, 1);
  put("Account", ref_callacctman, 2);
  put("DateAccept", txtdatman, 3);
  ++row;
  txtoth = field(body(), money, false);
  txtothdm = field(body(), money, false);
  txtdatoth = field(body(), nullptr);
  put("Others Comm", txtoth);
  put(base.c_str(), txtothdm, 1);
  put("Account", ref_callacctoth, 2);
  put("DateAccept", txtdatoth, 3);
  ++row;
  txtnr = field(body(), money, false);
  txtnrb = field(body(), money, false);
  put("NET Freight Received", txtnr);
  put(base.c_str(), txtnrb, 1);

  for (txt* f : findChildren<txt*>()) {
    connect(f, &QLineEdit::editingFinished, this, [this, f] { leave(f); });
  }
  txtroe->installEventFilter(this);
  txtroeacc->installEventFilter(this);
}

bool ed_frt::init(const std::string& kod_line, const std::string& receipt,
                  const std::string& mode) {
  run& r = state();
  xb::table* v = frt_current_voyage(app());
  if (!v) return false;
  link_ = {trimmed(v->text("kod_voy")), trimmed(v->text("kod_chart")), trimmed(v->text("vessel")),
           trimmed(kod_line)};
  tt_year = trimmed(v->text("y_chart"));
  mode_ = mode;
  mp_kod = link_.kod_line;
  Yes_no1->ali = ali;
  Yes_no1->ali_tag = "KOD_LINE";
  Yes_no1->ali_code = link_.kod_line;
  Yes_no1->ali_year = tt_year;
  Yes_no1->ali_bas = ali_bas;
  if (!init_memvar()) return false;
  build();
  if (!load(link_.kod_line)) {
    msg::current().stop("Source Was Not Found ...", title);
    return false;
  }
  const bool cargo = mode_ == "CARGO";
  for (QWidget* f : std::initializer_list<QWidget*>{ref_callcargo, txtqty, ref_callunit,
                                                    ref_callfrtcur, txtrat, ref_callfrtun}) {
    f->setEnabled(cargo);
  }
  for (ref_call* l : {ref_callcargo, ref_callunit, ref_callfrtcur, ref_callfrtun}) l->initname();

  const xb::record& line = rec();
  chain_.frtcur = trimmed(line["frtcur"].as_text());
  chain_.chrs = trimmed(line["chrs"].as_text());
  chain_.gross = line["grfrt"].as_number();
  take_percentages();
  setWindowTitle(QString::fromUtf8(" << EDIT FREIGHT >> " + firm_name(r, chain_.chrs)));

  if (!xb::is_blank(receipt) && load_frt_receipt(r, r.cur_year, link_, receipt, chain_)) {
    receipt_ = trimmed(receipt);
    chain_.check_account(chain_.acct, lookup_currency(chain_.acct));
    waschanged = true;  // the rates were set again: Cancel asks
  } else {
    // A new receipt starts without an account (r 1) and has k proposed when its field is
    // entered.
    chain_.check_account("", "");
    chain_.k = 0;
    chain_.recompute();
  }
  show_figures();
  init_form();
  return true;
}

std::string ed_frt::call(keltrav& app, const std::string& what_do, const std::string& kod_line,
                         const std::string& receipt, const std::string& mode) {
  (void)what_do;  // always "EDIT": the cargo line exists
  ed_frt w(app, app.main_window());
  if (!w.init(kod_line, receipt, mode)) return {};
  // Below the freight window's top, at its left edge while it fits beside the voyage list,
  // else flush with the main window's right edge.
  if (const QWidget* host = app.slot("freight")) {
    int left = host->x();
    const QMainWindow* main = app.main_window();
    const QWidget* list = app.slot("operat");
    if (main && list && w.width() + list->width() >= main->width()) {
      const int border = (list->frameGeometry().width() - list->width()) / 2;
      left = main->geometry().x() + main->width() - w.width() - 2 * border;
    }
    w.move(left, host->y() + 26);
  }
  return w.exec_result();
}

std::string ed_frt::lookup_currency(const std::string& acct) {
  return account_currency(state(), acct);
}

double ed_frt::number(txt* f) const {
  const xb::value v = f->value();
  return v.kind() == xb::vkind::number ? v.as_number() : 0;
}

void ed_frt::take_percentages() {
  const xb::record& line = rec();
  chain_.percentages_changed(line["cmchr"].as_number(), line["cmduno"].as_number(),
                             line["cmoth"].as_number());
}

void ed_frt::show_figures() {
  const auto num = [](txt* f, double v) { f->set_value(xb::value(v)); };
  num(txtpct, chain_.p);
  num(txtfrt, chain_.f);
  num(txtcomchr, chain_.c);
  num(txtnet, chain_.n);
  num(txtroe, chain_.r);
  num(txtacc, chain_.a);
  num(txtbank, chain_.b);
  num(txtrcvd, chain_.received);
  num(txtroeacc, chain_.k);
  num(txtman, chain_.m);
  num(txtmandm, chain_.mb);
  num(txtoth, chain_.o);
  num(txtothdm, chain_.ob);
  num(txtnr, chain_.nr);
  num(txtnrb, chain_.nrb);
  txtdate->set_value(xb::value(chain_.d));
  txtdatman->set_value(xb::value(chain_.datman));
  txtdatoth->set_value(xb::value(chain_.datoth));
  const std::pair<ref_call*, const std::string*> accounts[] = {{ref_callacct, &chain_.acct},
                                                               {ref_callacctman, &chain_.acctduno},
                                                               {ref_callacctoth, &chain_.acctoth}};
  for (const auto& [lookup, code] : accounts) {
    setProperty(lookup->var_code.c_str(), QString::fromStdString(*code));
    lookup->initname();
  }
  labacccur->setText(QString::fromStdString(chain_.acc_cur));
  labkcur->setText(QString::fromStdString(chain_.k_currency()));
  txtroe->setEnabled(chain_.r_enabled);
  txtacc->setEnabled(chain_.a_enabled);
  txtgrfrt->refresh();
}

void ed_frt::leave(txt* f) {
  if (!f->waschanged) return;
  f->waschanged = false;
  const double v = number(f);
  if (f == txtpct) {
    chain_.p_changed(v);
  } else if (f == txtfrt) {
    chain_.f_changed(v);
  } else if (f == txtcmchr || f == txtcmduno || f == txtcmoth) {
    take_percentages();
  } else if (f == txtqty || f == txtrat) {
    gross_again();
    return;
  } else if (f == txtdate) {
    const xb::value d = f->value();
    chain_.date_changed(d.kind() == xb::vkind::date ? d.as_date() : xb::date{});
  } else if (f == txtdatman || f == txtdatoth) {
    const xb::value d = f->value();
    (f == txtdatman ? chain_.datman : chain_.datoth) =
        d.kind() == xb::vkind::date ? d.as_date() : xb::date{};
  } else if (f == txtroe) {
    chain_.r_changed(v);
  } else if (f == txtacc) {
    chain_.a_changed(v);
  } else if (f == txtbank) {
    chain_.b_changed(v);
  } else if (f == txtrcvd) {
    chain_.received_changed(v);
  } else if (f == txtroeacc) {
    chain_.k_changed(v);
  }
  show_figures();
}

void ed_frt::gross_again() {
  xb::record& line = rec();
  const double gross = calc_gross(state(), line);
  line["grfrt"] = xb::value(gross);
  chain_.gross_changed(gross);
  show_figures();
}

void ed_frt::account_picked(ref_call* lookup) {
  const std::string acct = trimmed(property(lookup->var_code.c_str()).toString().toStdString());
  const std::string cur = lookup_currency(acct);
  if (lookup == ref_callacct) {
    chain_.check_account(cur.empty() ? std::string() : acct, cur);
  } else {
    (lookup == ref_callacctman ? chain_.acctduno : chain_.acctoth) =
        chain_.check_commission_account(acct, cur);
  }
  show_figures();
}

bool ed_frt::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    const frt_chain::rate_lookup roe = [this](const std::string& cur, const xb::date& on) {
      return get_roe1(cur, on);
    };
    if (watched == txtroe && chain_.r == 0) {
      chain_.r_entered(roe);
      show_figures();
    } else if (watched == txtroeacc && chain_.k == 0) {
      chain_.k_entered(roe);
      show_figures();
    }
  }
  return edit_form::eventFilter(watched, e);
}

bool ed_frt::may_save() {
  for (txt* f : findChildren<txt*>()) leave(f);  // a field still being typed counts
  if (chain_.f == 0) return true;
  // Rates never entered are proposed now, so no posting is written without its base amount.
  const frt_chain::rate_lookup roe = [this](const std::string& cur, const xb::date& on) {
    return get_roe1(cur, on);
  };
  if (chain_.r_enabled) chain_.r_entered(roe);
  chain_.k_entered(roe);
  show_figures();
  const std::string missing = frt_missing_item(chain_.rows(frt_items::of(state())));
  if (missing.empty()) return true;
  msg::current().stop("No Item Type For " + missing + " In Item Types: Nothing Was Saved ...",
                      title);
  return false;
}

void ed_frt::addreplace() {
  run& r = state();
  if (const auto dunor = chain_.dunor()) r.areas.get(ali).put("dunor", xb::value(*dunor));
  if (chain_.f == 0) return;  // the cargo line only: the receipt's postings stay as they were
  const std::string key =
      save_frt_postings(r, r.cur_year, link_, receipt_, chain_.rows(frt_items::of(r)));
  if (key.empty()) {
    msg::current().stop("The Freight Postings Were Not Written: Try Again ...", title);
    return;
  }
  receipt_ = key;
}

void ed_frt::ret_back(bool saved) {
  mp_kod = saved ? link_.kod_line : std::string();
  edit_form::ret_back(saved);
  // The cargo lines editor reloads what was saved here, unless it holds a change of its own.
  if (const auto mode = call_window(app(), "fixts_2", "what_do")) {
    if (mode->toString() == QStringLiteral("VIEW")) call_window(app(), "fixts_2", "ini_fix");
  }
}

}  // namespace kelt::voyage_accounts
