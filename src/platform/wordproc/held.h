#pragma once
// Whether a document file is held by a word processor. An office application marks an open
// document with a lock file beside it, or locks the file itself; a document that cannot be
// opened for reading and writing cannot be saved into either.
#include <string>

namespace wp {

// The lock file names beside a document named name ("Document.docx"):
// ".~lock.Document.docx#", and the owner file "~$cument.docx", whose stem loses up to two
// leading characters while it is longer than six ("Report.docx" gives "~$Report.docx",
// "Invoice.docx" "~$nvoice.docx").
std::string lock_file_name(const std::string& name);
std::string owner_file_name(const std::string& name);

// True when a lock file of either kind lies beside the file, when another process holds a
// lock on it, or when it exists and cannot be opened for reading and writing (a file marked
// read-only counts so for every user). A missing file is not held.
bool held(const std::string& file);

}  // namespace wp
