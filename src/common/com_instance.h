#pragma once
// The word-processor automation object that every word-processor document goes through.
// Until a word-processor layer installs a provider there is none, and callers show their
// "Microsoft Word Required ..." message for the empty handle they get.
#include <memory>
#include <string>
#include <string_view>

namespace kelt {

// An automation object; the word-processor layer derives its own.
class com_object {
 public:
  virtual ~com_object() = default;
};
using com_handle = std::shared_ptr<com_object>;

// How automation objects are had; every step answers nullptr when it cannot.
class com_provider {
 public:
  virtual ~com_provider() = default;
  // The object bound to an existing document file.
  virtual com_handle bind_document(std::string_view cls, const std::string& document) = 0;
  // The running instance of the class.
  virtual com_handle running(std::string_view cls) = 0;
  // A new instance of the class.
  virtual com_handle create(std::string_view cls) = 0;
};

// Installs the provider (not owned; nullptr: none) and returns the one installed before.
com_provider* install_com_provider(com_provider* p);

// An empty class gives nullptr. A document naming an existing file gives the object bound to
// it; otherwise the running instance of the class, else a new one. nullptr when none can be
// had, and always while no provider is installed.
com_handle GetComInstance(std::string_view cls, std::string_view document = {});

}  // namespace kelt
