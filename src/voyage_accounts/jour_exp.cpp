/*
 * Copies one vessel's postings of a section from the yearly tables into a temporary table,
 * totalling them by side on the way. The constructor makes that table, fill empties and refills
 * it, and set_order and rows then work on the copy, so sorting or reading it leaves the postings
 * alone. Inside fill the outer loop walks the vessel's voyages and the inner one the postings
 * under the voyage's key, with names resolved through lookup. The table is found by its alias at
 * each use and no pointer to it is kept between calls.
 */
#include "voyage_accounts/jour_exp.h"

#include <cstdlib>
#include <memory>

#include "common/run.h"
#include "common/text_helpers.h"
#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "data/tables.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "voyage_accounts/jour_sum.h"

namespace kelt {

namespace {

// Text that does not begin with a number gives 0, so such a voyage falls outside a range starting
// at 1.
int number_of(std::string_view num_voy) {
  return std::atoi(jour_trim(num_voy).c_str());
}

std::vector<xb::tag_def> row_tags() {
  std::vector<xb::tag_def> tags;
  for (std::string_view tag : jour_expenj::orders) {
    tags.push_back(xb::tag_def{std::string(tag), xb::lower(tag), ""});
  }
  return tags;
}

// A code's text in a classifier opened for the scan, "" when it is not there.
std::string lookup(own_open* t, std::string_view key, const char* key_field, const char* field) {
  if (!t || xb::is_blank(key)) return {};
  xb::table& c = t->table();
  // The key found is compared as a whole value before the field is read, so a near match gives ""
  // and not another code's text.
  if (!c.seek(xb::value(std::string(key))) || !jour_same(c.text(key_field), key)) return {};
  return c.text(field);
}

}  // namespace

jour_exp_captions jour_exp_bot(std::string_view mr_kod) {
  if (mr_kod == "B" || mr_kod == "L") return {"", "", "Total"};
  if (mr_kod == "R") return {"Net", "Comm", "Gross"};
  return {"Net", "OwnExp", "Gross"};
}

std::string jour_item_text(std::string_view acc_name, std::string_view typ_frei,
                           std::string_view own_exp, double qty, double price,
                           std::string_view cur) {
  std::string text;
  if (jour_same(typ_frei, posting::kind::bunker_purchase)) {
    // Padding to 13 cuts a longer name, and the trim then drops the blanks added to a shorter one,
    // so the quantity follows after one blank. The commission branch keeps the padding, which
    // lines its percents up.
    text = std::string(xb::trim_right(xb::padr(acc_name, 13))) + " " + wd_left(qty, 7, 3) + " MT/" +
           wd_left(price, 12, 2) + " " + jour_trim(cur);
  } else if (jour_same(typ_frei, posting::kind::commission)) {
    text = xb::padr(acc_name, 13) + " " + wd(qty, 5, 2) + "%";
  } else {
    text = std::string(acc_name);
  }
  if (jour_same(own_exp, posting::side::owners) || jour_same(own_exp, posting::side::commission))
    text = "     " + text;
  // The cut comes after the indent, so indented rows have 29 characters for their text: a name of
  // 32 becomes 37 with the blanks and loses its last 3.
  return text.size() > 34 ? text.substr(0, 34) : text;
}

jour_expenj::jour_expenj(run& r)
    : r_(r),
      path_(
          make_tmp_table(r, 'C', c_expenj_fields(), row_tags(), "Work Table", std::string(alias))) {
  // The rows stand in the order they were added until the user chooses one.
  if (xb::table* t = table()) t->set_order("");
}

jour_expenj::~jour_expenj() {
  if (!made()) return;
  // The table is open exclusively, so it is closed before its files are erased. It may already be
  // gone from the areas, and then the erasing alone remains.
  if (table()) r_.areas.close(alias);
  erase_tmp_table(path_);
}

xb::table* jour_expenj::table() const {
  return made() ? r_.areas.find(alias) : nullptr;
}

void jour_expenj::clear() {
  xb::table* out = table();
  if (!out) return;
  try {
    out->zap();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r_.prg_name);
  }
}

jour_exp_result jour_expenj::fill(const jour_exp_input& in) {
  jour_exp_result res;
  res.new_range = in.new_spvoy || (in.from == 0 && in.till == 0);
  xb::table* out = table();
  if (!out) return res;
  double claims = 0, gross = 0, owners = 0, commission = 0;
  try {
    // Emptied before the voyage table is looked for: when that is not open, the list ends up empty
    // with zero totals and keeps no rows of an earlier fill.
    out->zap();
    xb::table* v = r_.areas.find(in.voyage_alias);
    if (v) {
      auto mtyp = jour_open(r_, "MTYP", "", "TYP");
      auto expens = jour_open(r_, "EXPENS", r_.cur_year, "KOD_VOY");
      auto act = jour_open(r_, "ACT_VOY", r_.cur_year, "KOD_ACT");
      auto ports = jour_open(r_, "PORTS", "", "PORTS");
      const std::string kind = jour_trim(in.mf_typef);
      const std::string section = xb::padr(in.mr_kod, 1);
      const bool sides = section == "D" || section == "C";
      const std::string typ(xb::trim_right(in.mtyp));
      const std::string own(xb::trim_right(in.mown));
      const std::string order = v->order();
      v->set_order("VESSEL");
      bool first = true;
      // Postings of one port call tend to follow one another, so the port name is looked up again
      // when the call's code changes and reused otherwise.
      std::string last_act, last_port;
      for (v->seek(xb::value(xb::padr(in.vessel, 20)));
           !v->eof() && jour_same(v->text("vessel"), in.vessel); v->skip()) {
        const int num = number_of(v->text("num_voy"));
        // The low end is taken before the kind is tested, the high end after it. With voyages 3 of
        // another kind and 5 and 9 of the listed kind, the range becomes 3 to 9.
        if (first && res.new_range) res.low = res.high = num;
        first = false;
        if (jour_trim(v->text("v_stch")) != kind) continue;
        if (res.new_range) {
          res.high = num;
        } else if (num < in.from || num > in.till) {
          continue;
        }
        if (!expens) continue;
        xb::table& e = expens->table();
        // Voyage key plus section letter is the start of one run of postings in order KOD_VOY; the
        // loop stops at the first row whose two fields no longer give this key.
        const std::string key = tag_key(e, {{"kod_voy", v->text("kod_voy")}}) + section;
        for (e.seek(xb::value(key)); !e.eof() && e.text("kod_voy") + e.text("r_kod") == key;
             e.skip()) {
          if (!typ.empty() && std::string(xb::trim_right(e.text("typ"))) != typ) continue;
          const std::string side = jour_trim(e.text("own_exp"));
          if (sides && !own.empty() && side != own) continue;
          const std::string kod_act = e.text("kod_act");
          if (kod_act != last_act) {
            last_act = kod_act;
            // Two steps: the port call gives the port's code, the code gives its name. A miss in
            // the first yields "", which the second returns as "" too.
            last_port = lookup(ports.get(), lookup(act.get(), kod_act, "kod_act", "kod_port"),
                               "kod_port", "name_port");
          }
          const double dm = e.num("amount_dm");
          xb::record row = out->blank_record();
          row["num_voy"] = xb::value(v->text("num_voy"));
          row["port_nam"] = xb::value(last_port);
          row["item_nam"] = xb::value(jour_item_text(
              lookup(mtyp.get(), e.text("typ"), "typ", "acc_name"), e.text("typ_frei"), side,
              e.num("qty"), e.num("price"), e.text("cur")));
          row["dat_exp"] = xb::value(e.dat("dat_exp"));
          row["amount_dm"] = xb::value(dm);
          out->append(row);
          if (side == posting::side::income) claims += dm;
          if (side == posting::side::gross) gross += dm;
          if (side == posting::side::owners) owners += dm;
          if (side == posting::side::commission) commission += dm;
        }
      }
      v->set_order(order);
    }
    out->go_top();
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r_.prg_name);
  }
  // Section R sets the income side against commission, the other sections the gross side against
  // owners'. Rows of a side outside the chosen pair are listed but do not enter the totals.
  if (in.mr_kod == "R") {
    res.gross = claims;
    res.own = commission;
  } else {
    res.gross = gross;
    res.own = owners;
  }
  res.gross = xb::round_half_away(res.gross, 2);
  res.own = xb::round_half_away(res.own, 2);
  // Net is taken from the two rounded figures so that the three shown agree: 100.004 and 50.006
  // show as 100.00 and 50.01, giving 49.99, where the raw difference would round to 50.00.
  res.net = xb::round_half_away(res.gross - res.own, 2);
  return res;
}

void jour_expenj::set_order(std::string_view tag) {
  xb::table* t = table();
  if (!t) return;
  t->set_order(tag);
  t->go_top();
}

std::string jour_expenj::order() const {
  xb::table* t = table();
  return t ? t->order() : std::string();
}

std::vector<jour_exp_row> jour_expenj::rows() const {
  std::vector<jour_exp_row> v;
  xb::table* t = table();
  if (!t) return v;
  // Record numbers start at 1, so 0 can stand for "was at the end". In that case the table is
  // simply left where the loop finishes, at the end again.
  const uint32_t at = t->eof() ? 0 : t->recno();
  for (t->go_top(); !t->eof(); t->skip()) {
    v.push_back({t->text("num_voy"), t->text("port_nam"), t->text("item_nam"), t->dat("dat_exp"),
                 t->num("amount_dm")});
  }
  if (at != 0) t->go(at);
  return v;
}

}  // namespace kelt
