#include "ui/edit_form.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/keltrav.h"
#include "common/run.h"
#include "data/catalogue.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/record_objects.h"
#include "ui/txt.h"
#include "ui/yes_no.h"

namespace kelt {

bool adding_mode(std::string_view what_do) {
  return xb::xeq(what_do, "ADD");
}
bool editing_mode(std::string_view what_do) {
  return xb::xeq(what_do, "EDIT");
}

edit_form::edit_form(keltrav& app, QWidget* parent, bool modal)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      tt_year(app.state().cur_year),
      Yes_no1(new yes_no(this)),
      app_(app),
      body_(new QWidget(this)) {
  setModal(modal);
  Yes_no1->ali = "EXPENS";
  Yes_no1->ali_tag = "P_KOD";
  Yes_no1->ali_add = "PAYV";
  Yes_no1->ali_add_fld = "p_kod";
  Yes_no1->ali_year = app.state().cur_year;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(body_, 1);
  layout->addWidget(Yes_no1, 0, Qt::AlignHCenter);
}

edit_form::~edit_form() {
  unguard();
  if (rec_) record_objects::of(app_).release(ali, rec_);
}

run& edit_form::state() const {
  return app_.state();
}

bool edit_form::init_memvar() {
  run& r = state();
  std::string alias = ali;
  xb::table* t = r.areas.find(alias);
  if (!t) {
    alias = opn_basa(r, ali_bas, 0, false, 0, true, tt_year, ali);
    if (alias.empty()) return false;
    t = r.areas.find(alias);
  }
  r.areas.select(alias);
  // The blank values of the fields, as the end-of-table position holds them; the table is
  // not moved, so a list sharing it keeps its row.
  rec_ = record_objects::of(app_).declare(ali, t->blank_record(false));
  return true;
}

xb::record& edit_form::rec() const {
  if (!rec_) throw xb::xbase_error(xb::errc::invalid, ali, "the record object is not made");
  return *rec_;
}

bool edit_form::load(std::string_view key) {
  xb::table* t = state().areas.find(Yes_no1->ali.empty() ? ali : Yes_no1->ali);
  if (!t || !rec_ || xb::is_blank(key)) return false;
  t->set_order(Yes_no1->ali_tag);
  if (!t->seek(xb::value(key)) || xb::trim_right(t->current_key()) != xb::trim_right(key)) {
    return false;
  }
  *rec_ = t->scatter(false);
  refresh_fields();
  return true;
}

void edit_form::refresh_fields() {
  for (txt* f : findChildren<txt*>()) {
    if (!f->bound_field().empty()) f->refresh();
  }
}

void edit_form::init_form() {
  Yes_no1->save_button()->setEnabled(save_starts == save_start::at_once);
  if (isModal()) guard_.take(&app_);
}

void edit_form::check_save() {
  Yes_no1->save_button()->setEnabled(true);
}

void edit_form::ret_back(bool saved) {
  done(saved ? Accepted : Rejected);
}

std::string edit_form::exec_result() {
  exec();
  return mp_kod;
}

void edit_form::reject() {
  Yes_no1->cancel();
}

void edit_form::done(int r) {
  unguard();
  QDialog::done(r);
}

void edit_form::unguard() {
  guard_.release();
}

}  // namespace kelt
