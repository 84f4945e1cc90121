#include "voyages/voyage_editor.h"

#include <QFormLayout>
#include <QLabel>

#include "common/run.h"
#include "common/time_helpers.h"
#include "platform/xbase/value.h"
#include "reference/ref_call.h"
#include "ui/txt.h"
#include "ui/yes_no.h"
#include "voyages/voyage_link.h"

namespace kelt {

voyage_editor::voyage_editor(keltrav& app, const char* table, const char* tag, const char* counter,
                             const char* key_field)
    : edit_form(app), form_(new QFormLayout(body())) {
  ali = table;
  ali_bas = table;
  Yes_no1->ali = table;
  Yes_no1->ali_bas = table;
  Yes_no1->ali_tag = tag;
  Yes_no1->ali_add = counter;
  Yes_no1->ali_add_fld = key_field;
  Yes_no1->ali_year = tt_year;
}

voyage_editor::~voyage_editor() {
  if (opened_table_) state().areas.close(ali);
}

bool voyage_editor::open_record(const std::string& mode, const std::string& key) {
  opened_table_ = state().areas.find(ali) == nullptr;
  if (!init_memvar()) {
    opened_table_ = false;
    return false;
  }
  what_do = mode;
  xb::table* voyage = find_current_voyage(app());
  if (editing_mode(mode)) {
    Yes_no1->ali_code = key;
    mp_kod = key;
    if (!load(key)) return false;
  } else if (voyage) {
    rec()["kod_voy"] = xb::value(voyage->text("kod_voy"));
  }
  // The table was opened only to read the row; Save opens it again for its write.
  if (opened_table_) {
    state().areas.close(ali);
    opened_table_ = false;
  }
  return true;
}

ref_call* voyage_editor::lookup(const QString& label, const char* id, const char* field) {
  auto* f = new ref_call(app(), body());
  f->typ_code = f->typ_name = "M";
  f->var_code = "m." + ali + "." + field;
  f->isinedform = true;
  f->set_nkl(id);
  f->initname();
  form_->addRow(label, f);
  return f;
}

txt* voyage_editor::time_field(const QString& label, const char* field) {
  auto* f = new txt(body());
  f->in_edit_form = true;
  f->bind(rec_ptr(), field);
  form_->addRow(label, f);
  // Shown again as soon as a complete time is typed, and when the field is left.
  connect(f, &txt::changed, this, [this] { show_days(); });
  connect(f, &QLineEdit::editingFinished, this, [this] { show_days(); });
  if (!from_) {
    from_ = f;
    from_name_ = field;
  } else {
    till_ = f;
    till_name_ = field;
  }
  return f;
}

void voyage_editor::place_days(const QString& label) {
  days_ = new txtview(body());
  days_->set_mask("999.999");
  form_->addRow(label, days_);
  show_days();
}

double voyage_editor::days() const {
  const xb::value& a = rec()[from_name_];
  const xb::value& b = rec()[till_name_];
  if (a.kind() != xb::vkind::datetime || b.kind() != xb::vkind::datetime) return 0;
  const xb::datetime from = a.as_datetime();
  const xb::datetime till = b.as_datetime();
  return from.empty() || till.empty() ? 0 : minus_d(from, till, 3);
}

void voyage_editor::show_days() {
  if (days_) days_->set_value(xb::value(days()));
}

}  // namespace kelt
