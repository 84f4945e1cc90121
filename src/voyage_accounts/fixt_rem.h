#pragma once
// What fixture accounting makes of a fixture's account, without a widget: the remittance text
// to the owners from the template "FIXT_BAL", the commission debt on a fixture credit and the
// debt that refunds the final balance. A currency without a rate builds no text and books
// nothing, so no document or debt holds a huge or a silently dropped amount.
#include <optional>
#include <string>
#include <string_view>

#include "voyage_accounts/fixt_acc_sums.h"

namespace kelt {

struct run;

// The remittance ready for the text document window, or why there is none.
struct fixt_rem_text {
  std::string name;     // "Remittance <date>"
  std::string text;     // in the bytes of its font
  std::string typfont;  // the template's font flag
  std::string refusal;  // not empty: no text, and this is why
};
// Built over the fixture of the sums (its display currency and rates, its account filter).
fixt_rem_text gen_rem(run& r, fixt_acc_sums& sums);

// A booking of gen_commiss or gen_final: the new posting's key, or "" with the stop message
// (empty when there was simply nothing to book).
struct fixt_booking {
  std::string key;
  std::string refusal;
};

// The fixture debt item: the first item type of MTYP in stored order whose section letters
// begin with "S" and whose sub-kind is "F"; blank when there is none.
std::string fixture_debt_item(run& r);

// The commissions of the cargo line kod_line (charterers', management and other percent
// together) on the credit credit_key of the book's year, booked as one fixture debt.
fixt_booking gen_commiss(run& r, std::string_view kod_line, std::string_view credit_key);

// The balance as the debt "Refund Final Balance" in the display currency, dated today, on the
// account and links of the posting first_key of the book's year. Refused while the sums left
// out a posting for want of a rate.
fixt_booking gen_final(run& r, const fixt_acc_sums& sums, std::string_view first_key,
                       double balance);

}  // namespace kelt
