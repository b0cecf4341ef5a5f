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
