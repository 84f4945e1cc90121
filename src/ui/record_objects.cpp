/*
 * Keeps one registry of shared records per application, found by alias in any case because each
 * access upper-cases the key. declare replaces an entry, while reinstate only fills a free alias.
 */
#include "ui/record_objects.h"

#include <utility>

#include "app/keltrav.h"
#include "platform/xbase/text.h"

namespace kelt {

record_objects& record_objects::of(keltrav& app) {
  if (auto* s = app.findChild<record_objects*>(QString(), Qt::FindDirectChildrenOnly)) return *s;
  return *new record_objects(&app);
}

std::shared_ptr<xb::record> record_objects::declare(std::string_view alias, xb::record r) {
  auto p = std::make_shared<xb::record>(std::move(r));
  by_alias_[xb::upper(alias)] = p;
  return p;
}

std::shared_ptr<xb::record> record_objects::find(std::string_view alias) const {
  auto it = by_alias_.find(xb::upper(alias));
  return it == by_alias_.end() ? nullptr : it->second;
}

void record_objects::release(std::string_view alias, const std::shared_ptr<xb::record>& owner) {
  auto it = by_alias_.find(xb::upper(alias));
  // An owner whose record has since been replaced under the alias must not remove the newer one.
  if (it != by_alias_.end() && it->second == owner) by_alias_.erase(it);
}

void record_objects::reinstate(std::string_view alias, std::shared_ptr<xb::record> r) {
  if (!r) return;
  // emplace leaves an existing entry untouched.
  by_alias_.emplace(xb::upper(alias), std::move(r));
}

}  // namespace kelt
