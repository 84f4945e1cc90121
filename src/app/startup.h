#pragma once
// What the start program does itself: the command line, kelt.ini, the caption rule and the
// temporary-file sweep. The sequence itself is keltrav::do_run (startup.cpp).
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/run.h"
#include "platform/xbase/value.h"

namespace kelt {

// A company or user name from the command line: upper-cased, cut to 8 characters, without
// blanks, and holding only letters, digits, "_" and "-" (it becomes part of file names, so it
// can never point outside its directory); "KELTRAV" when nothing is left.
std::string command_name(std::string_view arg);
// comp_name and user_name from the arguments after the program's name.
void take_command_line(run& r, const QStringList& args);

// The start directory from <dir>/kelt.ini: the last line that begins "MAINDIR" (any case, no
// blanks before it) and holds "=" gives the text after the "=", trimmed, with a separator
// appended; "" when nothing follows the "=", the directory lists no files, or there is no
// such line or file. The directory keeps its case: on this platform names are case-sensitive.
std::string read_kelt_ini(const std::filesystem::path& dir);

// "Keltravenor " followed by the company, or by nothing for a company beginning "KELTRAV".
std::string main_caption(std::string_view comp_name);

// How often the sweep tries to open LASTPACK while another workstation holds it, with a pause
// of pause seconds (the run's sleep) between tries.
struct delcor_options {
  int tries = 10;
  double pause = 0.3;
};

// Once per calendar day for the installation: deletes the files in dir_tmp whose
// last-modified day plus 5 days is before the run's today, recorded in <spr_soft>/LASTPACK.
// Skips the day's sweep when LASTPACK cannot be opened within the tries. True when it swept.
bool delcor(run& r, const delcor_options& options = {});

// Exit status of the program after an immediate stop.
constexpr int stop_exit_status = 0;

// The whole program, args as QCoreApplication::arguments() gives them (the program first):
// the command line and kelt.ini of the current directory, then the program's directory as the
// current one, the application object and its run. An immediate stop leaves the process at once.
// Needs a QApplication.
int start_program(const QStringList& args);

}  // namespace kelt
