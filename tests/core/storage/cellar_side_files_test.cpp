/*
 * Checks how the names of a cellar's companion files are derived from its path, and how a file is
 * copied over another. The name tests compare plain strings, while the copy tests use real files
 * and look at what is left in the folder afterwards. A copy goes through a temporary file beside
 * the target, so a failure at any point must leave the old target whole and no temporary behind.
 */
#include "core/storage/cellar_side_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/storage/cellar_test_fixture.h"

namespace {

class CellarSideFilesTest : public CellarTest {};

TEST_F(CellarSideFilesTest, NamesAreFormedFromTheCellarsFileName) {
  struct Case {
    std::string path;
    std::string clr;
    std::string base;
    std::string lock;
  };
  // Folders are cut at either kind of slash and each word gets a capital. "wine.log.txt" does not
  // end in .clr, so .clr is added, while the base name loses both endings and becomes "Wine". A
  // base that already ends in ".Lok" is its own lock name, so "old.lok.clr" gives "Old.Lok" and
  // not "Old.Lok.lok".
  const Case cases[] = {
      {"/home/ann/Cellars/my cellar.CLR", "My Cellar.clr", "My Cellar", "My Cellar.lok"},
      {"C:\\Cellars\\wine.log.txt", "Wine.Log.Txt.clr", "Wine", "Wine.lok"},
      {"/a/Backup 01 Jan 2026 of Home.csv", "Backup 01 Jan 2026 Of Home.Csv.clr",
       "Backup 01 Jan 2026 Of Home", "Backup 01 Jan 2026 Of Home.lok"},
      {"/a/old.lok.clr", "Old.Lok.clr", "Old.Lok", "Old.Lok"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IOCellarClrFileName(c.path), c.clr);
    EXPECT_EQ(IOCellarBaseName(c.path), c.base);
    EXPECT_EQ(IOCellarLockFileName(c.path), c.lock);
  }
  EXPECT_EQ(IOCellarTaglistFileName("/x/home.clr"), Ini().TEMP_DIR + "Home.Taglist");
}

TEST_F(CellarSideFilesTest, FoldersFallBackToTheOpenAndTheDefaultCellar) {
  EXPECT_EQ(IOCellarDefaultFolder(), Home() + "Cellars/");
  // A blank path means the open cellar, or the default folder when none is open. The answer has no
  // closing slash, except for the root "/".
  EXPECT_EQ(IOCellarFolder(""), Home() + "Cellars");
  EXPECT_EQ(IOCellarClrFileName(""), "");
  EXPECT_EQ(IOCellarFolder("/a/b/c.clr"), "/a/b");
  EXPECT_EQ(IOCellarFolder("C:\\Cellars\\c.clr"), "C:\\Cellars");
  EXPECT_EQ(IOCellarFolder("/c.clr"), "/");
  CellarStore().sCellarFileName = "/srv/cellars/Home.clr";
  EXPECT_EQ(IOCellarFolder(""), "/srv/cellars");
  EXPECT_EQ(IOCellarClrFileName(""), "Home.clr");
}

TEST_F(CellarSideFilesTest, CopyReplacesTheTargetWholeAndLeavesNoTemporary) {
  const std::string source = CellarPath("A.clr");
  const std::string target = Home() + "Backups/Copy of A.csv";
  WriteBytes(source, "new content\r\n");
  WriteBytes(target, "old content\r\n");
  EXPECT_EQ(IOCellarCopyFile(source, target, true), target);
  EXPECT_EQ(FileBytes(target), "new content\r\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Home() + "Backups/Prewrite Copy of A.csv")));
}

TEST_F(CellarSideFilesTest, CopyFromAPrewriteFileUsesTheSecondTemporaryName) {
  const std::string folder = Ini().sIniCellarFolder;
  // The source already bears the usual temporary name, and writing the temporary there would
  // destroy it before it was read. The name with "Pre write" avoids that.
  EXPECT_EQ(IOCellarCopyTemporary(folder, folder + "A.clr", folder + "Prewrite A.clr"),
            folder + "Pre write A.clr");
  EXPECT_EQ(IOCellarCopyTemporary(folder, folder + "A.clr", folder + "B.clr"),
            folder + "Prewrite A.clr");
  WriteBytes(folder + "Prewrite A.clr", "saved\r\n");
  EXPECT_EQ(IOCellarCopyFile(folder + "Prewrite A.clr", folder + "A.clr", false), folder + "A.clr");
  EXPECT_EQ(FileBytes(folder + "A.clr"), "saved\r\n");
}

TEST_F(CellarSideFilesTest, FailedCopiesAnswerBlankAndKeepTheTarget) {
  StartupDone();
  const std::string target = CellarPath("T.clr");
  WriteBytes(target, "keep me\r\n");
  EXPECT_EQ(IOCellarCopyFile(CellarPath("Missing.clr"), target, true), "");
  EXPECT_TRUE(Logged("ConfirmMsg: Cannot read " + CellarPath("Missing.clr")));

  // A copy the disk refuses is told with the system's reason, not only logged.
  WriteBytes(CellarPath("S.clr"), std::string(64 * 1024, 'x'));
  {
    // The 64 KB source cannot fit under the 16 KB limit, so the write fails partway with EFBIG.
    // The inner block ends the limit before the checks that follow.
    const TFileSizeLimit limit(16 * 1024);
    EXPECT_EQ(IOCellarCopyFile(CellarPath("S.clr"), target, true), "");
  }
  EXPECT_EQ(answerer->Last().text, "Cannot write " + target + "\r\n" + std::strerror(EFBIG));
  EXPECT_EQ(FileBytes(target), "keep me\r\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(CellarPath("Prewrite T.clr"))));
  // The search covers the whole folder, since a leftover temporary could carry a name the test
  // does not know.
  for (const std::string &name : FilesIn(Ini().sIniCellarFolder))
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

}  // namespace
