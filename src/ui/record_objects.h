#pragma once
// The record objects of a run (m.<alias>): one per alias at a time, the editor that makes one
// last owning the name. They live with the application object, as a child of it.
#include <QObject>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/table.h"

namespace kelt {

class keltrav;

class record_objects : public QObject {
  Q_OBJECT
 public:
  // The store of this application object, made at the first call.
  static record_objects& of(keltrav& app);

  // Makes the record object of the alias (any case), replacing one made before.
  std::shared_ptr<xb::record> declare(std::string_view alias, xb::record r);
  // The record object of the alias, or nullptr.
  std::shared_ptr<xb::record> find(std::string_view alias) const;
  // Releases the alias's record object when it is still owner's; one made later stays.
  void release(std::string_view alias, const std::shared_ptr<xb::record>& owner);
  // Puts back a record object made before, when the alias has none now (a window that made
  // its own over an alias already in use gives the first owner's back as it goes).
  void reinstate(std::string_view alias, std::shared_ptr<xb::record> r);

 private:
  explicit record_objects(QObject* parent) : QObject(parent) {}
  std::map<std::string, std::shared_ptr<xb::record>> by_alias_;
};

}  // namespace kelt
