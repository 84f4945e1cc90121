#include "common/word_basic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/com_instance.h"
#include "docx_dump.h"
#include "files.h"
#include "platform/msg/scripted.h"
#include "recording_shower.h"
#include "temp_dir.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using kelt_test::docx_dump;
using kelt_test::recording_shower;

class word_basic_test : public ::testing::Test {
 protected:
  void SetUp() override { before_ = install_com_provider(&provider_); }
  void TearDown() override { install_com_provider(before_); }
  kelt_test::temp_dir dir_{"word_basic"};
  recording_shower shower_;
  word_provider provider_{shower_, dir_.file("scratch")};
  com_provider* before_ = nullptr;
};

TEST_F(word_basic_test, the_one_running_object_is_had_only_while_documents_can_be_shown) {
  msg::scripted_scope messages;
  shower_.application = false;
  EXPECT_EQ(word_basic_instance(), nullptr);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(word_basic_or_say("Keltravenor"), nullptr);
  EXPECT_EQ(messages.last(), (msg::box{.title = "Keltravenor",
                                       .text = "Microsoft Word Required ...",
                                       .ic = msg::icon::stop}));
  shower_.application = true;
  EXPECT_NE(word_basic_or_say("Keltravenor"), nullptr);
  EXPECT_EQ(messages.count(), 1u);
  std::shared_ptr<word_basic> w = word_basic_instance();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<word_basic>(GetComInstance(" WORD.BASIC ")), w);
  EXPECT_EQ(GetComInstance("excel.application"), nullptr);
  // What one caller made is the document the next one writes into.
  ASSERT_TRUE(w->FileNew());
  ASSERT_TRUE(word_basic_instance()->Insert("shared"));
  EXPECT_NE(w->active()->main_xml().find("shared"), std::string::npos);
}

// Without a document every operation fails and nothing is shown.
TEST_F(word_basic_test, nothing_is_done_without_a_document) {
  word_basic w(shower_);
  EXPECT_FALSE(w.EditBookmark("to"));
  EXPECT_FALSE(w.Insert("x"));
  EXPECT_FALSE(w.NextCell());
  w.BorderTop();
  w.FormatFont({.points = 9});
  EXPECT_FALSE(w.FileSaveAs(dir_.file("x.docx")));
  EXPECT_FALSE(w.AppShow());
  EXPECT_FALSE(w.FileNew(dir_.file("missing.dotx")));
  EXPECT_EQ(w.active(), nullptr);
  EXPECT_TRUE(shower_.shown.empty());
}

// Texts come in the tables' code page and are written as the document's own.
TEST_F(word_basic_test, the_shown_file_holds_what_was_written_also_after_the_save) {
  word_basic w(shower_);
  ASSERT_TRUE(w.FileNew());
  ASSERT_TRUE(w.Insert("Caf\xE9 \x80 5"));
  const std::string file = dir_.file("note.docx");
  ASSERT_TRUE(w.FileSaveAs(file));
  ASSERT_TRUE(w.Insert("\r\nlater"));
  ASSERT_TRUE(w.AppShow());
  EXPECT_EQ(shower_.shown, std::vector<std::string>{file});
  EXPECT_EQ(docx_dump(file), "TYPE document\nP Caf\xC3\xA9 \xE2\x82\xAC 5\nP later\n");
}

TEST_F(word_basic_test, a_document_never_saved_is_shown_from_a_file_of_its_own) {
  fs::create_directory(dir_ / "scratch");
  std::shared_ptr<word_basic> w = word_basic_instance();
  ASSERT_TRUE(w->FileNew());
  w->Insert("voyage file");
  ASSERT_TRUE(w->AppShow());
  ASSERT_TRUE(w->FileNew());
  ASSERT_TRUE(w->AppShow());
  ASSERT_EQ(shower_.shown.size(), 2u);
  EXPECT_NE(shower_.shown[0], shower_.shown[1]);
  for (const std::string& f : shower_.shown) {
    EXPECT_EQ(fs::path(f).parent_path(), dir_ / "scratch");
    EXPECT_EQ(fs::path(f).extension(), ".docx");
  }
  EXPECT_EQ(docx_dump(shower_.shown[0]), "TYPE document\nP voyage file\n");
}

}  // namespace
}  // namespace kelt
