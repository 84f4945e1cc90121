// The rate editors in the browser on the offscreen platform: a rate typed in whole (the
// currency through its lookup), the Save condition of each field, and the currency shown on
// EDIT and blank on ADD.
#include "reference/ed_curv.h"

#include <QLineEdit>

#include "editor_fixture.h"
#include "reference/ed_curf.h"
#include "reference/ref_call.h"

namespace kelt::testing {
namespace {

// Googletest owns this object once it is registered, and deletes it itself.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class ed_curv_test : public editor_test {
 protected:
  ed_curv_test() {
    add_rows(make("KLASVAL"), {{{"kod_count", "US"}, {"kod_val", "USD"}, {"val_engnam", "DOLLAR"}},
                               {{"kod_count", "DE"}, {"kod_val", "EUR"}, {"val_engnam", "EURO"}}});
    // The single EUR rate is record 1, so a rate added by a test is record 2.
    add_rows(
        make("CURVAL"),
        {{{"val_name", "EUR"}, {"val_date", xb::date::from_ymd(2005, 1, 10)}, {"val_cur", 1.3}}});
    add_rows(make("CURVFIX"),
             {{{"val_name", "EUR"}, {"val_year", "2005"}, {"val_fix", "0007"}, {"val_cur", 1.25}}});
  }
};

TEST_F(ed_curv_test, a_rate_by_date_is_typed_in_and_saved_once_every_field_holds_a_value) {
  browse("V_NCURV<SHOW>", [this](view_kls& v) {
    v.set_page("ADD");
    auto* ed = editor<ed_curv>(v);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(utf8(ed->currency->ref_name()->text()), "");
    ed->currency->ref_name()->setFocus();
    QTest::keyClicks(ed->currency->ref_name(), "usd");
    QTest::keyClick(ed->currency->ref_name(), Qt::Key_Return);
    EXPECT_EQ(utf8(ed->currency->ref_name()->text()), "USD");
    EXPECT_FALSE(v.cmd_first()->isEnabled());
    ed->date->setFocus();
    // The selection makes the typed digits replace what the box holds on opening.
    ed->date->selectAll();
    // Eight digits without separators, day first: 14 03 2005 is 14 March 2005.
    QTest::keyClicks(ed->date, "14032005");
    EXPECT_FALSE(v.cmd_first()->isEnabled());  // the rate is still zero
    ed->rate->setFocus();
    ed->rate->selectAll();
    QTest::keyClicks(ed->rate, "0.8123456789");
    ASSERT_TRUE(v.cmd_first()->isEnabled());
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    v.cmd_second()->click();
  });
  auto t = xb::table::open(path_of("CURVAL"));
  t->go(2);
  EXPECT_EQ(t->text("val_name"), "USD");
  EXPECT_EQ(t->dat("val_date"), xb::date::from_ymd(2005, 3, 14));
  // All ten decimals have to survive the box and the table; EXPECT_DOUBLE_EQ allows only a few
  // units in the last place.
  EXPECT_DOUBLE_EQ(t->num("val_cur"), 0.8123456789);
}

// Writes straight into the record instead of typing, so check_save has to be called by hand after
// each change. Every round refills all the fields and then empties one, so a disabled Save can be
// put down to that field.
TEST_F(ed_curv_test, save_waits_for_each_required_field) {
  struct fields {
    const char* id;
    xb::row_values full;
  };
  const xb::date day = xb::date::from_ymd(2005, 2, 1);
  const std::vector<fields> cases{
      {"V_NCURV", {{"val_name", "USD"}, {"val_date", day}, {"val_cur", 0.9}}},
      {"V_NCURF",
       {{"val_name", "USD"}, {"val_year", "2005"}, {"val_fix", "0012"}, {"val_cur", 0.9}}},
  };
  for (const fields& c : cases) {
    SCOPED_TRACE(c.id);
    browse(c.id, [&](view_kls& v) {
      v.set_page("ADD");
      xb::record& m = *v.rec();
      const auto fill = [&] {
        for (const auto& [name, value] : c.full) m[name] = value;
      };
      for (const auto& [missing, unused] : c.full) {
        SCOPED_TRACE(missing);
        fill();
        // The empty value must be of the field's own kind, read after fill: val_cur becomes 0.0,
        // val_date an empty date, and val_year goes from "2005" to four blanks.
        const xb::value empty = m[missing].kind() == xb::vkind::number ? xb::value(0.0)
                                : m[missing].kind() == xb::vkind::date ? xb::value(xb::date())
                                                                       : xb::value("    ");
        m[missing] = empty;
        v.check_save();
        EXPECT_FALSE(v.cmd_first()->isEnabled());
      }
      // The last round left val_cur at zero, so the record is filled once more before Save is
      // expected to open.
      fill();
      v.check_save();
      EXPECT_TRUE(v.cmd_first()->isEnabled());
      cancel_asks(v);
      v.cmd_second()->click();
    });
  }
}

TEST_F(ed_curv_test, edit_shows_the_currency_and_a_fixture_rate_is_written_back) {
  browse("V_NCURF", [this](view_kls& v) {
    v.set_page("EDIT");
    auto* ed = editor<ed_curf>(v);
    ASSERT_NE(ed, nullptr);
    // EDIT must show the currency of the row, and the same editor object must show it blank on ADD
    // further down.
    EXPECT_EQ(utf8(ed->currency->ref_name()->text()), "EUR");
    EXPECT_EQ(utf8(ed->year->text()), "2005");
    EXPECT_EQ(utf8(ed->fixture->text()), "0007");
    EXPECT_TRUE(v.cmd_first()->isEnabled());
    ed->rate->setFocus();
    // Without the selection, 1.5 would be typed into the old rate 1.25 instead of replacing it.
    ed->rate->selectAll();
    QTest::keyClicks(ed->rate, "1.5");
    v.cmd_first()->click();
    EXPECT_EQ(v.page(), "LIST");
    // ADD starts with no currency.
    v.set_page("ADD");
    EXPECT_EQ(utf8(ed->currency->ref_name()->text()), "");
    // The first click leaves ADD for the list, the second leaves the list.
    v.cmd_second()->click();
    v.cmd_second()->click();
  });
  auto t = xb::table::open(path_of("CURVFIX"));
  t->go(1);
  EXPECT_DOUBLE_EQ(t->num("val_cur"), 1.5);
}

}  // namespace
}  // namespace kelt::testing
