#include "platform/wordproc/held.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kelt_test::write_file;

TEST(held, owner_files_lose_leading_characters_of_long_names) {
  struct {
    const char* name;
    const char* owner;
  } const cases[] = {
      {"Document.docx", "~$cument.docx"},
      {"Document1.docx", "~$cument1.docx"},
      {"Invoice.docx", "~$nvoice.docx"},
      {"Report.docx", "~$Report.docx"},
      {"A.docx", "~$A.docx"},
      {"FREIGHT 0912345.docx", "~$EIGHT 0912345.docx"},
  };
  for (const auto& c : cases) EXPECT_EQ(wp::owner_file_name(c.name), c.owner) << c.name;
  EXPECT_EQ(wp::lock_file_name("Document.docx"), ".~lock.Document.docx#");
}

// A document is held while a lock file of either kind lies beside it, and only then.
TEST(held, a_lock_file_of_either_kind_holds_the_document) {
  kelt_test::temp_dir d("held");
  const std::string doc = d.file("Fixture note.docx");
  write_file(doc, "doc");
  EXPECT_FALSE(wp::held(doc));
  for (const std::string lock : {".~lock.Fixture note.docx#", "~$xture note.docx"}) {
    write_file(d / lock, "user");
    EXPECT_TRUE(wp::held(doc)) << lock;
    fs::remove(d / lock);
    EXPECT_FALSE(wp::held(doc)) << lock;
  }
  // A lock file of another document does not count.
  write_file(d / "~$cument.docx", "user");
  EXPECT_FALSE(wp::held(doc));
  EXPECT_FALSE(wp::held(d.file("gone.docx"))) << "a missing file is not held";
}

TEST(held, a_file_that_cannot_be_written_is_held) {
  kelt_test::temp_dir d("held");
  const std::string doc = d.file("read only.docx");
  write_file(doc, "doc");
  fs::permissions(doc, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_TRUE(wp::held(doc));
  fs::permissions(doc, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(wp::held(doc));
}

// An application that locks the file itself holds it for as long as it keeps the lock.
TEST(held, a_lock_another_process_keeps_on_the_file_holds_it) {
  kelt_test::temp_dir d("held");
  const std::string doc = d.file("locked.docx");
  write_file(doc, "doc");
  kelt_test::channel locked, release;
  kelt_test::child app([&] {
    const int fd = ::open(doc.c_str(), O_RDWR);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &l) != 0) return 1;
    locked.send('L');
    release.receive();
    return 0;
  });
  ASSERT_EQ(locked.receive(), 'L');
  EXPECT_TRUE(wp::held(doc));
  release.send('R');
  EXPECT_EQ(app.wait(), 0);
  EXPECT_FALSE(wp::held(doc));
}

}  // namespace
