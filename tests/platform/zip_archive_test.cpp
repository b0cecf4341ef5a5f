/*
 * Checks packing, listing and unpacking of zip archives against real files in a temporary folder.
 * Archives are made with ZipCreate or ZipCreateFromFolder, then listed or extracted, and the
 * extracted files are compared byte by byte. Much of the code covers refusal: entry names that
 * point outside the target, damaged archives and missing input have to give false, and where an
 * error string is passed it has to be filled.
 */
#include "platform/zip_archive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace {

// A file that cannot be opened gives a marker text, so it cannot be mistaken for an empty file and
// shows up readably in a failed comparison.
std::string readFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  std::string Path(const std::string &name) const {
    return m_dir.path().toStdString() + "/" + name;
  }
  // Removes the folder and its contents when the test object is destroyed, so each test starts
  // with an empty one.
  QTemporaryDir m_dir;
};

}  // namespace

// Names are judged part by part: ".." is refused only as a whole part, so "a..b/c.." passes. A
// backslash separates parts just as a slash does, and a drive letter counts as absolute. "Help/.."
// is refused although it would not climb above the target.
TEST(ZipIsSafeEntryName, RefusesAbsoluteAndParentNames) {
  const struct {
    const char *name;
    bool safe;
  } cases[] = {
      {"Country.txt", true},
      {"Getting Started/Whats New.htm", true},
      {"folder/", true},
      {"a..b/c..", true},
      {"", false},
      {"/etc/passwd", false},
      {"../evil.txt", false},
      {"Help/../../evil.txt", false},
      {"Help/..", false},
      {"..\\evil.txt", false},
      {"\\evil.txt", false},
      {"C:/Windows/evil.txt", false},
  };
  for (const auto &c : cases) EXPECT_EQ(ZipIsSafeEntryName(c.name), c.safe) << c.name;
}

TEST_F(ZipArchiveTest, RoundTripKeepsNamesFoldersAndBytes) {
  // The length is given because the data starts with a zero byte; without it the string would end
  // up empty.
  const std::string binary("\x00\x01\xE9\xFF\r\n", 6);
  const std::string zip = Path("pack.zip");
  std::string error;
  // A name ending in a slash stands for a folder, which is how an empty folder survives the round
  // trip.
  ASSERT_TRUE(ZipCreate(zip,
                        {{"Getting Started/", ""},
                         {"Getting Started/Whats New.htm", "<html>new</html>"},
                         {"logo.png", binary},
                         {"Empty Folder/", ""}},
                        &error))
      << error;

  std::vector<std::string> names;
  ASSERT_TRUE(ZipListEntries(zip, names));
  // Folder entries are listed as well: two folders and two files make four.
  EXPECT_EQ(names.size(), 4u);

  // Neither "out" nor "Help" exists yet, so extraction has to create the whole path.
  const QString target = QString::fromStdString(Path("out/Help"));
  ASSERT_TRUE(ZipExtractAll(zip, target.toStdString(), {}, &error)) << error;
  EXPECT_EQ(readFile(target + "/Getting Started/Whats New.htm"), "<html>new</html>");
  EXPECT_EQ(readFile(target + "/logo.png"), binary);
  EXPECT_TRUE(QDir(target + "/Empty Folder").exists());
}

TEST_F(ZipArchiveTest, FilterTakesMatchingFileNamesOnly) {
  const std::string zip = Path("pack.zip");
  // The pattern is held against the last part of the name and ignores case, so "*.txt" takes both
  // "a/Country.txt" and "b.TXT". Folders of the files taken are kept.
  ASSERT_TRUE(ZipCreate(zip, {{"a/Country.txt", "c"}, {"a/Variety.dat", "v"}, {"b.TXT", "b"}}));
  const QString target = QString::fromStdString(Path("out"));
  ASSERT_TRUE(ZipExtractAll(zip, target.toStdString(), "*.txt"));
  EXPECT_EQ(readFile(target + "/a/Country.txt"), "c");
  EXPECT_EQ(readFile(target + "/b.TXT"), "b");
  EXPECT_FALSE(QFile::exists(target + "/a/Variety.dat"));
}

TEST_F(ZipArchiveTest, EntryLeavingTheTargetIsRefusedAndNothingEscapes) {
  // From out/target the first two names both lead to out/evil.txt, the second by way of a
  // subfolder; the third is absolute. ZipCreate accepts such names, so the refusal has to come
  // from extraction.
  for (const char *evil : {"../evil.txt", "sub/../../evil.txt", "/tmp/vintrova-evil.txt"}) {
    SCOPED_TRACE(evil);
    const std::string zip = Path("evil.zip");
    ASSERT_TRUE(ZipCreate(zip, {{"good.txt", "g"}, {evil, "x"}}));
    std::string error;
    EXPECT_FALSE(ZipExtractAll(zip, Path("out/target"), {}, &error));
    // The text is checked so that a failure for some other reason does not pass as a refusal.
    EXPECT_NE(error.find("unsafe"), std::string::npos) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out/evil.txt"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("evil.txt"))));
    EXPECT_FALSE(QFile::exists("/tmp/vintrova-evil.txt"));
  }
}

TEST_F(ZipArchiveTest, DamagedArchivesFailWithAReason) {
  const std::string good = Path("good.zip");
  // Bytes that do not compress, so the archive is mostly entry data.
  std::string noise;
  unsigned seed = 12345;
  for (int i = 0; i < 4000; ++i) {
    // Unsigned arithmetic wraps around by definition, and the fixed seed gives the same bytes on
    // every run. The top byte is taken because the low bits of such a generator repeat after a
    // short cycle.
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>(seed >> 24);
  }
  ASSERT_TRUE(ZipCreate(good, {{"Country.txt", noise}}));
  std::string bytes = readFile(QString::fromStdString(good));

  // A zip keeps its directory at the end, so the half file still begins like an archive but has
  // lost the list of its entries.
  const struct {
    const char *label;
    std::string content;
  } cases[] = {
      {"not a zip", "this is no archive at all"},
      {"empty file", ""},
      {"cut in half", bytes.substr(0, bytes.size() / 2)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const std::string zip = Path("bad.zip");
    QFile file(QString::fromStdString(zip));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.content.data(), static_cast<qint64>(c.content.size()));
    file.close();
    std::string error;
    EXPECT_FALSE(ZipExtractAll(zip, Path("out"), {}, &error));
    EXPECT_FALSE(error.empty());
  }

  // A flipped byte inside the entry's data fails its check sum.
  std::string flipped = bytes;
  // With 4,000 bytes of noise, a third of the archive lies beyond byte 1,333, well past the
  // entry's header and far ahead of the directory. The exclusive or with a value other than zero
  // is certain to change the byte.
  flipped[bytes.size() / 3] = static_cast<char>(flipped[bytes.size() / 3] ^ 0x55);
  const std::string zip = Path("flipped.zip");
  QFile file(QString::fromStdString(zip));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(flipped.data(), static_cast<qint64>(flipped.size()));
  file.close();
  EXPECT_FALSE(ZipExtractAll(zip, Path("flipped-out")));
}

TEST_F(ZipArchiveTest, MissingArchiveFails) {
  std::string error;
  EXPECT_FALSE(ZipExtractAll(Path("none.zip"), Path("out"), {}, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ZipArchiveTest, FolderPacksWithRelativeNames) {
  QDir().mkpath(QString::fromStdString(Path("src/Getting Started")));
  QFile a(QString::fromStdString(Path("src/Getting Started/Whats New.htm")));
  ASSERT_TRUE(a.open(QIODevice::WriteOnly));
  a.write("new");
  a.close();
  QFile b(QString::fromStdString(Path("src/index.htm")));
  ASSERT_TRUE(b.open(QIODevice::WriteOnly));
  b.write("index");
  b.close();

  ASSERT_TRUE(ZipCreateFromFolder(Path("Help.zip"), Path("src")));
  std::vector<std::string> names;
  ASSERT_TRUE(ZipListEntries(Path("Help.zip"), names));
  // Names start below the packed folder, with no "src/" in front, and "Getting Started" gets no
  // entry of its own because it holds a file.
  EXPECT_EQ(names, (std::vector<std::string>{"Getting Started/Whats New.htm", "index.htm"}));
  EXPECT_FALSE(ZipCreateFromFolder(Path("Other.zip"), Path("no-such-folder")));
}
