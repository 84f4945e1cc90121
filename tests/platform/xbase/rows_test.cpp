// Rows appended by field name: what is named is stored, the rest stays blank, and a row that
// cannot be written leaves nothing of itself behind.
#include "platform/xbase/rows.h"

#include <gtest/gtest.h>

#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "temp_dir.h"

namespace xb {
namespace {

TEST(append_rows, stores_named_fields_in_order_and_leaves_no_half_row) {
  kelt_test::temp_dir tmp("rows");
  const std::string p = tmp.file("rows.dbf");
  table::create(p, structure{field_def::c("kod", 4), field_def::n("amount", 6, 2)});
  auto t = table::open(p);
  append_rows(*t, {{{"KOD", value("A1")}, {"amount", value(1.5)}}, {{"kod", value("B2")}}});
  ASSERT_EQ(t->reccount(), 2u);
  t->go_top();
  EXPECT_EQ(t->text("kod"), "A1  ");
  EXPECT_DOUBLE_EQ(t->num("amount"), 1.5);
  t->skip();
  EXPECT_EQ(t->text("kod"), "B2  ");
  EXPECT_DOUBLE_EQ(t->num("amount"), 0);

  EXPECT_THROW(append_rows(*t, {{{"amount", value(12345.5)}}}), xbase_error);
  EXPECT_THROW(append_rows(*t, {{{"nosuch", value("x")}}}), xbase_error);
  EXPECT_EQ(t->reccount(), 2u);
}

TEST(append_rows, stores_a_named_memo) {
  kelt_test::temp_dir tmp("rows");
  const std::string p = tmp.file("rows.dbf");
  table::create(p, structure{field_def::c("kod", 4), field_def::m("rem")});
  auto t = table::open(p);
  append_rows(*t, {{{"kod", value("A1")}, {"rem", value("first line\r\nsecond")}}});
  t->go_top();
  EXPECT_EQ(t->memo("rem"), "first line\r\nsecond");
}

}  // namespace
}  // namespace xb
