#include "voyages/posit_text.h"

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "common/run.h"
#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/tables.h"
#include "platform/xbase/env.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

constexpr std::array<const char*, 12> months_en = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> months_ru = {"ЯНВАРЯ",   "ФЕВРАЛЯ", "МАРТА",  "АПРЕЛЯ",
                                                   "МАЯ",      "ИЮНЯ",    "ИЮЛЯ",   "АВГУСТА",
                                                   "СЕНТЯБРЯ", "ОКТЯБРЯ", "НОЯБРЯ", "ДЕКАБРЯ"};
// Sunday first.
constexpr std::array<const char*, 7> days_en = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> days_ru = {"вос", "пон", "вто", "сре", "чет", "пят", "суб"};

// The texts of one language.
struct words {
  const char* waiting;
  const char* voyage;
  const char* cargo;
  const char* departed;
  const char* commenced;
  const char* from;
  const char* going;
  const char* arrived;
  const char* completed;
  const char* next_voyage;
  const char* year_suffix;
  const char* freight_title;
  const char* freight_voyage;
  std::array<const char*, 4> status;   // L D C B (T says nothing)
  std::array<const char*, 5> phrases;  // L D T C B
};

constexpr words english_words = {
    " WAITING FOR NEXT VOYAGE",
    "Voyage ",
    "   cargo ",
    "depatrure",
    "commencement voyage date",
    " from ",
    " ... is going to ",
    "(arrived ",
    " voyage was completed ",
    ") ... waiting for next voyage",
    " ",
    " freight WAS NOT received ",
    " Voyage ",
    {"load port", "discharging port", "canal", "port"},
    {"... loading in ", "... discharging in ", "... in ", "... in canal ", "... in "}};

constexpr words russian_words = {" ОЖИДАНИЕ СЛЕДУЮЩЕГО РЕЙСА",
                                 "Рейс ",
                                 "   груз ",
                                 "вышел",
                                 "дата начала рейса",
                                 " из ",
                                 " ... следует в ",
                                 "(прибыл ",
                                 " рейс закончен ",
                                 ") ... ожидание следующего рейса",
                                 "г. ",
                                 "  НЕ получен Фрахт  ",
                                 " Рейс ",
                                 {"порт погрузки", "порт выгрузки", "канал", "порт"},
                                 {"... под погрузкой в ", "... под выгрузкой в ",
                                  "... находится в ", "... проходит канал ", "... находится в "}};

const words& in(bool english) {
  return english ? english_words : russian_words;
}

std::string status_word(std::string_view st, const words& w) {
  if (st == "L") return w.status[0];
  if (st == "D") return w.status[1];
  if (st == "C") return w.status[2];
  if (st == "B") return w.status[3];
  return {};  // T and unknown codes
}

std::string phrase(std::string_view st, const words& w) {
  static constexpr std::string_view codes = "LDTCB";
  const size_t i = st.size() == 1 ? codes.find(st) : std::string_view::npos;
  return i == std::string_view::npos ? std::string() : w.phrases[i];
}

std::string two(int n) {
  return (n < 10 ? " " : "") + std::to_string(n);
}
std::string hh_mm(const xb::datetime& at) {
  return at.time_text();
}
// Sunday first, from Monday-first 1..7.
int sunday_first(const xb::date& d) {
  return d.day_of_week() % 7;
}

std::string name_of(std::string_view bytes) {
  return xb::cp1252_to_utf8(xb::trim(bytes));
}

// A looked-up name, "" when the key is blank or not found.
std::string lookup(xb::table* t, std::string_view key, const char* field) {
  if (!t || xb::is_blank(key) || !t->seek(xb::value(std::string(key)))) return {};
  return name_of(t->text(field));
}

// A year table opened once for the walk, or nothing when the year has none.
struct year_table {
  year_table(run& r, const char* name, const std::string& year, const char* order) {
    if (!table_file_there(r, name, year)) return;
    open.emplace(r, name, own_open_options{.year = year});
    if (!open->is_open()) return;
    t = &open->table();
    t->set_order(order);
  }
  std::optional<own_open> open;
  xb::table* t = nullptr;
};

// What the walk takes of a cargo line.
struct cargo_line {
  std::string kod_line, klp1, kdp1, cargo, cunit, frtcur;
  double cqtty, grfrt;
};

struct classifier {
  classifier(run& r, const char* name, const char* order) {
    if (!table_file_there(r, name, {})) return;
    open.emplace(r, name);
    if (!open->is_open()) return;
    t = &open->table();
    t->set_order(order);
  }
  std::optional<own_open> open;
  xb::table* t = nullptr;
};

}  // namespace

bool posit_english(std::string_view firm_code) {
  const std::string f = xb::upper(xb::trim(firm_code));
  return f == "PLOV" || f == "GRUV" || f == "DUNO" || f == "WOLN";
}

std::string posit_stamp(const xb::datetime& at, bool english) {
  const xb::date d = at.day();
  if (d.empty()) return {};
  const words& w = in(english);
  return two(d.day()) + " " + (english ? months_en : months_ru)[d.month() - 1] + " " +
         std::to_string(d.year()) + w.year_suffix + hh_mm(at) + " (" +
         (english ? days_en : days_ru)[sunday_first(d)] + ")";
}

std::string posit_calls(const std::vector<posit_call>& calls, const xb::datetime& commenced,
                        bool english) {
  const words& w = in(english);
  const posit_call* done = nullptr;
  for (const posit_call& c : calls) {
    if (c.arriv.empty()) {
      std::string s = done ? std::string(w.departed) + w.from + done->port : w.commenced;
      s += " " + posit_stamp(done ? done->depart : commenced, english);
      const std::string status = status_word(c.st_port, w);
      return s + w.going + status + " " + c.port;
    }
    if (c.depart.empty()) {
      std::string s = phrase(c.st_port, w) + " " + c.port + " ";
      if (c.st_port != "T" && c.st_port != "C" && c.st_port != "B") {
        s += w.arrived + posit_stamp(c.arriv, english) + ")";
      }
      return s;
    }
    done = &c;
  }
  if (!done) return {};
  const xb::datetime& at = done->depart;
  const xb::date d = at.day();
  return std::string(w.completed) + two(d.day()) + " " +
         (english ? months_en : months_ru)[d.month() - 1] + " " + std::to_string(d.year()) +
         w.year_suffix + hh_mm(at) + "(" + (english ? days_en : days_ru)[sunday_first(d)] +
         w.next_voyage;
}

std::string posit_text(const posit_vessel& v, bool english) {
  const words& w = in(english);
  if (v.commen_day.empty()) return w.waiting;
  std::string s = w.voyage + v.num_voy;
  for (const posit_line& l : v.lines) {
    s += "    " + l.load_port + " - " + l.disch_port + w.cargo + l.cargo + " " +
         xb::cp1252_to_utf8(wd(l.cqtty, 10, 3)) + " " + l.unit + "  ";
  }
  return s + v.calls;
}

std::vector<rupor_line> posit_rows(const posit_fleet& f, bool english) {
  const words& w = in(english);
  std::vector<rupor_line> out;
  for (const posit_vessel& v : f.vessels) {
    out.push_back({"m/v " + name_of(v.vessel),
                   std::string(80, ' ') + posit_text(v, english) + std::string(5, ' ')});
  }
  for (const posit_freight& x : f.freight) {
    out.push_back({w.freight_title, std::string(60, ' ') + "m/v " +
                                        xb::cp1252_to_utf8(xb::padr(x.vessel, 20)) +
                                        w.freight_voyage + x.num_voy + "    (" +
                                        wd_left(x.grfrt, 15, 2) + " " + name_of(x.frtcur) + ")"});
  }
  return out;
}

std::vector<std::string> posit_cells(const posit_vessel& v) {
  std::vector<std::string> cells(10);
  cells[0] = name_of(v.vessel);
  if (v.commen_day.empty()) {
    cells[6] = english_words.waiting;
    return cells;
  }
  cells[1] = xb::trim(v.num_voy);
  cells[2] = v.commen_day.text();
  // A line each for several cargo lines.
  for (const posit_line& l : v.lines) {
    for (int i : {3, 4, 5}) {
      if (!cells[i].empty()) cells[i] += "\r\n";
    }
    cells[3] += l.load_port;
    cells[4] += l.disch_port;
    cells[5] += l.cargo + " " + wd_left(l.cqtty, 10, 3) + " " + l.unit;
  }
  cells[6] = v.calls;
  return cells;
}

posit_fleet posit_walk(run& r, bool english, bool with_freight) {
  posit_fleet fleet;
  const std::string year = std::to_string(r.today().year());
  year_table voyages(r, "VOYAGE", year, "VESSEL");
  if (!voyages.t) return fleet;
  year_table calls(r, "ACT_VOY", year, "ACT_VOY");
  year_table expens(r, "EXPENS", year, "KOD_VOY");
  classifier ports(r, "PORTS", "PORTS");
  classifier cargoes(r, "CARGO", "KOD_CARGO");
  // The cargo lines of each fixture year met, opened once.
  std::map<std::string, std::unique_ptr<year_table>> lines_of;
  auto cargo_lines = [&](const xb::table& v) {
    std::vector<cargo_line> out;
    std::string y(xb::trim(v.text("y_chart")));
    if (y.empty()) y = year;
    auto& held = lines_of[y];
    if (!held) held = std::make_unique<year_table>(r, "CH_CARG", y, "KOD_CHART");
    xb::table* t = held->t;
    const std::string kod = v.text("kod_chart");
    if (!t || xb::is_blank(kod) || !t->seek(xb::value(kod))) return out;
    for (; !t->eof() && t->text("kod_chart") == kod; t->skip()) {
      out.push_back({t->text("kod_line"), t->text("klp1"), t->text("kdp1"), t->text("cargo"),
                     t->text("cunit"), t->text("frtcur"), t->num("cqtty"), t->num("grfrt")});
    }
    return out;
  };
  auto has_freight_posting = [&](const std::string& kod_voy, const std::string& kod_line) {
    xb::table* t = expens.t;
    if (!t) return false;
    const std::string key =
        tag_key(*t, {{"kod_voy", kod_voy}, {"r_kod", "F"}, {"kod_act", kod_line}});
    return t->seek(xb::value(key)) && t->current_key().compare(0, key.size(), key) == 0;
  };

  xb::table& v = *voyages.t;
  v.go_top();
  while (!v.eof()) {
    const std::string vessel = v.text("vessel");
    uint32_t last = v.recno();
    for (; !v.eof() && v.text("vessel") == vessel; v.skip()) {
      last = v.recno();
      if (!with_freight) continue;
      for (const cargo_line& line : cargo_lines(v)) {
        if (has_freight_posting(v.text("kod_voy"), line.kod_line)) continue;
        fleet.freight.push_back({vessel, v.text("num_voy"), line.grfrt, line.frtcur});
      }
    }
    const bool at_end = v.eof();
    v.go(last);
    posit_vessel p{vessel, v.text("num_voy"), v.dtm("commen_day"), {}, {}};
    if (!p.commen_day.empty()) {
      for (const cargo_line& line : cargo_lines(v)) {
        p.lines.push_back({lookup(ports.t, line.klp1, "name_port"),
                           lookup(ports.t, line.kdp1, "name_port"),
                           lookup(cargoes.t, line.cargo, "name_cargo"),
                           xb::cp1252_to_utf8(line.cunit), line.cqtty});
      }
      std::vector<posit_call> stops;
      if (xb::table* c = calls.t) {
        const std::string kod = v.text("kod_voy");
        if (c->seek(xb::value(kod))) {
          for (; !c->eof() && c->text("kod_voy") == kod; c->skip()) {
            stops.push_back({std::string(xb::trim(c->text("st_port"))),
                             lookup(ports.t, c->text("kod_port"), "name_port"), c->dtm("arriv"),
                             c->dtm("depart")});
          }
        }
      }
      p.calls = posit_calls(stops, p.commen_day, english);
    }
    fleet.vessels.push_back(std::move(p));
    if (at_end) break;
    v.skip();
  }
  return fleet;
}

}  // namespace kelt
