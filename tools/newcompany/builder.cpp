#include "builder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "app/drawing/picture_drawing.h"
#include "app/settings.h"
#include "app/startup.h"
#include "common/run.h"
#include "data/locks.h"
#include "data/tables.h"
#include "platform/xbase/error.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

namespace fs = std::filesystem;

// Keys of these seeded tables are drawn from their counters, as the program draws them, so
// that later keys of the same counter never meet a seeded one.
struct counted_key {
  const char* table;
  const char* field;
  const char* counter;
};
constexpr counted_key counted_keys[] = {{"MTYP", "typ", "MTYP"}};

// One CSV line (RFC 4180 quoting) into its fields.
std::vector<std::string> split_csv(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The seed files by table name (upper case), each its UTF-8 text.
std::map<std::string, std::string> seed_texts(const fs::path& seed_dir) {
  std::map<std::string, std::string> texts;
  if (seed_dir.empty()) {
    QDir d(":/seed");
    for (const QString& name : d.entryList({"*.csv"}, QDir::Files)) {
      QFile f(d.filePath(name));
      if (!f.open(QIODevice::ReadOnly)) throw build_error("cannot read seed " + name.toStdString());
      texts[xb::upper(QFileInfo(name).completeBaseName().toStdString())] =
          f.readAll().toStdString();
    }
    return texts;
  }
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(seed_dir, ec)) {
    if (e.path().extension() != ".csv") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    texts[xb::upper(e.path().stem().string())] = s.str();
  }
  if (ec) throw build_error("cannot read the seed directory " + seed_dir.string());
  return texts;
}

xb::value field_value(const xb::field_def& f, const std::string& text) {
  const std::string t(xb::trim(text));
  switch (f.type) {
    case xb::ftype::character:
    case xb::ftype::memo:
      return xb::utf8_to_cp1252(text);
    case xb::ftype::logical:
      return !t.empty() && std::string("TtYy").find(t[0]) != std::string::npos;
    case xb::ftype::date: {
      if (t.empty()) return xb::date();
      auto d = t.find('.') != std::string::npos ? xb::date::parse(t) : xb::date::parse_dtos(t);
      if (!d) throw build_error("not a date: " + t);
      return *d;
    }
    default:
      if (t.empty()) return 0;
      try {
        return std::stod(t);
      } catch (const std::exception&) {
        throw build_error("not a number in " + f.name + ": " + t);
      }
  }
}

void append_seed(run& r, const table_decl& t, const fs::path& file, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> header = split_csv(line);
  for (const std::string& h : header) {
    if (t.fields.find(xb::trim(h)) < 0) {
      throw build_error("seed of " + t.name + " names an unknown field " + h);
    }
  }
  const counted_key* counted = nullptr;
  for (const counted_key& c : counted_keys) {
    if (t.name == c.table) counted = &c;
  }

  std::unique_ptr<xb::table> tbl = xb::table::open(file.string(), {.exclusive = true});
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (xb::is_blank(line)) continue;
    const std::vector<std::string> cells = split_csv(line);
    xb::record rec = tbl->blank_record(true);
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) {
      const std::string name(xb::trim(header[i]));
      rec[name] = field_value(t.fields[t.fields.find(name)], cells[i]);
    }
    if (counted) rec[counted->field] = new_name(r, counted->counter);
    tbl->append(rec);
  }
}

// The company's base currency as a row of KLASVAL with a currency name, so that its tag KOD_VAL
// holds it and the currency lookups and rates find it. The country is the one the code's first
// two letters name; a code not listed here names itself.
void add_base_currency(const fs::path& klasval, const std::string& base) {
  struct known {
    const char* code;
    const char* country;
    const char* currency;
  };
  static constexpr known currencies[] = {
      {"USD", "UNITED STATES", "US DOLLAR"},
      {"EUR", "EUROPEAN UNION", "EURO"},
      {"GBP", "UNITED KINGDOM", "POUND STERLING"},
  };
  const std::string code(xb::trim(base));
  if (code.empty()) return;
  std::string country = code;
  std::string currency = code;
  for (const known& k : currencies) {
    if (code == k.code) {
      country = k.country;
      currency = k.currency;
    }
  }
  std::unique_ptr<xb::table> t = xb::table::open(klasval.string(), {.exclusive = true});
  xb::append_rows(*t, {{{"kod_count", xb::left(code, 2)},
                        {"name_count", country},
                        {"kod_val", xb::left(code, 3)},
                        {"val_engnam", currency}}});
}

// A small picture: sea, sky and a hull, enough for the directory check and the menu.
void write_main_picture(const fs::path& file) {
  QImage img(64, 48, QImage::Format_RGB32);
  img.fill(QColor(170, 200, 235));
  QPainter p(&img);
  p.fillRect(0, 30, 64, 18, QColor(20, 60, 140));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 60));
  p.drawPolygon(QPolygon({QPoint(8, 26), QPoint(56, 26), QPoint(50, 34), QPoint(14, 34)}));
  p.setBrush(QColor(240, 240, 240));
  p.drawRect(36, 18, 10, 8);
  p.end();
  if (!img.save(QString::fromStdString(file.string()), "BMP")) {
    throw build_error("cannot write " + file.string());
  }
}

// A file that travels inside the tool, written out whole.
void write_resource(const QString& resource, const fs::path& to) {
  QFile from(resource);
  if (!from.open(QIODevice::ReadOnly)) {
    throw build_error(resource.toStdString() + " is missing from the tool");
  }
  const QByteArray bytes = from.readAll();
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(bytes.constData(), bytes.size());
  out.close();
  if (!out) throw build_error("cannot write " + to.string());
}

// The help file travels inside the tool, like the seed rows.
void write_help(const fs::path& dir) {
  write_resource(":/help/kelt.html", dir / "kelt.html");
}

// The word-processor templates travel inside the tool too.
void write_word_templates(const fs::path& dir) {
  QDir d(":/word");
  const QStringList names = d.entryList({"*.dotx"}, QDir::Files);
  if (names.isEmpty()) throw build_error("the word-processor templates are missing from the tool");
  for (const QString& name : names) write_resource(d.filePath(name), dir / name.toStdString());
}

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw build_error("cannot write " + file.string());
}

void make_dir(const fs::path& d) {
  std::error_code ec;
  fs::create_directories(d, ec);
  if (ec || !fs::is_directory(d)) throw build_error("cannot make the directory " + d.string());
}

fs::path dir_of(const table_decl& t, const fs::path& klas, const fs::path& new_year,
                const fs::path& soft) {
  switch (t.dir) {
    case table_dir::classifier:
      return klas;
    case table_dir::year:
      return new_year;
    case table_dir::data:
      return soft;
  }
  return soft;
}

}  // namespace

fs::path build_company(const company_options& o) {
  if (o.dir.empty()) throw build_error("no data directory given");
  const fs::path soft = fs::absolute(o.dir).lexically_normal();
  const fs::path klas = soft / "CLASS";
  const fs::path new_year = soft / "NEW_YEAR";
  if (fs::exists(klas / "mtyp.dbf") || fs::exists(new_year / "voyage.dbf")) {
    throw build_error(soft.string() + " already holds a company; nothing was changed");
  }
  run r;
  if (o.env) r.areas.set_environment(*o.env);
  const int year_number = o.year > 0 ? o.year : r.today().year();
  const std::string year = std::to_string(year_number);
  if (year.size() != 4) throw build_error("the year must have four digits");

  // The settings of the new company, with every directory inside the data directory.
  r.comp_name = command_name(o.company);
  r.spr = new_company_settings();
  std::string dir_text = soft.string();
  while (dir_text.size() > 1 && dir_text.back() == fs::path::preferred_separator) {
    dir_text.pop_back();
  }
  r.spr.spr_soft = dir_text;
  r.spr.spr_klas = (fs::path(dir_text) / "CLASS").string();
  r.spr.spr_pict = (fs::path(dir_text) / "PICT").string();
  r.spr.spr_back = (fs::path(dir_text) / "BACK").string();
  std::string title = o.title.empty()
                          ? (r.comp_name == "KELTRAV" ? "KELTRAVENOR DEMO SHIPPING" : r.comp_name)
                          : xb::utf8_to_cp1252(o.title);
  title.resize(std::max<size_t>(title.size(), r.spr.spr_comp.size()), ' ');
  r.spr.spr_comp = title;
  r.kelt_startdir = dir_text + fs::path::preferred_separator;

  for (const char* d :
       {"CLASS", "NEW_YEAR", "TMP", "WORD_DOT", "DOCSWORD", "PICT", "BACK", "HELP", "USERS"}) {
    make_dir(soft / d);
  }

  try {
    for (const table_decl& t : all_tables()) {
      if (t.file.empty()) continue;  // named after the request (the port-expense years)
      create_table(t, (dir_of(t, klas, new_year, soft) / t.file).string());
    }
    for (const auto& [name, text] : seed_texts(o.seed_dir)) {
      const table_decl* t = find_table(name);
      if (!t || t->file.empty()) throw build_error("seed for an unknown table " + name);
      // A table's first rows come from its declaration alone (create_table wrote them).
      if (!t->first_rows.empty()) throw build_error("the first rows of " + name + " are declared");
      append_seed(r, *t, dir_of(*t, klas, new_year, soft) / t->file, text);
    }
    add_base_currency(klas / find_table("KLASVAL")->file, r.spr.spr_cur);
  } catch (const xb::xbase_error& e) {
    throw build_error(e.what());
  }
  r.areas.close_all();

  // The current year starts as a copy of the template.
  const fs::path year_dir = soft / year;
  make_dir(year_dir);
  for (const auto& e : fs::directory_iterator(new_year)) {
    std::error_code ec;
    fs::copy_file(e.path(), year_dir / e.path().filename(), fs::copy_options::skip_existing, ec);
    if (ec) throw build_error("cannot copy " + e.path().string());
  }

  write_text(soft / "TMP" / "tmp.txt", "DIRECTORY FOR KELTRAVENOR TEMPORARY FILES");
  write_main_picture(soft / "PICT" / "main.bmp");
  try {
    write_pictures(soft / "PICT");
  } catch (const std::runtime_error& e) {
    throw build_error(e.what());
  }
  write_help(soft / "HELP");
  write_word_templates(soft / "WORD_DOT");
  // The directory check only asks that the program file be there.
  write_text(soft / program_file_name(), "");
  // Each user's own settings live beside the data, not in the account's home.
  write_text(soft / "homedir.txt", (soft / "USERS" / "{USER}").string());
  write_text(soft / "kelt.ini", "MAINDIR=" + dir_text + "\n");

  const fs::path settings = settings_file(r);
  try {
    write_settings(settings.string(), r.spr);
  } catch (const xb::xbase_error& e) {
    throw build_error(e.what());
  }
  return settings;
}

}  // namespace kelt
