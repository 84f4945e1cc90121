// Rewrites of a whole table by an exclusive open: pack, zap, and the structure changes that
// add a field or change one, every value converted and kept.
#include <charconv>
#include <cstring>

#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_impl.h"

namespace xb {

using namespace table_detail;

namespace {

// The number a text begins with, for a text field turned into a number field.
double leading_number(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n, std::chars_format::fixed);
  return n;
}

// A file opened under a temporary name and renamed into place: it answers with the name it
// has now.
class renamed_file final : public file_wrapper {
 public:
  renamed_file(std::unique_ptr<file> inner, std::string path) : file_wrapper(std::move(inner)) {
    path_ = std::move(path);
  }
};

// The new content of a table, written beside it under the temporary name tmp and held open
// exclusively, so that it is ours from the moment it takes the table's name.
std::unique_ptr<file> write_beside(env& e, const std::string& tmp, const std::string& bytes) {
  e.remove(tmp);
  auto f = e.open(tmp, open_mode::create_new);
  if (!f->try_lock(dbf::lock_open_mode, 1, lock_kind::exclusive)) {
    throw xbase_error(errc::file_in_use, tmp, "temporary file is in use");
  }
  try {
    f->write_at(0, bytes.data(), bytes.size());
  } catch (...) {
    f.reset();
    e.remove(tmp);
    throw;
  }
  return f;
}

std::string text_form(const shared_file& sf, const field_def& f, const char* rec) {
  switch (f.type) {
    case ftype::character:
      return std::string(trim_right(raw_field(f, rec)));
    case ftype::numeric:
    case ftype::floating:
    case ftype::logical:
      return std::string(trim(raw_field(f, rec)));
    case ftype::date: {
      date d = decode_field(f, rec).as_date();
      return d.empty() ? std::string() : d.text();
    }
    case ftype::datetime: {
      datetime t = decode_field(f, rec).as_datetime();
      return t.empty() ? std::string() : t.text();
    }
    case ftype::integer:
    case ftype::currency:
    case ftype::double_:
      return number_text(decode_field(f, rec).as_number());
    case ftype::memo:
    case ftype::general:
      return std::string(trim_right(sf.read_memo(f, rec)));
    case ftype::nullflags:
      break;
  }
  return {};
}

bool is_number_type(ftype t) {
  return t == ftype::numeric || t == ftype::floating || t == ftype::integer ||
         t == ftype::currency || t == ftype::double_;
}
bool is_text_type(ftype t) {
  return t == ftype::character || t == ftype::memo;
}

// The value of field `from` of rec as field `to` will hold it.
value convert(const std::string& path, const shared_file& sf, const field_def& from,
              const char* rec, const field_def& to) {
  auto refuse = [&]() -> value {
    throw xbase_error(errc::wrong_type, path,
                      "field " + from.name + " cannot change from type " +
                          static_cast<char>(from.type) + " to " + static_cast<char>(to.type));
  };
  const ftype ft = from.type;
  switch (to.type) {
    case ftype::character:
    case ftype::memo:
    case ftype::general:
      return value(text_form(sf, from, rec));
    case ftype::numeric:
    case ftype::floating:
    case ftype::integer:
    case ftype::currency:
    case ftype::double_: {
      double n;
      if (is_number_type(ft)) {
        n = decode_field(from, rec).as_number();
      } else if (is_text_type(ft)) {
        n = leading_number(text_form(sf, from, rec));
      } else if (ft == ftype::logical) {
        n = decode_field(from, rec).as_logic() ? 1 : 0;
      } else {
        return refuse();
      }
      if (to.type == ftype::integer) n = round_half_away(n, 0);
      return value(n);
    }
    case ftype::date:
      if (ft == ftype::date) return decode_field(from, rec);
      if (ft == ftype::datetime) return value(decode_field(from, rec).as_datetime().day());
      if (is_text_type(ft)) {
        std::string s = text_form(sf, from, rec);
        if (auto d = date::parse(s)) return value(*d);
        if (auto d = date::parse_dtos(s)) return value(*d);
        return value(date());
      }
      return refuse();
    case ftype::datetime:
      if (ft == ftype::datetime) return decode_field(from, rec);
      if (ft == ftype::date) return value(datetime(decode_field(from, rec).as_date(), 0));
      if (is_text_type(ft)) {
        auto t = datetime::parse(text_form(sf, from, rec));
        return value(t ? *t : datetime());
      }
      return refuse();
    case ftype::logical:
      if (ft == ftype::logical) return decode_field(from, rec);
      if (is_number_type(ft)) return value(decode_field(from, rec).as_number() != 0);
      if (is_text_type(ft)) {
        std::string s = text_form(sf, from, rec);
        return value(!s.empty() && std::strchr("TtYy", s[0]) != nullptr);
      }
      return refuse();
    case ftype::nullflags:
      break;
  }
  return refuse();
}

}  // namespace

struct table_rewriter {
  // Makes this open read the new file (held open as nf), renamed over the table already.
  static void install(table::impl& p, std::unique_ptr<file> nf) {
    p.locked_rec = 0;
    p.table_locked = false;
    p.f = std::make_unique<renamed_file>(std::move(nf), p.path);
    p.sf->reload_all(*p.e, *p.f, true);
  }
};

namespace {

// Removes what a pack leaves, passing over failures: the error that counts is the one being
// thrown already, or none (an open removes what is left).
void remove_quietly(env& e, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    try {
      e.remove(path);
    } catch (const xbase_error&) {
    }
  }
}

}  // namespace

void table::pack() {
  impl& p = *p_;
  p.need_exclusive("pack");
  const dbf::meta& m = p.sf->meta();
  const structure& s = p.fields();
  const uint32_t len = p.sf->record_length();
  std::vector<const field_def*> memo_fields;
  for (const field_def& f : s.fields()) {
    if (f.is_memo()) memo_fields.push_back(&f);
  }

  memo_file* old_memo = p.sf->memo();
  const std::string memo_path = old_memo ? old_memo->path() : std::string();
  const std::string marker = dbf::pack_marker_path(p.path);
  dbf::pack_files files{dbf::temp_path(p.path), old_memo ? dbf::temp_path(memo_path) : ""};
  std::unique_ptr<file> nf;
  try {
    p.e->remove(marker);
    std::unique_ptr<memo_file> new_memo;
    if (old_memo) {
      p.e->remove(files.memo_temp);
      memo_file::create(*p.e, files.memo_temp, old_memo->kind(),
                        old_memo->kind() == dbf::memo_kind::fpt ? old_memo->block_size() : 512);
      new_memo = memo_file::open(*p.e, files.memo_temp, old_memo->kind(), true);
    }

    std::string out = m.header;
    uint32_t kept = 0;
    for (uint32_t r = 1; r <= p.count(); ++r) {
      const char* rec = p.sf->record(r);
      if (rec[0] == '*') continue;
      size_t at = out.size();
      out.append(rec, len);
      for (const field_def* f : memo_fields) {
        uint32_t block = dbf::memo_block(*f, rec);
        if (block == 0 || !old_memo) continue;
        uint32_t type;
        std::string text = old_memo->read(block, &type);
        dbf::set_memo_block(*f, out.data() + at, new_memo->write(0, text, type));
      }
      ++kept;
    }
    out.push_back(dbf::eof_mark);
    dbf::stamp_header(out, kept, p.sf->seen() + 1, p.e->today());
    out[dbf::off_flags] &= ~0x01;  // an index file left beside the table no longer fits it

    nf = write_beside(*p.e, files.table_temp, out);
    new_memo.reset();
    dbf::write_pack_marker(*p.e, p.path, files);
  } catch (...) {
    nf.reset();
    remove_quietly(*p.e, {marker, files.table_temp, files.memo_temp});
    throw;
  }
  // The new files are complete and the marker says so: a failure from here on leaves them for
  // the next open to put in place, and this open takes no more writes, which that would undo.
  try {
    if (old_memo) p.e->rename(files.memo_temp, memo_path);
    p.e->rename(files.table_temp, p.path);
  } catch (...) {
    p.pack_unfinished = true;
    throw;
  }
  remove_quietly(*p.e, {marker});  // else the next open removes it
  table_rewriter::install(p, std::move(nf));
  p.rebuild_tags();
  p.top();
}

void table::zap() {
  impl& p = *p_;
  p.need_exclusive("zap");
  std::string h = p.sf->meta().header;
  dbf::stamp_header(h, 0, p.sf->seen() + 1, p.e->today());
  p.f->write_at(0, h.data(), 32);
  const char mark = dbf::eof_mark;
  p.f->write_at(h.size(), &mark, 1);
  p.f->truncate(h.size() + 1);
  if (memo_file* m = p.sf->memo()) {
    // Made whole beside the old one and renamed over it: a zap cut anywhere leaves a memo
    // file that opens, never an empty one.
    const std::string tmp = dbf::temp_path(m->path());
    memo_file::create(*p.e, tmp, m->kind(),
                      m->kind() == dbf::memo_kind::fpt ? m->block_size() : 512);
    p.e->rename(tmp, m->path());
  }
  p.locked_rec = 0;
  p.sf->reload_all(*p.e, *p.f, true);
  p.rebuild_tags();
  p.top();
}

void table::restructure(std::vector<field_def> defs, const std::vector<int>& source) {
  impl& p = *p_;
  const dbf::meta& m = p.sf->meta();
  const structure& os = p.fields();
  const uint32_t n = p.count();
  bool any_memo = false;
  for (const field_def& f : defs) any_memo = any_memo || f.is_memo();
  uint8_t version = m.version;
  if (version == 0x03 && any_memo) version = 0x30;
  const bool ascii_pointers = version == 0x83 || version == 0xF5;
  for (size_t j = 0; j < defs.size(); ++j) {
    if (!defs[j].is_memo()) continue;
    int src = source[j];
    if (src >= 0 && os[static_cast<size_t>(src)].is_memo()) {
      defs[j].width = os[static_cast<size_t>(src)].width;
    } else {
      defs[j].width = ascii_pointers ? 10 : 4;
    }
  }
  auto ns = naming(p.path, [&] { return std::make_shared<structure>(defs); });
  const uint32_t nlen = ns->record_length();
  std::string header = naming(p.path, [&] {
    return dbf::build_header(*ns, version, m.codepage, n, p.sf->seen() + 1, p.e->today());
  });

  // Every value converted before anything is written, so a refusal changes nothing.
  const std::string blank = dbf::blank_record(*ns, nlen);
  std::string body;
  body.reserve(uint64_t{n} * nlen + 1);
  struct pending {
    uint32_t recno;
    size_t field;
    std::string text;
  };
  std::vector<pending> memos;
  for (uint32_t r = 1; r <= n; ++r) {
    const char* orec = p.sf->record(r);
    size_t at = body.size();
    body.append(blank);
    char* nrec = body.data() + at;
    nrec[0] = orec[0];
    for (size_t j = 0; j < ns->size(); ++j) {
      if (source[j] < 0) continue;
      const field_def& of = os[static_cast<size_t>(source[j])];
      const field_def& nf = (*ns)[j];
      if (!nf.is_memo() && nf.type != ftype::nullflags && nf.type == of.type &&
          nf.width == of.width && nf.decimals == of.decimals) {
        // A field the change leaves as it was keeps its stored text, byte for byte: a number
        // another program wrote to more digits than a double holds stays as written.
        std::memcpy(nrec + nf.offset, orec + of.offset, nf.width);
      } else if (nf.is_memo() && of.is_memo()) {
        dbf::set_memo_block(nf, nrec, dbf::memo_block(of, orec));
      } else if (nf.is_memo()) {
        std::string t = text_form(*p.sf, of, orec);
        if (!t.empty()) memos.push_back({r, j, std::move(t)});
      } else {
        value v = convert(p.path, *p.sf, of, orec, nf);
        naming(p.path, [&] { encode_field(nf, v, nrec); });
      }
    }
  }
  body.push_back(dbf::eof_mark);

  const dbf::memo_kind old_kind = p.sf->memo() ? p.sf->memo()->kind() : dbf::memo_kind::none;
  const dbf::memo_kind new_kind =
      !ns->has_memo() ? dbf::memo_kind::none
                      : (version == 0x83 ? dbf::memo_kind::dbt : dbf::memo_kind::fpt);
  std::unique_ptr<memo_file> created;
  memo_file* mf = nullptr;
  if (new_kind != dbf::memo_kind::none) {
    if (old_kind == new_kind) {
      mf = &p.sf->memo_for_write();
    } else {
      std::string mp = memo_target(*p.e, p.path, new_kind);
      memo_file::create(*p.e, mp, new_kind, new_kind == dbf::memo_kind::fpt ? 64 : 512);
      created = memo_file::open(*p.e, mp, new_kind, true);
      mf = created.get();
    }
  }
  // Extra blocks written here before the table is replaced are harmless if it never is.
  for (pending& pm : memos) {
    const field_def& nf = (*ns)[pm.field];
    char* nrec = body.data() + uint64_t{pm.recno - 1} * nlen;
    dbf::set_memo_block(nf, nrec, mf->write(0, pm.text, memo_type_for(nf)));
  }
  created.reset();

  std::string old_memo_path = p.sf->memo() ? p.sf->memo()->path() : std::string();
  auto nfile = write_beside(*p.e, dbf::temp_path(p.path), header + body);
  p.e->rename(nfile->path(), p.path);
  table_rewriter::install(p, std::move(nfile));
  if (new_kind == dbf::memo_kind::none && !old_memo_path.empty()) p.e->remove(old_memo_path);

  std::vector<std::shared_ptr<tag_index>> kept;
  for (auto& t : p.tags) {
    tag_def d = t->def();
    try {
      kept.push_back(p.sf->tag(d));
    } catch (const xbase_error&) {
      // A key that no longer compiles over the new fields is dropped with its tag.
    }
  }
  p.tags = std::move(kept);
  p.order.reset();
  for (auto& t : p.tags) {
    if (upper(t->def().name) == p.order_name) p.order = t;
  }
  if (!p.order) p.order_name.clear();
  if (!p.at_eof && p.recno > p.count()) p.set_eof();
}

void table::add_field(const field_def& f) {
  impl& p = *p_;
  p.need_exclusive("adding a field");
  std::vector<field_def> defs = p.fields().fields();
  std::vector<int> source;
  for (size_t i = 0; i < defs.size(); ++i) source.push_back(static_cast<int>(i));
  defs.push_back(f);
  source.push_back(-1);
  restructure(std::move(defs), source);
}

void table::alter_field(std::string_view name, const field_def& f) {
  impl& p = *p_;
  p.need_exclusive("changing a field");
  const int idx = p.fields().find(name);
  if (idx < 0) throw xbase_error(errc::not_found, p.path, "no field " + upper(name));
  std::vector<field_def> defs = p.fields().fields();
  std::vector<int> source;
  for (size_t i = 0; i < defs.size(); ++i) source.push_back(static_cast<int>(i));
  field_def nf = f;
  if (nf.name.empty()) nf.name = defs[static_cast<size_t>(idx)].name;
  defs[static_cast<size_t>(idx)] = nf;
  restructure(std::move(defs), source);
}

}  // namespace xb
