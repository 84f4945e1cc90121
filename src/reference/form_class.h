#pragma once
// The base of the classifier browser and of the main list windows: it opens the window's table
// into the run's work areas (the catalogue's path of its year, its alias, order and filter)
// and keeps the record object m.<alias> from open_dbf to close_dbf.
#include <QDialog>
#include <memory>
#include <string>

#include "platform/xbase/table.h"
#include "platform/xbase/value.h"
#include "ui/host.h"
#include "ui/list_grid.h"

class QLineEdit;
class QPushButton;

namespace kelt {

class keltrav;
struct run;

class form_class : public QDialog, public grid_host, public change_host {
  Q_OBJECT
 public:
  explicit form_class(keltrav& app, QWidget* parent = nullptr);
  form_class(const form_class&) = delete;
  form_class& operator=(const form_class&) = delete;
  ~form_class() override;

  keltrav& app() const { return app_; }
  run& state() const;

  // The table properties; subclasses set them before open_dbf. nam_alias and ord_bd are read
  // through grid_host (nam_alias() is the alias the table is open under once opened).
  std::string nkl;
  std::string nam_bd;
  std::string filter;
  std::string year;  // year directory of a working table ("": the working year)
  std::string fld_code = "kod";
  std::string fld_name = "kod";
  std::string app_code;
  std::string typ_grid = "grid_kls";
  std::string nam_edit;
  std::string zag;
  int colnumb = 1;
  int col1_width = 0;
  std::string col2_head, col2_source;
  bool doadd = true, doedit = true, dodel = false;
  std::string cur_nrec;
  xb::value ret_ot = xb::value(std::string());
  void set_nam_alias(std::string alias) { nam_alias_ = std::move(alias); }
  void set_ord_bd(std::string order) { ord_bd_ = std::move(order); }

  // Opens nam_bd shared under the alias (nam_bd when it has none) in ord_bd with filter,
  // selects it and makes m.<alias> from its current row. A table whose code-page mark is not
  // zero is zeroed and reopened on the way (the catalogue's "CPZERO "). False when the table
  // could not be opened (the catalogue has told the user).
  bool open_dbf();
  // Closes the table open_dbf opened and releases m.<alias>; nothing when none was opened.
  void close_dbf();
  bool table_open() const { return !opened_alias_.empty(); }
  xb::table* table() const;
  // m.<alias> while the table is open, else nullptr.
  const std::shared_ptr<xb::record>& rec() const { return rec_; }

  // Sets the table properties from nkl; the list windows of the other subsystems leave it empty.
  virtual void case_nkl() {}

  // grid_host
  std::string nam_alias() const override;
  std::string ord_bd() const override { return ord_bd_; }
  QLineEdit* ref_find() const override { return ref_find_; }
  // Enter or a double click in the list.
  void init_pic() override {}

 protected:
  void set_ref_find(QLineEdit* box) { ref_find_ = box; }

 private:
  keltrav& app_;
  std::string nam_alias_;
  std::string ord_bd_;
  std::string opened_alias_;
  bool borrowed_ = false;  // the table was open before open_dbf
  std::string kept_order_, kept_filter_;
  uint32_t kept_recno_ = 0;
  std::shared_ptr<xb::record> rec_;
  std::shared_ptr<xb::record> earlier_rec_;  // the alias's record object before open_dbf
  QLineEdit* ref_find_ = nullptr;
};

}  // namespace kelt
