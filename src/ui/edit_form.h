#pragma once
// The record editor every window editing one row is built on: it copies the row (or a blank
// one) into the record object named like the table's alias, binds its fields to that object,
// and writes it back only through the Save of its yes_no pair. A modal editor disables the
// main toolbar and close box while it is open.
#include <QDialog>
#include <memory>
#include <string>
#include <string_view>

#include "app/keltrav.h"
#include "platform/xbase/table.h"
#include "ui/host.h"

class QVBoxLayout;

namespace kelt {

class keltrav;
struct run;
class yes_no;

// Whether a mode adds a row ("ADD", "ADD_NEW", "ADD_OLD") or edits one ("EDIT"), by the
// program's prefix rule; any other mode is neither.
bool adding_mode(std::string_view what_do);
bool editing_mode(std::string_view what_do);

class edit_form : public QDialog, public change_host {
  Q_OBJECT
 public:
  explicit edit_form(keltrav& app, QWidget* parent = nullptr, bool modal = true);
  edit_form(const edit_form&) = delete;
  edit_form& operator=(const edit_form&) = delete;
  ~edit_form() override;

  keltrav& app() const { return app_; }
  run& state() const;

  std::string ali = "EXPENS";                // alias of the table and name of the record object
  std::string ali_bas = "EXPENS";            // catalogue name of the table
  std::string tt_year;                       // year directory (the working year when made)
  std::string what_do;                       // "EDIT", "ADD", "ADD_NEW", "ADD_OLD"
  std::string mp_kod;                        // the result: key of the saved row, "" when cancelled
  std::string mr_kod, mtyp_frei, exp_notes;  // the posting editor's slots
  yes_no* Yes_no1;

  // When Save is first enabled: as the editor opens, or only at the first change of a field
  // marked in_edit_form (check_save then decides), so an editor that opens on nothing to save
  // cannot write an empty row. A subclass sets it before init_form.
  enum class save_start { at_once, on_first_change };
  save_start save_starts = save_start::at_once;

  // Where a subclass puts its fields; the pair lies below it.
  QWidget* body() const { return body_; }

  // Makes the record object named ali with the blank value of every field, opening the table
  // ali_bas of tt_year under ali (it stays open) and selecting it. False when the table could
  // not be opened (the catalogue has told the user).
  bool init_memvar();
  // The record object (init_memvar first).
  xb::record& rec() const;
  const std::shared_ptr<xb::record>& rec_ptr() const { return rec_; }
  // EDIT: seeks the key in the pair's tag of the table under ali and copies the row into the
  // record object (fields bound to it show it). False when there is no such row.
  bool load(std::string_view key);
  // Shows the record object again in every bound entry field.
  void refresh_fields();

  // The base initialisation, after the subclass set its mode and keys: Save starts as
  // save_starts says, and a modal editor guards the main window until it closes.
  void init_form();

  // Enables Save; subclasses enable it only when their required fields are filled.
  void check_save() override;
  // Asked by Save before it writes anything: false refuses the save (the editor has told the
  // user why) and the editor stays open.
  virtual bool may_save() { return true; }
  // Writes what the record object does not carry, while the saved row is locked and current.
  virtual void addreplace() {}
  // Closes the window after Save (true) or Cancel (false); subclasses chain further steps.
  virtual void ret_back(bool saved);

  // Runs the editor modally and returns mp_kod.
  std::string exec_result();

 public slots:
  // Escape and the close box: the pair's Cancel.
  void reject() override;
  void done(int r) override;

 private:
  void unguard();

  keltrav& app_;
  QWidget* body_;
  std::shared_ptr<xb::record> rec_;
  modal_guard guard_;
};

}  // namespace kelt
