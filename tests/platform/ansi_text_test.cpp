#include "platform/ansi_text.h"

#include <gtest/gtest.h>

TEST(AnsiText, EveryByteSurvivesTheQtEdge) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(QStringToAnsi(AnsiToQString(all)), all);
}

TEST(AnsiText, HighTableMapsToUnicode) {
  const QString q = AnsiToQString("\x80\x8A\x9C\xE9");
  EXPECT_EQ(q, QString::fromUtf8("\u20AC\u0160\u0153\u00E9"));
}

TEST(AnsiText, CharacterWithoutCodeBecomesQuestionMark) {
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\u4E2Db")), "a?b");
}

TEST(AnsiText, CaseFoldingCoversAccentedLetters) {
  EXPECT_EQ(AnsiUpperCase("ch\xE2teau \xE9t\xE9 \x9C"), "CH\xC2TEAU \xC9T\xC9 \x8C");
  EXPECT_EQ(AnsiLowerCase("\xC9\xDE\x9F"), "\xE9\xFE\xFF");
  EXPECT_EQ(AnsiUpperChar('\xF7'), '\xF7');  // division sign has no case
  EXPECT_TRUE(AnsiSameText("Ch\xE2teau", "CH\xC2TEAU"));
  EXPECT_EQ(AnsiFindText("Vieux Ch\xE2teau", "CH\xC2T"), 6u);
}

TEST(AnsiText, TextFilesOfOtherProgramsAreRecognised) {
  struct Case {
    std::string bytes;
    TTextEncoding expected;
  };
  const Case cases[] = {
      {"Winery,Label", TTextEncoding::Ansi},
      {"", TTextEncoding::Ansi},
      {"M\xFCllerhof", TTextEncoding::Ansi},
      {"M\xC3\xBCllerhof", TTextEncoding::Utf8},
      {"Glass \xF0\x9F\x8D\xB7", TTextEncoding::Utf8},
      {"\xEF\xBB\xBFWinery", TTextEncoding::Utf8},
      {std::string("\xFF\xFEW\0", 4), TTextEncoding::Utf16LE},
      {std::string("\xFE\xFF\0W", 4), TTextEncoding::Utf16BE},
      // Not UTF-8: an overlong form, a surrogate, beyond U+10FFFF, a cut end.
      {"a\xC0\xAF", TTextEncoding::Ansi},
      {"a\xED\xA0\x80", TTextEncoding::Ansi},
      {"a\xF4\x90\x80\x80", TTextEncoding::Ansi},
      {"M\xC3", TTextEncoding::Ansi},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DetectTextEncoding(c.bytes), c.expected) << testing::PrintToString(c.bytes);
  }
}

TEST(AnsiText, TextFilesOfOtherProgramsBecomeWindows1252) {
  struct Case {
    std::string bytes;
    TTextEncoding encoding;
    std::string expected;
    int replaced;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFGr\xC3\xBCner \xE2\x82\xAC", TTextEncoding::Utf8, "Gr\xFCner \x80", 0},
      // A letter and its combining accent (as some systems write names) is one letter.
      {"Cuve\xCC\x81"
       "e",
       TTextEncoding::Utf8,
       "Cuv\xE9"
       "e",
       0},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA?",
       TTextEncoding::Utf8,
       "?\xF3"
       "d??",
       2},
      {"\xF0\x9F\x8D\xB7!", TTextEncoding::Utf8, "?!", 1},
      {std::string("\xFF\xFEG\0\xFC\0\r\0\n\0", 10), TTextEncoding::Utf16LE, "G\xFC\r\n", 0},
      {std::string("\xFE\xFF\0G\xD8\x3C\xDF\x77\0!", 10), TTextEncoding::Utf16BE, "G?!", 1},
      {std::string("\xFF\xFEG\0H", 5), TTextEncoding::Utf16LE, "G?", 1},
      {"M\xFCllerhof", TTextEncoding::Ansi, "M\xFCllerhof", 0},
  };
  for (const Case &c : cases) {
    int replaced = -1;
    EXPECT_EQ(TextBytesToAnsi(c.bytes, c.encoding, &replaced), c.expected)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(replaced, c.replaced) << testing::PrintToString(c.bytes);
  }
}

// Long texts are composed a piece at a time; the pieces must join exactly as
// the whole text would, wherever the letters fall against the cuts.
TEST(AnsiText, LongDecomposedTextComposesAsAWhole) {
  auto repeated = [](const QString &unit, int times) {
    QString out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
  };
  const QString cases[] = {
      // Letters with their accents written apart, across many pieces.
      repeated(QString::fromUtf8("Cuve\xCC\x81"
                                 "e "),
               3000),
      // A base letter just before a cut, its accents just after.
      repeated(u"a"_qs, 255) + QString::fromUtf8("e\xCC\xA3\xCC\x82 x") + repeated(u"b"_qs, 600),
      repeated(u"a"_qs, 254) + QString::fromUtf8("o\xCC\x88\xCC\x81\xCC\x81 y"),
      // Hangul syllables written as their letters, which join without accents.
      repeated(QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"), 400),
      // A vowel sign that joins the letter before it.
      repeated(QString::fromUtf8("\xE0\xA7\x87\xE0\xA6\xBE"), 700),
      // Marks out of order, and letters outside the first plane.
      repeated(QString::fromUtf8("a\xCC\x81\xCC\xA3\xF0\x9F\x8D\xB7"), 300),
  };
  for (const QString &text : cases) {
    const QByteArray utf8 = text.toUtf8();
    int replaced = -1;
    int wholeReplaced = -1;
    const std::string expected =
        QStringToAnsi(text.normalized(QString::NormalizationForm_C), &wholeReplaced);
    EXPECT_EQ(TextBytesToAnsi(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                              TTextEncoding::Utf8, &replaced),
              expected)
        << text.left(40).toStdString();
    EXPECT_EQ(replaced, wholeReplaced) << text.left(40).toStdString();
  }
}
