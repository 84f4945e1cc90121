// Drawing the laid-out pages on a paint device: a PDF file, a printer or the preview.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/report/report.h"

namespace report {

namespace {

// Expects the name in upper case; a name not listed here, A4 included, gives A4.
QPageSize::PageSizeId page_size_id(const std::string& paper) {
  if (paper == "LETTER") return QPageSize::Letter;
  if (paper == "LEGAL") return QPageSize::Legal;
  if (paper == "A3") return QPageSize::A3;
  if (paper == "A5") return QPageSize::A5;
  return QPageSize::A4;
}

// The whole paper is ours: the layout's margins are inside the drawing.
QPageLayout page_layout(const page_setup& s) {
  return QPageLayout(QPageSize(page_size_id(s.paper)),
                     s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

struct span {
  int from, to;
};

// Turns an open or too long range into page numbers that exist, counted from 1. In 12 pages, 0 to
// 0 gives 1 to 12 and 3 to 20 gives 3 to 12; 15 to 20 throws, as does any range on a document
// without pages.
span pages_of(const document& d, page_range r) {
  int n = d.page_count();
  int from = r.from <= 0 ? 1 : r.from;
  int to = r.to <= 0 ? n : std::min(r.to, n);
  if (from > to)
    throw report_error(d.name, "no pages " + std::to_string(from) + " to " +
                                   std::to_string(r.to <= 0 ? n : r.to) + " in " +
                                   std::to_string(n) + " pages");
  return {from, to};
}

Qt::Alignment qt_align(align a) {
  switch (a) {
    case align::center:
      return Qt::AlignHCenter;
    case align::right:
      return Qt::AlignRight;
    case align::left:
      break;
  }
  return Qt::AlignLeft;
}

// Draws pages through a QPainter that must already be active, since the constructor reads the
// resolution from its device. Document and painter are held by reference and must outlive the
// object.
class painter_of_pages {
 public:
  painter_of_pages(const document& d, QPainter& p) : d_(d), p_(p) {
    for (const auto& f : d.fonts) fonts_.push_back(make_font(f));
    // Operations are in millimetres; at 600 dpi this is about 23.62 device units per mm, so 10 mm
    // becomes about 236.
    sx_ = p.device()->logicalDpiX() / 25.4;
    sy_ = p.device()->logicalDpiY() / 25.4;
  }

  void paint(int page) {
    for (const auto& op : d_.pages[static_cast<size_t>(page - 1)].ops) paint(op);
  }

 private:
  QRectF to_device(const QRectF& r) const {
    return QRectF(r.x() * sx_, r.y() * sy_, r.width() * sx_, r.height() * sy_);
  }
  QPen pen(double mm) const {
    // A Qt pen of width 0 would still draw a one-pixel line, so no width means no pen: such a box
    // shows only its fill.
    if (mm <= 0) return QPen(Qt::NoPen);
    QPen p(Qt::black, mm * sx_);
    p.setCapStyle(Qt::FlatCap);
    return p;
  }

  void paint(const draw_op& op) {
    switch (op.what) {
      case draw_op::kind::text:
        p_.setFont(fonts_[static_cast<size_t>(op.font)]);
        p_.setPen(Qt::black);
        // Lines were broken during pagination, so Qt must not wrap them again, and text that comes
        // out larger than its rectangle on this device is drawn whole rather than cut.
        p_.drawText(to_device(op.rect),
                    static_cast<int>(qt_align(op.align) | Qt::AlignTop) | Qt::TextDontClip |
                        Qt::TextSingleLine,
                    op.text);
        break;
      case draw_op::kind::line:
        p_.setPen(pen(op.pen));
        p_.drawLine(
            QLineF(op.line.x1() * sx_, op.line.y1() * sy_, op.line.x2() * sx_, op.line.y2() * sy_));
        break;
      case draw_op::kind::box:
        p_.setPen(pen(op.pen));
        p_.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
        p_.drawRect(to_device(op.rect));
        p_.setBrush(Qt::NoBrush);
        break;
      case draw_op::kind::image: {
        QRectF target = to_device(op.rect);
        if (op.keep_aspect && !op.image.isNull()) {
          // A 200 by 100 pixel image in a 40 by 40 mm frame is drawn 40 by 20 mm, at the frame's
          // top left corner.
          QSizeF fitted = QSizeF(op.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
          target = QRectF(target.topLeft(), fitted);
        }
        p_.drawImage(target, op.image);
        break;
      }
    }
  }

  const document& d_;
  QPainter& p_;
  std::vector<QFont> fonts_;
  double sx_ = 1, sy_ = 1;
};

void paint_pages(const document& d, QPagedPaintDevice& dev, QPainter& p, span s) {
  painter_of_pages pp(d, p);
  for (int i = s.from; i <= s.to; ++i) {
    // The device starts with a page open, so a new one is asked for only between pages; otherwise
    // the output would begin with a blank sheet.
    if (i > s.from) dev.newPage();
    pp.paint(i);
  }
}

bool is_default_name(std::string_view name) {
  if (name.empty()) return true;
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
             .compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0;
}

QPrinterInfo printer_info(std::string_view name) {
  if (is_default_name(name)) return QPrinterInfo::defaultPrinter();
  return QPrinterInfo::printerInfo(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

std::string shown_name(std::string_view name) {
  return is_default_name(name) ? std::string("the default printer")
                               : "printer " + std::string(name);
}

}  // namespace

// Serves both measuring and painting, so a setting changed here affects the line breaks as well as
// the drawn text.
QFont make_font(const font_def& f) {
  QFont q(QString::fromStdString(f.family));
  q.setPointSizeF(f.size);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  if (f.fixed) {
    q.setFixedPitch(true);
    q.setStyleHint(QFont::Monospace);
    // Kerning would move pairs of characters closer and spoil the columns of a fixed-pitch face.
    q.setKerning(false);
  }
  // Unhinted outlines measure the same at every resolution.
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

void write_pdf(const document& d, const std::string& path, page_range r) {
  // Checked before the writer exists, so a bad range throws without touching the file at path.
  span s = pages_of(d, r);
  QPdfWriter w(QString::fromStdString(path));
  w.setPageLayout(page_layout(d.setup));
  w.setTitle(QString::fromStdString(d.name));
  w.setCreator(QStringLiteral("Keltravenor"));
  QPainter p;
  if (!p.begin(&w)) throw report_error(d.name, "cannot write " + path);
  paint_pages(d, w, p, s);
  // Ending the painter completes the PDF, so a failure here is reported like one at the start.
  if (!p.end()) throw report_error(d.name, "cannot write " + path);
}

printer_state check_printer(std::string_view printer) {
  QPrinterInfo info = printer_info(printer);
  if (info.isNull()) return printer_state::not_installed;
  if (info.state() == QPrinter::Error) return printer_state::not_ready;
  return printer_state::ready;
}

// Applies the document's page layout itself, replacing what a print or preview dialog left on the
// printer.
void print(const document& d, QPrinter& printer, page_range r) {
  span s = pages_of(d, r);
  printer.setFullPage(true);
  printer.setPageLayout(page_layout(d.setup));
  printer.setDocName(QString::fromStdString(d.name));
  QPainter p;
  if (!p.begin(&printer))
    throw report_error(d.name, "cannot print on " + printer.printerName().toStdString());
  paint_pages(d, printer, p, s);
  p.end();
}

// Checks the printer and the range before any dialog opens and throws for either; false means that
// the user did not accept the dialog.
bool print(const document& d, std::string_view printer, page_range r, bool dialog,
           QWidget* parent) {
  switch (check_printer(printer)) {
    case printer_state::not_installed:
      throw report_error(d.name, shown_name(printer) + " is not installed");
    case printer_state::not_ready:
      throw report_error(d.name, shown_name(printer) + " is not ready");
    case printer_state::ready:
      break;
  }
  span s = pages_of(d, r);
  QPrinter qp(printer_info(printer), QPrinter::HighResolution);
  qp.setFullPage(true);
  qp.setPageLayout(page_layout(d.setup));
  if (dialog) {
    QPrintDialog dlg(&qp, parent);
    dlg.setMinMax(s.from, s.to);
    dlg.setFromTo(s.from, s.to);
    if (dlg.exec() != QDialog::Accepted) return false;
    // A range picked in the dialog can only narrow the caller's: within 3 to 12, choosing 5 to 8
    // prints those four pages.
    if (qp.printRange() == QPrinter::PageRange) {
      s.from = std::max(s.from, qp.fromPage());
      s.to = std::min(s.to, qp.toPage());
    }
  }
  print(d, qp, page_range{s.from, s.to});
  return true;
}

// The dialog is declared after the printer it points to, so it is destroyed first.
struct preview_window::impl {
  document doc;
  page_range range;
  QPrinter printer{QPrinter::HighResolution};
  std::unique_ptr<QPrintPreviewDialog> dialog;
};

preview_window::preview_window(const document& d, page_range r, QWidget* parent)
    : p_(std::make_unique<impl>()) {
  pages_of(d, r);  // an empty range fails here, not inside the dialog's paint
  // Copied, since the dialog paints on demand and the caller's document may have changed or gone
  // by then.
  p_->doc = d;
  p_->range = r;
  p_->printer.setFullPage(true);
  p_->printer.setPageLayout(page_layout(d.setup));
  p_->printer.setDocName(QString::fromStdString(d.name));
  p_->dialog = std::make_unique<QPrintPreviewDialog>(&p_->printer, parent);
  // The impl lives on the heap and owns the dialog, so the captured pointer stays good as long as
  // the dialog can ask for a paint.
  impl* state = p_.get();
  QObject::connect(p_->dialog.get(), &QPrintPreviewDialog::paintRequested,
                   [state](QPrinter* target) {
                     // Nothing may be thrown through the dialog; the range was checked above.
                     try {
                       print(state->doc, *target, state->range);
                     } catch (const report_error&) {
                     }
                   });
}

preview_window::~preview_window() = default;

QPrintPreviewDialog& preview_window::dialog() {
  return *p_->dialog;
}

int preview_window::exec() {
  // Adds the maximized flag and keeps the other window states.
  p_->dialog->setWindowState(p_->dialog->windowState() | Qt::WindowMaximized);
  return p_->dialog->exec();
}

void preview(const document& d, page_range r, QWidget* parent) {
  preview_window w(d, r, parent);
  w.exec();
}

}  // namespace report
