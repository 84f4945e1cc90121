/*
 * Positions child tables from the parent's current row and answers alias-qualified names with
 * their fields. add() compiles each key and appends the link, follow() seeks through the links in
 * that order, and field() calls follow() before it reads, so moving the parent is enough to get
 * the matching values. hook() wraps field() as a callback with a fallback.
 */
#include "platform/report/links.h"

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace report {

namespace {

void to_end(xb::table& t) {
  t.go_bottom();
  if (!t.eof()) t.skip();
}

}  // namespace

void links::add(std::string alias, xb::table& child, std::string_view key, std::string_view from) {
  int source = -1;
  if (!from.empty()) {
    const std::string wanted = xb::upper(from);
    for (size_t i = 0; i < links_.size(); ++i) {
      if (links_[i].alias == wanted) source = static_cast<int>(i);
    }
    if (source < 0) {
      throw xb::xbase_error(xb::errc::not_found, child.path(), "no link " + wanted);
    }
  }
  xb::table& on = source < 0 ? parent_ : *links_[source].child;
  links_.push_back({xb::upper(alias), &child, on.compile(key), source});
  // The new child is not positioned yet, so the next follow() must run even on an unchanged parent
  // row.
  followed_ = 0;
  followed_eof_ = false;
}

void links::follow() {
  const bool at_end = parent_.eof() || parent_.bof();
  const uint32_t at = at_end ? 0 : parent_.recno();
  if ((at != 0 && at == followed_) || (at_end && followed_eof_)) return;
  // add() accepts only an existing link as source, so a source has a lower index and has moved
  // before its dependants' keys are evaluated on it.
  for (link& l : links_) {
    const xb::table& source = l.from < 0 ? parent_ : *links_[l.from].child;
    if (source.eof() || source.bof()) {
      to_end(*l.child);
    } else if (!l.child->seek(source.eval(l.key))) {
      to_end(*l.child);
    }
  }
  followed_ = at;
  followed_eof_ = at_end;
}

std::optional<xb::value> links::field(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string alias = xb::upper(name.substr(0, dot));
  const std::string_view fld = name.substr(dot + 1);
  for (link& l : links_) {
    if (l.alias != alias) continue;
    if (l.child->fields().find(fld) < 0) return std::nullopt;
    follow();
    if (l.child->eof() || l.child->bof()) return l.child->blank_record()[fld];
    return l.child->get(fld);
  }
  return std::nullopt;
}

variable_fn links::hook(variable_fn rest) {
  // The callback keeps this, so the links object must outlive it.
  return [this, rest = std::move(rest)](std::string_view name) -> std::optional<xb::value> {
    if (std::optional<xb::value> v = field(name)) return v;
    return rest ? rest(name) : std::nullopt;
  };
}

}  // namespace report
