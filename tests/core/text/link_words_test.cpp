/*
 * Checks how links and mail addresses are found in free text, which of them may be offered to the
 * user, and how barcodes are checked and tidied. The link tests go from a single word at a
 * position, through searches by prefix, to the text and spans of a whole note. The functions take
 * strings and give back values, so no fixture is needed and the tests do not depend on their
 * order.
 */
#include "core/text/link_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Positions count from 1: "Visit" fills 1 to 5, the blank is 6, the address runs from 7 to 18 and
// the CR is 19. Position 0 answers like 1, and one past the end gives an empty word.
TEST(MainWordAt, TakesTheWordAtOrAfterThePosition) {
  const std::string text = "Visit www.acme.com\r\nor mail";
  EXPECT_EQ(MainWordAt(text, 0), "Visit");
  EXPECT_EQ(MainWordAt(text, 1), "Visit");
  EXPECT_EQ(MainWordAt(text, 6), "www.acme.com");  // the blank before it
  EXPECT_EQ(MainWordAt(text, 10), "www.acme.com");
  EXPECT_EQ(MainWordAt(text, 19), "or");  // the CR
  EXPECT_EQ(MainWordAt(text, 99), "");
  EXPECT_EQ(MainWordAt("", 1), "");
}

// The ending has to match as a whole: ".company" is refused although it begins with ".com", while
// ".com.au" passes. The answer keeps the capitals of the text. A file address is refused even when
// the caller asks for that very prefix.
TEST(MainFindLink, NeedsAKnownDomainAndNeverOffersFiles) {
  struct Case {
    const char *prefix;
    const char *text;
    const char *link;
  } cases[] = {
      {"www.", "see www without dots", ""},
      {"www.", "see www.acme", ""},
      {"www.", "see www.acme.wine today", "www.acme.wine"},
      {"www.", "Visit www.abc.com.au today", "www.abc.com.au"},
      {"www.", "see www.acme.zz today", ""},
      {"www.", "see www.acme.company today", ""},
      {"@", "mail Info@Acme.com.au now", "Info@Acme.com.au"},
      {"file://", "open file://notes here", ""},
      {"xfile://", "open file://notes.com here", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(MainFindLink(c.prefix, c.text), c.link) << c.text;
  EXPECT_EQ(MainFirstEmail("no address here.com"), "");
}

TEST(MainFirstLink, OffersWebAddressesOnly) {
  struct Case {
    const char *text;
    const char *link;
  } cases[] = {
      {"file://a then www.b.com", "www.b.com"},
      {"www.b.com then file://a", "www.b.com"},
      {"see https://www.b.com/x today", "https://www.b.com/x"},
      {"open file://www.b.com/etc/passwd", ""},
      {"run javascript:www.b.com", ""},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(MainFirstLink(c.text), c.link) << c.text;
}

TEST(MainOfferedLink, IsHttpHttpsOrMailto) {
  struct Case {
    const char *word;
    const char *address;
  } cases[] = {
      {"www.b.com", "http://www.b.com"}, {"HTTPS://b.com", "HTTPS://b.com"},
      {"http://b.com", "http://b.com"},  {"mailto:a@b.com", "mailto:a@b.com"},
      {"file:///etc/passwd", ""},        {"javascript:alert(1)", ""},
      {"/home/user/notes.txt", ""},      {"www.", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(MainOfferedLink(c.word), c.address) << c.word;
}

TEST(MainBarcode, ChecksAndMendsTheCheckDigit) {
  // The first twelve digits, weighted 1 and 3 in turn, add up to 89, so the check digit is 1,
  // which brings the sum to 90.
  EXPECT_TRUE(MainBarcodeCheckDigitOk("4006381333931"));
  EXPECT_FALSE(MainBarcodeCheckDigitOk("4006381333932"));
  EXPECT_FALSE(MainBarcodeCheckDigitOk("4006381333"));
  EXPECT_TRUE(MainBarcodeCheckDigitOk(""));
  // Eleven digits get a leading zero back, which leaves the weighted sum unchanged. Blanks are
  // dropped, a lone "0" becomes empty and a short number passes through.
  EXPECT_EQ(MainNormaliseBarcode("36000291452"), "036000291452");
  EXPECT_EQ(MainNormaliseBarcode("400 638 133 3931"), "4006381333931");
  EXPECT_EQ(MainNormaliseBarcode("0"), "");
  EXPECT_EQ(MainNormaliseBarcode("12345"), "12345");
}

TEST(MemoLinkText, ShowsNotesWithLinksAndAnEmptyLineAtTheEnd) {
  // A one-line note gets two line breaks; one that has an empty line does not.
  EXPECT_EQ(MemoLinkText("Plums and spice."), "Plums and spice.\r\n\r\n");
  // Each "/n" in a note is a line break, so this one already has its empty line and gets nothing
  // added.
  EXPECT_EQ(MemoLinkText("See www.acme.com/n/nWrite to sales@acme.com"),
            "See www.acme.com\r\n\r\nWrite to sales@acme.com");
  EXPECT_EQ(MemoLinkText(""), "");
  // Every later occurrence of a link takes the spelling of its first.
  EXPECT_EQ(MemoLinkText("www.Acme.com and WWW.ACME.COM/n/n"),
            "www.Acme.com and www.Acme.com\r\n\r\n");
  // The entity comes out as the single byte E9, not as a UTF-8 pair.
  EXPECT_EQ(MemoLinkText("Caf&#233; www.acme.com"), "Caf\xE9 www.acme.com\r\n\r\n");
}

TEST(MemoLinkSpans, FindsEachLinkInTextOrder) {
  const std::string text = "Mail info@acme.com or see www.acme.com, then www.acme.com";
  const std::vector<TLinkSpan> spans = MemoLinkSpans(text);
  ASSERT_EQ(spans.size(), 3U);
  EXPECT_EQ(text.substr(spans[0].Start, spans[0].Length), "info@acme.com");
  // A span runs to the next blank, so it takes the comma along.
  EXPECT_EQ(text.substr(spans[1].Start, spans[1].Length), "www.acme.com,");
  // The address has 12 characters. Checking the start, not the text, proves that the second
  // occurrence was found and not the first one again.
  EXPECT_EQ(spans[2].Start, text.size() - 12);
  EXPECT_TRUE(MemoLinkSpans("nothing to see").empty());
}

}  // namespace
