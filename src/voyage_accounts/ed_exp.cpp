#include "voyage_accounts/ed_exp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "app/window_call.h"
#include "data/chart_dbf.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyage_accounts/ed_exp_bunk.h"
#include "voyage_accounts/ed_exp_com.h"
#include "voyage_accounts/ed_exp_oth.h"
#include "voyage_accounts/ed_exp_sep.h"

namespace kelt {

namespace {

constexpr const char* title = "Keltravenor";
// The table the editor reads and saves through, apart from any list's open of EXPENS, which
// may stand on another year.
constexpr const char* own_alias = "EXPENS_ED";

// A value a host window offers: a key or code (raw bytes), or "" while that window is closed.
std::string host_key(keltrav& app, std::string_view slot, const char* method) {
  const auto v = call_window(app, slot, method);
  return v && v->isValid() ? key_bytes(v->toString()) : std::string();
}
// A name a host window offers (vessel names, the pseudo-vessels).
std::string host_name(keltrav& app, std::string_view slot, const char* method) {
  const auto v = call_window(app, slot, method);
  return v && v->isValid() ? xb::utf8_to_cp1252(v->toString().toStdString()) : std::string();
}
bool host_flag(keltrav& app, std::string_view slot, const char* method) {
  const auto v = call_window(app, slot, method);
  return v && v->toBool();
}

std::string text_of(const xb::table& t, const char* field) {
  return std::string(xb::trim(t.text(field)));
}

}  // namespace

ed_exp::ed_exp(keltrav& app, const exp_call& call, QWidget* parent)
    : edit_form(app, parent, true), call_(call) {
  setObjectName(QStringLiteral("Edit_form2"));
  mode_ = exp_mode_of(call.caption, call.section);
  ready_ = open(call);
}

ed_exp::~ed_exp() {
  // The fields outlive this part of the window: a field left as the window goes (it loses the
  // focus) must reach no step of an editor that is being destroyed.
  for (exp_lookup* l : findChildren<exp_lookup*>()) l->after = nullptr;
  for (QObject* o : findChildren<QObject*>()) o->blockSignals(true);
}

std::string ed_exp::call(keltrav& app, const std::string& host, const std::string& what_do,
                         const std::string& section, const std::string& caption,
                         const std::string& key, const std::string& link) {
  ed_exp e(app, {host, what_do, section, caption, key, link}, app.main_window());
  if (!e.ready()) return {};
  return e.exec_result();
}

exp_host ed_exp::read_hosts(const exp_call& c) {
  exp_host h;
  run& r = state();
  keltrav& a = app();
  switch (mode_) {
    case exp_mode::voyage: {
      const auto found = call_window(a, "operat", "find_voy");
      xb::table* v = r.areas.find("VOYAGE");
      if (found && found->toBool() && v && !v->eof()) {
        h.kod_voy = text_of(*v, "kod_voy");
        h.kod_chart = text_of(*v, "kod_chart");
        h.kod_sown = text_of(*v, "kod_sown");
        h.vessel = std::string(xb::trim_right(v->text("vessel")));
        if (host_flag(a, "operat", "isfixroe")) {
          voyage_fixture_ = roe_fixture{text_of(*v, "y_chart"), text_of(*v, "v_fixtn")};
        }
      }
      h.mpp_kod = host_key(a, "expens", "mpp_kod");
      break;
    }
    case exp_mode::separate_payment:
      h.myear = host_key(a, "payves", "myear");
      h.mvessel = host_name(a, "payves", "mvessel");
      h.mkod_sown = host_key(a, "payves", "mkod_sown");
      break;
    case exp_mode::pays_in_out:
      h.mown = host_key(a, "paysout", "mown");
      h.pays_nam = host_name(a, "paysout", "pays_nam");
      h.macct = host_key(a, "paysout", "macct");
      break;
    case exp_mode::fixture_payment:
      if (const xb::table* chart = r.areas.find("CHART"); chart && !chart->eof()) {
        h.fixture_vessel = std::string(xb::trim_right(chart->text("vessel")));
      }
      h.fixture_item = first_fixture_item(r, c.section);
      h.credit_line = credit_line();
      break;
    case exp_mode::received_commission:
      // The received-commission panel's year, offered by the window that holds the panel.
      h.myear = host_key(a, c.host, "myear");
      break;
  }
  return h;
}

// The cargo line fixture accounting offers for a new credit: the texts of its columns (cargo,
// quantity, unit, rate, currency, rate unit, gross freight).
std::optional<exp_cargo_line> ed_exp::credit_line() {
  const auto v = call_window(app(), "fixt_acc", "list_carg_row");
  if (!v || !v->isValid()) return std::nullopt;
  const QStringList cols = v->toStringList();
  if (cols.size() < 7) return std::nullopt;
  auto col = [&cols](int i) {
    return std::string(xb::trim(xb::utf8_to_cp1252(cols[i].toStdString())));
  };
  exp_cargo_line l{col(1), col(2), col(3), col(4), col(5), 0};
  l.gross = QString::fromStdString(col(6)).remove(u' ').toDouble();
  return l;
}

bool ed_exp::open(const exp_call& c) {
  run& r = state();
  const exp_host h = read_hosts(c);
  const exp_years years = exp_years_of(mode_, c, h, r);
  tt_year = years.read;
  what_do = c.what_do;
  mr_kod = c.section;
  const bool editing = editing_mode(c.what_do);

  const bool was_open = r.areas.find(ali) != nullptr;
  if (!init_memvar()) return false;
  if (!was_open) r.areas.close(ali);

  Yes_no1->ali = own_alias;
  Yes_no1->ali_tag = "P_KOD";
  Yes_no1->ali_year = years.save;
  // A new received commission is given its vessel in place of a key.
  Yes_no1->ali_code = editing ? c.key : std::string();
  if (editing) {
    own_open expens(r, "EXPENS", {.year = tt_year});
    if (!expens.is_open()) return false;
    if (!find_posting(r, expens.alias(), c.key)) {
      msg::current().stop("Source Was Not Found ...", title);
      return false;
    }
    rec() = expens.table().scatter(false);
    exp_notes = expens.table().memo("notes");
  }
  const exp_start start = exp_start_of(mode_, c, h, r);
  for (const auto& [field, v] : start.fields) rec()[field] = v;
  if (!start.notes.empty()) exp_notes = start.notes;
  if (mode_ == exp_mode::voyage && xb::trim(rec()["kod_voy"].as_text()) == h.kod_voy &&
      !h.kod_voy.empty()) {
    find_time_charter();
  }

  setWindowTitle(
      QString::fromStdString(xb::cp1252_to_utf8("<< " + c.what_do + " >> " + c.caption)));
  auto* layout = new QVBoxLayout(body());
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  ref_calltyp = new exp_lookup(app(), body(), ("V_NTYP" + std::string(xb::trim(c.section))).c_str(),
                               "typ", 4);
  txtdat_exp = new txt(body());
  txtdat_exp->in_edit_form = true;
  txtdat_exp->bind(rec_ptr(), "dat_exp");
  row->addWidget(new QLabel(QStringLiteral(" Item Name"), body()));
  row->addWidget(ref_calltyp, 1);
  row->addWidget(new QLabel(QStringLiteral(" Date"), body()));
  row->addWidget(txtdat_exp);
  panels_ = new QVBoxLayout;
  layout->addLayout(panels_);

  ref_calltyp->setEnabled(start.item_enabled);
  txtdat_exp->setEnabled(start.date_enabled);
  if (xb::trim(c.section) == posting::section::balances) {
    ref_calltyp->ref_name()->setText(
        QString::fromLatin1(posting::saldo.data(), static_cast<qsizetype>(posting::saldo.size())));
  } else {
    ref_calltyp->initname();
  }
  ref_calltyp->after = [this](const std::string&) { item_check(); };
  connect(txtdat_exp, &QLineEdit::editingFinished, this, [this] {
    if (!txtdat_exp->waschanged) return;
    txtdat_exp->waschanged = false;
    if (!date_check()) txtdat_exp->setFocus();
  });

  // A Pays In & Out posting is saved in the year of its date; a date in a year without
  // postings is not taken.
  if (mode_ == exp_mode::pays_in_out) {
    const std::string year = pays_date_year(r, rec()["dat_exp"].as_date());
    if (year.empty()) {
      rec()["dat_exp"] = xb::value(xb::date());
      txtdat_exp->refresh();
    } else {
      Yes_no1->ali_year = year;
    }
  }

  add_edit_class();
  if (editing && start.item_enabled) item_check();
  init_form();
  check_save();
  place(c);
  waschanged = false;
  return true;
}

void ed_exp::place(const exp_call& c) {
  QWidget* host = app().slot(c.host);
  QWidget* expens = app().slot("expens");
  if (host && host != this) {
    move(host->x(), host->y() + 20);
  } else if (expens) {
    move(expens->x(), expens->y() + 26);
  } else {
    centre_window(this);
  }
}

void ed_exp::find_time_charter() {
  run& r = state();
  xb::table* v = r.areas.find("VOYAGE");
  if (!v || xb::trim(v->text("v_stch")) != "I") return;
  chart_dbf chart(r);
  chart.c_year = host_key(app(), "operat", "mf_ytch");
  chart.new_order = "FIXTN";
  const std::string fixtn = host_key(app(), "operat", "mf_fntch");
  bool found = false;
  if (chart.open_db()) {
    xb::table& t = r.areas.get(chart.nam_alias);
    const std::string key = tag_key(t, {{"fixtn", fixtn}});
    if (!xb::is_blank(fixtn) && t.seek(xb::value(key)) && t.text("fixtn") == key) {
      rec()["kod_tch"] = xb::value(t.text("kod_chart"));
      found = true;
    }
    chart.close_db();
  }
  if (!found) msg::current().stop(" Not Found TimeCharter Fixture !!! ", title);
}

void ed_exp::add_edit_class() {
  int h = height();
  if (edit_exp_add) {
    h -= edit_exp_add->height();
    delete edit_exp_add;
    edit_exp_add = nullptr;
  }
  switch (exp_panel_of(mr_kod, rec()["typ_frei"].as_text())) {
    case exp_panel::period:
      edit_exp_add = new ed_exp_sep(*this, body());
      break;
    case exp_panel::bunker:
      edit_exp_add = new ed_exp_bunk(*this, body());
      break;
    case exp_panel::commission:
      edit_exp_add = new ed_exp_com(*this, body());
      break;
    case exp_panel::none:
      break;
  }
  if (edit_exp_add) {
    panels_->insertWidget(0, edit_exp_add);
    edit_exp_add->adjustSize();
    edit_exp_add->resize(edit_exp_add->width(), edit_exp_add->sizeHint().height());
    h += edit_exp_add->height();
  }
  const bool first = edit_exp == nullptr;
  if (first) {
    edit_exp = new ed_exp_oth(*this, body());
    panels_->addWidget(edit_exp);
  }
  if (!first) resize(width(), h);
  if (edit_exp_add) edit_exp_add->refresh_edit();
  edit_exp->refresh_edit(first ? exp_cause::opening : exp_cause::item);
}

void ed_exp::item_check() {
  const std::string typ(xb::trim(rec()["typ"].as_text()));
  if (!typ.empty()) {
    exp_item_codes codes;
    if (read_item(state(), typ, codes)) {
      const exp_item_effect e = apply_item(rec(), codes, mr_kod);
      if (e.kind_changed) add_edit_class();
      if (!e.account_allowed) {
        const std::string before = edit_exp->ref_callacct->code();
        rec()["acct"] = xb::value(std::string());
        edit_exp->ref_callacct->initname();
        account_changed(before);
      }
      edit_exp->ref_callacct->setEnabled(e.account_allowed);
    }
    account_check(exp_cause::item);
  }
  check_save();
}

exp_money ed_exp::money() const {
  return exp_money::of(rec(), state().spr.spr_cur);
}

void ed_exp::set_money(const exp_money& m) {
  m.put(rec());
  show_money();
}

void ed_exp::show_money() {
  refresh_fields();
  if (edit_exp) edit_exp->enable_fields(money());
}

void ed_exp::account_check(exp_cause why) {
  exp_money m = money();
  if (m.has_account()) {
    const std::string cur_acc = account_currency(state(), m.acct);
    if (!cur_acc.empty()) m.cur_acc = cur_acc;
  }
  m.account_check(why);
  set_money(m);
}

void ed_exp::amount_changed() {
  exp_money m = money();
  m.amount_left();
  set_money(m);
}

void ed_exp::currency_changed(const std::string& before) {
  exp_money m = money();
  const std::string now = m.cur;
  if (now == before) return;
  m.cur = before;
  m.currency_set(now);
  set_money(m);
  // A detail panel's currency lookup shows the posting's currency too.
  if (edit_exp_add) edit_exp_add->refresh_edit();
}

void ed_exp::account_changed(const std::string& before) {
  exp_money m = money();
  const std::string now = m.acct;
  if (now == before) {
    account_check(exp_cause::item);
    return;
  }
  m.acct = before;
  m.account_set(now, account_currency(state(), now));
  set_money(m);
}

std::optional<roe_fixture> ed_exp::base_rate_fixture() const {
  const std::string_view s = xb::trim(mr_kod);
  if (s.size() == 1 && std::string_view("DCOBLR").find(s) != std::string_view::npos) {
    return voyage_fixture_;
  }
  if ((s == posting::section::payments_in || s == posting::section::payments_out) &&
      xb::trim(rec()["kuda"].as_text()) == posting::sub_kind::fixture_payment) {
    const xb::table* chart = state().areas.find("CHART");
    if (chart && !chart->eof() && chart->get("isfixroe").as_logic()) {
      return roe_fixture{state().cur_year_fixt, std::string(xb::trim(chart->text("fixtn")))};
    }
  }
  return std::nullopt;
}

void ed_exp::roe_entered() {
  exp_money m = money();
  const xb::date d = rec()["dat_exp"].as_date();
  m.roe_entered([this, d](std::string_view cur) { return get_roe(state())(cur, d); });
  set_money(m);
}

void ed_exp::roe_acc_entered() {
  exp_money m = money();
  const xb::date d = rec()["dat_exp"].as_date();
  const std::optional<roe_fixture> fixture = base_rate_fixture();
  m.roe_acc_entered(
      [this, d, &fixture](std::string_view cur) { return get_roe(state())(cur, d, fixture); });
  set_money(m);
}

void ed_exp::field_left(left_field f) {
  exp_money m = money();
  switch (f) {
    case left_field::roe:
      m.roe_left();
      break;
    case left_field::roe_acc:
      m.roe_acc_left();
      break;
    case left_field::amount_acc:
      m.amount_acc_left();
      break;
    case left_field::amount_dm:
      m.amount_dm_left();
      break;
  }
  set_money(m);
}

bool ed_exp::date_check() {
  if (mode_ == exp_mode::pays_in_out) {
    const std::string year = pays_date_year(state(), rec()["dat_exp"].as_date());
    if (year.empty()) return false;
    Yes_no1->ali_year = year;
  }
  if (mr_kod == posting::section::vessel_owners && edit_exp_add) edit_exp_add->refresh_edit();
  return true;
}

void ed_exp::check_save() {
  Yes_no1->save_button()->setEnabled(!xb::is_blank(rec()["typ"].as_text()));
}

void ed_exp::addreplace() {
  xb::table& t = state().areas.get(own_alias);
  t.put("notes", xb::value(exp_notes));
  mp_kod = std::string(xb::trim_right(t.text("p_kod")));
}

}  // namespace kelt
