#pragma once
// What every open of one table file in this process shares: the header's description, the
// in-memory copy of the records, the memo file and the tags. Found through a per-process
// registry keyed by the file's identity; each open keeps its own descriptor (and so its locks).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/env.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/tag_index.h"

namespace xb {

class shared_file final : public memo_source {
 public:
  // The shared state of the file open as f (read through f when first seen).
  static std::shared_ptr<shared_file> acquire(env& e, file& f, bool writable);

  shared_file(const shared_file&) = delete;
  shared_file& operator=(const shared_file&) = delete;
  ~shared_file() override;

  const dbf::meta& meta() const { return meta_; }
  const structure& fields() const { return *meta_.fields; }
  std::shared_ptr<const structure> fields_ptr() const { return meta_.fields; }
  uint32_t count() const { return count_; }
  // The change counter this copy reflects.
  uint32_t seen() const { return seen_; }
  uint32_t record_length() const { return meta_.record_length; }
  const char* record(uint32_t recno) const {
    return records_.data() + uint64_t{recno - 1} * meta_.record_length;
  }
  const std::string& blank() const { return blank_; }
  memo_file* memo() const { return memo_.get(); }
  // The memo file opened for writing (reopened so when a read-only open opened it first);
  // damaged when the table has none.
  memo_file& memo_for_write();
  uint64_t record_offset(uint32_t recno) const {
    return meta_.header_length + uint64_t{recno - 1} * meta_.record_length;
  }

  // Rereads the records when the file's change counter or count differs from what this copy
  // last saw; the tags follow the records that changed. A pending mark that no writer holds
  // any longer is settled too: the records reread and, when f is writable, the counter bumped
  // and the mark cleared. `writing`: the open of f holds a pending mark of its own (it is a
  // live writer, so the mark stands).
  void check(file& f, bool writable, bool writing);
  // Rereads one record from the file; the tags follow when it changed.
  void reread(file& f, uint32_t recno);
  // This process wrote rec as record recno (one past the last: appended).
  void wrote(uint32_t recno, const char* rec);
  // This process bumped the counter from `before` to `after` (under the header lock).
  void counted(uint32_t before, uint32_t after);

  // A tag equal to def (name, key and filter) shared with other opens, built when new.
  std::shared_ptr<tag_index> tag(const tag_def& def);

  // After a rewrite of the whole file (pack, zap, structure change by an exclusive open):
  // everything read again from f, the memo file reopened, tags dropped from sharing.
  void reload_all(env& e, file& f, bool writable);

  // The memo text of a field of a record (field_index into the structure).
  std::string memo_text(int field_index, const char* record) const override;
  std::string read_memo(const field_def& f, const char* record) const;

 private:
  shared_file() = default;
  void load(env& e, file& f, bool writable);
  void read_records(file& f, uint32_t count, std::vector<char>& out) const;
  // Takes count records and the counter from the file as this copy's; others_writing: a
  // pending mark stands for live writers, whose locked records are taken later.
  void refresh(file& f, uint32_t count, uint32_t counter, bool others_writing);
  // A pending mark left by a writer that is gone: see check.
  void settle_mark(file& f);
  void open_memo(env& e, bool writable);
  std::vector<std::shared_ptr<tag_index>> live_tags();
  struct span {
    uint32_t from, to;  // record bytes [from, to)
  };
  // The record bytes of the fields a tag's key or filter names; nullopt when they name a memo
  // field, whose text changes without the record's bytes changing.
  std::optional<std::vector<span>> fields_named(const tag_def& def) const;

  env* env_ = nullptr;
  std::string identity_;
  std::string path_;
  dbf::meta meta_;
  std::vector<char> records_;
  uint32_t count_ = 0;
  uint32_t seen_ = 0;  // the change counter this copy reflects
  std::string blank_;
  std::unique_ptr<memo_file> memo_;
  struct shared_tag {
    std::weak_ptr<tag_index> tag;
    std::optional<std::vector<span>> reads;  // see fields_named
  };
  std::vector<shared_tag> tags_;
};

}  // namespace xb
