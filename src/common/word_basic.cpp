/*
 * Drives word-processor documents on behalf of the document generators. A word_basic owns at most
 * one active document and passes the editing calls on to it; without a document they do nothing or
 * return false. A word_provider creates these objects: one shared instance that create makes on
 * first use and running returns afterwards, and a separate one for each document bound by name.
 * The two functions at the end fetch the object through GetComInstance.
 */
#include "common/word_basic.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/msg/msg.h"
#include "platform/xbase/text.h"

namespace kelt {

word_basic::word_basic(wp::shower& s, std::string scratch_dir)
    : shower_(s), scratch_dir_(std::move(scratch_dir)) {}

bool word_basic::FileNew(const std::string& template_file) {
  // The new document is built aside first, so a template that cannot be read leaves the previous
  // document active.
  std::unique_ptr<wp::document> d = wp::document::FileNew(template_file);
  if (!d) return false;
  doc_ = std::move(d);
  return true;
}

bool word_basic::FileOpen(const std::string& file) {
  std::unique_ptr<wp::document> d = wp::document::FileOpen(file);
  if (!d) return false;
  doc_ = std::move(d);
  return true;
}

bool word_basic::FileSaveAs(const std::string& file) {
  return doc_ && doc_->FileSaveAs(file);
}

bool word_basic::AppShow() {
  if (!doc_) return false;
  if (doc_->file().empty()) {
    std::error_code ec;
    const std::filesystem::path dir = scratch_dir_.empty()
                                          ? std::filesystem::temp_directory_path(ec)
                                          : std::filesystem::path(scratch_dir_);
    // The X's are replaced by mkstemps with a unique part; its argument 5 is the length of
    // ".docx", which must stay behind them. The file is created at once, so the name is taken
    // before the save writes to it.
    std::string name = (dir / "Document XXXXXX.docx").string();
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) return false;
    ::close(fd);
    // A failed save must not leave the empty placeholder file behind.
    if (!doc_->FileSaveAs(name)) {
      ::unlink(name.c_str());
      return false;
    }
  } else if (doc_->changed() && !doc_->FileSaveAs(doc_->file())) {
    // A document whose changes cannot be saved is not shown, as the application would open the
    // older file.
    return false;
  }
  return shower_.show(doc_->file());
}

bool word_basic::EditBookmark(std::string_view name) {
  return doc_ && doc_->EditBookmark(name);
}

bool word_basic::Insert(std::string_view text) {
  // The document takes UTF-8 while the program's texts are in code page 1252.
  return doc_ && doc_->Insert(xb::cp1252_to_utf8(text));
}

bool word_basic::NextCell() {
  return doc_ && doc_->NextCell();
}

void word_basic::BorderLineStyle(int style) {
  if (doc_) doc_->BorderLineStyle(style);
}

void word_basic::BorderTop(bool on) {
  if (doc_) doc_->BorderTop(on);
}

void word_basic::FormatFont(const wp::font& f) {
  if (doc_) doc_->FormatFont(f);
}

void word_basic::ResetFont() {
  if (doc_) doc_->ResetFont();
}

word_provider::word_provider(wp::shower& s, std::string scratch_dir)
    : shower_(s), scratch_dir_(std::move(scratch_dir)) {}

bool word_provider::serves(std::string_view cls) const {
  return xb::upper(std::string(xb::trim(cls))) == "WORD.BASIC" && shower_.can_show();
}

com_handle word_provider::bind_document(std::string_view cls, const std::string& document) {
  if (!serves(cls)) return nullptr;
  // A bound document gets its own object, so the one in running_ keeps its active document.
  auto w = std::make_shared<word_basic>(shower_, scratch_dir_);
  if (!w->FileOpen(document)) return nullptr;
  return w;
}

com_handle word_provider::running(std::string_view cls) {
  if (!serves(cls)) return nullptr;
  return running_;
}

com_handle word_provider::create(std::string_view cls) {
  if (!serves(cls)) return nullptr;
  // Later calls get the same object, including whatever document it has active.
  if (!running_) running_ = std::make_shared<word_basic>(shower_, scratch_dir_);
  return running_;
}

std::shared_ptr<word_basic> word_basic_instance() {
  // The cast gives nullptr both for no object and for an object of another class.
  return std::dynamic_pointer_cast<word_basic>(GetComInstance("word.basic"));
}

std::shared_ptr<word_basic> word_basic_or_say(const std::string& title) {
  std::shared_ptr<word_basic> w = word_basic_instance();
  if (!w) msg::current().stop("Microsoft Word Required ...", title);
  return w;
}

}  // namespace kelt
