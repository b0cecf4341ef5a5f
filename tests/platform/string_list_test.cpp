/*
 * Checks TStringList in its four uses: name=value pairs, lines of text, a file on disk, and comma
 * text. The comma text tests matter most for stored data, as the writer's quoting has to match
 * what the reader splits.
 */
#include "platform/string_list.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(StringList, NameValueLookUpIgnoresCase) {
  TStringList l;
  l.Add("Country=USA");
  l.SetValue("country", "FRA");
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.Values("COUNTRY"), "FRA");
  // An empty value removes the entry instead of leaving "Country=".
  l.SetValue("Country", "");
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, TextSplitsOnEveryLineEnd) {
  TStringList l;
  // The final \r\n ends "d" and does not start a fifth, empty item.
  l.SetText("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(l.Items(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
}

class StringListFile : public TempHomeTest {};

TEST_F(StringListFile, SaveAndLoadRoundTrip) {
  TStringList l{"one", "", "tw\xE9"};
  ASSERT_TRUE(l.SaveToFile(Home() + "list.txt"));
  TStringList back;
  ASSERT_TRUE(back.LoadFromFile(Home() + "list.txt"));
  EXPECT_EQ(back, l);
  EXPECT_FALSE(back.LoadFromFile(Home() + "missing.txt"));
}

TEST(StringList, CommaTextQuotesItemsWithBlanksCommasOrQuotes) {
  const TStringList l{"", "Ref Yr", "a,b", "say \"hi\"", "plain", "caf\xE9"};
  EXPECT_EQ(l.CommaText(), ",\"Ref Yr\",\"a,b\",\"say \"\"hi\"\"\",plain,caf\xE9");
  TStringList back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(back, l);
  // A lone empty item needs quotes, because empty text reads back as no items.
  EXPECT_EQ(TStringList{""}.CommaText(), "\"\"");
}

TEST(StringList, SetCommaTextSplitsUnquotedBlanks) {
  const struct {
    std::string_view text;
    std::vector<std::string> items;
  } cases[] = {
      {"  a , b", {"a", "b"}},
      {"Ref Yr,c", {"Ref", "Yr", "c"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"x\"y,z", {"x", "y", "z"}},
      {"\"open", {"open"}},
      {std::string_view("a\0b", 3), {"a"}},
      {"", {}},
  };
  for (const auto &c : cases) {
    // The old item shows that setting replaces the list, even with empty text.
    TStringList l{"old"};
    l.SetCommaText(c.text);
    EXPECT_EQ(l.Items(), c.items) << c.text;
  }
}
