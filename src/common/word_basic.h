#pragma once
// The word-processor automation object ("word.basic") that GetComInstance hands out: the
// operations the document generators call, by their names, on the document made or opened
// last. Texts are the program's own (the tables' code page); file names are as the run has
// them. Showing goes through the shower, so tests put a recorder there.
#include <memory>
#include <string>
#include <string_view>

#include "common/com_instance.h"
#include "platform/wordproc/document.h"
#include "platform/wordproc/shower.h"

namespace kelt {

class word_basic : public com_object {
 public:
  // scratch_dir: where a document shown before it was ever saved is written ("" the system's
  // temporary folder).
  explicit word_basic(wp::shower& s, std::string scratch_dir = {});

  // A new document from the template file ("" blank), which becomes the active one. False, and
  // nothing made, when the template cannot be read.
  bool FileNew(const std::string& template_file = {});
  // Opens a document as the active one; false when it cannot be read.
  bool FileOpen(const std::string& file);
  // Saves the active document to file; false when there is none or it cannot be written.
  bool FileSaveAs(const std::string& file);
  // Shows the active document in the desktop's application, saving its changes first (a
  // document never saved goes to a new file in the scratch folder). False when there is no
  // document or it cannot be shown.
  bool AppShow();
  // The operations of document.h on the active document; false when there is none (and for a
  // missing bookmark, or no table to move in).
  bool EditBookmark(std::string_view name);
  bool Insert(std::string_view text);
  bool NextCell();
  void BorderLineStyle(int style);
  void BorderTop(bool on = true);
  void FormatFont(const wp::font& f);
  void ResetFont();

  // The active document, or nullptr.
  wp::document* active() const { return doc_.get(); }

 private:
  wp::shower& shower_;
  std::string scratch_dir_;
  std::unique_ptr<wp::document> doc_;
};

// Hands out the one running word_basic for the class "word.basic" (any case) while the shower
// can show documents; nothing for other classes or when no application can show them, so that
// callers tell the user a word processor is required.
class word_provider : public com_provider {
 public:
  explicit word_provider(wp::shower& s, std::string scratch_dir = {});
  com_handle bind_document(std::string_view cls, const std::string& document) override;
  com_handle running(std::string_view cls) override;
  com_handle create(std::string_view cls) override;

 private:
  bool serves(std::string_view cls) const;
  wp::shower& shower_;
  std::string scratch_dir_;
  std::shared_ptr<word_basic> running_;
};

// The word processor's object, as the word-processor documents hold it in owordbasic: the
// word_basic of GetComInstance("word.basic"), or nullptr when there is none.
std::shared_ptr<word_basic> word_basic_instance();
// The same for a caller about to make or open a document: when there is none, the user is told
// "Microsoft Word Required ..." (stop sign, titled title) before nullptr comes back.
std::shared_ptr<word_basic> word_basic_or_say(const std::string& title);

}  // namespace kelt
