/*
 * Shows one vessel record through bound boxes, four lookups and a free text for the hold
 * dimensions. Boxes and lookups know their field by name, but holdh has no line breaks of its own,
 * so refresh_edit cuts it into lines and hold_dimensions_typed joins them again. Code that writes
 * the record directly, as taking over an analog vessel does, must refresh the controls afterwards.
 */
#include "reference/ed_ship.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <string_view>
#include <vector>

#include "platform/msg/msg.h"
#include "platform/xbase/text.h"
#include "reference/ed_controls.h"
#include "reference/form_class.h"
#include "reference/ref_call.h"
#include "reference/ship_text.h"
#include "ui/edt.h"

namespace kelt {

namespace {

constexpr const char* title = "Keltravenor";
// The hold dimensions: five lines of 50 characters in one field.
constexpr size_t hold_line = 50;
constexpr int hold_lines = 5;

QLabel* caption(const char* text, QWidget* parent) {
  return new QLabel(QString::fromLatin1(text), parent);
}

}  // namespace

ed_ship::ed_ship(form_class& host, QWidget* parent) : ed_kls(host, parent) {
  // Every box reports its changes, so Cancel asks before any edit is dropped.
  const auto box = [this](const char* name, bool upper = false) {
    auto* f = new txt_ed_kls(this);
    f->bind(rec(), name);
    if (upper) upper_case(f);
    return f;
  };
  text1 = box("shipname", true);
  analog = box("shiptyp", true);
  // Qt sends editingFinished on Enter and again when the focus leaves, so analog_left has to
  // decide for itself whether there is anything to do.
  connect(analog, &QLineEdit::editingFinished, this, [this] { analog_left(); });

  auto* grid = new QGridLayout(this);
  int row = 0;
  // A widget starts in column 1 and spans three columns unless told otherwise. Rows with two
  // controls, Ho/Ha and the daily cost, are placed by hand and must advance row themselves.
  const auto line = [&](const char* text, QWidget* w, int span = 3) {
    grid->addWidget(caption(text, this), row, 0);
    grid->addWidget(w, row, 1, 1, span);
    ++row;
  };
  line("M/V", text1);
  line("Analog", analog);
  line("Type", box("type"));
  // Made in the order of the screen, which is the order of Tab.
  line("Flag", flag = lookup("V_NSTRAN", "flag"));
  line("Built", box("blt"));
  line("DWT", box("dwt"), 1);
  line("DWCC", box("dwcc"), 1);
  line("DRAFT", box("draft"), 1);
  line("LOA", box("loa"), 1);
  line("BEAM", box("beam"), 1);
  line("CcGr", box("ccgr"));
  grid->addWidget(caption("Ho/Ha", this), row, 0);
  grid->addWidget(box("ho"), row, 1);
  grid->addWidget(caption(" / ", this), row, 2);
  grid->addWidget(box("ha"), row, 3);
  ++row;
  line("Register Tonnage:    GRT", box("grt"), 1);
  line("NRT", box("nrt"), 1);
  line("Tank Top", box("tanktop"));
  hold_dimensions = new edt(this);
  // Without wrapping, a line on the screen is a line of the text and so one slice of holdh.
  hold_dimensions->setLineWrapMode(QPlainTextEdit::NoWrap);
  hold_dimensions->setFixedHeight(hold_dimensions->fontMetrics().lineSpacing() * hold_lines + 12);
  connect(hold_dimensions, &edt::changed, this, [this] { hold_dimensions_typed(); });
  line("HoldH", hold_dimensions);
  line("GEAR", box("gear"));
  grid->addWidget(caption("Estim DAILY Cost", this), row, 0);
  grid->addWidget(box("vescostqty"), row, 1);
  grid->addWidget(cost_currency = lookup("V_NVAL", "vescostval"), row, 2, 1, 2);
  ++row;

  auto* block = new QGroupBox(QStringLiteral("Speed & Consumption"), this);
  auto* speeds = new QGridLayout(block);
  const char* heads[] = {"OilType", "LADEN", "Ballast", "In Port"};
  for (int c = 0; c < 4; ++c) speeds->addWidget(caption(heads[c], block), 0, c);
  const auto cell = [&](const char* name, const char* unit, int r, int c) {
    auto* w = new QWidget(block);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box(name));
    l->addWidget(caption(unit, w));
    speeds->addWidget(w, r, c);
  };
  cell("sl1", "kn", 1, 1);
  cell("sb1", "kn", 1, 2);
  speeds->addWidget(oil1 = lookup("V_NOILTYPE", "bunktyp1"), 2, 0);
  cell("cl1", "mt/d", 2, 1);
  cell("cb1", "mt/d", 2, 2);
  cell("conprt1", "mt/d", 2, 3);
  speeds->addWidget(oil2 = lookup("V_NOILTYPE", "bunktyp2"), 3, 0);
  cell("cl2", "mt/d", 3, 1);
  cell("cb2", "mt/d", 3, 2);
  cell("conprt2", "mt/d", 3, 3);
  grid->addWidget(block, row++, 0, 1, 4);

  copy_description = new QPushButton(QStringLiteral("Copy Description To Clipboard"), this);
  copy_description->setToolTip(QStringLiteral("Copy Description To Clipboard"));
  connect(copy_description, &QPushButton::clicked, this, [this] { to_clipboard(); });
  grid->addWidget(copy_description, row, 0, 1, 4);
}

// Ties a lookup to a field by text: with the alias SHIPFILE and the name flag, the variable is
// m.shipfile.flag.
ref_call* ed_ship::lookup(const char* id, const char* name) {
  auto* f = new ref_call(host().app(), this);
  f->typ_code = f->typ_name = "M";
  f->var_code = "m." + xb::lower(host().nam_alias()) + "." + name;
  f->isinedform = true;
  f->set_nkl(id);
  return f;
}

// The search goes through all levels of children, which it needs to: the layouts move the speed
// and consumption boxes into widgets inside the group box. Names are compared without regard to
// case.
txt_ed_kls* ed_ship::field(const std::string& name) const {
  for (txt_ed_kls* f : findChildren<txt_ed_kls*>()) {
    if (xb::lower(f->bound_field()) == xb::lower(name)) return f;
  }
  return nullptr;
}

void ed_ship::refresh_edit(const std::string&) {
  for (ref_call* f : {flag, cost_currency, oil1, oil2}) f->initname();
  // The stored slices as lines, without the blank slices after the last one written.
  const std::string stored = rec() ? (*rec())["holdh"].as_text() : std::string();
  std::vector<std::string> lines;
  // A trimmed field may end inside a slice: 120 characters give slices at 0, 50 and 100, the last
  // with 20. The count of lines stops the loop at five.
  for (size_t at = 0; at < stored.size() && lines.size() < hold_lines; at += hold_line) {
    lines.emplace_back(xb::trim_right(std::string_view(stored).substr(at, hold_line)));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
  // Converted only after the cutting, because the slices are counted in the one-byte characters of
  // code page 1252, while UTF-8 may take several bytes for a letter.
  hold_dimensions->set_text(QString::fromStdString(xb::cp1252_to_utf8(text)));
}

void ed_ship::hold_dimensions_typed() {
  if (!rec()) return;
  // Each line takes its 50 characters of the field; what lies past them, or past the fifth
  // line, the field cannot hold.
  const QStringList lines = hold_dimensions->toPlainText().split(QLatin1Char('\n'));
  std::string stored;
  for (int i = 0; i < lines.size() && i < hold_lines; ++i) {
    // Converted before the padding, so that 50 counts the bytes of the field. AB on the first line
    // and C on the second put C at offset 50, and the trimmed field is 51 long.
    stored += xb::padr(xb::utf8_to_cp1252(lines[i].toStdString()), hold_line);
  }
  (*rec())["holdh"] = xb::value(std::string(xb::trim_right(stored)));
  // The assignment above goes straight into the record, past any bound box, so the change has to
  // be reported here.
  note_change(*this);
}

void ed_ship::analog_left() {
  // Leaving the field again without typing asks nothing.
  if (!analog->waschanged) return;
  // Cleared before the question, because the message takes the focus and can fire editingFinished
  // once more; that second call must find nothing to ask.
  analog->waschanged = false;
  xb::record& m = *rec();
  const std::optional<xb::record> found = analog_vessel(host().state(), m["shiptyp"].as_text());
  if (!found || !msg::current().yes_no("Append Analog Vessel Details ?", title)) return;
  copy_analog(m, *found);
  // copy_analog changes the record only. The text boxes are refreshed here, the lookups and the
  // hold dimensions by refresh_edit, and the form is then checked again because its values changed
  // without typing.
  for (txt* f : findChildren<txt*>()) f->refresh();
  refresh_edit("EDIT");
  host().check_save();
}

void ed_ship::to_clipboard() {
  const std::string text = vessel_description(host().state(), *rec());
  QGuiApplication::clipboard()->setText(QString::fromStdString(xb::cp1252_to_utf8(text)));
  msg::current().show(
      {title, "Vessel Description Was Copied To Clipboard...", msg::icon::none, msg::buttons::ok});
}

namespace {
const bool registered = register_classifier_editor(
    "ed_ship", [](form_class& host, QWidget* parent) { return new ed_ship(host, parent); });
}  // namespace

}  // namespace kelt
