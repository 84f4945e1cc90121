#pragma once
// The classifier ids of the lookup field: for each id the classifier's table and alias, the
// tags and fields of its code and name, the code's width and the filter, and the search of a
// name by code or of a code by name. No widgets: the lookup field and the tests read it alike.
#include <string>
#include <string_view>

namespace kelt {

struct run;

struct ref_desc {
  bool found = false;
  std::string bd_kls;    // catalogue name
  std::string ali_kls;   // alias ("": bd_kls)
  std::string ordc_kls;  // tag of the code
  std::string ordn_kls;  // tag of the name ("": from the top in record order)
  std::string kls_code = "kod";
  std::string kls_name = "kod";
  int len_code = 0;
  std::string filter;     // item types: the section's items
  bool no_table = false;  // "V_NFRT": nothing is sought, the browser gives the number
  std::string alias() const { return ali_kls.empty() ? bd_kls : ali_kls; }
};

// The lookup's id table, matched as a prefix in its order; found false for no match.
ref_desc ref_case_nkl(std::string_view id);

// The code for a name (what "cd") or the name for a code (what "par_nm"), blank when there is
// none: the value padded or cut to the width of the field searched must equal it whole; rows
// outside filter and deleted rows are never found. An empty value gives 4 blanks. A table open
// under its alias has its own filter lifted for the search and its order, filter and position
// restored; else it is opened and closed again.
std::string check_ref(run& r, const ref_desc& d, std::string_view value, std::string_view what,
                      std::string_view filter = {});

}  // namespace kelt
