#pragma once
// The voyage list's windows over the worked voyage V001 of ANNA: the tables the list needs, the
// worked voyage with its note, the rate of EUR for the hire, and the list opened on it.
#include <QWidget>
#include <string>

#include "../ui/ui_fixture.h"
#include "voyages/operat.h"
#include "worked_voyage.h"

namespace kelt::testing {

class worked_voyage_windows : public ui_test {
 protected:
  worked_voyage_windows() {
    r.home_mem = dir("user.mem");
    for (const char* t : {"ACC_INF", "DEL", "K_STAT"}) make(t);
    write_worked_voyage(r);
    {
      auto voyage = xb::table::open(path_of("VOYAGE"));
      voyage->go(1);
      voyage->put("notes", xb::value(std::string("Hold survey at Bremen")));
    }
    add_rows(make("CURVAL"), {{{"val_name", "EUR"},
                               {"val_date", xb::date::from_ymd(2005, 3, 1)},
                               {"val_cur", worked::hire_rate}}});
  }
  ~worked_voyage_windows() override {
    if (QWidget* w = app.slot("operat")) w->close();
    flush_deletes();
  }

  operat& open_list() {
    EXPECT_EQ(app.dosinglform("operat"), "OPEN");
    auto* w = qobject_cast<operat*>(app.slot("operat"));
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(utf8(w->mkod_voy()), "V001");
    return *w;
  }
};

}  // namespace kelt::testing
