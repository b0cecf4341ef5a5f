/*
 * Checks the routines that search, change, filter, escape and encode single-byte text, in which
 * bytes above 127 are accented letters. Most tests are pairs of input and exact result; proper
 * casing and the stored-text encoding use parameterised tables. The encoding matters most:
 * StrEncode turns control and high bytes into "&#nnn;" entities and doubles backslashes, and
 * StrDecode must give the original back. Random texts from fixed seeds check this round trip, the
 * scrambling and the encoding of typed text. The last tests look at the word and entity lists the
 * routines share.
 */
#include "core/text/text_routines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(TextCharacters, PositionsCountFromOne) {
  // Outside 1 to the length nothing fails: reading gives an empty text or the code of a blank, 32,
  // writing changes nothing and searching gives 0.
  EXPECT_EQ(StrCharAt("abc", 1), "a");
  EXPECT_EQ(StrCharAt("abc", 3), "c");
  EXPECT_EQ(StrCharAt("abc", 0), "");
  EXPECT_EQ(StrCharAt("abc", 4), "");
  // The code must come back unsigned: where char is signed, \xE9 would otherwise be -23 instead of
  // 233.
  EXPECT_EQ(StrCharCodeAt("\xE9t\xE9", 1), 233);
  EXPECT_EQ(StrCharCodeAt("abc", 0), 32);
  EXPECT_EQ(StrCharCodeAt("abc", 4), 32);
  std::string s = "abc";
  StrSetCharAt(s, 2, 'X');
  StrSetCharAt(s, 0, 'Y');
  StrSetCharAt(s, 4, 'Z');
  EXPECT_EQ(s, "aXc");
  EXPECT_EQ(StrPosChar('b', "abcb", 1), 2);
  // The search starts at the given position but still counts from the start of the text, so the
  // second b is found at 4.
  EXPECT_EQ(StrPosChar('b', "abcb", 3), 4);
  EXPECT_EQ(StrPosChar('B', "abcb", 1), 0);
  EXPECT_EQ(StrPosChar('b', "abcb", 9), 0);
  EXPECT_EQ(StrLength("\xE9t\xE9"), 3);
  EXPECT_STREQ(StrPChar(s), "aXc");
}

TEST(TextCharacters, SmallTexts) {
  EXPECT_EQ(UpCaseChar('q'), 'Q');
  EXPECT_EQ(UpCaseChar('\xE9'), '\xE9');
  // An empty text gives a blank, not an empty text, so a caller has a character to work with.
  EXPECT_EQ(StrFirstCharUpper(""), " ");
  EXPECT_EQ(StrFirstCharUpper("wine"), "W");
  EXPECT_EQ(StrFirstCharUpper("\xE9t\xE9"), "\xE9");
  EXPECT_EQ(StrCRLF(), "\r\n");
  EXPECT_EQ(StrTab(), "\t");
  EXPECT_EQ(StrPadRight("ab", 4, '.'), "ab..");
  // Padding only adds: a text already longer than the width is not cut.
  EXPECT_EQ(StrPadRight("abcde", 3, '.'), "abcde");
  EXPECT_TRUE(StrHasEdgeSpace(" a"));
  EXPECT_TRUE(StrHasEdgeSpace("a "));
  EXPECT_FALSE(StrHasEdgeSpace("a b"));
  EXPECT_FALSE(StrHasEdgeSpace(""));
  EXPECT_EQ(trimBlanks("\t a b \r\n"), "a b");
}

TEST(TextCharacters, Comparisons) {
  // An empty search text counts as found.
  EXPECT_TRUE(StrContainsText("", "anything"));
  EXPECT_TRUE(StrContainsText("TOUR", "la tour blanche"));
  // StrContainsText folds accented capitals, while StrSameText below folds A to Z only, so the two
  // can disagree about the same pair of letters.
  EXPECT_TRUE(StrContainsText("\xC9T\xC9", "l'\xE9t\xE9"));  // accented capitals fold
  EXPECT_FALSE(StrContainsText("xyz", "abc"));
  EXPECT_TRUE(StrSameText("Merlot", "MERLOT"));
  EXPECT_TRUE(StrSameText("", ""));
  EXPECT_FALSE(StrSameText("\xE9", "\xC9"));  // ASCII only
  EXPECT_FALSE(StrSameText("ab", "abc"));
}

TEST(StrReplace, IgnoresCaseWithoutRescanning) {
  EXPECT_EQ(StrReplace("Red RED red", "red", "x"), "x x x");
  // The replacement is not searched again; if it were, replacing "a" by "aa" would never end.
  EXPECT_EQ(StrReplace("aaa", "a", "aa"), "aaaaaa");
  // An empty search text matches nothing and leaves the text alone.
  EXPECT_EQ(StrReplace("abc", "", "x"), "abc");
  EXPECT_EQ(StrReplace("", "a", "x"), "");
  EXPECT_EQ(StrReplace("CH\xC2TEAU", "\xE2", "a"), "CHaTEAU");
  std::string s = "Chateau CHATEAU";
  StrReplaceInPlace(s, "chateau", "Ch.");
  EXPECT_EQ(s, "Ch. Ch.");
  StrReplaceInPlace(s, "zz", "y");
  EXPECT_EQ(s, "Ch. Ch.");
  // The start decides whether anything is replaced at all: "abcab" begins with "ab", so both
  // places change, while "cab" does not and stays whole.
  EXPECT_EQ(StrReplaceAtStart("abcab", "AB", "x"), "xcx");
  EXPECT_EQ(StrReplaceAtStart("cab", "ab", "x"), "cab");
}

TEST(StrReplaceChar, TurnsTagListCommasIntoSemicolons) {
  std::string tags = "12,13,14";
  StrReplaceChar(tags, ',', ';');
  EXPECT_EQ(tags, "12;13;14");
  // A text of a single character is left alone, even when it is the one to replace.
  std::string single = ",";
  StrReplaceChar(single, ',', ';');
  EXPECT_EQ(single, ",");
  std::string mixed = "aAb";
  // The match ignores case, so "A" is replaced along with "a".
  StrReplaceChar(mixed, 'a', 'x');
  EXPECT_EQ(mixed, "xxb");
}

TEST(TextRemoving, CharactersZerosAndSlashN) {
  // Either case of the letter counts, and a slash with no n after it stays.
  EXPECT_EQ(StrSlashNToCRLF("a/nb/Nc/"), "a\r\nb\r\nc/");
  EXPECT_EQ(StrRemoveChar("a-b-c", '-'), "abc");
  std::string s = "1 000 000";
  StrRemoveCharInPlace(s, ' ');
  EXPECT_EQ(s, "1000000");
  // No last zero is kept: a text of zeros only becomes empty.
  EXPECT_EQ(StrStripLeadingZeros("000"), "");
  EXPECT_EQ(StrStripLeadingZeros("00120"), "120");
  // A blank is put after each comma that lacks one and a closing comma is dropped, but a blank
  // before a comma stays.
  EXPECT_EQ(StrTidyCommaList("a,b ,c,"), "a, b , c");
  EXPECT_EQ(StrTidyCommaList(" a, b "), "a, b");
}

TEST(StrRemoveBetween, CutsTaggedSection) {
  // The marks match whatever their case and go with the text between them.
  EXPECT_EQ(StrRemoveBetween("ab<X>cd</x>ef", "<x>", "</X>"), "abef");
  EXPECT_EQ(StrRemoveBetween("ab<x>cd", "<x>", "</x>"), "ab<x>cd");
  // The opening mark has to stand after the first character: a section at the very start is left
  // in place, as is one with no closing mark after the opening one.
  EXPECT_EQ(StrRemoveBetween("<x>cd</x>ef", "<x>", "</x>"), "<x>cd</x>ef");
  EXPECT_EQ(StrRemoveBetween("a</x>b<x>c", "<x>", "</x>"), "a</x>b<x>c");
  EXPECT_EQ(StrRemoveBetween("", "<x>", "</x>"), "");
}

TEST(StrRemoveWord, StripsCompanyWords) {
  EXPECT_EQ(StrRemoveWord("Acme Wines Ltd", "ltd"), "Acme Wines");
  EXPECT_EQ(StrRemoveWord("Ltd Acme", "LTD"), "Acme");
  EXPECT_EQ(StrRemoveWord("Ltd-Acme", "ltd"), "Acme");
  // A word between two hyphens goes together with them and leaves one blank. With a blank on one
  // side, as in the next line, the result holds two.
  EXPECT_EQ(StrRemoveWord("Acme-Ltd-Co", "ltd"), "Acme Co");
  EXPECT_EQ(StrRemoveWord("Acme-Ltd Wines", "ltd"), "Acme  Wines");
  // "Saltdean" contains "ltd", but only a whole word is removed.
  EXPECT_EQ(StrRemoveWord("Saltdean Wines", "ltd"), "Saltdean Wines");
  // With no word to remove, the text is still trimmed at both ends.
  EXPECT_EQ(StrRemoveWord(" Acme ", ""), "Acme");
}

TEST(TextFilters, KeepOnlyTheirClassAndHighBytes) {
  // The byte \xE9 passes the filter although it is no digit, while the blank and the currency sign
  // go.
  EXPECT_EQ(StrKeepNumeric("$1,234.50 \xE9"), "1,234.50\xE9");
  EXPECT_EQ(StrKeepDigits("a1b2-3"), "123");
  EXPECT_EQ(StrKeepAlnum("a-1 B_\xFC"), "a1B\xFC");
  EXPECT_EQ(StrKeepAlnumSpace("a-1 B_"), "a1 B");
}

struct ProperCase {
  const char *text;
  const char *expected;
};

// Parameterised so that each name is reported as a test of its own.
class StrProperCaseTable : public ::testing::TestWithParam<ProperCase> {};

TEST_P(StrProperCaseTable, CapitalisesNames) {
  EXPECT_EQ(StrProperCase(GetParam().text), GetParam().expected) << GetParam().text;
}

// The words "de", "la" and "and" stay small inside a name, while "von" is raised. A leading "Mac"
// or "Von" raises the letter after it, which the exception words prevent: "macon" would otherwise
// become "MacOn".
INSTANTIATE_TEST_SUITE_P(
    StrProperCase, StrProperCaseTable,
    ::testing::Values(
        ProperCase{"", ""}, ProperCase{"x", "X"}, ProperCase{"CHATEAU MARGAUX", "Chateau Margaux"},
        ProperCase{"o'neill", "O'Neill"},
        // An apostrophe followed by S always ends with a small s.
        ProperCase{"O'SULLIVAN", "O'sullivan"},
        ProperCase{"domaine de la romanee", "Domaine de la Romanee"},
        ProperCase{"cote de la", "Cote de la"}, ProperCase{"smith and sons", "Smith and Sons"},
        ProperCase{"schloss von der heide", "Schloss Von Der Heide"},
        ProperCase{"chateau (grand-cru)/blanc", "Chateau (Grand-Cru)/Blanc"},
        ProperCase{"macdonald estate", "MacDonald Estate"},
        ProperCase{"old mcdonald", "Old McDonald"},
        // "Mc" at the very start does not raise the third letter.
        ProperCase{"mcdonald", "Mcdonald"}, ProperCase{"vonstrasser", "VonStrasser"},
        // Exception words keep their own letters.
        ProperCase{"MACON VILLAGES", "Macon Villages"}, ProperCase{"mack smith", "Mack Smith"},
        ProperCase{"domaine machard", "Domaine Machard"},
        // Accented letters are never raised.
        ProperCase{"\xC9MILE", "\xE9mile"}, ProperCase{"  padded  ", "Padded"},
        ProperCase{"WWW.WINE.COM", "www.Wine.Com"}));

TEST(StrHtmlEscape, EscapesMarkupAndNonPrintables) {
  // Bytes outside printable ASCII are written as decimal codes: \xE9 is 233 and \x7F is 127.
  EXPECT_EQ(StrHtmlEscape("\t"), "&#9;");
  EXPECT_EQ(StrHtmlEscape("<a href=\"x\">&\xE9\x7F"),
            "&lt;a href=&quot;x&quot;&gt;&amp;&#233;&#127;");
}

TEST(StrUrl, EncodesAndDecodes) {
  // The second argument chooses how a blank is written, as "+" or as "%20". The decoder reads
  // both.
  EXPECT_EQ(StrUrlEncode(" ", true), "+");
  EXPECT_EQ(StrUrlEncode(" ", false), "%20");
  EXPECT_EQ(StrUrlEncode("-", true), "%2D");
  EXPECT_EQ(StrUrlEncode("Ros\xE9 1", true), "Ros%E9+1");
  EXPECT_EQ(StrUrlDecode("%41+b"), "A b");
  EXPECT_EQ(StrUrlDecode("Ros%E9%201"), "Ros\xE9 1");
  // Two characters that are no hex digits still use up the escape and give a zero byte. The
  // expected text needs its length, since a plain literal would end at that byte.
  EXPECT_EQ(StrUrlDecode("a%zzb"), std::string("a\0b", 3));
  EXPECT_EQ(StrUrlDecode("a%4"), std::string("a\0", 2));
  // The literal "+" is the trap: the decoder turns a bare one into a blank, so the encoder has to
  // write it as an escape for the round trip to hold.
  const std::string all = "a b&c=d/\xE9\x01%+";
  EXPECT_EQ(StrUrlDecode(StrUrlEncode(all, false)), all);
}

TEST(TextHex, ReadsAndWrites) {
  EXPECT_EQ(HexToInt64("ff"), 255);
  // A closing H, as in assembler notation, is accepted and not read as a digit.
  EXPECT_EQ(HexToInt64("1FH"), 31);
  EXPECT_EQ(HexToInt64("7FFFFFFFFFFFFFFF"), INT64_MAX);
  EXPECT_EQ(HexToInt64("12G4"), 0);
  EXPECT_EQ(HexToInt64(""), 0);
  EXPECT_EQ(StrToHex("A\xFF\n"), "41FF0A");
  EXPECT_EQ(StrToHex(""), "");
}

TEST(StrChecksum, IgnoresLineBreaks) {
  // The sum of the byte values, 97 + 98 + 99 = 294. Carriage return and line feed are left out, so
  // a change of line endings does not alter it.
  EXPECT_EQ(StrChecksum("abc"), "294");
  EXPECT_EQ(StrChecksum("ab\r\nc"), "294");
  EXPECT_EQ(StrChecksum(""), "0");
  // The sum wraps at 65536: 300 times 255 is 76500, less 65536 is 10964. Bytes must count as
  // unsigned to get there.
  EXPECT_EQ(StrChecksum(std::string(300, '\xFF')), "10964");
  EXPECT_EQ(StrChecksum(std::string(300, '\xFF') + std::string(10, '\xFF')), "13514");
}

TEST(StrScramble, AppliedTwiceGivesTextBack) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // Lengths run from 0 to 39, so the empty text is tried too.
    for (int i = 0; i < round % 40; ++i) text.push_back(static_cast<char>(anyByte(rng)));
    const std::string once = StrScramble(text);
    ASSERT_EQ(once.size(), text.size());
    ASSERT_EQ(StrScramble(once), text);
    for (size_t i = 0; i < text.size(); ++i) {
      const auto in = static_cast<unsigned char>(text[i]);
      const auto out = static_cast<unsigned char>(once[i]);
      // Printable text stays printable, so a settings line never breaks.
      if (in >= 32 && in <= 126) {
        ASSERT_TRUE(out >= 32 && out <= 126);
      }
      // Only a blank becomes a blank: settings are trimmed when read, so a
      // scrambled password must not gain a blank at either end.
      ASSERT_EQ(out == ' ', in == ' ');
      // Control bytes, line breaks among them, pass through unchanged.
      if (in < 32) {
        ASSERT_EQ(out, in);
      }
    }
  }
  EXPECT_NE(StrScramble("password"), "password");
  EXPECT_EQ(StrScrambleHex("pw"), StrToHex(StrScramble("pw")));
}

TEST(StrFoldAccentsSimple, FoldsListedLetters) {
  // One letter may become two: \xE4 gives "ae". \xF6 is not in the list and stays, and capitals
  // come out small.
  EXPECT_EQ(StrFoldAccentsSimple("\xC9t\xE4 \xF6"), "etae \xF6");
  // The entity is folded like the byte it stands for.
  EXPECT_EQ(StrFoldAccentsSimple("caf&#233; \x8A\xE7\xD1"), "cafe scn");
}

TEST(StrFilenameSafe, BlanksForUnsafeCharacters) {
  EXPECT_EQ(StrFilenameSafe("a\\b:c.d"), "a b c d");
  // Each unsafe character becomes a blank first, then two blanks become one.
  EXPECT_EQ(StrFilenameSafe("a//b"), "a b");
  EXPECT_EQ(StrFilenameSafe("a,.,.b"), "a  b");  // one pass: four blanks become two
  EXPECT_EQ(StrFilenameSafe(""), "");
}

TEST(StrWineFileName, BaseNameOfLabelImages) {
  // The high byte turns into a blank and "100%" is dropped, then the code goes in front. If the
  // name already starts with that code, in either case, it is not added again.
  EXPECT_EQ(StrWineFileName("Ch\xE2teau 100% Merlot", "FR"), "FR Ch teau Merlot");
  EXPECT_EQ(StrWineFileName("FR Bordeaux", "fr"), "FR Bordeaux");
  EXPECT_EQ(StrWineFileName("Ch&#226;teau", "FR"), "FR Ch teau");
  EXPECT_EQ(StrWineFileName("", "FR"), "");
}

struct EncodeCase {
  const char *plain;
  const char *encoded;
};

// Each pair is used in both directions, so a row is only right if its text decodes back to exactly
// what was encoded.
class StrEncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(StrEncodeTable, EncodesAndDecodesBack) {
  const EncodeCase &c = GetParam();
  EXPECT_EQ(StrEncode(c.plain), c.encoded);
  EXPECT_EQ(StrDecodeCopy(c.encoded), c.plain);
}

// Codes have three digits, so a tab is "&#009;". An "&" is escaped only where a coded byte follows
// its run: in "&&\xE9&&x" the first two change and the last two do not. \x7F and the quote stay as
// they are.
INSTANTIATE_TEST_SUITE_P(StrEncode, StrEncodeTable,
                         ::testing::Values(EncodeCase{"plain text", "plain text"},
                                           EncodeCase{"'", "'"}, EncodeCase{"a+b", "a+b"},
                                           EncodeCase{"a\tb", "a&#009;b"},
                                           EncodeCase{"line\r\n", "line&#013;&#010;"},
                                           EncodeCase{"c\\d", "c\\\\d"},
                                           EncodeCase{"\\\\srv", "\\\\\\\\srv"},
                                           EncodeCase{"Ros\xE9 & Co", "Ros&#233; & Co"},
                                           EncodeCase{"R&\xE9\n&", "R&#038;&#233;&#010;&"},
                                           EncodeCase{"&&\xE9&&x", "&#038;&#038;&#233;&&x"},
                                           EncodeCase{"\x7F\x80\xFF", "\x7F&#128;&#255;"}));

TEST(StrEncode, ReplacementAndInPlaceForms) {
  EXPECT_FALSE(StrNeedsEncoding("plain & simple"));
  // A yes does not mean the text will change: StrEncode leaves an apostrophe as it is.
  EXPECT_TRUE(StrNeedsEncoding("it's"));
  EXPECT_TRUE(StrNeedsEncoding("a\\b"));
  EXPECT_TRUE(StrNeedsEncoding("\xE9"));
  std::string s = "a\xE9\\b\n";
  // The replacement takes the place of coded bytes only; a backslash is still doubled.
  StrEncodeChars(s, std::string_view(" "));
  EXPECT_EQ(s, "a \\\\b ");
  // Where bytes become the replacement, no entity follows an "&": it stays.
  std::string r = "R&\xE9&&\n";
  StrEncodeChars(r, std::string_view(" "));
  EXPECT_EQ(r, "R& && ");
  std::string t = "caf\xE9";
  StrEncodeInPlace(t);
  EXPECT_EQ(t, "caf&#233;");
  // Already escaped text is left as it is: stored lines are escaped again when written.
  EXPECT_EQ(StrEncode("caf&#233;"), "caf&#233;");
}

TEST(StrDecode, ReadsEntitiesAndBackslashes) {
  EXPECT_EQ(StrDecodeCopy("x &"), "x &");
  EXPECT_EQ(StrDecodeCopy("&"), "&");
  EXPECT_EQ(StrDecodeCopy("A&#66;C"), "ABC");
  // The number ends at the first character that is no digit, and a semicolon is skipped only if it
  // is there.
  EXPECT_EQ(StrDecodeCopy("A&#66xy"), "ABxy");
  EXPECT_EQ(StrDecodeCopy("A&#66"), "AB");
  EXPECT_EQ(StrDecodeCopy("&#321;"), "A");  // the code is taken modulo 256
  // Named entities are not decoded, only the numeric ones.
  EXPECT_EQ(StrDecodeCopy("R&D &amp;"), "R&D &amp;");
  // Each pair of backslashes becomes one, so four become two; a single one stays.
  EXPECT_EQ(StrDecodeCopy("a\\\\\\\\b"), "a\\\\b");
  EXPECT_EQ(StrDecodeCopy("a\\b"), "a\\b");
  EXPECT_EQ(StrDecodeCopy(""), "");
  std::string s = "&#072;i";
  StrDecode(s);
  EXPECT_EQ(s, "Hi");
}

TEST(StrEncode, RandomTextWithoutEntitiesRoundTrips) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = 0; i < round % 30; ++i) {
      const int b = anyByte(rng);
      // A quarter of the characters become "&", so runs of them often meet a byte that needs a
      // code, the hard case for the escape.
      text.push_back(b < 64 ? '&' : static_cast<char>(b));
    }
    // An "&#" typed into the text itself is read as an entity by design.
    if (text.find("&#") != std::string::npos) continue;
    const std::string encoded = StrEncode(text);
    ASSERT_EQ(StrDecodeCopy(encoded), text);
    // Stored lines are escaped a second time when a file is written, and the
    // file reader only undoes the doubled backslashes: the second escape must
    // change nothing else.
    std::string backslashesDoubled;
    for (char c : encoded) {
      backslashesDoubled.push_back(c);
      if (c == '\\') backslashesDoubled.push_back(c);
    }
    // Entities from the first pass must not have their "&" escaped again, or a stored line would
    // change each time it is written.
    ASSERT_EQ(StrEncode(encoded), backslashesDoubled);
    for (char c : encoded) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 32 && b <= 127) << "byte " << int(b);
    }
  }
}

TEST(EncodeTypedText, KeepsTypedEntitiesAsText) {
  // StrEncode would leave "&#44;" alone and decoding would give a comma. Escaping the "&" brings
  // back what the user typed.
  EXPECT_EQ(encodeTypedText("&#44;"), "&#038;#44;");
  EXPECT_EQ(encodeTypedText("R&D \xE9"), "R&D &#233;");
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_int_distribution<int> anyByte(0, 255);
  const char kBiased[] = "&#;\\9";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = 0; i < round % 20; ++i) {
      // Index 5 picks the literal's terminating zero, so zero bytes are tried as well. About two
      // thirds of the characters come from this set, which makes entity-like texts frequent.
      text.push_back(pick(rng) < 4 ? kBiased[pick(rng)] : static_cast<char>(anyByte(rng)));
    }
    ASSERT_EQ(StrDecodeCopy(encodeTypedText(text)), text);
  }
}

// A text is taken as it stands only when the escape would change none of its
// bytes, wherever in a short or long text the one byte it changes stands.
TEST(EncodeTypedText, EscapesAByteAnywhereInTheText) {
  for (const char special : {'\x01', '\x1F', '\x7F', '\x80', '\xFF', '\\', '\'', '+', '&'}) {
    // Lengths up to 40 put the special byte at each position of short and longer texts. A lone "&"
    // followed by "a" or by nothing cannot start an entity, so both encoders must agree on it.
    for (size_t length = 1; length <= 40; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = special;
        ASSERT_EQ(encodeTypedText(text), StrEncode(text))
            << int(static_cast<unsigned char>(special)) << " at " << at << " of " << length;
      }
    }
  }
  EXPECT_EQ(encodeTypedText("plain text of many words"), "plain text of many words");
}

TEST(TextSharedLists, EntityPairsAndExceptionWords) {
  const TTextSharedLists &lists = TextSharedLists();
  ASSERT_EQ(lists.HtmlEntityPairs.size(), 25u);
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(lists.HtmlEntityPairs.front(), (std::pair<std::string, std::string>{"&#009;", " "}));
  EXPECT_EQ(lists.HtmlEntityPairs[11], (std::pair<std::string, std::string>{"&#150;", "-"}));
  EXPECT_EQ(lists.HtmlEntityPairs[16], (std::pair<std::string, std::string>{"&#186;", "o "}));
  // An entity paired with an empty text is removed altogether.
  EXPECT_EQ(lists.HtmlEntityPairs[21], (std::pair<std::string, std::string>{"&#770;", ""}));
  EXPECT_EQ(lists.HtmlEntityPairs.back(), (std::pair<std::string, std::string>{"&#61616;", "o"}));
  EXPECT_EQ(lists.ProperCaseExceptions.Count(), 38);
  EXPECT_EQ(lists.ProperCaseExceptions[0], "Macon");
  // The blank is part of the entry, so the lookup must include it.
  EXPECT_GE(lists.ProperCaseExceptions.IndexOf("Mack "), 0);
  EXPECT_EQ(lists.ProperCaseExceptions[37], "Macul");
  // Filling the lists a second time must not double them.
  UsefullInitLists();
  EXPECT_EQ(TextSharedLists().ProperCaseExceptions.Count(), 38);
  EXPECT_EQ(kNoFirstLineMarker, "--No 1st line marker in CSV--");
}

TEST(IniCreateStringList, GivesEmptyUnsortedList) {
  TStringList list = IniCreateStringList();
  EXPECT_TRUE(list.Empty());
  list.Add("b");
  list.Add("a");
  // Items stay in the order they were added.
  EXPECT_EQ(list[0], "b");
  // The form that takes a list empties the one passed in.
  IniCreateStringList(list);
  EXPECT_TRUE(list.Empty());
}

}  // namespace
