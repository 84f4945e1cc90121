/*
 * Builds a vessel's freight list by walking three levels: the voyages of the kind, the cargo lines
 * of the voyage's fixture, and the freight postings of that line. A calk_frt object works out the
 * net or commission amounts of the receipt the postings table stands on, and fixture_years keeps
 * the fixture tables open for the length of the scan. The rows are finished text, so
 * frt_print_rows just hands the cells on to the print list.
 */
#include "voyage_accounts/jour_frt.h"

#include <map>
#include <memory>

#include "common/run.h"
#include "common/text_helpers.h"
#include "data/calk.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/print_bas.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/jour_sum.h"

namespace kelt {

namespace {

// The tables of the fixtures' years, each opened once per scan.
class fixture_years {
 public:
  explicit fixture_years(run& r) : r_(r) {}
  xb::table* lines(const std::string& year) { return get(lines_, "CH_CARG", year, "KOD_CHART"); }
  xb::table* charts(const std::string& year) { return get(charts_, "CHART", year, "KOD_CHART"); }

 private:
  using held = std::map<std::string, std::unique_ptr<own_open>>;
  // A year that has no table is remembered as a null entry, so it is tried once and not again for
  // later voyages. An empty year is not tried at all.
  xb::table* get(held& h, const char* name, const std::string& year, const char* order) {
    auto it = h.find(year);
    if (it == h.end()) {
      it = h.emplace(year, year.empty() ? nullptr : jour_open(r_, name, year, order)).first;
    }
    return it->second ? &it->second->table() : nullptr;
  }
  run& r_;
  held lines_, charts_;
};

std::string lookup(xb::table* t, const std::string& key, const char* key_field, const char* field) {
  if (!t || xb::is_blank(key) || !t->seek(xb::value(key)) || !jour_same(t->text(key_field), key)) {
    return {};
  }
  return jour_trim(t->text(field));
}

// The charter-party date of the fixture, "" when it is not there or has none.
std::string cp_date(xb::table* charts, const std::string& kod_chart) {
  if (!charts || !charts->seek(xb::value(kod_chart)) ||
      !jour_same(charts->text("kod_chart"), kod_chart)) {
    return {};
  }
  const xb::date d = charts->dat("cpdate");
  return d.empty() ? std::string() : d.text();
}

}  // namespace

jour_freight jour_frt(run& r, const jour_frt_input& in) {
  jour_freight out;
  xb::table* v = r.areas.find(in.voyage_alias);
  if (!v) return out;
  auto cargo = jour_open(r, "CARGO", "", "KOD_CARGO");
  auto expens = jour_open(r, "EXPENS", r.cur_year, "KOD_VOY");
  fixture_years years(r);
  calk_frt net(r);
  const std::string kind = jour_trim(in.mf_typef);
  const std::string order = v->order();
  v->set_order("VESSEL");
  for (v->seek(xb::value(xb::padr(in.vessel, 20)));
       !v->eof() && jour_same(v->text("vessel"), in.vessel); v->skip()) {
    if (jour_trim(v->text("v_stch")) != kind) continue;
    // Counted before the fixture is looked at, so a voyage without a fixture or without its year's
    // table still counts although it adds no row.
    ++out.voyages;
    const std::string num = jour_trim(v->text("num_voy"));
    const std::string kod_voy = v->text("kod_voy");
    const std::string kod_chart = v->text("kod_chart");
    const std::string y_chart = jour_trim(v->text("y_chart"));
    xb::table* lines = xb::is_blank(kod_chart) ? nullptr : years.lines(y_chart);
    if (!lines) continue;
    const std::string cpdate = in.commission ? cp_date(years.charts(y_chart), kod_chart) : "";
    for (lines->seek(xb::value(kod_chart)); !lines->eof() && lines->text("kod_chart") == kod_chart;
         lines->skip()) {
      const std::string kod_line = lines->text("kod_line");
      const std::string name = lookup(cargo ? &cargo->table() : nullptr, lines->text("cargo"),
                                      "kod_cargo", "name_cargo");
      bool any = false;
      if (expens) {
        xb::table& e = expens->table();
        // The key narrows the postings to one cargo line: the voyage, section F, then the line's
        // code held in the kod_act field. Both codes go through tag_key to match the order's key.
        const std::string key =
            tag_key(e, {{"kod_voy", kod_voy}}) + "F" + tag_key(e, {{"kod_act", kod_line}});
        for (e.seek(xb::value(key));
             !e.eof() && e.text("kod_voy") + e.text("r_kod") + e.text("kod_act") == key; e.skip()) {
          // Set before the kind is tested: a line that has postings but no receipt gets no row at
          // all, not even the zero row below.
          any = true;
          if (!jour_same(e.text("typ_frei"), posting::kind::freight_receipt)) continue;
          // calk leaves its results in the fields of net, so it must run for the current posting
          // before they are read here.
          net.calk(kod_voy, kod_line, expens->alias());
          const double own = in.commission ? net.mcomm : net.rec_net;
          const double dm = in.commission ? net.mcomm_dm : net.rec_net_dm;
          // The total adds unrounded amounts, so it can differ by a cent or so from the sum of the
          // printed cells.
          out.total += dm;
          out.rows.push_back(
              {{num, name, e.dat("dat_exp").text(), wd(e.num("qty"), 3, 0) + "%",
                wd(net.frt - net.mbankch - net.mcommch, 12, 2) + " " + jour_trim(e.text("cur")),
                wd(own, 12, 2), wd(dm, 12, 2), cpdate}});
        }
      }
      if (!any) {
        out.rows.push_back(
            {{num, name, "", wd(0, 3, 0) + "%", wd(0, 12, 2), wd(0, 12, 2), wd(0, 12, 2), ""}});
      }
    }
  }
  v->set_order(order);
  return out;
}

void frt_print_rows(print_bas& p, const jour_freight& f) {
  p.zap_print_rp();
  for (const jour_frt_row& row : f.rows) {
    const auto& c = row.cells;
    // The first call starts the row with its FRT_DET mark and the second passes the cells. They do
    // not go in list order: the base currency amount, cell 6, is passed ahead of cells 2 to 5.
    p.new_plist("", "FRT_DET");
    p.new_plist(c[1], "", c[0], c[6], {c[2], c[3], c[4], c[5], c[7]});
  }
}

}  // namespace kelt
