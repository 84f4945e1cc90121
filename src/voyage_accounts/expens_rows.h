#pragma once
// What the voyage expenses window shows, without a widget: the six sections with their
// buttons and footers, the rows of one section of a port call or of the whole voyage with
// their totals by side, the demurrage re-linking done while listing, the six top totals, and
// the agent named in the caption.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

struct run;

// The sections in the order of their buttons (the button group's value 1 to 6).
struct exp_section {
  std::string_view letter;  // r_kod
  std::string_view button;  // the button's caption, also the editor's mode caption
};
inline constexpr std::array<exp_section, 6> exp_sections{{{"D", "D/A"},
                                                          {"C", "CANAL"},
                                                          {"L", "DESPATCH"},
                                                          {"O", "OTHER .."},
                                                          {"R", "DEMUR"},
                                                          {"B", "BUNKER"}}};
// The position (0 to 5) of a section letter, nullopt for a letter that is none of them.
std::optional<size_t> exp_section_index(std::string_view letter);

// The base-currency amounts of the listed postings by side.
struct exp_sums {
  double claims = 0;       // R
  double gross = 0;        // G
  double owners = 0;       // O
  double commissions = 0;  // C
  void add(std::string_view own_exp, double amount_dm);
};

// The footer of a section: gross, middle and net amount, their captions, whether the middle
// and net amounts show (sections B and L show only the gross, as "Total") and whether the
// gross is blue (demurrage).
struct exp_footer {
  double gross = 0, middle = 0, net = 0;
  std::string_view gross_caption, middle_caption, net_caption;
  bool all_shown = true;
  bool blue = false;
};
exp_footer footer_of(std::string_view section, const exp_sums& s);

// The item text of a row: the item's name; a bunker purchase its first 13 characters with the
// tonnes, a commission with its percent; owners' and commission rows indented by 5 blanks.
std::string exp_item_text(std::string_view acc_name, std::string_view typ_frei,
                          std::string_view own_exp, double qty);

// The demurrage re-linking, fed the postings of one port call's section R in key order: from
// the first claim on, every posting points to the latest claim read so far, a claim to itself.
class exp_relink {
 public:
  // The parent link the posting must get, nullopt when its link stays.
  std::optional<std::string> next(std::string_view p_kod, std::string_view pp_kod,
                                  std::string_view own_exp);
  // The key of the latest claim read, "" before the first.
  const std::string& latest() const { return latest_; }

 private:
  std::string latest_;
};

// Which postings a listing reads: a voyage's section of one port call, or (kod_act blank) of
// every port call of the voyage.
struct exp_query {
  std::string year;
  std::string kod_voy;
  std::string section;
  std::string kod_act;
  bool voyage_level = false;  // the rows carry their port's name
};

struct exp_row {
  std::string p_kod;
  std::string item;                          // exp_item_text
  std::string date;                          // " dd.mm.yyyy"
  std::string amount, cur, acct, amount_dm;  // the amounts 12 wide with 2 decimals
  std::string port;  // voyage level: the name of the port of the posting's call
};

struct exp_listing {
  std::vector<exp_row> rows;
  exp_sums sums;
  std::string mpp_kod;  // the latest claim met, "" when none
  int relinked = 0;     // postings whose parent link was rewritten
};

// Reads the postings in key order (KOD_VOY). In section R of one port call (kod_act not blank,
// port level) the re-linking rewrites each posting whose link changes under its record lock.
exp_listing list_expenses(run& r, const exp_query& q);

// The gross (G) and claims (R) of every section of the voyage, by port call (kod_act blank:
// every call), in button order. Owners' and commission postings never count.
std::array<double, 6> exp_top_totals(run& r, std::string_view year, std::string_view kod_voy,
                                     std::string_view kod_act);

// The agent of the fixture's first cargo line at a load ("L": ag_lp) or discharge ("D": ag_dp)
// port, as the caption shows it: its first letter as stored, the rest in lower case, outer
// blanks removed. "" for another status, without a line or agent, or an agent not in FIRM.
std::string exp_agent(run& r, std::string_view y_chart, std::string_view kod_chart,
                      std::string_view status);

}  // namespace kelt
