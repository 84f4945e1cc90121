// The whole program on a company made by scripts/new-company: the start-up sequence in
// process (caption, company name, password, quit question), and the kelt executable itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>
#include <deque>
#include <set>
#include <string>

#include "app/keltrav.h"
#include "app/main_window.h"
#include "app/passw.h"
#include "app/settings.h"
#include "app/startup.h"
#include "data/tables.h"
#include "frame_fixture.h"
#include "platform/memvars/memvars.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"

namespace kelt::testing {
namespace {

// The variable exists for its initializer, which registers the Qt environment before main runs the
// tests. Googletest owns the object from then on, so it must not be deleted here.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

// Runs fn once the application object's event loop runs.
class when_running {
 public:
  // The tick captures this and app by reference, so both must stay where they are until the timer
  // has fired or this object is gone. The tests declare it after app and before do_run, which
  // blocks.
  when_running(keltrav& app, std::function<void()> fn) : fn_(std::move(fn)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, &app] {
      // A timer also ticks in the nested loop of a modal window, such as a password window shown
      // during the start. Ticks are ignored until the application reports its own loop as running.
      if (!app.loop_running()) return;
      // Stopped before the call, so a nested event loop inside fn_ cannot start it a second time.
      timer_.stop();
      fn_();
    });
    timer_.start();
  }

 private:
  std::function<void()> fn_;
  QTimer timer_;
};

class program_test : public frame_test {
 protected:
  // The base class has already made dir_ and r_ when this body runs. It only records the script's
  // result in made_ and output_, because googletest's ASSERT macros return from the function and
  // cannot be used in a constructor; SetUp asserts on them, which skips the test body on failure.
  program_test() : company_(dir_ / "company") {
    QProcess make;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("KELT_BUILD_DIR", KELT_BINARY_DIR);
    make.setProcessEnvironment(e);
    make.start("bash",
               {KELT_SOURCE_DIR "/scripts/new-company", QString::fromStdString(company_.string()),
                "nordsee", "--title", "Nordsee Reederei"});
    // A timeout or a failed start makes waitForFinished false and ends the check there. The exit
    // code means something only after a normal exit, hence the exitStatus test before it.
    made_ = make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit &&
            make.exitCode() == 0;
    output_ = make.readAllStandardError().toStdString();
    take_command_line(r_, {"nordsee", "anna"});
    r_.kelt_startdir = read_kelt_ini(company_);
  }
  void SetUp() override { ASSERT_TRUE(made_) << output_; }

  // The file name carries the first three letters of the company, NOR for NORDSEE, and the
  // directory is that of the user from the command line, in upper case.
  fs::path user_file() const { return company_ / "USERS" / "ANNA" / "kelt_NOR.mem"; }

  // Closes the main window by its close box.
  void close_box(keltrav& app) { app.main_window()->close(); }

  fs::path company_;
  bool made_ = false;
  std::string output_;
};

TEST_F(program_test, the_new_company_starts_with_its_caption_and_name_and_quits_on_yes) {
  // The closing slash matters, because the settings file name is joined straight onto this text.
  ASSERT_EQ(r_.kelt_startdir, company_.string() + "/");
  keltrav app(r_);
  std::string caption;
  QString company;
  bool visible = false;
  // do_run does not return before the program quits, so whatever needs a live window is copied out
  // here and compared afterwards.
  when_running in_loop(app, [&] {
    caption = app.main_window()->windowTitle().toStdString();
    company = company_shown(*app.main_window());
    visible = app.main_window()->isVisible();
    // The answer has to be queued before the close, which asks the quit question at once.
    m_.answers.push_back(msg::answer::yes);
    close_box(app);
  });
  app.do_run();

  EXPECT_EQ(caption, "Keltravenor NORDSEE");
  EXPECT_EQ(company, "Nordsee Reederei");
  EXPECT_TRUE(visible);
  EXPECT_THAT(m_.texts(), ::testing::ElementsAre("Do You Want To Quit ?"));
  EXPECT_TRUE(app.lisclean());

  // What the start and the exit left behind.
  EXPECT_EQ(r_.cur_year, std::to_string(xb::date::today().year()));
  EXPECT_EQ(read_file(company_ / "LASTPACK"), xb::date::today().text());
  EXPECT_TRUE(fs::exists(company_ / "TMP" / "tmp.txt"));
  const auto usr = memvars::read(user_file().string());
  // An assertion rather than an expectation, since the next line dereferences the result.
  ASSERT_TRUE(usr) << user_file();
  // The exact width depends on the screen, so only a lower bound is checked; it is enough to tell
  // a measured value from zero.
  EXPECT_GT(usr->get("USR_SCR_WIDTH").as_number(), 100);
  // The item codes were found in the new company's item types.
  for (const std::string* code :
       {&r_.kod_freight, &r_.kod_com_chr, &r_.kod_com_man, &r_.kod_com_oth, &r_.kod_bank,
        &r_.kod_hire_pay, &r_.kod_hire_rec, &r_.kod_com_rec, &r_.kod_rec_bnk, &r_.kod_pay_bnk,
        &r_.kod_rec_com, &r_.kod_pay_com, &r_.kod_rec_man, &r_.kod_pay_man}) {
    // Four blanks would satisfy the size check alone, so blankness is tested separately.
    EXPECT_EQ(code->size(), 4u);
    EXPECT_FALSE(xb::is_blank(*code));
  }
  // Fourteen letters, in step with the fourteen records of razd_bud.dbf that the layout test
  // counts.
  EXPECT_EQ(r_.str_bud, "RPODECHGIMLNSQ");
}

TEST_F(program_test, the_new_company_has_the_whole_data_directory_layout) {
  const std::string year = std::to_string(xb::date::today().year());
  // Every declared table in its directory, the year a copy of the template.
  for (const table_decl& t : all_tables()) {
    if (t.file.empty()) continue;
    // A year table is looked for in the NEW_YEAR template here and once more in the current year's
    // directory below; whatever is neither classifier nor year belongs in the company directory
    // itself.
    const fs::path in = t.dir == table_dir::classifier ? company_ / "CLASS"
                        : t.dir == table_dir::year     ? company_ / "NEW_YEAR"
                                                       : company_;
    ASSERT_TRUE(fs::exists(in / t.file)) << t.name;
    auto opened = xb::table::open((in / t.file).string());
    EXPECT_EQ(opened->fields().size(), t.fields.size()) << t.name;
    if (t.dir == table_dir::year) {
      EXPECT_TRUE(fs::exists(company_ / year / t.file)) << t.name;
    }
  }
  auto razd = xb::table::open((company_ / "CLASS" / "razd_bud.dbf").string());
  EXPECT_EQ(razd->reccount(), 14u);
  auto one = xb::table::open((company_ / "CLASS" / "stat_one.dbf").string());
  EXPECT_EQ(one->reccount(), 1u);
  auto kstat = xb::table::open((company_ / "CLASS" / "k_stat.dbf").string());
  std::string codes;
  // The codes are strung together so that the check depends neither on the record order nor on
  // further codes in the table.
  for (kstat->go_top(); !kstat->eof(); kstat->skip()) codes += kstat->text("kod");
  EXPECT_THAT(codes, ::testing::AllOf(::testing::HasSubstr("T"), ::testing::HasSubstr("L"),
                                      ::testing::HasSubstr("D"), ::testing::HasSubstr("C")));
  // Item keys were drawn from the counter: all different, and the counter stands on the last.
  auto mtyp = xb::table::open((company_ / "CLASS" / "mtyp.dbf").string());
  std::set<std::string> keys;
  for (mtyp->go_top(); !mtyp->eof(); mtyp->skip()) keys.insert(mtyp->text("typ"));
  // The set drops duplicates, so two items sharing a key would make it smaller than the record
  // count.
  EXPECT_EQ(keys.size(), mtyp->reccount());
  EXPECT_GT(keys.size(), 40u);
  auto counters = xb::table::open((company_ / "CLASS" / "acc_inf.dbf").string());
  // locate leaves the table standing on the record it found, and the next line reads the counter
  // from there.
  ASSERT_TRUE(counters->locate([](const xb::table& t) { return t.text("typ_inf") == "MTYP"; }));
  // The last element of the set is the greatest key in byte order, so this also expects keys to be
  // drawn in ascending order.
  EXPECT_EQ(counters->text("cur_key"), *keys.rbegin());

  EXPECT_EQ(read_file(company_ / "TMP" / "tmp.txt"), "DIRECTORY FOR KELTRAVENOR TEMPORARY FILES");
  EXPECT_FALSE(QImage(QString::fromStdString((company_ / "PICT" / "main.bmp").string())).isNull());
  for (const char* d : {"WORD_DOT", "DOCSWORD", "BACK"})
    EXPECT_TRUE(fs::is_directory(company_ / d));

  // The settings point into the directory and pass the directory check.
  run fresh;
  take_command_line(fresh, {"nordsee"});
  fresh.kelt_startdir = read_kelt_ini(company_);
  ASSERT_TRUE(read_settings(fresh));
  EXPECT_EQ(fresh.spr.spr_soft, company_.string());
  EXPECT_EQ(fresh.spr.spr_klas, (company_ / "CLASS").string());
  EXPECT_EQ(std::string(xb::trim(fresh.spr.spr_comp)), "Nordsee Reederei");
  EXPECT_TRUE(directories_pass(fresh.spr));

  // A second run refuses and changes nothing.
  const auto before = fs::last_write_time(company_ / "CLASS" / "mtyp.dbf");
  QProcess again;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("KELT_BUILD_DIR", KELT_BINARY_DIR);
  again.setProcessEnvironment(e);
  again.start("bash",
              {KELT_SOURCE_DIR "/scripts/new-company", QString::fromStdString(company_.string())});
  ASSERT_TRUE(again.waitForFinished(120000));
  EXPECT_EQ(again.exitCode(), 1);
  EXPECT_THAT(again.readAllStandardError().toStdString(),
              ::testing::HasSubstr("already holds a company"));
  EXPECT_EQ(fs::last_write_time(company_ / "CLASS" / "mtyp.dbf"), before);
  // KELTRAV7.mem would be the settings file of a company called KELTRAV. Its absence shows that
  // the refused run, which was given no company name, left no settings behind.
  EXPECT_FALSE(fs::exists(company_ / "KELTRAV7.mem"));
}

// The start-up password of the ADMIN level, answered in turn by the given texts.
class password_test : public program_test {
 protected:
  // The password goes into the settings file, and the settings in memory are then reset. The start
  // can therefore ask for a password only if it reads the file itself.
  void SetUp() override {
    program_test::SetUp();
    ASSERT_TRUE(read_settings(r_));
    r_.spr.spr_p_kelt = 2;
    r_.spr.spr_passw = password_hash("Secret");
    write_settings(r_);
    r_.spr = settings();
  }
  // Types each answer into the next password window and confirms it.
  std::unique_ptr<modal_watch> answering(std::deque<std::string> answers) {
    // The answers are copied into the mutable callback, which takes one off the front per password
    // window. The caller must hold the returned watch for as long as do_run lasts.
    return std::make_unique<modal_watch>([this, answers](QWidget* w) mutable {
      auto* p = qobject_cast<passw_window*>(w);
      if (!p) return;
      captions_.push_back(p->windowTitle().toStdString());
      // front() on an empty deque is undefined, so a window beyond the expected ones gets an empty
      // answer and shows up in seen().
      const std::string a = answers.empty() ? "" : answers.front();
      if (!answers.empty()) answers.pop_front();
      p->field()->setText(QString::fromStdString(a));
      QTest::keyClick(p->field(), Qt::Key_Return);
    });
  }
  std::vector<std::string> captions_;
};

// The stored password is "Secret", so the third answer, "secret", also shows that case is ignored,
// while "secret x" shows that a matching beginning is not enough.
TEST_F(password_test, two_wrong_answers_then_the_right_one_start_and_no_keeps_it_running) {
  keltrav app(r_);
  auto watch = answering({"WRONG", "secret x", "secret"});
  bool still_running_after_no = false;
  when_running in_loop(app, [&] {
    m_.answers = {msg::answer::no, msg::answer::yes};
    close_box(app);
    // These values are taken between the two closes, because after the second one the program has
    // quit and they would tell nothing about the first answer.
    still_running_after_no = app.main_window()->isVisible() && app.shutdown_handler() &&
                             app.loop_running() && !app.lisclean();
    close_box(app);
  });
  app.do_run();
  EXPECT_EQ(watch->seen(), 3);
  EXPECT_THAT(captions_, ::testing::Each(std::string("Enter Admin Password, Please ...")));
  EXPECT_TRUE(still_running_after_no);
  EXPECT_THAT(m_.texts(), ::testing::ElementsAre("Do You Want To Quit ?", "Do You Want To Quit ?"));
  EXPECT_TRUE(app.lisclean());
  EXPECT_TRUE(app.guard_open());  // each password window gave the guard back
}

TEST_F(password_test, three_wrong_answers_end_the_program_at_once) {
  keltrav app(r_);
  auto watch = answering({"ONE", "TWO", "THREE"});
  // The third wrong answer leaves do_run by an exception before the main loop starts, so this test
  // has no when_running.
  EXPECT_THROW(app.do_run(), stop_now);
  EXPECT_EQ(watch->seen(), 3);
  EXPECT_FALSE(app.shutdown_handler());  // no quit question follows
  EXPECT_EQ(m_.count(), 0u);
  EXPECT_FALSE(app.loop_running());
}

// The executable, started in the company's directory as a user would: it reads kelt.ini
// there, gets through the whole start (the sweep and the measured window size are its last
// traces before the event loop) and keeps running until it is stopped.
TEST_F(program_test, the_kelt_program_starts_in_the_company_directory) {
  QProcess kelt;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets Qt create its windows without a display.
  e.insert("QT_QPA_PLATFORM", "offscreen");
  kelt.setProcessEnvironment(e);
  kelt.setWorkingDirectory(QString::fromStdString(company_.string()));
  kelt.start(KELT_BINARY_DIR "/src/app/kelt", {"nordsee", "anna"});
  ASSERT_TRUE(kelt.waitForStarted(30000));
  bool started = false;
  // At most 600 rounds of 100 ms, about a minute. The loop ends sooner when the width is stored or
  // the process has died.
  for (int i = 0; i < 600 && !started && kelt.state() == QProcess::Running; ++i) {
    // This is the pause between two looks, and it also lets QProcess notice an exit: no event loop
    // runs here that would update state() otherwise.
    kelt.waitForFinished(100);
    const auto usr = fs::exists(user_file()) ? memvars::read(user_file().string()) : std::nullopt;
    started = usr && usr->contains("USR_SCR_WIDTH");
  }
  // Read before kill(), after which the process would count as stopped in either case.
  const bool running = kelt.state() == QProcess::Running;
  kelt.kill();
  kelt.waitForFinished(30000);
  EXPECT_TRUE(started) << kelt.readAllStandardError().toStdString();
  EXPECT_TRUE(running);
  EXPECT_EQ(read_file(company_ / "LASTPACK"), xb::date::today().text());
}

}  // namespace
}  // namespace kelt::testing
