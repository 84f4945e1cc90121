/*
 * Carries the user's changes from a control to the record: the control writes its member, then
 * note_change marks the window and has the Save check judge the new value. Showing goes the other
 * way, through refresh and select_code, and marks nothing, because the signals connected here
 * answer user actions and not setChecked or setCurrentIndex.
 */
#include "reference/ed_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include "platform/xbase/text.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"

namespace kelt {

namespace {

class upper_validator : public QValidator {
 public:
  using QValidator::QValidator;
  // Rewrites the input in place and accepts it, so no character is refused.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

}  // namespace

bool has_value(const xb::value& v) {
  switch (v.kind()) {
    case xb::vkind::text:
      return !xb::is_blank(v.as_text());
    case xb::vkind::number:
      return v.as_number() != 0;
    case xb::vkind::date:
      return !v.as_date().empty();
    case xb::vkind::datetime:
      return !v.as_datetime().empty();
    case xb::vkind::logic:
      return v.as_logic();
    default:
      return false;
  }
}

void note_change(ed_kls& e) {
  // Marked here because check_save in some editors, such as ed_frt and ed_pexp, only judges and
  // leaves the mark alone.
  e.host().waschanged = true;
  e.host().check_save();
}

void upper_case(QLineEdit* box) {
  box->setValidator(new upper_validator(box));
}

void add_row(QGridLayout* grid, const QString& caption, QWidget* control) {
  // Read once before anything is added, since the label may enlarge the grid and the control must
  // share its row.
  const int row = grid->rowCount();
  if (!caption.isEmpty()) grid->addWidget(new QLabel(caption, grid->parentWidget()), row, 0);
  grid->addWidget(control, row, 1);
}

ed_check::ed_check(ed_kls& e, const QString& caption, std::string field)
    : QCheckBox(caption, &e), editor_(e), field_(std::move(field)) {
  connect(this, &QCheckBox::clicked, this, [this](bool on) {
    if (auto rec = editor_.rec()) (*rec)[field_] = xb::value(on);
    note_change(editor_);
  });
}

void ed_check::refresh() {
  const auto rec = editor_.rec();
  const xb::value& v = (*rec)[field_];
  // A member that is not logical shows as unticked.
  setChecked(v.kind() == xb::vkind::logic && v.as_logic());
}

ed_combo::ed_combo(ed_kls& e, std::function<void(const std::string& code)> picked) : QComboBox(&e) {
  connect(this, &QComboBox::activated, this, [this, &e, picked = std::move(picked)](int i) {
    // Qt sends activated also when the current entry is picked again, so that counts as a change
    // too.
    if (i < 0 || static_cast<size_t>(i) >= codes_.size()) return;
    picked(codes_[static_cast<size_t>(i)]);
    note_change(e);
  });
}

void ed_combo::set_entries(const std::vector<entry>& entries) {
  clear();
  codes_.clear();
  for (const auto& [code, caption] : entries) {
    codes_.push_back(code);
    addItem(caption);
  }
  setEnabled(!codes_.empty());
  // Qt makes the first item added the current one; without this reset the list would show a code
  // the record may not hold.
  setCurrentIndex(-1);
}

void ed_combo::select_code(const std::string& code) {
  int at = -1;
  for (size_t i = 0; i < codes_.size(); ++i) {
    // Trailing blanks are ignored, so a padded "O  " finds the entry "O". The first match wins;
    // without one, at stays -1 and nothing is selected.
    if (xb::trim_right(codes_[i]) == xb::trim_right(code)) {
      at = static_cast<int>(i);
      break;
    }
  }
  setCurrentIndex(at);
}

std::string ed_combo::code() const {
  const int i = currentIndex();
  return i < 0 ? std::string() : codes_[static_cast<size_t>(i)];
}

ref_call* ed_lookup(ed_kls& e, const std::string& id, const std::string& field, bool iscode_name) {
  auto* f = new ref_call(e.host().app(), &e);
  f->typ_code = f->typ_name = "M";
  f->var_code = "m." + e.host().nam_alias() + "." + field;
  f->iscode_name = iscode_name;
  f->isinedform = true;
  f->set_nkl(id);
  return f;
}

}  // namespace kelt
