#include "platform/wordproc/shower.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "files.h"
#include "temp_dir.h"

namespace {

using kelt_test::write_file;

// The desktop's folders pointed at a private tree for one test, put back after it.
class desktop_test : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v :
         {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
      const char* old = ::getenv(v);
      saved_[v] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv("HOME", d_.file("home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_DATA_DIRS", d_.file("share").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", d_.file("etc").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [v, old] : saved_) {
      if (old) {
        ::setenv(v.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(v.c_str());
      }
    }
  }
  kelt_test::temp_dir d_{"desktop"};
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(desktop_test, an_application_declared_for_the_type_can_show_it) {
  EXPECT_FALSE(wp::desktop_handler_exists(wp::docx_type));
  write_file(d_ / "share/applications/viewer.desktop",
             "[Desktop Entry]\nName=Viewer\nMimeType=application/pdf;text/plain;\n");
  EXPECT_FALSE(wp::desktop_handler_exists(wp::docx_type));
  write_file(
      d_ / "share/applications/office/writer.desktop",
      std::string("[Desktop Entry]\nName=Writer\nMimeType=text/rtf;") + wp::docx_type + ";\n");
  EXPECT_TRUE(wp::desktop_handler_exists(wp::docx_type));
}

TEST_F(desktop_test, associations_count_unless_the_user_removed_them) {
  write_file(d_ / "home/.config/mimeapps.list",
             std::string("[Removed Associations]\n") + wp::docx_type + "=writer.desktop\n");
  EXPECT_FALSE(wp::desktop_handler_exists(wp::docx_type));
  write_file(d_ / "home/.local/share/applications/mimeapps.list",
             std::string("[Default Applications]\r\n") + wp::docx_type + "=writer.desktop\r\n");
  EXPECT_TRUE(wp::desktop_handler_exists(wp::docx_type));
}

}  // namespace
