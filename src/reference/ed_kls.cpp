/*
 * Gives the editors their common change mark and name test, and keeps the map from which an editor
 * is made by its name, upper and lower case being equal.
 */
#include "reference/ed_kls.h"

#include <map>

#include "platform/xbase/text.h"
#include "reference/form_class.h"

namespace kelt {

txt_ed_kls::txt_ed_kls(QWidget* parent) : txt(parent) {
  in_edit_form = true;
}

ed_kls::ed_kls(form_class& host, QWidget* parent) : QWidget(parent), host_(host) {}

std::shared_ptr<xb::record> ed_kls::rec() const {
  return host_.rec();
}

void ed_kls::refresh_edit(const std::string&) {}

bool ed_kls::check_save() {
  host_.waschanged = true;
  // An editor that leaves text1 null gets false here and has to decide in its own check_save.
  return text1 && !xb::is_blank(xb::utf8_to_cp1252(text1->text().toStdString()));
}

namespace {

std::map<std::string, classifier_editor_factory>& editors() {
  // Built on the first call, so static initialisers in other source files can register in whatever
  // order they run.
  static std::map<std::string, classifier_editor_factory> by_name;
  return by_name;
}

}  // namespace

bool register_classifier_editor(const std::string& name, classifier_editor_factory make) {
  // A later registration under the same name replaces the earlier one.
  editors()[xb::lower(name)] = std::move(make);
  return true;
}

bool classifier_editor_registered(std::string_view name) {
  auto it = editors().find(xb::lower(name));
  return it != editors().end() && it->second;
}

ed_kls* make_classifier_editor(std::string_view name, form_class& host, QWidget* parent) {
  auto it = editors().find(xb::lower(name));
  return it == editors().end() || !it->second ? nullptr : it->second(host, parent);
}

}  // namespace kelt
