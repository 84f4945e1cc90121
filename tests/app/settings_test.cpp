/*
 * Checks how a run's settings are stored and read back, how the program directories are judged,
 * and how init_public derives the working values of a run. Most tests use company_test under three
 * suite names; it builds a temporary company for each test and points r_.spr into it. They change
 * a file, table or setting there, call the function and compare the run or the disk afterwards.
 * Questions are answered from m_.answers, which must be filled before the call. Ending the program
 * shows as stop_now, thrown by the stop handler the fixture installs in r_.
 */
#include "app/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>

#include "child_process.h"
#include "data/dir_swap.h"
#include "data/tables.h"
#include "platform/memvars/memvars.h"
#include "platform/xbase/table.h"
#include "settings_fixture.h"

namespace kelt::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

using settings_file_test = company_test;

// Every setting gets a value unlike its default, so a setting that is not written or not
// read back shows.
settings unusual_settings() {
  settings s;
  int n = 0;
  for (const setting_def& d : setting_defs()) {
    ++n;
    // Each definition holds a pointer to a member of settings, and the type of that member picks
    // the test value. A string contains the setting's own name, so two settings swapped by mistake
    // would show as well.
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, std::string>)
            s.*member = std::string("V") + d.name + "\xE4";  // a Windows-1252 byte as well
          else if constexpr (std::is_same_v<T, double>)
            s.*member = n % 2 ? 1 : 4;
          else
            s.*member = !(s.*member);
        },
        d.member);
  }
  // A save turns a clear password into its hash, which would not compare equal to the text given
  // here. An empty password stays empty.
  s.spr_passw = s.spr_analis = s.spr_passwe = "";
  return s;
}

TEST_F(settings_file_test, round_trip_keeps_every_setting) {
  settings written = unusual_settings();
  // Written by path but read through the run, so this also needs settings_file(r_) to arrive at
  // the same TESTCO7.mem.
  write_settings(settings_path().string(), written);
  // Reset, so that equal values below can only have come from the file.
  r_.spr = settings();
  ASSERT_TRUE(read_settings(r_));
  for (const setting_def& d : setting_defs()) {
    std::visit([&](auto member) { EXPECT_EQ(r_.spr.*member, written.*member) << d.name; },
               d.member);
  }
  // Every name of the family is in the file, and nothing else.
  const auto vars = memvars::read(settings_path().string());
  ASSERT_TRUE(vars);
  EXPECT_EQ(vars->size(), setting_defs().size());
}

TEST_F(settings_file_test, passwords_are_stored_as_hashes_never_in_clear) {
  r_.spr.spr_passw = "Adm1";
  r_.spr.spr_analis = "FUNC";
  r_.spr.spr_passwe = "";
  write_settings(r_);
  const std::string bytes = read_file(settings_path());
  // Both spellings are searched for, because passwords match without regard to case and an
  // upper-case copy in the file would give this one away too.
  EXPECT_THAT(bytes, Not(HasSubstr("ADM1")));
  EXPECT_THAT(bytes, Not(HasSubstr("Adm1")));
  EXPECT_THAT(bytes, Not(HasSubstr("FUNC")));
  // The run keeps the hashes from now on.
  EXPECT_TRUE(is_password_hash(r_.spr.spr_passw));
  EXPECT_TRUE(is_password_hash(r_.spr.spr_analis));
  EXPECT_EQ(r_.spr.spr_passwe, "");

  settings back;
  apply_vars(*memvars::read(settings_path().string()), back);
  // "Adm1" was saved and "adm1" matches, so case has to be levelled before hashing.
  EXPECT_TRUE(password_matches(back.spr_passw, "adm1"));
  EXPECT_TRUE(password_matches(back.spr_analis, "FUNC"));
  EXPECT_FALSE(password_matches(back.spr_analis, "ADM1"));
  // A second save keeps the same hash rather than hashing the hash.
  const std::string hash = r_.spr.spr_passw;
  write_settings(r_);
  EXPECT_EQ(r_.spr.spr_passw, hash);
}

TEST_F(settings_file_test, older_file_gets_the_old_file_defaults) {
  memvars::set old;
  old.put("SPR_SOFT", "C:\\KELT");
  old.put("SPR_COMP", "OLD SHIPPING");
  old.put("SPR_P_ADM", "X");  // a level that is not a number
  old.put("SPR_P_OPER", 2);
  old.put("SPR_PASSW", "OLDPASS");  // clear text of an earlier installation
  memvars::save(settings_path().string(), old);

  // What a run may hold before the file is read: the old file must not keep any of it.
  r_.spr.spr_typdoc = 1;
  r_.spr.spr_calcmancomm = 2;
  r_.spr.spr_typfrtinv = 3;
  r_.spr.spr_passwe = "SOME";
  r_.spr.spr_acc3 = "third";
  r_.spr.spr_p_adm = 1;
  // The defaults go in first and the file is laid over them. SPR_P_OPER ends as the file's 2,
  // while spr_typdoc, which the file lacks, goes from 1 to the default 2. In the reverse order the
  // defaults could overwrite what the file said.
  set_old_file_defaults(r_.spr);
  ASSERT_TRUE(read_settings(r_));

  EXPECT_EQ(r_.spr.spr_typdoc, 2);
  EXPECT_EQ(r_.spr.spr_calcmancomm, 1);
  EXPECT_EQ(r_.spr.spr_typfrtinv, 1);
  EXPECT_EQ(r_.spr.spr_passwe, "");
  EXPECT_EQ(r_.spr.spr_acc3, std::string(80, ' '));
  // The file holds the text X for this level and the run held 1, so 3 can only be the default: a
  // value of the wrong type is passed over without failing the read.
  EXPECT_EQ(r_.spr.spr_p_adm, 3);
  EXPECT_EQ(r_.spr.spr_p_oper, 2);
  // Ten blanks for an old file, whereas a new company starts with sixteen.
  EXPECT_EQ(r_.spr.spr_vat, std::string(10, ' '));
  EXPECT_EQ(r_.spr.spr_soft, "C:\\KELT");  // kept as typed
  EXPECT_EQ(r_.spr.spr_comp, "OLD SHIPPING");

  // The clear text is accepted, and the next save stores it as a hash.
  EXPECT_TRUE(password_matches(r_.spr.spr_passw, "oldpass"));
  write_settings(r_);
  EXPECT_THAT(read_file(settings_path()), Not(HasSubstr("OLDPASS")));
  settings back;
  apply_vars(*memvars::read(settings_path().string()), back);
  EXPECT_TRUE(is_password_hash(back.spr_passw));
  EXPECT_TRUE(password_matches(back.spr_passw, "OLDPASS"));
}

TEST_F(settings_file_test, missing_file_changes_nothing_and_a_damaged_one_throws) {
  r_.spr.spr_comp = "KEPT";
  EXPECT_FALSE(read_settings(r_));
  EXPECT_EQ(r_.spr.spr_comp, "KEPT");
  // The entry for SPR_COMP breaks off after AB. The read must throw and leave the setting as it
  // was, not store the part it got.
  write_file(settings_path(), "KELT-MEMVARS 1\nC SPR_COMP 4\nAB");
  EXPECT_THROW(read_settings(r_), xb::xbase_error);
  EXPECT_EQ(r_.spr.spr_comp, "KEPT");
}

TEST(settings_names, file_name_follows_the_start_directory_and_company) {
  run r;
  r.comp_name = "KELTRAV";
  // With no start directory the name is relative. Otherwise the directory is put in front
  // unchanged, so it must bring its own closing slash.
  EXPECT_EQ(settings_file(r), "KELTRAV7.mem");
  r.kelt_startdir = "/srv/kelt/";
  r.comp_name = "ACME";
  EXPECT_EQ(settings_file(r), "/srv/kelt/ACME7.mem");
}

TEST(settings_defaults, new_company_layout_lies_under_the_home_directory) {
  const settings s = new_company_settings();
  const std::string home = QDir::homePath().toStdString();
  EXPECT_EQ(s.spr_soft, home + "/KELT");
  EXPECT_EQ(s.spr_klas, home + "/KELT/CLASS");
  EXPECT_EQ(s.spr_pict, home + "/KELT/PICT");
  // The backup lies inside the data directory, which the directory check accepts; the reverse
  // nesting is refused.
  EXPECT_EQ(s.spr_back, home + "/KELT/BACK");
  EXPECT_EQ(s.spr_dun, "DUNO");
  EXPECT_EQ(s.spr_city, "Hamburg");
  EXPECT_EQ(s.spr_cur, "USD");
  EXPECT_EQ(s.spr_acct, "000");
  EXPECT_EQ(s.spr_ownds, 30);
  EXPECT_EQ(s.spr_vat, std::string(16, ' '));
  EXPECT_EQ(s.spr_p_kelt, 3);
}

// --- the directory check ---

using directory_check_test = company_test;

TEST_F(directory_check_test, cases) {
  auto slashes_to_backslashes = [](std::string s) {
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  };
  // change may edit the settings, the disk or both; what is printed when the result differs from
  // passes.
  struct check_case {
    const char* what;
    std::function<void(company_test&, settings&)> change;
    bool passes;
  };
  const check_case cases[] = {
      {"as made", [](company_test&, settings&) {}, true},
      {"backup equal to the data directory",
       [](company_test&, settings& s) { s.spr_back = s.spr_soft; }, false},
      {"empty backup", [](company_test&, settings& s) { s.spr_back = "   "; }, false},
      {"backup inside the data directory",
       [](company_test&, settings& s) { s.spr_back = s.spr_soft + "/BACK"; }, true},
      {"data directory inside the backup",
       [](company_test&, settings& s) { s.spr_back = fs::path(s.spr_soft).parent_path().string(); },
       false},
      {"surrounding blanks",
       [](company_test&, settings& s) {
         s.spr_soft = "  " + s.spr_soft + " ";
         s.spr_klas += "  ";
       },
       true},
      {"typed with backslashes",
       [&](company_test&, settings& s) {
         // The CLASS path keeps its slashes, so the two styles are mixed within one set of
         // settings.
         s.spr_soft = slashes_to_backslashes(s.spr_soft);
         s.spr_pict = slashes_to_backslashes(s.spr_pict);
       },
       true},
      {"program file missing",
       [](company_test&, settings& s) { fs::remove(fs::path(s.spr_soft) / program_file_name()); },
       false},
      {"item-type table missing",
       [](company_test&, settings& s) { fs::remove(fs::path(s.spr_klas) / "mtyp.dbf"); }, false},
      {"item-type table in upper case",
       [](company_test&, settings& s) {
         // The check must find the table whatever the case of its name, as files copied from
         // another system may have it.
         fs::rename(fs::path(s.spr_klas) / "mtyp.dbf", fs::path(s.spr_klas) / "MTYP.DBF");
       },
       true},
      {"picture missing",
       [](company_test&, settings& s) { fs::remove(fs::path(s.spr_pict) / "main.bmp"); }, false},
      {"pictures directory empty", [](company_test&, settings& s) { s.spr_pict = ""; }, false},
  };
  for (const check_case& c : cases) {
    settings s;
    point_settings(s);
    // A sibling of the temporary directory, out of reach of the cases. Having the same parent, it
    // can be put back by a plain rename.
    fs::path kept = root_.string() + "_kept";
    fs::remove_all(kept);
    fs::copy(soft_, kept, fs::copy_options::recursive);  // put back what a case removes
    c.change(*this, s);
    EXPECT_EQ(directories_pass(s), c.passes) << c.what;
    // The changed tree goes first, because a directory cannot be renamed onto one that has
    // contents. CLASS and PICT lie under soft_, so this restores them too.
    fs::remove_all(soft_);
    fs::rename(kept, soft_);
  }
}

TEST_F(directory_check_test, question_no_returns_failure_and_yes_ends_the_program) {
  // Backup and data directory being the same is enough to fail the check without touching the
  // disk.
  r_.spr.spr_back = r_.spr.spr_soft;
  m_.answers = {msg::answer::no};
  EXPECT_FALSE(ok_path(r_));
  ASSERT_EQ(m_.count(), 1u);
  EXPECT_EQ(m_.last().text, "Program Directories Are Not Correct ... Quit ? ");
  EXPECT_EQ(m_.last().title, "Keltravenor");
  EXPECT_EQ(m_.last().btn, msg::buttons::yes_no);
  EXPECT_EQ(m_.last().ic, msg::icon::question);
  EXPECT_EQ(m_.last().default_button, msg::answer::no);

  m_.answers = {msg::answer::yes};
  EXPECT_THROW(ok_path(r_), stop_now);

  point_settings(r_.spr);
  // Clears the two questions recorded above, so the zero below speaks for the last call alone.
  m_.clear();
  EXPECT_TRUE(ok_path(r_));
  EXPECT_EQ(m_.count(), 0u);
}

// --- home directory and the derived values ---

using home_test = company_test;

TEST_F(home_test, homedir_txt_names_one_directory_per_user) {
  write_file(soft_ / "homedir.txt", (root_ / "homes" / "{USER}").string() + "\n");
  // The parent must exist beforehand, since find_homedir makes just the last level of the path.
  fs::create_directories(root_ / "homes");
  for (const char* user : {"ANNA", "BORIS"}) {
    r_.user_name = user;
    const std::string home = find_homedir(r_);
    EXPECT_EQ(home, (root_ / "homes" / user).string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ / "homes" / user)) << user;
    EXPECT_TRUE(fs::is_empty(root_ / "homes" / user)) << "the probe file is erased";
  }
  write_file(soft_ / "homedir.txt", (root_ / "homes" / "{USER}_{USER}").string());
  EXPECT_EQ(find_homedir(r_), (root_ / "homes" / "BORIS_BORIS").string() + "/");
}

TEST_F(home_test, platform_home_without_a_usable_homedir_txt) {
  const std::string platform_home = QDir::homePath().toStdString() + "/";
  fs::remove(soft_ / "homedir.txt");
  EXPECT_EQ(find_homedir(r_), platform_home);
  // A file of nothing but blanks and line ends counts as naming no directory.
  write_file(soft_ / "homedir.txt", "  \r\n");
  EXPECT_EQ(find_homedir(r_), platform_home);
  // Two levels that do not exist cannot be made.
  write_file(soft_ / "homedir.txt", (root_ / "no" / "such" / "{USER}").string());
  EXPECT_EQ(find_homedir(r_), platform_home);
  EXPECT_FALSE(fs::exists(root_ / "no"));
}

TEST_F(home_test, init_public_builds_the_derived_values_once) {
  const fs::path razd = klas_ / "razd_bud.dbf";
  // The fixture creates MTYP only, so the section table has to be made before init_public looks
  // for it.
  xb::table::create(razd.string(), find_table("RAZD_BUD")->fields);
  {
    auto t = xb::table::open(razd.string());
    // Thirteen sections with the codes A to M. The second, B, also gets a name2, which must win
    // over its name.
    for (int i = 0; i < 13; ++i) {
      t->append_blank();
      t->put("kod", std::string(1, static_cast<char>('A' + i)));
      t->put("name", "Section " + std::to_string(i));
      if (i == 1) t->put("name2", "Second name");
    }
    // Record numbers start at 1, so this deletes section C, made with i equal to 2.
    t->go(3);
    t->remove();  // deleted records do not count: 12 sections remain
  }
  {
    auto t = xb::table::open((klas_ / "mtyp.dbf").string());
    struct item {
      const char *typ, *razdel, *typ_frei, *kuda;
    };
    // FR1 and FR2 are both of kind F, and the first in the file is expected to win. FR1 has its
    // section letter in second place, which must not rule it out.
    for (const item& i :
         {item{"FR1", "XF", "F", ""}, item{"FR2", "F", "F", ""}, item{"CC1", "F", "C", "1"},
          item{"BNK", "", "", "4"}, item{"QI1", "QA", "I", ""}, item{"QI2", "AQ", "I", ""},
          item{"HR1", "H", "A", ""}, item{"ZC1", "FZ", "", "C"}}) {
      t->append_blank();
      t->put("typ", i.typ);
      t->put("razdel", i.razdel);
      t->put("typ_frei", i.typ_frei);
      t->put("kuda", i.kuda);
    }
  }
  r_.spr.spr_klas = "  " + klas_.string() + " ";
  r_.spr.spr_typdoc = 1;
  init_public(r_);

  const std::string year = std::to_string(xb::date::today().year());
  EXPECT_EQ(r_.cur_year, year);
  EXPECT_EQ(r_.cur_year_fixt, year);
  EXPECT_EQ(r_.cur_year_pout, year);
  EXPECT_EQ(r_.homedir, (root_ / "home").string() + "/");
  EXPECT_EQ(r_.home_mem, (root_ / "home" / "kelt_TES.mem").string());
  EXPECT_EQ(r_.dir_tmp, (soft_ / "TMP").string());
  EXPECT_EQ(r_.dir_word, (soft_ / "WORD_DOT").string());
  EXPECT_EQ(read_file(soft_ / "TMP" / "tmp.txt"), "DIRECTORY FOR KELTRAVENOR TEMPORARY FILES");
  EXPECT_EQ(r_.mspr_typdoc, 1);
  // The blanks put around the path above are gone from the setting itself, so later users of
  // r_.spr get the trimmed path.
  EXPECT_EQ(r_.spr.spr_klas, klas_.string());

  // Twelve letters remain after the deletion, filled up with two blanks to a length of fourteen.
  EXPECT_EQ(r_.str_bud, "ABDEFGHIJKLM  ");
  EXPECT_EQ(r_.nmrbud[0], "Section 0");
  EXPECT_EQ(r_.nmrbud[1], "Second name");
  // Names and letters share their positions: with C gone, position 3 holds E in str_bud and
  // "Section 4" here. Position 12 lies past the twelve sections and stays empty.
  EXPECT_EQ(r_.nmrbud[3], "Section 4");
  EXPECT_EQ(r_.nmrbud[12], "");

  // Codes keep the full field width, so the three letters of FR1 come back with a blank behind
  // them.
  EXPECT_EQ(r_.kod_freight, "FR1 ");
  EXPECT_EQ(r_.kod_com_chr, "CC1 ");
  EXPECT_EQ(r_.kod_bank, "BNK ");
  EXPECT_EQ(r_.kod_rec_bnk, "QI1 ");  // "AQ" does not begin with Q
  EXPECT_EQ(r_.kod_hire_rec, "HR1 ");
  EXPECT_EQ(r_.kod_com_rec, "ZC1 ");
  EXPECT_EQ(r_.kod_hire_pay, "");  // no item of section P and kind A
  EXPECT_EQ(r_.kod_com_man, "");
  // No item above has this code, so it does not come from the table. S is not a hex digit, so the
  // escape ends at 0F and the code is four bytes long.
  EXPECT_EQ(r_.kod_saldo, "\x0FSAL");
  EXPECT_EQ(r_.areas.find("MTYP"), nullptr) << "the tables it opened are closed again";
  EXPECT_EQ(r_.areas.find("RAZD_BUD"), nullptr);

  // A per-user file of an older installation in upper case is the one the run keeps.
  {
    // A separate run is needed, because init_public has already done its work for r_.
    run other;
    other.kelt_startdir = r_.kelt_startdir;
    other.comp_name = r_.comp_name;
    other.user_name = r_.user_name;
    point_settings(other.spr);
    write_file(root_ / "home" / "KELT_TES.MEM", "");
    init_public(other);
    EXPECT_EQ(other.home_mem, (root_ / "home" / "KELT_TES.MEM").string());
    // TearDown closes the areas of r_ only, so this run closes its own.
    other.areas.close_all();
  }

  // Only the first call of a run counts.
  r_.spr.spr_soft = (root_ / "OTHER").string();
  // spr_soft now names another directory, yet dir_tmp must stay under the first one.
  init_public(r_);
  EXPECT_EQ(r_.dir_tmp, (soft_ / "TMP").string());
  EXPECT_EQ(m_.count(), 0u);
}

// A restore killed between moving the old year aside and putting the new one in its place:
// the next start finishes it before it looks the year up (which would make an empty one).
TEST_F(home_test, init_public_first_finishes_a_swap_a_kill_interrupted) {
  struct clock_of_2031 : xb::env_wrapper {
    xb::datetime now() override { return xb::datetime::from_parts(2031, 6, 1, 9, 30); }
  } clock;
  // The old and the restored file differ in the case of their names as well as in content, so the
  // checks at the end can tell which directory is in place.
  write_file(soft_ / "2031" / "voyage.dbf", "old");
  write_file(root_ / "back" / "2031" / "VOYAGE.DBF", "restored");
  // A child process can die in mid-swap without taking the test along.
  kelt_test::child killed([&] {
    dir_swap_options o;
    o.exchange = false;
    o.step = [](std::string_view step, const std::string&) {
      // _exit runs no destructors and no exit handlers, so the swap gets no chance to tidy up,
      // much as with a kill. The 7 lets the parent see that the child died at this step.
      if (step == "moved_aside") ::_exit(7);
    };
    dir_swap s(xb::env::posix(), o);
    s.prepare({(root_ / "back" / "2031").string(), (soft_ / "2031").string()});
    s.commit();
    return 0;
  });
  ASSERT_EQ(killed.wait(), 7);
  // This gap is the state under test: the year directory has been moved away and its replacement
  // is not there yet.
  ASSERT_FALSE(fs::exists(soft_ / "2031"));
  r_.areas.set_environment(clock);
  init_public(r_);
  // clock is a local and is gone before TearDown closes the areas of r_, so the environment is put
  // back first.
  r_.areas.set_environment(xb::env::posix());
  EXPECT_EQ(r_.cur_year, "2031");
  EXPECT_EQ(read_file(soft_ / "2031" / "VOYAGE.DBF"), "restored");
  EXPECT_FALSE(fs::exists(soft_ / "2031" / "voyage.dbf"));
}

TEST_F(home_test, the_working_years_are_the_year_of_the_runs_date) {
  struct clock_of_2031 : xb::env_wrapper {
    xb::datetime now() override { return xb::datetime::from_parts(2031, 6, 1, 9, 30); }
  } clock;
  r_.areas.set_environment(clock);
  // Without this directory init_public would ask about the missing year, as the next test shows.
  write_file(soft_ / "2031" / "voyage.dbf", "");
  init_public(r_);
  EXPECT_EQ(r_.cur_year, "2031");
  EXPECT_EQ(r_.cur_year_fixt, "2031");
  EXPECT_EQ(r_.cur_year_pout, "2031");
  EXPECT_EQ(m_.count(), 0u) << "the year directory of 2031 is there";
  r_.areas.set_environment(xb::env::posix());
}

TEST_F(home_test, refused_year_directory_ends_the_program) {
  fs::remove_all(soft_ / std::to_string(xb::date::today().year()));
  // The question about the missing year is answered with no, and a run without a year directory
  // cannot go on, so init_public ends it through the stop handler.
  m_.answers = {msg::answer::no};
  EXPECT_THROW(init_public(r_), stop_now);
  EXPECT_THAT(m_.last().text, HasSubstr("There Is No Structure For"));
}

}  // namespace
}  // namespace kelt::testing
