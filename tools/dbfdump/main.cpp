// dbfdump: prints a table as CSV or its structure, and makes a table from such files; used to
// compare what the engine reads and writes with other xBase readers.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "csv.h"
#include "platform/xbase/error.h"
#include "platform/xbase/structure.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace {

constexpr std::string_view usage_text =
    R"(usage: dbfdump --csv TABLE
       dbfdump --structure TABLE
       dbfdump --create OUT.dbf STRUCTURE.csv ROWS.csv

--csv        prints every record, deleted ones included, as CSV (RFC 4180, UTF-8, rows ended
             by LF). The first row is "_deleted" and the field names as stored; then one row
             per record in record order, "_deleted" 1 or 0. Values: texts without trailing
             blanks (converted from Windows-1252); N and F as stored, without blanks; I the
             integer; Y with 4 decimals; B the shortest text that reads back as the same
             number; D yyyy-mm-dd; T yyyy-mm-ddThh:mm:ss; L T, F or empty; M the memo text;
             G its size in bytes. An empty date, number or logic value is an empty field. A
             date field holding a text that is no date dumps as empty, with a warning on
             stderr naming the record and the field. Fields whose names repeat are each
             printed, in their order.
--structure  prints one line name,type,width,decimals per field, without a header line.
--create     makes OUT.dbf (and its memo file) from a structure in the --structure form and
             rows in the --csv form; the header row names "_deleted" and fields in any order,
             fields it does not name stay blank. "_deleted" 1 marks a row deleted; a G
             column's text is stored as its bytes.

Exit status: 0 done, 1 the table or an input could not be read or written (the reason on
stderr), 2 wrong usage.
)";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<const xb::field_def*> visible_fields(const xb::table& t) {
  std::vector<const xb::field_def*> out;
  for (const auto& f : t.fields().fields()) {
    if (dbfdump::is_visible(f)) out.push_back(&f);
  }
  return out;
}

void dump_csv(const std::string& path) {
  auto t = xb::table::open(path, {.exclusive = false, .read_only = true});
  auto fields = visible_fields(*t);
  std::vector<std::string> row{"_deleted"};
  for (const auto* f : fields) row.push_back(f->name);
  dbfdump::write_csv_row(std::cout, row);
  t->show_deleted(true);
  for (t->go_top(); !t->eof(); t->skip()) {
    row.assign(1, t->deleted() ? "1" : "0");
    for (const auto* f : fields) {
      row.push_back(dbfdump::field_text(*t, *f));
      // The engine reads such a value as empty; whoever moves the data out must see it.
      if (dbfdump::unreadable_date(*t, *f)) {
        std::cerr << "dbfdump: " << path << ": record " << t->recno() << ", field " << f->name
                  << ": \"" << xb::cp1252_to_utf8(t->text(*f))
                  << "\" is no date, dumped as empty\n";
      }
    }
    dbfdump::write_csv_row(std::cout, row);
  }
}

void dump_structure(const std::string& path) {
  auto t = xb::table::open(path, {.exclusive = false, .read_only = true});
  for (const auto* f : visible_fields(*t)) {
    dbfdump::write_csv_row(std::cout, dbfdump::structure_row(*f));
  }
}

xb::structure read_structure(const std::string& path) {
  auto in = dbfdump::csv_reader(read_file(path));
  std::vector<xb::field_def> defs;
  std::vector<std::string> row;
  while (in.next(row)) {
    if (row.size() == 1 && row[0].empty()) continue;  // blank line
    try {
      defs.push_back(dbfdump::parse_structure_row(row));
    } catch (const std::exception& e) {
      throw std::runtime_error(path + " line " + std::to_string(in.line()) + ": " + e.what());
    }
  }
  if (defs.empty()) throw std::runtime_error(path + ": no fields");
  return xb::structure(std::move(defs));
}

struct input_row {
  bool deleted = false;
  std::vector<std::pair<std::string, xb::value>> values;  // field name, value
  int line = 0;
};

// Every row converted before the table is made, so a bad value leaves nothing behind.
std::vector<input_row> read_rows(const std::string& path, const xb::structure& s) {
  auto in = dbfdump::csv_reader(read_file(path));
  std::vector<std::string> header;
  if (!in.next(header)) throw std::runtime_error(path + ": no header row");
  int deleted_col = -1;
  std::vector<int> field_of_col(header.size(), -1);
  for (size_t c = 0; c < header.size(); ++c) {
    if (xb::lower(header[c]) == "_deleted") {
      deleted_col = static_cast<int>(c);
      continue;
    }
    int fi = s.find(header[c]);
    if (fi < 0)
      throw std::runtime_error(path + ": no field \"" + header[c] + "\" in the structure");
    field_of_col[c] = fi;
  }
  if (deleted_col < 0) throw std::runtime_error(path + ": the header row has no _deleted column");

  std::vector<input_row> rows;
  std::vector<std::string> cols;
  while (in.next(cols)) {
    if (cols.size() == 1 && cols[0].empty()) continue;  // blank line
    std::string where = path + " line " + std::to_string(in.line()) + ": ";
    if (cols.size() != header.size()) {
      throw std::runtime_error(where + std::to_string(cols.size()) + " columns, the header has " +
                               std::to_string(header.size()));
    }
    input_row r;
    r.line = in.line();
    const std::string& del = cols[deleted_col];
    if (del != "0" && del != "1" && !del.empty()) {
      throw std::runtime_error(where + "_deleted is \"" + del + "\", not 0 or 1");
    }
    r.deleted = del == "1";
    for (size_t c = 0; c < cols.size(); ++c) {
      if (field_of_col[c] < 0) continue;
      const xb::field_def& f = s[field_of_col[c]];
      try {
        r.values.emplace_back(f.name, dbfdump::parse_field_text(f, cols[c]));
      } catch (const std::exception& e) {
        throw std::runtime_error(where + e.what());
      }
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

void remove_table_files(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p(path);
  std::filesystem::remove(p, ec);
  for (const char* ext : {".fpt", ".FPT"}) std::filesystem::remove(p.replace_extension(ext), ec);
}

void create_table(const std::string& out, const std::string& structure_csv,
                  const std::string& rows_csv) {
  xb::structure s = read_structure(structure_csv);
  std::vector<input_row> rows = read_rows(rows_csv, s);
  try {
    xb::table::create(out, s);
    auto t = xb::table::open(out, {.exclusive = true, .read_only = false});
    for (const input_row& r : rows) {
      xb::record rec = t->blank_record(true);
      for (const auto& [name, v] : r.values) rec[name] = v;
      try {
        t->append(rec);
      } catch (const xb::xbase_error& e) {
        throw std::runtime_error(rows_csv + " line " + std::to_string(r.line) + ": " + e.what());
      }
      if (r.deleted) {
        t->go(t->reccount());
        t->remove();
      }
    }
  } catch (...) {
    remove_table_files(out);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::ios::sync_with_stdio(false);
  try {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::cout << usage_text;
      return 0;
    }
    if (args.size() == 2 && args[0] == "--csv") {
      dump_csv(args[1]);
    } else if (args.size() == 2 && args[0] == "--structure") {
      dump_structure(args[1]);
    } else if (args.size() == 4 && args[0] == "--create") {
      create_table(args[1], args[2], args[3]);
    } else {
      std::cerr << usage_text;
      return 2;
    }
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "dbfdump: writing the output failed\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "dbfdump: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
