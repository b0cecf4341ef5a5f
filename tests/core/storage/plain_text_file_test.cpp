/*
 * Tests the plain text helpers, mostly through files on disk: a test writes known bytes under
 * Home(), calls a helper and compares the text, lines or bytes that come back. Failed writes are
 * provoked with a folder that does not exist, and the message naming the path is checked. The line
 * splitter keeps its state between calls, so it is reset before a new file is read. The last test
 * works on strings in memory.
 */
#include "core/storage/plain_text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/hub.h"
#include "core/text/scripted_answerer.h"
#include "platform/atomic_file.h"
#include "support/test_support.h"

class PlainTextFile : public TempHomeTest {
 protected:
  // Name is appended to Home() as it is, so Home() has to end in a slash. The check is EXPECT_TRUE
  // because the ASSERT macros need a function that returns void.
  std::string write(const std::string &name, const std::string &data) {
    const std::string path = Home() + name;
    EXPECT_TRUE(AtomicWriteFile(path, data));
    return path;
  }
  static std::string read(const std::string &path) {
    std::string data;
    ReadWholeFile(path, data);
    return data;
  }
  ScriptedAnswerer answerer;
};

TEST_F(PlainTextFile, ReadsLinesEndingAtCR) {
  const std::string path = write("ab.txt", "a\r\nb");
  // The file's last line has no line end, yet it comes back with CR LF like the first.
  EXPECT_EQ(StrReadTextFile(path), "a\r\nb\r\n");
  EXPECT_EQ(StrReadTextFileSkipLines(path, 1), "b\r\n");
  EXPECT_EQ(StrReadFirstLine(path), "a");
  EXPECT_EQ(StrListFromFile(path).Items(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(StrReadTextFile(Home() + "missing.txt"), "");
  EXPECT_EQ(StrListFromFile(Home() + "missing.txt").Count(), 0);
  // A line feed without a CR stays inside the line.
  EXPECT_EQ(StrReadFirstLine(write("lf.txt", "a\nb\r\nc")), "a\nb");
}

TEST_F(PlainTextFile, WritesWithALineEndOnlyWhenTheTextHasNone) {
  const std::string path = Home() + "out.txt";
  ASSERT_TRUE(StrWriteTextFile(path, "ab"));
  EXPECT_EQ(read(path), "ab\r\n");
  // One line end anywhere counts: "a\r\nb" is written unchanged although its last line is open.
  ASSERT_TRUE(StrWriteTextFile(path, "a\r\nb"));
  EXPECT_EQ(read(path), "a\r\nb");
  EXPECT_FALSE(StrWriteTextFile(Home() + "no/folder/out.txt", "x"));
  EXPECT_EQ(Hub().MainStatusText, "Cannot save " + Home() + "no/folder/out.txt");
}

TEST_F(PlainTextFile, HexTextBecomesBytesWithoutTheLastPair) {
  std::string error;
  const std::string path = Home() + "image.png";
  // Twelve digits make six pairs; the final 00 is dropped and five bytes are written. An empty
  // result means success.
  EXPECT_EQ(StrHexToFile(path, "89504E47ff00", error), "");
  EXPECT_EQ(read(path), "\x89PNG\xFF");
  error = "keep quiet";
  EXPECT_EQ(StrHexToFile(Home() + "no/folder/x.png", "0102030405", error),
            "Cannot save " + Home() + "no/folder/x.png");
}

TEST_F(PlainTextFile, SplitsLinesAtLineFeeds) {
  for (const char *content : {"a\nb\n", "a\nb"}) {
    StrResetLineSplitLF();
    std::FILE *file = std::fopen(write("split.txt", content).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(StrReadLineSplitLF(file), "a");
    EXPECT_EQ(StrReadLineSplitLF(file), "b");
    EXPECT_EQ(StrReadLineSplitLF(file), "EOF");
    std::fclose(file);
  }
}

// Lines end at a CR, with or without its LF; a lone LF splits too, and a
// NUL byte is part of its line.
TEST_F(PlainTextFile, SplitsLinesAtEveryKindOfLineEnd) {
  const struct {
    // A std::string carries its length, so the case with a NUL keeps all six bytes; a char pointer
    // would end at the NUL.
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\r\nb\r", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
      {"x\ny\r\nz", {"x", "y", "z"}},
      {"", {}},
  };
  for (const auto &c : cases) {
    StrResetLineSplitLF();
    std::FILE *file = std::fopen(write("ends.txt", c.content).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    // The string "EOF" marks the end; the limit of ten lines stops the loop if it fails to come.
    for (std::string line = StrReadLineSplitLF(file); line != "EOF" && lines.size() < 10;
         line = StrReadLineSplitLF(file))
      lines.push_back(line);
    std::fclose(file);
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.content);
  }
}

TEST_F(PlainTextFile, FoldsAccentsAndStripsMarkup) {
  // The literal is split because "\xE9e" would be read as one longer hex escape.
  EXPECT_EQ(StrFoldAccents("Cr\xE8me Br\xFBl\xE9"
                           "e"),
            "Creme Brulee");
  // The two UTF-8 bytes of an accented e become two characters, "e" and a space.
  EXPECT_EQ(StrFoldAccents("\xC3\xA9t"), "e t");
  EXPECT_EQ(StrStripHtml("<b>Word</b>&nbsp;it&#146;s", true), "Word it's");
  EXPECT_EQ(StrStripHtml("", true), "");
  std::string plain = "no entities & here";
  StrDecodeHtmlEntities(plain);
  EXPECT_EQ(plain, "no entities & here");
}
