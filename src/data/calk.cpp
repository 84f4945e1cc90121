/*
 * Works out what is left of a receipt or hire payment once the commissions and bank charges booked
 * against it are taken into account. Both calk methods start from the current row of EXPENS, note
 * its code p_kod, walk the related rows in index order and add up those whose pp_kod names it as
 * parent, sorted by item code. They then return to the starting row and compute the net in three
 * currencies. The results stay in the receipt_net members until the next call. erase_com works
 * apart from this, on its own open of the table.
 */
#include "data/calk.h"

#include "data/locks.h"
#include "data/own_open.h"
#include "data/postings.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

// Trailing blanks are ignored because codes may be padded to their field's width; leading blanks
// still count.
bool same_code(std::string_view a, std::string_view b) {
  return xb::trim_right(a) == xb::trim_right(b);
}

// An item code that is not blank and equals the row's item; a blank code (no such item
// type) matches nothing.
bool is_item(std::string_view typ, const std::string& code) {
  return !xb::is_blank(code) && same_code(typ, code);
}

// The row's amounts in its own, base and account currency.
void add_row(const xb::table& t, double& own, double& dm, double& acc) {
  own += t.num("amount");
  dm += t.num("amount_dm");
  acc += t.num("amount_acc");
}

void go_back(xb::table& t, const std::string& position) {
  const std::string_view p = xb::trim(position);
  if (p == "TOP") {
    t.go_top();
  } else if (p == "BOTTOM") {
    t.go_bottom();
  } else {
    // Any other position must be a record number, as stoul throws on text that does not begin with
    // one.
    t.go(static_cast<uint32_t>(std::stoul(std::string(p))));
  }
}

}  // namespace

void calk_frt::calk(std::string_view key, std::string_view kod_act, std::string_view alias) {
  xb::table& t = r_.areas.get(alias);
  // Only the receipt_net part of the object is assigned, which clears the last call's sums,
  // accounts and dates and leaves r_ alone.
  static_cast<receipt_net&>(*this) = receipt_net{};
  frt = t.num("amount");
  frt_dm = t.num("amount_dm");
  frt_acc = t.num("amount_acc");
  macct = t.text("acct");
  const double roe = t.num("roe");
  const double inverse = roe == 0 ? 0 : 1 / roe;
  const std::string p_kod = t.text("p_kod");
  // The walk below moves the record pointer, so everything needed from the receipt is read before
  // it.
  const uint32_t receipt = t.recno();

  // The first key is the voyage in order KOD_VOY and the fixture in order KOD_CHART.
  const std::string first_field = xb::upper(t.order()) == "KOD_CHART" ? "kod_chart" : "kod_voy";
  const std::string first = tag_key(t, {{first_field, key}});
  const std::string line = tag_key(t, {{"kod_act", kod_act}});
  // The seek lands on the first row of the group, and the index keeps the group together, so the
  // first row that differs in any of the three fields ends the walk.
  for (t.seek(xb::value(first + "F" + line)); !t.eof() && t.text(first_field) == first &&
                                              t.text("r_kod") == "F" && t.text("kod_act") == line;
       t.skip()) {
    // A blank parent is skipped explicitly; otherwise a receipt with a blank p_kod would collect
    // every row that has no parent.
    if (xb::is_blank(t.text("pp_kod")) || t.text("pp_kod") != p_kod) continue;
    const std::string typ = t.text("typ");
    if (is_item(typ, r_.kod_bank)) {
      add_row(t, mbankch, mbankch_dm, mbankch_acc);
    } else if (is_item(typ, r_.kod_com_man)) {
      // Booked in the account's currency: the receipt's rate turns it back into its own.
      mcomm += t.num("amount") * inverse;
      mcomm_dm += t.num("amount_dm");
      mcomm_acc += t.num("amount");
      macctdun = t.text("acct");
      // Several management rows add up, but the account and the date are those of the last one.
      datman = t.dat("dat_exp");
    } else if (is_item(typ, r_.kod_com_oth)) {
      mcommoth += t.num("amount") * inverse;
      mcommoth_dm += t.num("amount_dm");
      mcommoth_acc += t.num("amount");
      macctoth = t.text("acct");
      datoth = t.dat("dat_exp");
    } else if (is_item(typ, r_.kod_com_chr)) {
      add_row(t, mcommch, mcommch_dm, mcommch_acc);
    }
  }
  t.go(receipt);

  // A freight of 1000 with 10 bank charges and commissions of 25, 12.5 and 5 nets 947.5.
  rec_net = frt - mbankch - mcommch - mcommoth - mcomm;
  rec_net_dm = frt_dm - mbankch_dm - mcommch_dm - mcommoth_dm - mcomm_dm;
  rec_net_acc = frt_acc - mbankch_acc - mcommch_acc - mcommoth_acc - mcomm_acc;
}

void calk_hire::calk(std::string_view kod_chart, std::string_view h_cod, std::string_view mf_typef,
                     std::string_view alias) {
  xb::table& t = r_.areas.get(alias);
  frt = t.num("amount");
  frt_dm = t.num("amount_dm");
  frt_acc = t.num("amount_acc");
  // Only the sums are cleared here, since they are added to below; mcommch stays 0 because no hire
  // item feeds it.
  mcommch = mcommch_dm = mcommch_acc = 0;
  mcomm = mcomm_dm = mcomm_acc = 0;
  mcommoth = mcommoth_dm = mcommoth_acc = 0;
  mbankch = mbankch_dm = mbankch_acc = 0;
  const std::string p_kod = t.text("p_kod");
  // The position is taken before the order changes and the walk moves the record pointer.
  const std::string position = cnrec(r_, alias);

  // The direction chooses which set of item codes counts, so a row with a code of the other
  // direction is passed over.
  const bool paid = xb::trim(mf_typef) == "I";
  const std::string& bank = paid ? r_.kod_pay_bnk : r_.kod_rec_bnk;
  const std::string& man = paid ? r_.kod_pay_man : r_.kod_rec_man;
  const std::string& other = paid ? r_.kod_pay_com : r_.kod_rec_com;

  const std::string fixture = tag_key(t, {{"kod_chart", kod_chart}});
  const std::string hire = tag_key(t, {{"kod_act", h_cod}});
  t.set_order("KOD_CHART");
  for (t.seek(xb::value(fixture + "Q" + hire));
       !t.eof() && t.text("r_kod") == "Q" && t.text("kod_act") == hire &&
       t.text("kod_chart") == fixture;
       t.skip()) {
    if (xb::is_blank(t.text("pp_kod")) || t.text("pp_kod") != p_kod) continue;
    const std::string typ = t.text("typ");
    if (is_item(typ, bank)) {
      add_row(t, mbankch, mbankch_dm, mbankch_acc);
    } else if (is_item(typ, man)) {
      add_row(t, mcomm, mcomm_dm, mcomm_acc);
    } else if (is_item(typ, other)) {
      add_row(t, mcommoth, mcommoth_dm, mcommoth_acc);
    }
  }
  go_back(t, position);

  // With a payment of 1000 and deductions of 50 in all, hire paid gives 1050 and hire received
  // gives 950.
  const double s = paid ? 1 : -1;
  rec_net = frt + s * (mcommoth + mcomm + mbankch);
  rec_net_dm = frt_dm + s * (mcommoth_dm + mcomm_dm + mbankch_dm);
  rec_net_acc = frt_acc + s * (mcommoth_acc + mcomm_acc + mbankch_acc);
}

int calk_hire::erase_com(std::string_view kod_chart, std::string_view h_cod,
                         std::string_view year) {
  // This separate open has its own order and position, so the walk does not move the caller's row.
  // If the table cannot be opened, nothing is deleted and the result is 0.
  own_open expens(r_, "EXPENS", {.year = year});
  if (!expens.is_open()) return 0;
  xb::table& t = expens.table();
  t.set_order("KOD_CHART");
  const std::string fixture = tag_key(t, {{"kod_chart", kod_chart}});
  const std::string hire = tag_key(t, {{"kod_act", h_cod}});
  int deleted = 0;
  for (const char* section : {"P", "H", "Q"}) {
    // A deleted row leaves the walk, so each pass seeks the next one afresh.
    while (t.seek(xb::value(fixture + section + hire)) && t.text("r_kod") == section &&
           t.text("kod_act") == hire && t.text("kod_chart") == fixture) {
      // Without a lock the same row would be found again and again, so the loop leaves this
      // section and goes on with the next. Rows already deleted stay deleted and counted.
      if (!rec_lock(r_, expens.alias())) break;
      t.remove();
      t.unlock();
      ++deleted;
    }
  }
  expens.close();
  // A call that deleted nothing leaves no note.
  if (deleted > 0) d_rec(r_, "EXPENS");
  return deleted;
}

}  // namespace kelt
