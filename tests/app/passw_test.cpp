/*
 * Tests the comparison of typed passwords with stored ones, and the modal window in which passw
 * asks for the password of a level. passw returns true when it refuses and false when it grants or
 * has nothing to ask, so EXPECT_FALSE marks success here. It returns only after its window has
 * been answered, so each test hands its keystrokes over beforehand, as a callback run when the
 * window appears. The fixture stores two hashed passwords and one in clear text, and tests change
 * them in place.
 */
#include "app/passw.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/keltrav.h"
#include "app/settings.h"
#include "settings_fixture.h"

namespace kelt::testing {
namespace {

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

TEST(password_compare, answers_against_a_hash_and_an_older_clear_text) {
  const std::string hash = password_hash("Secret");
  struct typed_case {
    const char* typed;
    bool matches;
  };
  // Trailing blanks do not count, even past the tenth character, while a leading blank does. The
  // hash was made from mixed-case "Secret" and must give the same answers as the clear text.
  const typed_case cases[] = {
      {"SECRET", true},   {"secret", true}, {"SECRET    ", true}, {"SECRET          ", true},
      {" SECRET", false}, {"SECRE", false}, {"SECRETS", false},   {"", false},
  };
  for (const std::string& stored : {hash, std::string("SECRET")}) {
    for (const typed_case& c : cases)
      EXPECT_EQ(password_matches(stored, c.typed), c.matches)
          << "\"" << c.typed << "\" against " << (is_password_hash(stored) ? "hash" : "clear");
  }
  // Only the first 10 characters count, upper-cased in Windows-1252 as well.
  EXPECT_TRUE(password_matches(password_hash("ABCDEFGHIJ"), "abcdefghijKLM"));
  EXPECT_TRUE(password_matches("\xC4RGER", "\xE4rger"));
  // Three characters come back upper-cased and filled with seven blanks to the full length of 10.
  EXPECT_EQ(password_form("ab\xE4"), "AB\xC4       ");
  EXPECT_FALSE(is_password_hash("$argon2"));  // a clear text cannot be taken for a hash
}

// Records the window's caption at the moment the refusal waits.
class caption_at_wait : public msg::scripted_scope {
 public:
  QString caption;
  // The title is read before the base class answers the wait, while the window is still up. With
  // no modal window active, caption keeps its former value.
  int inkey(double seconds) override {
    if (QWidget* w = QApplication::activeModalWidget()) caption = w->windowTitle();
    return scripted::inkey(seconds);
  }
};

class passw_test : public company_test {
 protected:
  void SetUp() override {
    company_test::SetUp();
    r_.spr.spr_analis = password_hash("func");
    r_.spr.spr_passw = "ADMIN";  // clear text of an earlier installation
    r_.spr.spr_passwe = password_hash("ext");
    app_ = std::make_unique<keltrav>(r_);
  }
  // app_ is built on r_, so it goes before the base class tears its own state down.
  void TearDown() override {
    app_.reset();
    company_test::TearDown();
  }

  // Opens the window for the level, lets act answer it, and returns passw's result.
  bool answer(double level, const std::function<void(passw_window*)>& act) {
    // Starts as true so that the check below also fails when the callback never gets as far as
    // reading the guard.
    bool guard_during = true;
    QString caption;
    first_modal_watch watch([&](QWidget* w) {
      auto* p = qobject_cast<passw_window*>(w);
      // A failed assertion here leaves only the lambda, so act is never handed a null window.
      ASSERT_NE(p, nullptr);
      guard_during = app_->guard_open();
      caption = p->windowTitle();
      act(p);
    });
    const bool refused = passw(*app_, level);
    EXPECT_TRUE(watch.appeared());
    EXPECT_FALSE(guard_during) << "the main window is guarded while the window asks";
    EXPECT_TRUE(app_->guard_open());
    shown_caption_ = caption;
    return refused;
  }

  static void type(passw_window* p, const char* text) {
    QTest::keyClicks(p->field(), QString::fromLatin1(text));
  }

  std::unique_ptr<keltrav> app_;
  QString shown_caption_;
};

TEST_F(passw_test, no_window_when_no_password_is_needed) {
  r_.spr.spr_passwe = "";
  struct level_case {
    double level;
    const char* why;
  };
  for (const level_case& c :
       {level_case{3, "level 3"}, level_case{0, "level 0"}, level_case{5, "level 5"},
        level_case{1.5, "not a whole level"}, level_case{4, "no extension password set"}}) {
    // Should a window open after all, it is closed at once, so that the test fails instead of
    // waiting for input.
    first_modal_watch watch([](QWidget* w) { w->close(); });
    EXPECT_FALSE(passw(*app_, c.level)) << c.why;
    EXPECT_FALSE(watch.appeared()) << c.why;
  }
  r_.spr.spr_analis = "          ";  // blanks are no password
  EXPECT_FALSE(passw(r_, 1));
}

TEST_F(passw_test, right_answers_grant_for_each_level) {
  struct level_case {
    double level;
    const char* typed;
    const char* caption;
  };
  // Level 2 is compared with clear text and the other two with hashes; the blanks after "admin"
  // and the capital in "Ext" must not matter.
  const level_case cases[] = {
      {1, "func", "Enter Function Password, Please ..."},
      {2, "admin   ", "Enter Admin Password, Please ..."},
      {4, "Ext", "Enter Extension Password, Please ..."},
  };
  for (const level_case& c : cases) {
    QString field_shows;
    EXPECT_FALSE(answer(c.level, [&](passw_window* p) {
      type(p, c.typed);
      // Read before Return is pressed, because that key ends the dialog.
      field_shows = p->field()->text();
      QTest::keyClick(p->field(), Qt::Key_Return);
    })) << c.caption;
    EXPECT_EQ(shown_caption_.toStdString(), c.caption);
    EXPECT_EQ(field_shows, QString::fromLatin1(c.typed).toUpper()) << "upper case as typed";
  }
  // A granted password causes neither a wait nor a message.
  EXPECT_TRUE(m_.inkeys.empty());
  EXPECT_EQ(m_.count(), 0u);
}

TEST_F(passw_test, leaving_the_field_confirms_it) {
  EXPECT_FALSE(answer(1, [](passw_window* p) {
    type(p, "FUNC");
    QTest::keyClick(p->field(), Qt::Key_Tab);
  }));
}

TEST_F(passw_test, wrong_answer_shows_the_caption_for_two_seconds_and_refuses) {
  caption_at_wait service;
  for (const char* typed : {" func", "fun", "adminx"}) {
    service.inkeys.clear();
    // Only "adminx" begins with an a, so it goes to level 2 and the other two go to level 1.
    const double level = typed[0] == 'a' ? 2 : 1;
    EXPECT_TRUE(answer(level, [&](passw_window* p) {
      type(p, typed);
      QTest::keyClick(p->field(), Qt::Key_Return);
    })) << typed;
    EXPECT_EQ(service.caption.toStdString(), "The Password Is Not Correct ...");
    ASSERT_EQ(service.inkeys.size(), 1u) << typed;
    EXPECT_EQ(service.inkeys[0], 2.0);
  }
  EXPECT_EQ(service.count(), 0u) << "the caption is the only message";
}

TEST_F(passw_test, escape_refuses_without_a_message) {
  // "ext" is the right password for level 4, so the refusal can come only from Escape.
  EXPECT_TRUE(answer(4, [](passw_window* p) {
    type(p, "ext");
    QTest::keyClick(p->field(), Qt::Key_Escape);
  }));
  EXPECT_TRUE(m_.inkeys.empty());
  EXPECT_EQ(m_.count(), 0u);
}

TEST_F(passw_test, levels_and_passwords_are_read_at_each_call) {
  // app_ was built while the hash of "func" was stored. Refusing "func" now and granting "new"
  // shows that passw keeps no earlier copy.
  r_.spr.spr_analis = password_hash("NEW");
  EXPECT_TRUE(answer(1, [](passw_window* p) {
    type(p, "func");
    QTest::keyClick(p->field(), Qt::Key_Return);
  }));
  EXPECT_FALSE(answer(1, [](passw_window* p) {
    type(p, "new");
    QTest::keyClick(p->field(), Qt::Key_Return);
  }));
}

}  // namespace
}  // namespace kelt::testing
