/*
 * Works out how much of a vessel's postings falls inside a voyage and renders the result as text
 * and as print rows. run_cost_calc goes through the years that have a postings file; for each,
 * read_year walks the vessel's records, spread_days and overlap_days decide whether a posting
 * counts and for how many days, and the shares gather in one result. The days, the cost per day
 * and the text follow once all years are read. run_cost_rows works from that finished result and
 * reads no table.
 */
#include "voyage_accounts/run_cost_calc.h"

#include <map>

#include "common/text_helpers.h"
#include "data/catalogue.h"
#include "data/own_open.h"
#include "data/print_bas.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

constexpr int vessel_width = 20;  // EXPENS.p_vessel and VOYAGE.vessel
// The first heading of the run_cost window is 18 characters wide for this column and its blank, so
// the two must change together.
constexpr size_t item_width = 17;

// The item names of the listed postings, read once each.
class item_names {
 public:
  explicit item_names(run& r) : mtyp_(r, "MTYP") {
    // The seek below goes by typ and needs this order.
    if (mtyp_.is_open()) mtyp_.table().set_order("TYP");
  }
  const std::string& operator()(const std::string& typ) {
    auto it = names_.find(typ);
    if (it != names_.end()) return it->second;
    // The name stays empty for a blank typ, a missing item or a closed table, and that empty name
    // is remembered too, so a typ is sought once.
    std::string name;
    if (mtyp_.is_open() && !xb::is_blank(typ)) {
      xb::table& t = mtyp_.table();
      // The comparison makes sure the record found carries exactly this typ.
      if (t.seek(xb::value(typ)) && t.text("typ") == typ) name = t.text("acc_name");
    }
    // The reference stays valid while later names are added, as a std::map does not move its
    // elements.
    return names_.emplace(typ, std::move(name)).first->second;
  }

 private:
  own_open mtyp_;
  std::map<std::string, std::string> names_;
};

// The year's counted postings of the vessel, in the order of the VESSEL tag.
void read_year(run& r, const std::string& year, const std::string& vessel, xb::date from,
               xb::date to, item_names& names, run_cost_result& out) {
  own_open expens(r, "EXPENS", {.year = year});
  // A year whose table does not open adds nothing to the result.
  if (!expens.is_open()) return;
  xb::table& t = expens.table();
  t.set_order("VESSEL");
  const xb::structure& s = t.fields();
  const xb::field_def& f_vessel = s[s.find("p_vessel")];
  const xb::field_def& f_r_kod = s[s.find("r_kod")];
  const xb::field_def& f_own = s[s.find("own_exp")];
  const xb::field_def& f_typ = s[s.find("typ")];
  const xb::field_def& f_date = s[s.find("dat_exp")];
  const xb::field_def& f_qty = s[s.find("qty")];
  const xb::field_def& f_amount = s[s.find("amount_dm")];
  const double spr_ownds = r.spr.spr_ownds;
  // The VESSEL order keeps a vessel's records together, so the walk can stop at the first other
  // name. The comparison is of full-width texts, so vessel must come padded.
  for (t.seek(xb::value(vessel)); !t.eof() && t.text(f_vessel) == vessel; t.skip()) {
    const auto length = spread_days(t.text(f_r_kod), t.text(f_own), t.num(f_qty), spr_ownds);
    if (!length) continue;
    const xb::date day = t.dat(f_date);
    const auto overlap = overlap_days(day, *length, from, to);
    if (!overlap) continue;
    run_cost_line line{.item = names(t.text(f_typ)),
                       .dat_exp = day,
                       .amount_dm = t.num(f_amount),
                       .length = *length,
                       .overlap = *overlap};
    // length is never 0, as spread_days turns a qty of 0 into 1 day. 3000 over 30 days with 10 of
    // them in the voyage gives 1000.
    line.share = line.amount_dm * line.overlap / line.length;
    out.total += line.share;
    out.lines.push_back(std::move(line));
  }
}

std::string text_line(const run_cost_line& l) {
  return xb::padr(xb::left(l.item, item_width), item_width) + " " + l.dat_exp.text() + " " +
         wd(l.amount_dm, 10, 2) + " " + wd(l.length, 5, 0) + " " + wd(l.overlap, 4, 0) + " " +
         wd(l.share, 10, 2);
}

}  // namespace

std::optional<double> spread_days(std::string_view r_kod, std::string_view own_exp, double qty,
                                  double spr_ownds) {
  const std::string_view section = xb::trim(r_kod);
  // Vessel payments return before own_exp is looked at.
  if (section == "V") return qty == 0 ? 1 : qty;
  // The size is tested first, so section[0] is read only when there is exactly one character; a
  // blank code or "DC" is turned away.
  if (section.size() != 1 || std::string_view("DCOB").find(section[0]) == std::string_view::npos) {
    return std::nullopt;
  }
  if (xb::trim(own_exp) != "O") return std::nullopt;
  // A setting of 0 would divide by nothing: the posting then falls on its own day.
  return spr_ownds > 0 ? spr_ownds : 1;
}

std::optional<double> overlap_days(xb::date start, double length, xb::date from, xb::date to) {
  if (start.empty() || from.empty() || to.empty() || to < from) return std::nullopt;
  // Held as double because a length may have a fraction.
  const double s = start.julian(), e = s + length, f = from.julian(), t = to.julian();
  // The ends only touching is no overlap: a posting that ends on the day the voyage starts shares
  // nothing with it.
  if (s >= t || e <= f) return std::nullopt;
  // For a voyage from day 100 to 110, a posting from 95 for 20 days gives 10, from 102 for 3 days
  // 3, from 105 for 10 days 5, and from 95 for 10 days 5.
  if (s <= f && e >= t) return t - f;
  if (s >= f && e <= t) return length;
  if (s >= f) return t - s;
  return e - f;
}

int running_days(xb::date from, xb::date to) {
  if (from.empty() || to.empty() || to < from) return 0;
  // The last day is not counted: from the 1st to the 11th is 10 days.
  return to - from;
}

std::vector<std::string> posting_years(run& r) {
  std::vector<std::string> years;
  const int last = r.today().year() + 1;
  for (int y = first_posting_year; y <= last; ++y) {
    const std::string year = std::to_string(y);
    if (table_file_there(r, "EXPENS", year)) years.push_back(year);
  }
  return years;
}

run_cost_result run_cost_calc(run& r, std::string_view vessel, xb::date from, xb::date to) {
  run_cost_result out;
  if (!xb::is_blank(vessel)) {
    // Padded to the field's width, since read_year compares whole fields.
    const std::string key = xb::padr(vessel, vessel_width);
    // Shared by the years, so an item's name found in one year serves the next.
    item_names names(r);
    for (const std::string& year : posting_years(r)) {
      read_year(r, year, key, from, to, names, out);
    }
  }
  out.days = running_days(from, to);
  // A voyage of no days costs 0 instead of dividing by 0; a total of 5000 over 10 days gives 500.
  out.cost_per_day = out.days == 0 ? 0 : out.total / out.days;
  out.footer = r.today().text() + "  Running Days " + wd(out.days, 3, 0) + " Total Amount " +
               wd(out.total, 12, 2);
  for (const run_cost_line& l : out.lines) out.text += text_line(l) + r.strend;
  // The footer stays the last line, which is how the run_cost window finds it again in a saved
  // text.
  out.text += r.strend + out.footer;
  return out;
}

void run_cost_rows(print_bas& p, const run_cost_result& c, std::string_view base_cur) {
  const std::string cur(xb::trim(base_cur));
  for (const run_cost_line& l : c.lines) {
    p.new_pnam("EXP_DET", 90);
    // The rate per day is worked out here from the amount and the length; the share is taken over
    // as calculated.
    p.new_plist(l.dat_exp.text(), {}, std::string(xb::trim_right(l.item)), wd(l.amount_dm, 12, 2),
                {wd(l.length, 5, 0), wd(l.amount_dm / l.length, 12, 2), wd(l.overlap, 4, 0),
                 wd(l.share, 12, 2)});
  }
  const auto total = [&p](const std::string& text, const std::string& zag) {
    p.new_pnam("EXP_TOT", 100);
    p.new_plist(text, {}, zag);
  };
  total(wd(c.total, 15, 2), "Total, " + cur);
  total(wd(c.days, 3, 0), "Running Days");
  total(wd(c.cost_per_day, 15, 2), "Reported Running Cost, " + cur + "/day");
}

}  // namespace kelt
