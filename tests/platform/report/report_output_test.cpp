// The outputs of a laid-out report: PDF files, printers (a PDF printer stands in for paper),
// the preview window, and printers that are not there.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "report_fixture.h"

namespace report_test {
namespace {

// pdfinfo's "Pages:" and "Page size:" lines.
std::string pdf_info(const fs::path& pdf) {
  // The quotes keep a path with blanks in one piece. Error output is dropped, so a failing pdfinfo
  // gives an empty text and the caller's search fails.
  std::string cmd = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

class report_output : public report_fixture {
 protected:
  // Three landscape A4 pages, each saying its number.
  report::document three_pages() {
    // A landscape page is 210 mm high; less 20 mm of margins and the 8 mm footer, 182 mm remain,
    // room for 18 rows of 10 mm. 45 rows make pages of 18, 18 and 9.
    add_numbered(45);
    layout("WIDE", R"x(<report>
  <page paper="A4" orientation="landscape" left="10" top="10" right="10" bottom="10"/>
  <detail height="10"><field x="0" y="0" w="80" h="5" expr="name"/></detail>
  <page_footer height="8"><field x="0" y="0" w="50" h="5" expr="'Page ' + LTRIM(STR(_PAGENO))"/></page_footer>
</report>)x");
    auto d = run("WIDE");
    // ASSERT would not compile here, as it returns without a value from a function that must
    // return a document.
    EXPECT_EQ(d.page_count(), 3);
    return d;
  }
};

TEST_F(report_output, pdf_and_printer_output_keep_the_paper_and_the_range) {
  auto d = three_pages();
  fs::path direct = dir_ / "direct.pdf";
  // A range counts pages from 1 and includes both ends.
  report::write_pdf(d, direct.string(), {2, 3});
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  fs::path printed = dir_ / "printed.pdf";
  printer.setOutputFileName(QString::fromStdString(printed.string()));
  report::print(d, printer, {2, 3});
  for (const auto& pdf : {direct, printed}) {
    std::string info = pdf_info(pdf);
    // A4 on its side, 297 by 210 mm, in points.
    EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << pdf << info;
    auto p = pdf_pages(pdf);
    ASSERT_EQ(p.size(), 2u) << pdf;
    // The printed number is the page's place in the whole document and not in the file, so the
    // first page written says 2.
    EXPECT_NE(at(p[0], "Page 2"), std::string::npos) << p[0];
    EXPECT_NE(at(p[1], "Page 3"), std::string::npos) << p[1];
    EXPECT_EQ(at(p[0], "ROW 01"), std::string::npos);
  }
  // The two outputs lay the text out alike.
  EXPECT_EQ(pdf_pages(direct), pdf_pages(printed));
}

TEST_F(report_output, the_preview_shows_the_pages_of_the_range) {
  auto d = three_pages();
  struct preview_case {
    report::page_range r;
    int pages;
  };
  // An empty range shows all three pages, and a 0 as the end means up to the last, so {2, 0} shows
  // two.
  for (const auto& c : {preview_case{{}, 3}, preview_case{{2, 2}, 1}, preview_case{{2, 0}, 2}}) {
    report::preview_window w(d, c.r);
    auto* view = w.dialog().findChild<QPrintPreviewWidget*>();
    ASSERT_NE(view, nullptr);
    // The window is not shown, so the widget is told to lay out its pages before they are counted.
    view->updatePreview();
    EXPECT_EQ(view->pageCount(), c.pages) << c.r.from << "-" << c.r.to;
  }
  // Page 5 lies beyond the document, and the constructor refuses it.
  EXPECT_THROW(report::preview_window(d, {5, 6}), report::report_error);
}

TEST_F(report_output, a_printer_that_is_not_installed_is_an_error) {
  auto d = three_pages();
  // Asking for the state does not throw; only printing does, below.
  EXPECT_EQ(report::check_printer("No Such Printer 42"), report::printer_state::not_installed);
  try {
    report::print(d, "No Such Printer 42");
    ADD_FAILURE() << "printed on a printer that is not there";
  } catch (const report::report_error& e) {
    EXPECT_EQ(e.report_name(), "WIDE");
    EXPECT_EQ(e.reason(), "printer No Such Printer 42 is not installed");
  }
}

TEST_F(report_output, a_pdf_that_cannot_be_written_is_an_error) {
  auto d = three_pages();
  // The directories above the file do not exist, and write_pdf does not make them.
  EXPECT_THROW(report::write_pdf(d, (dir_ / "no" / "such" / "dir" / "x.pdf").string()),
               report::report_error);
}

}  // namespace
}  // namespace report_test

namespace report_test {
namespace {

// Layouts of text documents name fonts the platform may lack; a fixed font keeps its columns.
TEST(report_font, a_missing_fixed_font_falls_back_to_a_fixed_pitch_face) {
  report::font_def f{"doc", "Courier New Cyr", 10, false, false, true};
  // QFontInfo describes the face really chosen, while a QFont would only repeat what was asked
  // for.
  QFontInfo info(report::make_font(f));
  EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
  QFontMetricsF m(report::make_font(f));
  // Narrow and wide letters must advance alike, or columns made with blanks would not line up.
  EXPECT_DOUBLE_EQ(m.horizontalAdvance(QStringLiteral("iiiii")),
                   m.horizontalAdvance(QStringLiteral("WWWWW")));
}

}  // namespace
}  // namespace report_test
