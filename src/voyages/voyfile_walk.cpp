#include "voyages/voyfile_walk.h"

#include <cstdlib>

#include "data/print_bas.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"

namespace kelt {
namespace {

std::string clip(std::string_view s) {
  return std::string(xb::trim_right(s));
}
std::string strip(std::string_view s) {
  return std::string(xb::trim(s));
}
double number(std::string_view s) {
  const std::string t = strip(s);
  return t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr);
}

struct failed {
  std::string text;
};

// The walk's place in the rows and in the document.
class walk {
 public:
  walk(voyfile_doc& d, const std::vector<voyfile_row>& rows, const std::string& tmpl)
      : d_(d), rows_(rows), tmpl_(tmpl) {}

  void go(std::string_view bookmark) {
    at_ = std::string(bookmark);
    if (!d_.go(bookmark)) {
      throw failed{"Bookmark \"" + at_ + "\" Not Found In Template " + tmpl_ + " ..."};
    }
  }
  // Empty texts leave the cell as the template has it.
  void write(std::string_view text) {
    if (!text.empty() && !d_.write(text)) fail();
  }
  void next(int cells = 1) {
    for (int i = 0; i < cells; ++i) {
      if (!d_.next()) fail();
    }
  }
  // Each text in the next cell.
  void cells(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) {
      next();
      write(t);
    }
  }
  void font(double points, int underline, int colour) { d_.font(points, underline, colour); }

  // The row the walk stands on, and whether its kind begins with (or is) a name.
  bool more() const { return i_ < rows_.size(); }
  const voyfile_row& row() const { return rows_[i_]; }
  bool is(std::string_view kind) const { return more() && row().id.starts_with(kind); }
  bool exactly(std::string_view kind) const { return more() && xb::trim(row().id) == kind; }
  void take() { ++i_; }
  void start_at(std::string_view kind) {
    i_ = 0;
    while (more() && !is(kind)) ++i_;
  }

 private:
  [[noreturn]] void fail() {
    throw failed{"Can't Write At Bookmark \"" + at_ + "\" Of Template " + tmpl_ + " ..."};
  }

  voyfile_doc& d_;
  const std::vector<voyfile_row>& rows_;
  const std::string& tmpl_;
  std::string at_;
  std::size_t i_ = 0;
};

void route(walk& w) {
  w.go("tab_root");
  if (w.is("ROUTE")) {
    w.write(clip(w.row().text));
    w.next(4);
    w.take();
  }
  for (; w.is("ROAT"); w.take()) {
    const voyfile_row& r = w.row();
    w.cells({clip(r.text), clip(r.t[0]), clip(r.t[1]), clip(r.t[2]), clip(r.t[3]), clip(r.t[4])});
  }
}

void commencement(walk& w) {
  w.go("tab_commenc");
  for (bool first = true; w.is("VOY_DET"); w.take(), first = false) {
    if (!first) w.next();
    w.write(clip(w.row().text));
  }
}

void off_days(walk& w) {
  w.go("tab_off");
  for (int group = 0; group < 3 && w.is("OFF_ZAG"); ++group) {
    if (group > 0) w.next();
    w.write(clip(w.row().zag));
    w.take();
    for (; w.is("OFF_DET"); w.take()) {
      const voyfile_row& r = w.row();
      w.next();
      w.write(clip(r.text) + " " + strip(r.t[0]) + " " + clip(r.amo) + " " + clip(r.t[1]));
    }
  }
}

void freight(walk& w, const std::string& base_cur) {
  w.go("tab_frt");
  for (bool first = true; w.is("FRE1_ZAG"); first = false) {
    if (!first) w.next();
    w.write("Chrs: " + clip(w.row().text));
    w.next(2);
    w.take();
    if (w.is("FRE1_DET")) {
      w.next();
      w.write(clip(w.row().text));
      w.next(2);
      w.write(clip(w.row().amo));
      w.take();
    }
    std::string c, k;
    if (w.is("FRE2_ZAG")) {
      c = clip(w.row().amo);
      k = clip(w.row().t[3]);
      w.take();
    }
    for (; w.is("FRE2_DET"); w.take()) {
      const voyfile_row& r = w.row();
      w.next();
      w.write(r.text.substr(0, 17));
      w.next(2);
      w.write(r.t[6]);
      if (number(r.amo) != 0) {
        w.next();
        w.write("   LESS: " + c);
        w.next();
        w.write(r.amo);
        w.next();
      }
      if (number(r.t[1]) != 0) {
        w.next();
        w.write("   LESS: BankCh");
        w.next();
        w.write(r.t[1]);
        w.next();
      }
      w.next();
      w.write("Freight To Be Received");
      w.next(2);
      w.write(r.t[2]);
      if (number(r.t[3]) != 0) {
        w.next();
        w.write("   LESS: " + k);
        w.next();
        w.write(r.t[3]);
        w.next();
      }
      w.next();
      w.write("NetFreight");
      w.next(2);
      w.write(r.t[4]);
      w.next();
      w.write("NetFrtRcv," + base_cur +
              (number(r.t[5]) != 1 ? " (ROE=" + clip(r.t[5]) + ")" : std::string()));
      w.next(2);
      w.write(r.zag);
    }
  }
}

void expenses(walk& w) {
  w.go("tab_exp");
  for (bool first = true; w.is("EXP_ZAG"); first = false) {
    const voyfile_row& h = w.row();
    if (!first) w.next();
    if (w.exactly("EXP_ZAG1")) {
      w.write("Total");
    } else {
      w.write(" ");
      w.font(10, 1, 9);
      w.write(clip(h.zag) + " " + clip(h.text));
    }
    // A later header of its kind carries no captions; the first one and a total do.
    const bool captions = !w.exactly("EXP_ZAG");
    w.next(4);
    w.write(captions ? strip(h.t[2]) : std::string());
    w.next();
    w.write(captions ? strip(h.t[3]) : std::string());
    w.next();
    w.write(captions ? strip(h.t[4]) : std::string());
    w.take();
    while (w.is("EXP_DET")) {
      const voyfile_row& r = w.row();
      w.cells({strip(r.text), strip(r.t[0]), strip(r.amo), strip(r.t[1]), strip(r.t[2]),
               strip(r.t[3]), strip(r.t[4])});
      w.take();
      if (w.is("EXP_NOT")) {
        w.next();
        w.write(clip(w.row().text));
        w.next(6);
        w.take();
      }
    }
  }
}

void consumption(walk& w) {
  w.go("tab_cons");
  if (w.is("CONS_ZAG")) {
    const voyfile_row& r = w.row();
    w.write(" ");
    w.font(9, 1, 9);
    w.write(clip(r.zag));
    w.cells({clip(r.amo), clip(r.t[0]), clip(r.t[1]), clip(r.t[2]), clip(r.t[3])});
    w.take();
  }
  for (int block = 0; block < 2; ++block) {
    for (; w.is("CONS_DET"); w.take()) {
      const voyfile_row& r = w.row();
      w.cells({strip(r.text), strip(r.amo), strip(r.t[0]), strip(r.t[1]), strip(r.t[2]),
               strip(r.t[3])});
    }
    if (w.is("CONS_TOT")) {
      const voyfile_row& r = w.row();
      w.cells(
          {strip(r.zag), strip(r.amo), strip(r.t[0]), strip(r.t[1]), strip(r.t[2]), strip(r.t[3])});
      w.take();
    }
  }
}

void results(walk& w) {
  w.go("tab_res");
  for (int group = 0; group < 4; ++group) {
    std::string r1, r2, r3;
    if (w.is("RES_ZAG")) {
      if (group > 0) w.next(4);
      w.write(" ");
      w.font(10, 1, 9);
      w.write(clip(w.row().zag));
      w.next(2);
      w.take();
    }
    for (bool first = true; w.is("RES_DET") || w.is("RES_TCH") || w.is("RES_COST");
         w.take(), first = false) {
      const voyfile_row& r = w.row();
      const bool det = w.is("RES_DET");
      w.next();
      if (first) w.font(9, 0, 0);
      w.write(det ? strip(r.text) : clip(r.zag));
      w.next();
      w.write(strip(r.t[0]));
      w.next();
      w.write(w.is("RES_TCH") ? strip(r.text) : strip(r.t[1]));
      if (w.exactly("RES_DET2")) {
        r1 = clip(r.t[2]);
        r2 = clip(r.t[3]);
        r3 = clip(r.t[4]);
      }
    }
    if (w.is("RES_TOT")) {
      const voyfile_row& r = w.row();
      w.next();
      w.font(10, 0, 9);
      w.write("Total");
      w.next();
      w.write(strip(r.t[0]));
      w.next();
      w.write(strip(r.t[1]));
      for (const auto& [caption, value] :
           {std::pair{r1, strip(r.t[2])}, std::pair{r2, strip(r.t[3])},
            std::pair{r3, strip(r.t[4])}}) {
        w.next();
        w.write(caption);
        w.next(2);
        w.write(value);
      }
      w.take();
    }
  }
}

}  // namespace

std::vector<voyfile_row> voyfile_rows(print_bas& list) {
  std::vector<voyfile_row> out;
  xb::table* t = list.table();
  if (!t) return out;
  for (t->go_top(); !t->eof(); t->skip()) {
    // The blanks that fill a column out to its width are not the row's.
    auto field = [t](const std::string& name) { return clip(t->text(name)); };
    voyfile_row r{field("id"), field("text"), field("zag"), field("amo"), {}};
    for (std::size_t i = 0; i < r.t.size(); ++i) r.t[i] = field("text" + std::to_string(i + 1));
    out.push_back(std::move(r));
  }
  return out;
}

std::string voyfile_walk(voyfile_doc& doc, const std::vector<voyfile_row>& rows,
                         const std::string& base_cur, const std::string& notes,
                         const std::string& template_name) {
  walk w(doc, rows, template_name);
  try {
    w.start_at("ROUTE");
    route(w);
    commencement(w);
    off_days(w);
    freight(w, base_cur);
    expenses(w);
    consumption(w);
    results(w);
    w.go("remarks");
    w.write(clip(notes));
  } catch (const failed& f) {
    return f.text;
  }
  return {};
}

}  // namespace kelt
