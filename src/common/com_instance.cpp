/*
 * Keeps one provider pointer for the whole process and turns each request into calls on it.
 */
#include "common/com_instance.h"

#include <filesystem>
#include <system_error>

#include "common/files.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

com_provider*& provider() {
  static com_provider* p = nullptr;
  return p;
}

}  // namespace

com_provider* install_com_provider(com_provider* p) {
  com_provider* before = provider();
  provider() = p;
  return before;
}

com_handle GetComInstance(std::string_view cls, std::string_view document) {
  com_provider* p = provider();
  if (!p || xb::is_blank(cls)) return nullptr;
  const std::string doc = native_path(xb::trim(document));
  std::error_code ec;
  // With ec a path that cannot be examined counts as no file. Once a file is found, a failed bind
  // is final: the running instance is not tried.
  if (!doc.empty() && std::filesystem::is_regular_file(doc, ec)) return p->bind_document(cls, doc);
  if (com_handle h = p->running(cls)) return h;
  return p->create(cls);
}

}  // namespace kelt
