#include "platform/wordproc/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docx_dump.h"
#include "files.h"
#include "platform/wordproc/package.h"
#include "temp_dir.h"
#include "wordproc_fixture.h"

namespace {

namespace fs = std::filesystem;
using kelt_test::docx_dump;
using kelt_test::read_file;
using kelt_test::write_file;

class document_test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kelt_test::write_template(tmpl_, kelt_test::invoice_body)); }
  std::unique_ptr<wp::document> from_template() {
    auto d = wp::document::FileNew(tmpl_);
    EXPECT_NE(d, nullptr);
    return d;
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  kelt_test::temp_dir dir_{"wordproc"};
  std::string tmpl_ = dir_.file("INVOICE.dotx");
  std::string out_ = dir_.file("out.docx");
};

// The walk of a generator: bookmarks, a text with CR LF, the cells of a row, a row added by
// moving on from the last cell, top borders and a font, read back by a reader of its own.
TEST_F(document_test, a_filled_template_reads_back_in_order) {
  auto d = from_template();
  ASSERT_TRUE(d->EditBookmark("HEAD"));  // bookmark names compare without case
  ASSERT_TRUE(d->Insert("one\r\ntwo & <three>"));
  ASSERT_TRUE(d->EditBookmark("rows"));
  d->Insert("Freight on 1,000 MT");
  ASSERT_TRUE(d->NextCell());
  d->Insert("USD");  // replaces the cell's fixed text
  ASSERT_TRUE(d->NextCell());
  d->Insert("12,500.00");
  ASSERT_TRUE(d->NextCell());  // after the last cell: a new row like the last
  d->BorderLineStyle(wp::border_single);
  d->BorderTop();
  d->Insert("TOTAL");
  d->NextCell();
  d->BorderTop();
  d->Insert("USD");
  d->NextCell();
  d->BorderLineStyle(wp::border_none);
  d->BorderTop();
  d->Insert("12,500.00");
  ASSERT_TRUE(d->EditBookmark("words"));
  d->FormatFont({.points = 10, .underline = 1, .colour = 9});
  d->Insert("Twelve thousand");
  d->FormatFont({.underline = 0});  // the other values stay
  d->Insert("\tUSD");
  ASSERT_TRUE(d->FileSaveAs(out_));
  EXPECT_EQ(d->file(), out_);
  EXPECT_FALSE(d->changed());

  EXPECT_EQ(docx_dump(out_),
            "TYPE document\n"
            "P Head: one\n"
            "P two & <three> (end)\n"
            "R Text | Cur | Amount\n"
            "R Freight on 1,000 MT | USD | {sz=18}12,500.00\n"
            "R ^single TOTAL | ^single USD | ^nil {sz=18}12,500.00\n"
            "P Say: {sz=20 u=single color=000080}Twelve thousand"
            "{sz=20 u=none color=000080}\\tUSD\n");
}

TEST_F(document_test, a_document_is_saved_as_a_document_and_its_template_stays_one) {
  const std::string before = read_file(tmpl_);
  auto from = from_template();
  ASSERT_TRUE(from->FileSaveAs(out_));
  EXPECT_EQ(docx_dump(out_).substr(0, 14), "TYPE document\n");
  EXPECT_EQ(read_file(tmpl_), before);

  auto blank = wp::document::FileNew();
  ASSERT_NE(blank, nullptr);
  ASSERT_TRUE(blank->Insert("plain"));
  ASSERT_TRUE(blank->FileSaveAs(dir_.file("blank.docx")));
  EXPECT_EQ(docx_dump(dir_.file("blank.docx")), "TYPE document\nP plain\n");

  // A template opened to be edited is still a template.
  auto opened = wp::document::FileOpen(tmpl_);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->main_content_type(),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
}

TEST_F(document_test, a_missing_bookmark_is_reported_and_the_point_stays) {
  auto d = from_template();
  ASSERT_TRUE(d->EditBookmark("words"));
  EXPECT_FALSE(d->has_bookmark("amo_tot"));
  EXPECT_FALSE(d->EditBookmark("amo_tot"));
  d->Insert("here");
  ASSERT_TRUE(d->FileSaveAs(out_));
  EXPECT_EQ(docx_dump(out_),
            "TYPE document\nP Head:  (end)\nR Text | Cur | Amount\nR  | XXX | \nP Say: here\n");
}

// Cells walked over keep the template's text; added rows start empty, and the bookmark of the
// row they copy stays the only one of its name.
TEST_F(document_test, cells_walked_over_keep_their_text_and_rows_added_are_empty) {
  auto d = from_template();
  ASSERT_TRUE(d->EditBookmark("rows"));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(d->NextCell());
  d->Insert("third row");
  ASSERT_TRUE(d->EditBookmark("rows"));
  d->Insert("first");
  ASSERT_TRUE(d->FileSaveAs(out_));
  EXPECT_EQ(docx_dump(out_),
            "TYPE document\nP Head:  (end)\nR Text | Cur | Amount\nR first | XXX | \n"
            "R  |  | \nR third row |  | \nP Say: \n");
  const std::string xml = d->main_xml();
  size_t marks = 0;
  for (size_t at = 0; (at = xml.find("w:name=\"rows\"", at)) != std::string::npos; ++at) ++marks;
  EXPECT_EQ(marks, 1u);
}

TEST_F(document_test, moving_to_a_next_cell_outside_a_table_fails_and_the_point_stays) {
  auto d = from_template();
  ASSERT_TRUE(d->EditBookmark("head"));
  EXPECT_FALSE(d->NextCell());
  d->Insert("still here");
  ASSERT_TRUE(d->FileSaveAs(out_));
  EXPECT_EQ(docx_dump(out_).substr(0, 34), "TYPE document\nP Head: still here (");
}

// A save writes a file of its own and puts it in place: a link at the target is replaced, not
// followed; a failed save leaves nothing behind.
TEST_F(document_test, a_save_writes_only_the_path_it_was_given) {
  write_file(dir_ / "elsewhere/victim.txt", "keep me");
  fs::create_symlink(dir_ / "elsewhere/victim.txt", out_);
  auto d = from_template();
  ASSERT_TRUE(d->FileSaveAs(out_));
  EXPECT_EQ(read_file(dir_ / "elsewhere/victim.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(out_));
  EXPECT_EQ(docx_dump(out_).substr(0, 14), "TYPE document\n");

  // Saving again over the document replaces it whole.
  d->EditBookmark("words");
  d->Insert("again");
  ASSERT_TRUE(d->FileSaveAs(out_));
  EXPECT_NE(docx_dump(out_).find("P Say: again"), std::string::npos);

  EXPECT_FALSE(d->FileSaveAs(dir_.file("no such folder/out.docx")));
  fs::create_directory(dir_ / "a folder.docx");
  EXPECT_FALSE(d->FileSaveAs(dir_.file("a folder.docx")));
  EXPECT_EQ(d->file(), out_) << "a failed save keeps the document's file";
  EXPECT_EQ(files(),
            (std::vector<std::string>{"INVOICE.dotx", "a folder.docx", "elsewhere", "out.docx"}));
}

TEST_F(document_test, what_is_not_a_word_processor_package_is_not_opened) {
  write_file(dir_ / "text.dotx", "not a zip");
  EXPECT_EQ(wp::document::FileNew(dir_.file("text.dotx")), nullptr);
  EXPECT_EQ(wp::document::FileOpen(dir_.file("missing.docx")), nullptr);
  wp::package no_main;
  no_main.put("[Content_Types].xml", "<Types/>");
  std::string bytes;
  ASSERT_TRUE(wp::package_bytes(no_main, bytes));
  write_file(dir_ / "empty.dotx", bytes);
  EXPECT_EQ(wp::document::FileNew(dir_.file("empty.dotx")), nullptr);
}

}  // namespace
