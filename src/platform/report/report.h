#pragma once
// The banded report engine: runs a layout by name over a table and sends the pages to PDF, a
// printer or the preview window. The layout's file format is described in layout.h.
//
// A run needs a QGuiApplication (fonts are measured); every failure is a report_error.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/document.h"
#include "platform/report/error.h"
#include "platform/report/layout.h"
#include "platform/xbase/env.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace report {

struct run_options {
  // Rows for which this does not hold are passed over ("" every row).
  std::string for_condition;
  // The run stops at the first row for which this does not hold ("" never).
  std::string while_condition;
  // Start at the current row instead of the top.
  bool rest = false;
  // Values the layout's names ask for (m.name and names that are no field), upper-cased;
  // nullopt: unknown, and the run fails naming the expression.
  std::function<std::optional<xb::value>(std::string_view name)> variable;
  // Functions of the program that layout expressions call (such as add_num_pg()), with the
  // name upper-cased, the evaluated arguments and the page being printed; nullopt: unknown.
  // Without it a layout calling an unknown function does not compile.
  std::function<std::optional<xb::value>(std::string_view name, const std::vector<xb::value>& args,
                                         int page)>
      function;
  // Called once per row of the run, after its detail bands, with the table on that row and the
  // page its first detail band printed on.
  std::function<void(int page)> on_row;
  // The date _RUNDATE gives; empty: today by the clock of env.
  xb::date run_date;
  // The clock of the caller's run for _RUNDATE and DATE() in the layout, so that a test that
  // sets the date prints that date; null: the clock of the table the report runs over.
  xb::env* env = nullptr;
};

// Pages from..to, both counted from 1; 0 means the first or the last page.
struct page_range {
  int from = 0;
  int to = 0;
};

// Lays the layout out over the table in its current order and filter; the table's current row
// is the same afterwards. Item print_when and values are evaluated once per band instance on
// the page the band lands on (a stretching field when the band is measured, before that).
document run(const layout& l, xb::table& t, const run_options& o = {});
// Loads <dir>/<name>.xml (see load_layout) and runs it.
document run(const std::string& layout_dir, const std::string& name, xb::table& t,
             const run_options& o = {});

// Writes the pages to a PDF file, replacing it.
void write_pdf(const document& d, const std::string& path, page_range r = {});

enum class printer_state { ready, not_installed, not_ready };
// "" and "DEFAULT" (any case) name the default printer.
printer_state check_printer(std::string_view printer);
// Prints on an installed printer by name ("" or "DEFAULT": the default one), after the
// platform's print dialog when asked; false when the user cancelled the dialog. Throws
// report_error when the printer is not installed or not ready.
bool print(const document& d, std::string_view printer, page_range r = {}, bool dialog = false,
           QWidget* parent = nullptr);
// Prints on a printer the caller set up (also a PDF printer); the page setup is the layout's.
void print(const document& d, QPrinter& printer, page_range r = {});

// The platform's preview window over the pages (not shown); exec() shows it modally.
class preview_window {
 public:
  preview_window(const document& d, page_range r, QWidget* parent = nullptr);
  preview_window(const preview_window&) = delete;
  preview_window& operator=(const preview_window&) = delete;
  ~preview_window();

  QPrintPreviewDialog& dialog();
  int exec();

 private:
  struct impl;
  std::unique_ptr<impl> p_;
};

// Shows the preview window modally until the user closes it.
void preview(const document& d, page_range r = {}, QWidget* parent = nullptr);

}  // namespace report
