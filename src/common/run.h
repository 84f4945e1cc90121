#pragma once
// The run's state: the company and user of this run, the program settings spr_*, the
// per-user values usr_*, the working years, directories and item codes derived at start,
// and the session of work areas. One object per run, owned by the application object; tests
// make their own. Nothing else in the program is global.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/settings_list.h"
#include "platform/memvars/memvars.h"
#include "platform/xbase/session.h"
#include "platform/xbase/value.h"

namespace kelt {

// What ends the program at once: the caller has already said why to the user. The handler
// of a real run leaves the process; tests install one that throws.
struct stop_now {
  std::string why;
};

// The program settings of the run, one member per setting of KELT_SETTINGS (settings_list.h)
// with its new company's value. The four directories spr_soft, spr_klas, spr_pict and spr_back
// are the ones in force: fixed by the run's first init_public and changed only at the next
// start, so every reader gets the directories the run was built on; the options window keeps
// what is typed there apart.
struct settings {
#define KELT_SETTING_MEMBER(member, type, value, kind, older) type member = value;
  KELT_SETTINGS(KELT_SETTING_MEMBER)
#undef KELT_SETTING_MEMBER
};

struct run {
  // Command line and start files
  std::string comp_name = "KELTRAV";
  std::string user_name = "KELTRAV";
  int num_version = 4;
  std::string kelt_startdir;  // directory of the settings file; "" the current directory

  settings spr;
  // The per-user values usr_*, by upper-case name; written whole by each writer.
  memvars::set usr;

  // Derived once per run
  std::string prg_name = "Keltravenor";
  std::string strend = "\r\n";
  std::string homedir;
  std::string home_mem;
  std::string cur_year;
  std::string cur_year_fixt;
  std::string cur_year_pout;
  std::string dir_tmp;
  std::string dir_word;
  int mspr_typdoc = 2;
  std::string str_bud;                 // 14 section letters, blank for a missing record
  std::array<std::string, 14> nmrbud;  // their names
  bool public_built = false;           // the derived values are built once

  // Item codes looked up in the item-type table
  std::string kod_com_chr, kod_com_man, kod_com_oth, kod_bank, kod_freight, kod_hire_pay,
      kod_hire_rec, kod_com_rec, kod_saldo, kod_rec_bnk, kod_pay_bnk, kod_rec_com, kod_pay_com,
      kod_rec_man, kod_pay_man;

  // Work areas of this run
  xb::session areas;
  // The file system, clock and sleep of this run (the session's env): every reader of today's
  // date or the time of day, and every pause between tries, asks here.
  xb::env& env() { return areas.environment(); }
  xb::date today() { return env().today(); }
  xb::datetime now() { return env().now(); }
  void sleep(double seconds) { env().sleep(seconds); }

  // The reindex reports each table it rebuilds and the share of its directory done; the
  // backup window sets it.
  std::function<void(const std::string& path, double fraction)> reindex_progress;
  // Scale of every pause between tries of a busy file, record or append (1: the real waits of
  // about 1 s and 2.2 s); tests with several processes shorten them.
  double wait_scale = 1;

  // Ends the program at once (counter overflow, a refused year, Yes to a quit question while
  // waiting ...). Never returns.
  std::function<void(const stop_now&)> stop_handler;
  [[noreturn]] void stop(const std::string& why);
};

}  // namespace kelt
