#pragma once
// The program settings spr_* as named values in the company's settings file, the per-user
// file, the password hashes, the directory check and the values derived once per run.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/run.h"
#include "platform/memvars/memvars.h"

namespace kelt {

// How the settings file treats a setting (the kinds of KELT_SETTINGS, settings_list.h).
enum class setting_kind { text, directory, password, number, level, logic };

// One setting: its name in the settings file, the member of kelt::settings it fills, its
// kind, and whether an older file that lacks it gives the new company's value.
struct setting_def {
  std::string name;  // upper case, as written to the file
  std::variant<std::string settings::*, double settings::*, bool settings::*> member;
  setting_kind kind;
  bool old_file_default;
};

// Every setting, in the order of the options window's pages (made from KELT_SETTINGS).
const std::vector<setting_def>& setting_defs();

// The four directories of the PROGRAM page. The run's (in r.spr) are the ones in force, fixed
// by its first init_public; the options window edits, checks and saves a typed set apart, which
// the next start takes up.
struct directories {
  std::string spr_soft, spr_klas, spr_pict, spr_back;
  bool operator==(const directories&) const = default;
};
directories directories_of(const settings& s);
void set_directories(settings& s, const directories& d);

// The defaults of a new company: on Windows the classic "C:\KELT" layout, elsewhere the same
// layout under the user's home directory.
settings new_company_settings();

// Gives the settings an older file may lack their old-file defaults (blank third and fourth
// bank lines, no extension password, manager commission on gross freight, plain-text
// documents, the standard freight invoice) and turns every level that is not a number into 3.
void set_old_file_defaults(settings& s);

// Builds the set written to the settings file; clear-text passwords go in as hashes.
memvars::set to_vars(const settings& s);
// Additive: each setting present in vars with a fitting type replaces the one in s; a level
// of another type becomes 3; a file without the VAT number gives it 10 blanks.
void apply_vars(const memvars::set& vars, settings& s);

// <kelt_startdir><comp_name>7.mem ("" start directory: the current directory), found whatever
// its case: the existing file's own name when there is one, so it is read and written over.
std::string settings_file(run& r);
// Reads the settings file over r.spr; false (nothing changed) when it does not exist. Throws
// xb::xbase_error when the file is damaged or cannot be read.
bool read_settings(run& r);
// The same, with the file's directories read into typed: the run's directories stay in force.
bool read_settings(run& r, directories& typed);
// The directories the settings file holds for the next start; the run's where the file lacks
// them or cannot be read.
directories saved_directories(run& r);
// Writes every setting anew (through a new file renamed over the old one); clear-text
// passwords in r.spr are replaced by their hashes first. Throws xb::xbase_error.
void write_settings(run& r);
// The same with the typed directories in place of the run's, which stay in force.
void write_settings(run& r, const directories& typed);
void write_settings(const std::string& path, settings& s);

// The per-user file home_mem, found whatever its case: read additively into r.usr (false when
// missing), and written whole with every usr_* value over the file found. Each writer reads it
// first, changes its own values, writes.
bool read_user_file(run& r);
void write_user_file(run& r);

// Passwords: the first 10 characters, upper-cased, padded with blanks to 10.
std::string password_form(std::string_view typed);
// An Argon2id hash of password_form(typed).
std::string password_hash(std::string_view typed);
bool is_password_hash(std::string_view stored);
// True when the typed answer matches the stored hash, or an older file's clear text.
bool password_matches(std::string_view stored, std::string_view typed);
// The stored password of a level (1 function, 2 admin, 4 extension); nullptr for any other.
std::string* password_of_level(settings& s, double level);

// Windows-1252 upper case (ASCII and the accented letters).
std::string upper_1252(std::string_view s);

// The program file the directory check looks for in the data directory.
const char* program_file_name();

// The directories pass: the program file in spr_soft, mtyp.dbf in spr_klas, main.bmp in
// spr_pict, and spr_soft not beginning with spr_back (an empty backup directory fails).
bool directories_pass(const directories& d);
bool directories_pass(const settings& s);
// directories_pass, else the question "Program Directories Are Not Correct ... Quit ? ": Yes
// ends the program (r.stop), No returns false. The first form checks the run's directories.
bool ok_path(run& r);
bool ok_path(run& r, const directories& d);

// The home directory from <spr_soft>/homedir.txt with "{USER}" replaced by the user name,
// created when missing; the platform's home directory when there is none. Ends in a separator.
std::string find_homedir(run& r);

// Builds the derived values (home directory, per-user file, working years, temporary and
// template directories, budget sections, item codes). Only the first call of a run counts.
// A refused year directory ends the program.
void init_public(run& r);

}  // namespace kelt
