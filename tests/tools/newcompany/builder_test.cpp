#include "builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/memvars/memvars.h"
#include "platform/msg/scripted.h"
#include "platform/wordproc/document.h"
#include "platform/wordproc/templates.h"
#include "platform/xbase/env.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "test_clock.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// The pictures are drawn with fonts, which need a GUI application; no screen is used.
using gui_environment = kelt_test::qt_environment_of<QGuiApplication>;

const auto* const env = ::testing::AddGlobalTestEnvironment(new gui_environment);

class builder_test : public ::testing::Test {
 protected:
  kelt_test::temp_dir tmp_{"new_company"};
  fs::path dir_ = tmp_ / "company";  // made by the builder
  msg::scripted_scope messages_;
};

// The company's first working year is the year of the builder's "today", which a test sets.
TEST_F(builder_test, the_first_year_is_this_year_by_the_builders_clock) {
  kelt_test::test_clock clock(xb::datetime::from_parts(2031, 5, 7, 9, 30));
  company_options o;
  o.dir = dir_;
  o.env = &clock;
  build_company(o);
  EXPECT_TRUE(fs::exists(dir_ / "2031" / "voyage.dbf"));
  EXPECT_TRUE(fs::exists(dir_ / "HELP" / "kelt.html"));  // the tool's own files are linked in
  EXPECT_TRUE(messages_.boxes.empty());
}

// The word-processor templates lie in WORD_DOT, where the documents seek them by their names.
TEST_F(builder_test, the_word_processor_templates_are_in_word_dot) {
  company_options o;
  o.dir = dir_;
  build_company(o);
  for (const char* name :
       {"FIXTURE.DOT", "FREIGHT.DOT", "FREIGHT_2.DOT", "FREIGHT_3.DOT", "COMMISS.DOT",
        "DEBIT_NT.DOT", "DEMUR.DOT", "VOYFILE.DOT", "POSITION.DOT"}) {
    const std::string file = wp::template_file((dir_ / "WORD_DOT").string(), name);
    EXPECT_NE(wp::document::FileNew(file), nullptr) << file;
  }
}

// The base currency is a currency of the new company: its tag KOD_VAL, which holds only rows
// with a currency name, finds it.
TEST_F(builder_test, the_base_currency_is_found_through_kod_val) {
  company_options o;
  o.dir = dir_;
  const std::optional<memvars::set> settings = memvars::read(build_company(o).string());
  ASSERT_TRUE(settings.has_value());
  const std::string base = settings->get("spr_cur").as_text();
  const table_decl& klasval = *find_table("KLASVAL");
  auto t = xb::table::open((dir_ / "CLASS" / klasval.file).string());
  for (const xb::tag_def& tag : klasval.all_tags()) t->add_tag(tag);
  t->set_order("KOD_VAL");
  ASSERT_TRUE(t->seek(xb::value(base))) << base;
  EXPECT_EQ(t->text("kod_val"), "USD");
  EXPECT_EQ(xb::trim_right(t->text("val_engnam")), "US DOLLAR");
  EXPECT_EQ(t->text("kod_count"), "US");
  EXPECT_EQ(xb::trim_right(t->text("name_count")), "UNITED STATES");
  EXPECT_EQ(t->count(), 1u);
}

// What new cargo lines and vessels propose is there for their lookups to find.
TEST_F(builder_test, the_codes_proposed_by_default_are_there) {
  company_options o;
  o.dir = dir_;
  build_company(o);
  struct row {
    const char* table;
    const char* field;
    const char* code;
  };
  for (const row& c : std::vector<row>{{"EDG", "kod", "MT"},
                                       {"FRED", "kod", "MT"},
                                       {"FRED", "kod", "LM"},
                                       {"DMED", "kod", "D"},
                                       {"DSED", "kod", "FD"},
                                       {"BSED", "name", "FIOT"},
                                       {"TERMS", "kod", "SSHEXFM"},
                                       {"OILTYPE", "kod", "IFO"},
                                       {"OILTYPE", "kod", "MDO"}}) {
    auto t = xb::table::open((dir_ / "CLASS" / find_table(c.table)->file).string());
    EXPECT_TRUE(t->locate([&](const xb::table& row) {
      return xb::trim_right(row.text(c.field)) == c.code;
    })) << c.table
        << " " << c.code;
  }
}

// A fixture's credits and debts, and the debts fixture accounting books itself, take the first
// item of their section whose sub-kind is "F": the new company has one of each.
TEST_F(builder_test, the_fixture_payments_have_their_items) {
  company_options o;
  o.dir = dir_;
  build_company(o);
  auto t = xb::table::open((dir_ / "CLASS" / find_table("MTYP")->file).string());
  for (const char* section : {"Z", "S"}) {
    EXPECT_TRUE(t->locate([&](const xb::table& row) {
      return row.text("razdel").starts_with(section) && row.text("kuda") == "F" &&
             row.text("typ_frei") == "V" && !xb::is_blank(row.text("typ"));
    })) << section;
  }
}

}  // namespace
}  // namespace kelt::testing
