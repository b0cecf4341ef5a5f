#include "platform/string_list.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(StringList, NameValueLookUpIgnoresCase) {
  TStringList l;
  l.Add("Country=USA");
  l.SetValue("country", "FRA");
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.Values("COUNTRY"), "FRA");
  l.SetValue("Country", "");
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, TextSplitsOnEveryLineEnd) {
  TStringList l;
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
