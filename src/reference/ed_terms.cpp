/*
 * Edits a term and its excluded weekly period, in which the From day governs the other three
 * fields. A pick of that day runs through day_lookup into follow_day_from, which clears or enables
 * the rest. The checks are split: check_save quietly tests whether the record is complete,
 * may_save tests the period itself and gives the reason for a refusal, and addreplace writes the
 * multiplier.
 */
#include "reference/ed_terms.h"

#include <QGridLayout>
#include <QLabel>
#include <functional>
#include <utility>

#include "app/keltrav.h"
#include "platform/msg/msg.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"
#include "reference/terms_mult.h"

namespace kelt {

namespace {

QLabel* label(const char* text, QWidget* parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

// A lookup of the days of week that tells the editor of every pick.
class day_lookup : public ref_call {
 public:
  day_lookup(keltrav& app, QWidget* parent, std::function<void()> picked)
      : ref_call(app, parent), picked_(std::move(picked)) {}
  // The base stores first, so that the callback already reads the new day from the record. It is
  // called whatever the base answers.
  bool storclas(const std::string& what_do) override {
    const bool stored = ref_call::storclas(what_do);
    // The To day is made with an empty function, and calling that would throw.
    if (picked_) picked_();
    return stored;
  }

 private:
  std::function<void()> picked_;
};

}  // namespace

ed_terms::ed_terms(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  const std::string m = "m." + host.nam_alias() + ".";
  kod = new txt_ed_kls(this);
  kod->bind(rec(), "kod");
  text1 = kod;
  name = new txt_ed_kls(this);
  name->bind(rec(), "name");
  const auto day = [&](const char* field, std::function<void()> picked) {
    auto* r = new day_lookup(host.app(), this, std::move(picked));
    r->typ_code = r->typ_name = "M";
    r->var_code = m + field;
    r->iscode_name = true;  // the day's code is what it shows
    r->isinedform = true;
    r->set_nkl("V_NAMDOW");
    return r;
  };
  day_from = day("exd_from", [this] { follow_day_from(); });
  day_to = day("exd_to", {});
  hour_from = new txt_ed_kls(this);
  hour_from->bind(rec(), "exh_from");
  hour_from->set_mask("99");
  hour_to = new txt_ed_kls(this);
  hour_to->bind(rec(), "exh_to");
  hour_to->set_mask("99");
  auto* g = new QGridLayout(this);
  g->addWidget(label("Term", this), 0, 0);
  g->addWidget(kod, 0, 1, 1, 3);
  g->addWidget(label("Term Name", this), 1, 0);
  g->addWidget(name, 1, 1, 1, 3);
  g->addWidget(label("Exclude Period", this), 2, 0);
  g->addWidget(label("From", this), 3, 0);
  g->addWidget(day_from, 3, 1);
  g->addWidget(hour_from, 3, 2);
  g->addWidget(label("hrs", this), 3, 3);
  g->addWidget(label("TO", this), 4, 0);
  g->addWidget(day_to, 4, 1);
  g->addWidget(hour_to, 4, 2);
  g->addWidget(label("hrs", this), 4, 3);
  g->setRowStretch(5, 1);
}

void ed_terms::refresh_edit(const std::string&) {
  day_from->initname();
  day_to->initname();
  // The same rule as in follow_day_from, but showing a record only switches the controls and
  // clears nothing. Without a record they are off.
  const bool from_set = rec() && !(*rec())["exd_from"].is_empty();
  for (QWidget* w : {static_cast<QWidget*>(day_to), static_cast<QWidget*>(hour_from),
                     static_cast<QWidget*>(hour_to)}) {
    w->setEnabled(from_set);
  }
}

void ed_terms::follow_day_from() {
  if (!rec()) return;
  xb::record& m = *rec();
  const bool from_set = !m["exd_from"].is_empty();
  if (!from_set) {
    // Taken before the clearing, so that the form is marked as changed only if something was
    // dropped: a To day alone is enough, while three fields already empty leave the mark as it
    // was.
    const bool had =
        !m["exd_to"].is_empty() || !m["exh_from"].is_empty() || !m["exh_to"].is_empty();
    m["exh_from"] = xb::value(0.0);
    m["exh_to"] = xb::value(0.0);
    // The days are text and the hours numbers, so each is emptied with a value of its own type.
    m["exd_to"] = xb::value(std::string(3, ' '));
    hour_from->refresh();
    hour_to->refresh();
    day_to->initname();
    if (had) host().waschanged = true;
  }
  day_to->setEnabled(from_set);
  hour_from->setEnabled(from_set);
  hour_to->setEnabled(from_set);
  // A From day just picked leaves the To day still empty, so the record is incomplete until that
  // is picked too.
  host().check_save();
}

bool ed_terms::check_save() {
  // Not the base's marking: the lookups ask this after every check, a pick of the same row
  // and a lookup merely left included; the fields and lookups mark the changes they make.
  if (!rec()) return false;
  const xb::record& m = *rec();
  // Equal answers mean both days or neither: a From day with no To day compares false with true
  // and fails.
  return !m["kod"].is_empty() && m["exd_from"].is_empty() == m["exd_to"].is_empty();
}

bool ed_terms::may_save() {
  if (!rec()) return false;
  // check_period answers with the text of the refusal, and an empty text means that the period is
  // accepted.
  const std::string refused = check_period(excluded_period::of(*rec()));
  if (refused.empty()) return true;
  msg::current().stop(refused, "Keltravenor");
  return false;
}

void ed_terms::addreplace() {
  // put_mult gets the table, not the edited record, since the multiplier belongs to the saved row.
  // With no table nothing is written.
  if (xb::table* t = host().table()) put_mult(*t);
}

namespace {
const bool registered = register_classifier_editor(
    "ed_terms", [](form_class& host, QWidget* parent) { return new ed_terms(host, parent); });
}  // namespace

}  // namespace kelt
