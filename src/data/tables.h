#pragma once
// The one place where every table's structure, location, catalogue entry and first rows are
// declared; creating, opening, upgrading and the new-company builder all read these.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/env.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/structure.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace kelt {

// Where a table's file lies.
enum class table_dir {
  classifier,  // spr_klas, once for the company
  year,        // <spr_soft>/<yyyy>, once per year (and in the NEW_YEAR template)
  data,        // spr_soft itself
};

// What opening through the catalogue does when the file is missing.
enum class if_missing {
  question,                 // "<file> Not Found ... Quit ? "
  built_empty,              // built from the declared structure, no rows
  built_with_first_rows,    // built from the declared structure with its first rows
  created_by_catalogue,     // made by the catalogue itself (with first rows when declared)
  copied_from_template,     // copied from catalogue_entry::template_file of the same directory
  built_from_template_dir,  // built into NEW_YEAR from the structure, then copied to the year
};

// How the catalogue knows a table: number, tags in order, and what to do when it is missing.
struct catalogue_entry {
  int number = 0;                       // 0: none (never reindexed or packed)
  std::vector<xb::tag_def> tags;        // the first is the order set after every opening
  std::vector<xb::tag_def> extra_tags;  // added only when the index is built
  std::string alias;                    // "": the requested name
  if_missing missing = if_missing::question;
  std::string template_file;  // copied_from_template only
};

// One table: logical name, file, directory, fields in order and its first rows (the rows
// every new file of the table starts with, whoever makes it).
struct table_decl {
  std::string name;  // logical name, upper case
  std::string file;  // as the catalogue writes it; "" when named after the requested name
  table_dir dir = table_dir::classifier;
  xb::structure fields;
  std::optional<catalogue_entry> entry;  // none: opened directly, not through the catalogue
  std::vector<xb::row_values> first_rows;

  bool catalogued() const { return entry.has_value(); }
  // The entry's tags followed by its extra tags; empty when not catalogued.
  std::vector<xb::tag_def> all_tags() const;
  // The file name for an opening under this requested name: `file`, or the requested name
  // upper-cased with ".dbf" when the table is named after it (PEXP2007 -> "PEXP2007.dbf").
  std::string file_for(std::string_view requested) const;
};

// Every declared table: the catalogue's entries in catalogue order, then the others.
const std::vector<table_decl>& all_tables();
// Exact logical name, any case; nullptr when there is no such table.
const table_decl* find_table(std::string_view logical_name);
// The catalogued tables in catalogue order (the order a prefix lookup walks).
const std::vector<const table_decl*>& catalogue();

// The work tables TMPDIST of the sea and the river distance windows: the distances stored
// from one port, made in dir_tmp for one window and ordered by nameport. No company keeps
// them, so they stand outside all_tables().
const xb::structure& tmpdist_sea_fields();
const xb::structure& tmpdist_river_fields();
// The list table C_EXPENS of the separate payments window: the postings it lists, made in
// dir_tmp for one window and erased with it.
const xb::structure& c_expens_fields();
// The expense rows C_EXPENJ of the voyage journal: one row per listed posting of a section,
// made in dir_tmp for the journal and erased with it.
const xb::structure& c_expenj_fields();

// Creates the table file at path with the declared fields (replacing a file of that name)
// and appends the declared first rows. Throws xb::xbase_error as the engine does.
void create_table(const table_decl& t, const std::string& path, xb::env& e = xb::env::posix());
// Makes the table as create_table does, complete with its first rows before it is put in
// place, unless a table is at path already: another user's table is never replaced. False
// when another user made it meanwhile (open that one).
bool make_table(const table_decl& t, const std::string& path, xb::env& e = xb::env::posix());

}  // namespace kelt
