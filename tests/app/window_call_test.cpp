// Calls between windows through their slots: skipped while the slot is empty, arguments
// converted to the method's types, results returned, and a wrong name or argument list
// caught as the programming error it is.
#include "app/window_call.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "app/keltrav.h"
#include "frame_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Stands in for a voyage list: answers its current voyage.
class voyage_list : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE QString find_voy() const { return voyage; }
  // Takes two different number types, so the tests can see each argument converted to its own
  // parameter.
  Q_INVOKABLE double freight(double rate, int tons) const { return rate * tons; }
  QString voyage = QStringLiteral("V0012");

 private:
  // Qt's meta-object lists invokable methods whatever their access, so this one can be found by
  // name. The call has to be refused because the method is private.
  Q_INVOKABLE void hidden() {}
};

// Stands in for the hire window: loaded with a vessel, a year and a fixture.
class hire_window : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE void ini_a_p_2(const QString& vessel, const QString& year, const QString& fixtn) {
    // Joined with bars, so a single text shows which arguments arrived and in what order, with
    // gaps for empty ones.
    loads << vessel + "|" + year + "|" + fixtn;
  }
  // An overload by argument count.
  Q_INVOKABLE void ini_a_p_2(const QString& vessel) { ini_a_p_2(vessel, {}, {}); }
  QStringList loads;
};

class window_call_test : public frame_test {
 protected:
  keltrav app{r_};
};

TEST_F(window_call_test, an_empty_slot_skips_the_call) {
  EXPECT_EQ(call_window(app, "operat", "find_voy"), std::nullopt);
  EXPECT_EQ(call_window(app, "hire", "no_such_method", {1, 2}), std::nullopt)
      << "nothing is looked up without a window";

  auto* w = new voyage_list;
  app.set_slot("operat", w);
  ASSERT_TRUE(call_window(app, "operat", "find_voy"));
  delete w;  // closed: the slot is empty again
  EXPECT_EQ(call_window(app, "operat", "find_voy"), std::nullopt);
}

TEST_F(window_call_test, arguments_go_in_converted_and_results_come_back) {
  // Both windows live on the stack and have no parent. They are destroyed when the test body ends,
  // before app, which is a member of the fixture.
  voyage_list voyages;
  hire_window hire;
  app.set_slot("operat", &voyages);
  app.set_slot("hire", &hire);

  EXPECT_EQ(call_window(app, "OPERAT", "find_voy"), QVariant(QStringLiteral("V0012")))
      << "slots are named in any case";
  EXPECT_EQ(call_window(app, "oFormOperat", "find_voy"), QVariant(QStringLiteral("V0012")))
      << "and by their slot variable";
  app.set_slot("oFormHire", nullptr);
  EXPECT_EQ(app.slot("hire"), nullptr) << "one slot under both names";
  // Put back because the calls further down need the window that the check of the two names has
  // just removed.
  app.set_slot("hire", &hire);
  const auto freight = call_window(app, "operat", "freight", {12.5, 3});
  ASSERT_TRUE(freight);
  // The result keeps the method's own return type and is not turned into text on the way: 12.5
  // times 3 comes back as the double 37.5.
  EXPECT_EQ(freight->metaType(), QMetaType::fromType<double>());
  EXPECT_DOUBLE_EQ(freight->toDouble(), 37.5);
  EXPECT_DOUBLE_EQ(call_window(app, "operat", "freight", {2, QStringLiteral("4")})->toDouble(), 8.0)
      << "an int for a double and a text of digits for an int";

  // An empty optional means that no call was made, while an invalid QVariant inside it means that
  // a void method ran. Callers can tell the two apart.
  const auto loaded = call_window(app, "hire", "ini_a_p_2", {"MV ANNA", "2005", "0012"});
  ASSERT_TRUE(loaded) << "called";
  EXPECT_FALSE(loaded->isValid()) << "a void method returns nothing";
  // One argument picks the shorter overload, which fills the year and the fixture with empty texts
  // and so records "MV BERTA||".
  call_window(app, "hire", "ini_a_p_2", {"MV BERTA"});
  EXPECT_EQ(hire.loads, (QStringList{"MV ANNA|2005|0012", "MV BERTA||"}));
}

TEST_F(window_call_test, a_wrong_method_or_argument_list_is_a_programming_error) {
  voyage_list voyages;
  app.set_slot("operat", &voyages);
  struct row {
    const char* method;
    QVariantList args;
    const char* says;
  };
  // The number of arguments must match exactly, neither one too many nor one too few, and each
  // must convert: "many" is no number, and an empty QVariant is refused instead of being read as
  // 0.
  const row cases[] = {
      {"find_voyage", {}, "no such method"},
      {"hidden", {}, "no such method"},
      {"find_voy", {1}, "no overload takes these 1 arguments"},
      {"freight", {1.5}, "no overload takes these 1 arguments"},
      {"freight", {1.5, QStringLiteral("many")}, "no overload takes these 2 arguments"},
      {"freight", {1.5, QVariant()}, "no overload takes these 2 arguments"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.method);
    try {
      call_window(app, "operat", c.method, c.args);
      // Reached only if the call did not throw; without it such a case would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      const std::string what = e.what();
      // The message must name the slot and the method together, as in operat.find_voyage, so that
      // the faulty call can be found from the text.
      EXPECT_NE(what.find(std::string("operat.") + c.method), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

// The caller's protocol for a window loaded after every answer: open or show it, then load it.
TEST_F(window_call_test, a_window_opened_by_its_name_is_called_after_open_and_show) {
  QPointer<hire_window> made;
  // The factory runs for OPEN only. SHOW brings back the same window, which is why one object ends
  // up with both loads.
  register_window("call_hire", {[&](keltrav&, const std::string&) -> QWidget* {
                    made = new hire_window;
                    return made;
                  }});
  for (const char* expected : {"OPEN", "SHOW"}) {
    EXPECT_EQ(app.dosinglform("call_hire"), expected);
    // Passing the expected word as the third argument marks each load with the step it followed.
    call_window(app, "call_hire", "ini_a_p_2", {"MV ANNA", "2005", expected});
  }
  ASSERT_TRUE(made);
  EXPECT_EQ(made->loads, (QStringList{"MV ANNA|2005|OPEN", "MV ANNA|2005|SHOW"}));
  EXPECT_EQ(app.dosinglform("call_hire", true), "CLOSE");
  // Closing leaves the deletion pending. Once it is carried out the slot is empty, and the same
  // call is skipped without an error.
  flush_deletes();
  EXPECT_EQ(call_window(app, "call_hire", "ini_a_p_2", {"MV ANNA", "2005", "0012"}), std::nullopt);
}

}  // namespace
}  // namespace kelt::testing

#include "window_call_test.moc"
