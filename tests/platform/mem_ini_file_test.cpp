/*
 * Pins down how TMemIniFile reads, edits and writes back an INI file, down to the single byte. A
 * typical test writes raw bytes into the temporary home folder, builds a TMemIniFile on that path,
 * and compares what the object returns or what the file holds afterwards. Edits live in memory
 * until UpdateFile is called, so that call has to come before the file is compared. Expected texts
 * spell out \r\n, since line ends are part of what is checked.
 */
#include "platform/mem_ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/atomic_file.h"
#include "support/test_support.h"

namespace {

class MemIniFileTest : public TempHomeTest {
 protected:
  // Home() is joined without a separator, so it has to end in a slash.
  std::string PathOf(const std::string &name) const { return Home() + name; }
  std::string Write(const std::string &name, const std::string &bytes) {
    const std::string path = PathOf(name);
    // EXPECT is used here because the ASSERT macros return without a value and so do not compile
    // in a function that returns one.
    EXPECT_TRUE(AtomicWriteFile(path, bytes));
    return path;
  }
  static std::string Read(const std::string &path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
  }
  static unsigned ModeOf(const std::string &path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, leaving a plain permission number such as 0600 to
    // compare.
    return info.st_mode & 0777;
  }
};

TEST_F(MemIniFileTest, SectionsAndKeysMatchIgnoringCaseIncludingAccents) {
  // \xE9 and \xC9 are the small and capital e acute in Latin-1, so matching has to fold single
  // bytes above 127 too. Blanks around a key and its value are cut, while the one inside "au lait"
  // stays.
  TMemIniFile ini(
      Write("a.ini", "[Program]\r\n Page = 3 \r\nCaf\xE9=au lait\r\n[cellar]\nCellar=x.clr\n"));
  ASSERT_TRUE(ini.IsOpen());
  EXPECT_EQ(ini.ReadString("PROGRAM", "page", "?"), "3");
  EXPECT_EQ(ini.ReadString("program", "CAF\xC9", "?"), "au lait");
  EXPECT_EQ(ini.ReadString("Cellar", "CELLAR", "?"), "x.clr");
  EXPECT_TRUE(ini.ValueExists("CELLAR", "cellar"));
  // Page stands under [Program] only; a look-up must not run on into another section.
  EXPECT_FALSE(ini.ValueExists("Cellar", "Page"));
  EXPECT_EQ(ini.ReadString("Cellar", "Page", "fallback"), "fallback");
  EXPECT_EQ(ini.ReadString("Nowhere", "Page", ""), "");
}

TEST_F(MemIniFileTest, EmptyValueIsPresent) {
  TMemIniFile ini(Write("a.ini", "[P]\r\nBlank=\r\n"));
  EXPECT_TRUE(ini.ValueExists("P", "Blank"));
  // The default stands in for an absent key, not for an empty value.
  EXPECT_EQ(ini.ReadString("P", "Blank", "fallback"), "");
}

TEST_F(MemIniFileTest, UnchangedFileIsWrittenBackByteForByte) {
  // Comments, blank lines, blanks around the equals sign and quotes would be lost if the file were
  // rebuilt from its parsed keys and values.
  const std::string bytes =
      "; written by hand\r\n\r\n[Program]\r\nPage = 3\r\n; a comment\r\nPrompts=YN\r\n\r\n"
      "[Cellar]\r\nColumns=\"a,b\",c\r\n";
  const std::string path = Write("a.ini", bytes);
  TMemIniFile ini(path);
  ini.WriteString("program", "PROMPTS", "YN");  // same value: the line stays as it was
  EXPECT_FALSE(ini.IsModified());
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Read(path), bytes);
}

TEST_F(MemIniFileTest, NewKeyGoesAfterLastEntryOfItsSectionAndNewSectionAtTheEnd) {
  const std::string path = Write("a.ini", "[Program]\r\nA=1\r\nB=2\r\n\r\n[Cellar]\r\nC=3\r\n");
  TMemIniFile ini(path);
  ini.WriteString("PROGRAM", "New", "x");
  ini.WriteString("Reference", "Country", "USA");
  ini.WriteString("Reference", "MaxWines", "2000");
  ini.WriteString("Program", "b", "20");  // rewritten in place, stored spelling kept
  ASSERT_TRUE(ini.UpdateFile());
  // New goes before the blank line that ends [Program], and the added section gets a blank line in
  // front of it.
  EXPECT_EQ(Read(path),
            "[Program]\r\nA=1\r\nB=20\r\nNew=x\r\n\r\n[Cellar]\r\nC=3\r\n\r\n"
            "[Reference]\r\nCountry=USA\r\nMaxWines=2000\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Program", "Cellar", "Reference"}));
  EXPECT_EQ(ini.ReadSection("program"), (std::vector<std::string>{"A", "B", "New"}));
}

TEST_F(MemIniFileTest, DeleteKeyRemovesEveryEntryOfThatKeyOnly) {
  const std::string path = Write("a.ini", "[P]\r\nOld=1\r\nKeep=2\r\nold=3\r\n[C]\r\nOld=4\r\n");
  TMemIniFile ini(path);
  ini.DeleteKey("p", "OLD");
  // Deleting what is not there is allowed and must not leave an empty [Absent] section behind.
  ini.DeleteKey("p", "Absent");
  ini.DeleteKey("Absent", "Old");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Read(path), "[P]\r\nKeep=2\r\n[C]\r\nOld=4\r\n");
}

TEST_F(MemIniFileTest, ValueWithLineBreaksStaysOnItsLine) {
  const std::string path = PathOf("a.ini");
  TMemIniFile ini(path);
  // A raw break would turn "two" into a line of its own, so \r\n and \n are each stored as a
  // backslash and an n.
  ini.WriteString("P", "Note", "one\r\ntwo\nthree");
  ini.WriteString("P", "After", "x");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Read(path), "[P]\r\nNote=one\\ntwo\\nthree\r\nAfter=x\r\n");
}

TEST_F(MemIniFileTest, RepeatedSectionReadsAsOne) {
  TMemIniFile ini(Write("a.ini", "[P]\nA=1\n[C]\nX=0\n[p]\nB=2\nA=9\n"));
  // With a key given twice the first entry counts, so A is 1 and not 9.
  EXPECT_EQ(ini.ReadString("P", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("P", "B", ""), "2");
  EXPECT_EQ(ini.ReadSections().size(), 2u);
}

TEST_F(MemIniFileTest, LineEndsOfAnyKindReadAndBecomeCrLf) {
  // The last line has no line end at all; Text() still closes it with one.
  TMemIniFile ini(Write("a.ini", "[P]\rA=1\nB=2\r\nC=3"));
  EXPECT_EQ(ini.ReadString("P", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("P", "C", ""), "3");
  EXPECT_EQ(ini.Text(), "[P]\r\nA=1\r\nB=2\r\nC=3\r\n");
}

TEST_F(MemIniFileTest, MissingFileIsEmptyAndIsCreatedReadableByOwnerOnly) {
  const std::string path = PathOf("new.ini");
  TMemIniFile ini(path);
  ASSERT_TRUE(ini.IsOpen());
  EXPECT_TRUE(ini.ReadSections().empty());
  ini.WriteString("Program", "Password", "secret-form");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Read(path), "[Program]\r\nPassword=secret-form\r\n");
  EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(MemIniFileTest, FileThatCannotBeReadGivesNoFile) {
  // A folder exists but cannot be read as a file, which differs from a missing file: that one
  // counts as open and empty.
  const std::string folder = PathOf("folder.ini");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  TMemIniFile ini(folder);
  EXPECT_FALSE(ini.IsOpen());
}

TEST_F(MemIniFileTest, FailedWriteKeepsTheOldFileAndSaysSo) {
  const std::string bytes = "[P]\r\nA=1\r\n";
  const std::string path = Write("a.ini", bytes);
  TMemIniFile ini(path);
  ini.WriteString("P", "A", "2");
  // The injected failure outlasts this object, so it is switched off with -1 straight after the
  // one write it is meant for.
  AtomicWriteInjectFailureAfter(3);
  std::string error;
  const bool written = ini.UpdateFile(&error);
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  // Still modified, so the edit is not taken for saved.
  EXPECT_TRUE(ini.IsModified());
  EXPECT_EQ(Read(path), bytes);
}

}  // namespace
