#pragma once
// Every program setting spr_*, declared once, in the order of the options window's pages. The
// settings struct of the run (run.h) and the settings file's list (app/settings.cpp) are both
// made from this list, so a setting added here is kept, written and read back everywhere.
//
// X(member, type, value of a new company, kind, older file)
//   kind        text, directory (kept as typed, without surrounding blanks), password (stored
//               as a hash; empty: none), number, level (a value that is not a number reads as
//               3, "none"), logic
//   older file  old_file_default: a settings file that lacks it gives the new company's value,
//               whatever the run held before; kept: the run's value stays
#include <string>

#define KELT_SETTINGS(X)                                                             \
  /* PROGRAM page */                                                                 \
  X(spr_soft, std::string, "C:\\KELT", directory, kept)                              \
  X(spr_klas, std::string, "C:\\KELT\\CLASS", directory, kept)                       \
  X(spr_pict, std::string, "C:\\KELT\\PICT", directory, kept)                        \
  X(spr_back, std::string, "C:\\KELT\\BACK", directory, kept)                        \
  /* COMPANY page */                                                                 \
  X(spr_comp, std::string, std::string(45, ' '), text, kept)                         \
  X(spr_dun, std::string, "DUNO", text, kept)                                        \
  X(spr_city, std::string, "Hamburg", text, kept)                                    \
  X(spr_acc, std::string, std::string(80, ' '), text, kept)                          \
  X(spr_acc2, std::string, std::string(80, ' '), text, kept)                         \
  X(spr_acc3, std::string, std::string(80, ' '), text, old_file_default)             \
  X(spr_acc4, std::string, std::string(80, ' '), text, old_file_default)             \
  /* an older file without it had 10 blanks (app/settings.cpp) */                    \
  X(spr_vat, std::string, std::string(16, ' '), text, kept)                          \
  /* GENERAL page */                                                                 \
  X(spr_cur, std::string, "USD", text, kept)                                         \
  X(spr_acct, std::string, "000", text, kept)                                        \
  X(spr_ownds, double, 30, number, kept)                                             \
  X(spr_isroefix, bool, false, logic, kept)                                          \
  X(spr_bunkcorr, bool, false, logic, kept)                                          \
  X(spr_nomancomm, bool, false, logic, kept)                                         \
  X(spr_vosgren, bool, false, logic, kept)                                           \
  X(spr_noanalyscomm, bool, false, logic, kept)                                      \
  X(spr_calcmancomm, double, 1, number, old_file_default)                            \
  X(spr_tchjux, bool, false, logic, kept)                                            \
  X(spr_offbunjux, bool, false, logic, kept)                                         \
  X(spr_typdoc, double, 2, number, old_file_default)                                 \
  X(spr_typfrtinv, double, 1, number, old_file_default)                              \
  X(spr_exphide, bool, false, logic, kept)                                           \
  /* ACCESS page: the stored forms (hash, clear text of an older file, or "") */     \
  X(spr_passw, std::string, std::string(), password, kept)                           \
  X(spr_analis, std::string, std::string(), password, kept)                          \
  X(spr_passwe, std::string, std::string(), password, old_file_default)              \
  /* levels of the guarded functions: 1 function, 2 admin, 4 extension, else none */ \
  X(spr_p_kelt, double, 3, level, kept)                                              \
  X(spr_p_adm, double, 3, level, kept)                                               \
  X(spr_p_paysin, double, 3, level, kept)                                            \
  X(spr_p_oper, double, 3, level, kept)                                              \
  X(spr_p_jour, double, 3, level, kept)                                              \
  X(spr_p_an, double, 3, level, kept)                                                \
  X(spr_p_outbig, double, 3, level, kept)                                            \
  X(spr_p_outbase, double, 3, level, kept)                                           \
  X(spr_p_outsal, double, 3, level, kept)                                            \
  X(spr_p_comstat, double, 3, level, kept)                                           \
  X(spr_p_comrec, double, 3, level, kept)
