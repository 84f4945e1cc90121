#include "app/settings.h"

#include <sodium.h>

#include <QDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "common/files.h"
#include "data/catalogue.h"
#include "data/dir_swap.h"
#include "data/years.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"

namespace kelt {

namespace fs = std::filesystem;

namespace {

// The last column of KELT_SETTINGS.
namespace older {
constexpr bool old_file_default = true;
constexpr bool kept = false;
}  // namespace older

}  // namespace

const std::vector<setting_def>& setting_defs() {
  static const std::vector<setting_def> defs = {
#define KELT_SETTING_DEF(member, type, value, kind, older_file) \
  {xb::upper(#member), &settings::member, setting_kind::kind, older::older_file},
      KELT_SETTINGS(KELT_SETTING_DEF)
#undef KELT_SETTING_DEF
  };
  return defs;
}

namespace {

#ifdef _WIN32
constexpr char preferred_sep = '\\';
#else
constexpr char preferred_sep = '/';
#endif

bool is_sep(char c) {
  return c == '\\' || c == '/';
}

// The prefix test on directories, with "\" and "/" taken as the same separator.
std::string same_separators(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// A typed directory as a path of this platform, without surrounding blanks.
std::string typed_dir(std::string_view typed) {
  return native_path(xb::trim(typed));
}

// File names are found whatever their case: data copied from other systems is upper case.
std::optional<std::string> file_in(std::string_view dir, std::string_view name) {
  const std::string d = typed_dir(dir);
  if (d.empty()) return std::nullopt;
  return xb::env::posix().resolve_case(path_join(d, name));
}

// The file of that name whatever its case, so an older installation's upper-case file is read
// and written over under its own name; the name as given when there is none.
std::string found_file(run& r, const std::string& path) {
  return r.env().resolve_case(path).value_or(path);
}

std::string user_file_name(const run& r) {
  return "kelt_" + r.comp_name.substr(0, 3) + ".mem";
}

void sodium_ready() {
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("the password library cannot start");
}

}  // namespace

directories directories_of(const settings& s) {
  return {s.spr_soft, s.spr_klas, s.spr_pict, s.spr_back};
}

void set_directories(settings& s, const directories& d) {
  s.spr_soft = d.spr_soft;
  s.spr_klas = d.spr_klas;
  s.spr_pict = d.spr_pict;
  s.spr_back = d.spr_back;
}

settings new_company_settings() {
  settings s;
#ifndef _WIN32
  // The classic layout under the user's home directory; typed directories stay as they are.
  const std::string base = path_join(QDir::homePath().toStdString(), "KELT");
  s.spr_soft = base;
  s.spr_klas = path_join(base, "CLASS");
  s.spr_pict = path_join(base, "PICT");
  s.spr_back = path_join(base, "BACK");
#endif
  return s;
}

void set_old_file_defaults(settings& s) {
  const settings fresh;
  for (const setting_def& d : setting_defs()) {
    if (d.old_file_default) std::visit([&](auto member) { s.*member = fresh.*member; }, d.member);
  }
}

memvars::set to_vars(const settings& s) {
  memvars::set vars;
  for (const setting_def& d : setting_defs()) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            const std::string& v = s.*member;
            const bool password = d.kind == setting_kind::password;
            if (password && !xb::is_blank(v) && !is_password_hash(v))
              vars.put(d.name, password_hash(v));
            else if (password && xb::is_blank(v))
              vars.put(d.name, std::string());
            else
              vars.put(d.name, v);
          } else {
            vars.put(d.name, s.*member);
          }
        },
        d.member);
  }
  return vars;
}

void apply_vars(const memvars::set& vars, settings& s) {
  for (const setting_def& d : setting_defs()) {
    const xb::value* v = vars.find(d.name);
    if (!v) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            if (v->kind() == xb::vkind::text) s.*member = v->as_text();
          } else if constexpr (std::is_same_v<T, double>) {
            if (v->kind() == xb::vkind::number)
              s.*member = v->as_number();
            else if (d.kind == setting_kind::level)
              s.*member = 3;
          } else {
            if (v->kind() == xb::vkind::logic) s.*member = v->as_logic();
          }
        },
        d.member);
  }
  // An older file without the VAT number: the width it had then.
  if (!vars.contains("SPR_VAT")) s.spr_vat = std::string(10, ' ');
}

std::string settings_file(run& r) {
  const std::string name = r.comp_name + "7.mem";
  return found_file(r, xb::is_blank(r.kelt_startdir) ? name : path_join(r.kelt_startdir, name));
}

bool read_settings(run& r) {
  const std::optional<memvars::set> vars = memvars::read(settings_file(r));
  if (!vars) return false;
  apply_vars(*vars, r.spr);
  return true;
}

bool read_settings(run& r, directories& typed) {
  settings s = r.spr;
  set_directories(s, typed);
  const std::optional<memvars::set> vars = memvars::read(settings_file(r));
  if (!vars) return false;
  apply_vars(*vars, s);
  typed = directories_of(s);
  set_directories(s, directories_of(r.spr));
  r.spr = std::move(s);
  return true;
}

directories saved_directories(run& r) {
  settings s = r.spr;
  try {
    if (const std::optional<memvars::set> vars = memvars::read(settings_file(r)))
      apply_vars(*vars, s);
  } catch (const xb::xbase_error&) {
    // Unreadable now: the run's stand for them, and SAVE writes the file whole again.
  }
  return directories_of(s);
}

void write_settings(run& r) {
  write_settings(r, directories_of(r.spr));
}

void write_settings(run& r, const directories& typed) {
  settings s = r.spr;
  set_directories(s, typed);
  write_settings(settings_file(r), s);
  // The stored password forms, so no clear text stays behind in the run.
  r.spr.spr_passw = s.spr_passw;
  r.spr.spr_analis = s.spr_analis;
  r.spr.spr_passwe = s.spr_passwe;
}

void write_settings(const std::string& path, settings& s) {
  memvars::set vars = to_vars(s);
  memvars::save(path, vars, "SPR_");
  // The run keeps the stored forms from now on, so no clear text stays behind.
  s.spr_passw = vars.get("SPR_PASSW").as_text();
  s.spr_analis = vars.get("SPR_ANALIS").as_text();
  s.spr_passwe = vars.get("SPR_PASSWE").as_text();
}

bool read_user_file(run& r) {
  if (r.home_mem.empty()) return false;
  return memvars::restore(found_file(r, r.home_mem), r.usr);
}

void write_user_file(run& r) {
  memvars::save(found_file(r, r.home_mem), r.usr, "USR_");
}

std::string upper_1252(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      ch = static_cast<char>(c - 32);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
      ch = static_cast<char>(c - 32);
    else if (c == 0x9A || c == 0x9C || c == 0x9E)
      ch = static_cast<char>(c - 16);
    else if (c == 0xFF)
      ch = static_cast<char>(0x9F);
  }
  return out;
}

std::string password_form(std::string_view typed) {
  return xb::padr(upper_1252(xb::left(typed, 10)), 10);
}

std::string password_hash(std::string_view typed) {
  sodium_ready();
  const std::string form = password_form(typed);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, form.data(), form.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("not enough memory to hash the password");
  return out;
}

bool is_password_hash(std::string_view stored) {
  // A clear text has at most 10 characters, a hash many more.
  return stored.size() > 10 && stored.starts_with("$argon2");
}

bool password_matches(std::string_view stored, std::string_view typed) {
  const std::string form = password_form(typed);
  if (!is_password_hash(stored)) return password_form(stored) == form;
  sodium_ready();
  const std::string h(stored);
  return crypto_pwhash_str_verify(h.c_str(), form.data(), form.size()) == 0;
}

std::string* password_of_level(settings& s, double level) {
  if (level == 1) return &s.spr_analis;
  if (level == 2) return &s.spr_passw;
  if (level == 4) return &s.spr_passwe;
  return nullptr;
}

const char* program_file_name() {
#ifdef _WIN32
  return "kelt.exe";
#else
  return "kelt";
#endif
}

bool directories_pass(const directories& d) {
  if (!file_in(d.spr_soft, program_file_name())) return false;
  if (!file_in(d.spr_klas, "mtyp.dbf")) return false;
  if (!file_in(d.spr_pict, "main.bmp")) return false;
  const std::string soft = same_separators(xb::trim(d.spr_soft));
  const std::string back = same_separators(xb::trim(d.spr_back));
  return !back.empty() && !soft.starts_with(back);
}

bool directories_pass(const settings& s) {
  return directories_pass(directories_of(s));
}

bool ok_path(run& r) {
  return ok_path(r, directories_of(r.spr));
}

bool ok_path(run& r, const directories& d) {
  if (directories_pass(d)) return true;
  if (msg::current().yes_no("Program Directories Are Not Correct ... Quit ? ", r.prg_name,
                            msg::answer::no))
    r.stop("Program Directories Are Not Correct");
  return false;
}

std::string find_homedir(run& r) {
  std::string home;
  if (auto txt = file_in(r.spr.spr_soft, "homedir.txt")) {
    std::ifstream in(*txt, std::ios::binary);
    home.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A line end left by an editor is no part of the directory.
    while (!home.empty() && (home.back() == '\n' || home.back() == '\r')) home.pop_back();
    for (size_t at; (at = home.find("{USER}")) != std::string::npos;)
      home.replace(at, 6, r.user_name);
  }
  std::string dir = typed_dir(home);
  if (!dir.empty()) {
    std::error_code ec;
    const bool mem_there = r.env().resolve_case(path_join(dir, user_file_name(r))).has_value();
    if (!mem_there && (!fs::is_directory(dir, ec) || fs::is_empty(dir, ec)) && !dirmake(dir))
      dir.clear();
  }
  if (dir.empty()) dir = native_path(QDir::homePath().toStdString());
  if (!is_sep(dir.back())) dir += preferred_sep;
  return dir;
}

namespace {

// Runs fn over a catalogued table in record order; false when the table cannot be opened.
// A table this opened is closed again; one that was open keeps its order and position.
bool scan_table(run& r, const char* name, const std::function<void(xb::table&)>& fn) {
  const bool was_open = r.areas.find(name) != nullptr;
  std::string alias;
  try {
    alias = opn_basa(r, name, 0, false, 0, true);
    if (alias.empty()) return false;
    xb::table* t = r.areas.find(alias);
    if (!t) return false;
    const std::string order = t->order();
    const uint32_t at = t->eof() ? 0 : t->recno();
    t->set_order("");
    t->go_top();
    fn(*t);
    if (was_open) {
      t->set_order(order);
      if (at) t->go(at);
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  if (!was_open && !alias.empty()) r.areas.close(alias);
  return true;
}

void budget_sections(run& r) {
  scan_table(r, "RAZD_BUD", [&r](xb::table& t) {
    r.str_bud = std::string(14, ' ');
    r.nmrbud.fill(std::string());
    for (size_t i = 0; i < 14 && !t.eof(); ++i, t.skip()) {
      const std::string kod = t.text("kod");
      r.str_bud[i] = kod.empty() ? ' ' : kod[0];
      const std::string name2 = t.text("name2");
      r.nmrbud[i] = std::string(xb::trim_right(xb::is_blank(name2) ? t.text("name") : name2));
    }
  });
}

// Each item code is the first item type in record order that meets its condition: the
// section letters contain a letter or begin with one, the kind and the destination match.
struct item_rule {
  std::string run::*code;
  char contains;         // 0: any
  char begins;           // 0: any
  const char* typ_frei;  // nullptr: any
  const char* kuda;      // nullptr: any

  bool holds(const xb::table& t) const {
    const std::string razdel = t.text("razdel");
    if (contains && razdel.find(contains) == std::string::npos) return false;
    if (begins && !xb::xeq(razdel, std::string(1, begins))) return false;
    if (typ_frei && !xb::xeq(t.text("typ_frei"), typ_frei)) return false;
    return !kuda || xb::xeq(t.text("kuda"), kuda);
  }
};

constexpr item_rule item_rules[] = {
    {&run::kod_com_chr, 'F', 0, "C", "1"},      {&run::kod_com_man, 'F', 0, "C", "2"},
    {&run::kod_com_oth, 'F', 0, "C", "3"},      {&run::kod_bank, 0, 0, nullptr, "4"},
    {&run::kod_freight, 'F', 0, "F", nullptr},  {&run::kod_hire_pay, 'P', 0, "A", nullptr},
    {&run::kod_hire_rec, 'H', 0, "A", nullptr}, {&run::kod_com_rec, 'Z', 0, nullptr, "C"},
    {&run::kod_rec_bnk, 0, 'Q', "I", nullptr},  {&run::kod_pay_bnk, 0, 'Q', "M", nullptr},
    {&run::kod_rec_com, 0, 'Q', "C", nullptr},  {&run::kod_pay_com, 0, 'Q', "K", nullptr},
    {&run::kod_rec_man, 0, 'Q', "N", nullptr},  {&run::kod_pay_man, 0, 'Q', "O", nullptr},
};

void item_codes(run& r) {
  r.kod_saldo = std::string(1, '\x0F') + "SAL";
  scan_table(r, "MTYP", [&r](xb::table& t) {
    bool found[std::size(item_rules)] = {};
    for (const item_rule& rule : item_rules) r.*rule.code = std::string();
    for (; !t.eof(); t.skip()) {
      for (size_t i = 0; i < std::size(item_rules); ++i) {
        if (found[i] || !item_rules[i].holds(t)) continue;
        found[i] = true;
        r.*item_rules[i].code = t.text("typ");
      }
    }
  });
}

// The shared temporary directory, made with its note when it lists no files.
void make_tmp(const std::string& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec) && !fs::is_empty(dir, ec)) return;
  if (!dirmake(dir)) return;
  std::ofstream note(path_join(dir, "tmp.txt"), std::ios::binary);
  note << "DIRECTORY FOR KELTRAVENOR TEMPORARY FILES";
}

}  // namespace

void init_public(run& r) {
  if (r.public_built) return;
  r.public_built = true;
  // A backup, restore or import that a kill interrupted is finished before any year is looked
  // up or any table read.
  for (const std::string& d : {r.spr.spr_soft, r.spr.spr_back}) {
    if (!xb::trim(d).empty()) complete_swaps(typed_dir(d));
  }
  r.prg_name = "Keltravenor";
  r.strend = "\r\n";
  r.homedir = find_homedir(r);
  r.home_mem = found_file(r, r.homedir + user_file_name(r));
  // The platform's per-user resource file holds window layouts; this platform has none.
  const std::string year = std::to_string(r.today().year());
  r.cur_year = r.cur_year_fixt = r.cur_year_pout = year;
  if (!new_year(r, "cur_year")) r.stop("no year directory " + year);
  r.dir_tmp = path_join(typed_dir(r.spr.spr_soft), "TMP");
  make_tmp(r.dir_tmp);
  r.dir_word = path_join(typed_dir(r.spr.spr_soft), "WORD_DOT");
  r.mspr_typdoc = static_cast<int>(r.spr.spr_typdoc);
  r.spr.spr_klas = std::string(xb::trim(r.spr.spr_klas));
  budget_sections(r);
  item_codes(r);
}

}  // namespace kelt
