/*
 * Checks the rules that turn typed text into record values on the entry pages, from spinning a
 * number to linking a label picture. Most tests pass text in and compare the text or record that
 * comes out, with a temporary home for files and settings. The contribution test needs an open
 * cellar, so it uses the other fixture. It runs in the order the program must keep: collect the
 * lines, then stamp the records, then collect again.
 */
#include "core/commands/page_entry.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

using PageEntryTest = TempHomeTest;

// The user's decimal separator in an expected text.
std::string local(std::string text) {
  for (char &c : text)
    if (c == '.') c = testsupport::TestDecimalSeparator();
  return text;
}

TEST_F(PageEntryTest, SpinningANumberKeepsItsMarkAndItsBounds) {
  // A maximum of 0 means no upper limit, as 19.50 + 0.5 gives 20.00 under it. The leading $ is
  // dropped and the trailing * kept. "n/a" becomes the bare fallback 15.00, while "abc" steps on
  // from it to 15.50. With a whole step "abc" is left alone and not written. A value already at
  // its bound, such as 999, still counts as written.
  struct Case {
    std::string text;
    double step, fallback, maximum, minimum;
    std::string expected;
    bool written;
  } cases[] = {
      {"$19.50*", 0.5, 15, 0, 0, local("20.00*"), true},
      {"", -1, 0, 999, 0, "0", true},
      {"n/a", 0.5, 15, 0, 0, local("15.00"), true},
      {"998", 1, 0, 999, 0, "999", true},
      {"999", 1, 0, 999, 0, "999", true},
      {"0", -1, 0, 999, 0, "0", true},
      {"abc", 1, 0, 999, 0, "abc", false},
      {"abc", 0.5, 15, 0, 0, local("15.50"), true},
  };
  for (const Case &c : cases) {
    bool written = false;
    EXPECT_EQ(MainSpinText(c.text, c.step, c.fallback, c.maximum, c.minimum, written), c.expected)
        << c.text << " " << c.step;
    EXPECT_EQ(written, c.written) << c.text;
  }
  // The step grows with the value: 5 at 120, 1 at 30 and 0.50 at 10.
  EXPECT_EQ(MainSpinCellarValue("120", 1), "125");
  EXPECT_EQ(MainSpinCellarValue("30", 1), "31");
  EXPECT_EQ(MainSpinCellarValue("10", 1), local("10.50"));
}

TEST_F(PageEntryTest, CasesAndBottlesBecomeTheStock) {
  TCellar record = BlankRecord();
  record.Data.nwBottlesPerCase = 12;
  // Bottles come first and cases second. With 12 to a case, 14 loose bottles become 1 case and 2
  // bottles, and the stock is 14.
  TCasesAndBottles shown = MainCasesToStock("14", "0", record);
  EXPECT_EQ(shown.Cases, 1);
  EXPECT_EQ(shown.Bottles, 2);
  EXPECT_EQ(record.Data.nwStock, 14);
  record.Data.nwBottlesPerCase = 0;  // reads as 12
  shown = MainCasesToStock("3", "1500", record);
  // 1500 cases are cut to 999, and the stock is worked out from the cut number: 999 * 12 + 3 =
  // 11991.
  EXPECT_EQ(shown.Cases, 999);
  EXPECT_EQ(record.Data.nwStock, 999 * 12 + 3);
}

TEST_F(PageEntryTest, ALinkedLabelMustBeAPictureByItsContent) {
  const auto write = [this](const std::string &name, const QByteArray &bytes) {
    QFile file(QString::fromStdString(Home() + name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Home() + name;
  };
  // The length is given because the bytes contain zeros; without it QByteArray would stop at the
  // first one. The 16 bytes are the 8-byte PNG signature, a 4-byte length and the name IHDR.
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  EXPECT_EQ(MainLinkLabelImageRefusal(write("label.PNG", png)), "");
  EXPECT_EQ(MainLinkLabelImageRefusal(write("label.jpg", "\xFF\xD8\xFF\xE0rest")), "");
  // Name and content must both fit. Here the extension is right and the bytes are not; the next
  // case has PNG bytes under a .txt name.
  EXPECT_EQ(MainLinkLabelImageRefusal(write("script.png", "#!/bin/sh\necho hi\n")),
            "Linked file must be an image file");
  EXPECT_EQ(MainLinkLabelImageRefusal(write("label.txt", png)),
            "Linked file must be an image file");
  EXPECT_EQ(MainLinkLabelImageRefusal(Home() + "missing.png"), "Linked file must be an image file");
}

TEST_F(PageEntryTest, ANewAddWineRecordTakesTheDefaults) {
  Ini().sIniToday = "14 Dec 2026";
  // Text that is no number falls back to 12 bottles per case.
  Ini().inisDefaultBottlesPerCase = "abc";
  // The first ten places are the user fields and the next two the user notes. Only eleven are
  // given, so the second notes field stays blank.
  Ini().inisUserFieldDefaults = {"Shelf A", "", "", "", "", "", "", "", "", "750ml", "note one"};
  const TCellar record = MainNewAddWineRecord();
  EXPECT_EQ(record.Data.nwStock, 1);
  EXPECT_EQ(record.Data.nwBottlesPerCase, 12);
  EXPECT_EQ(record.Data.sPurchased, "14 Dec 2026");
  EXPECT_EQ(CellarGetField(record, xID2005UserField1, 0), "Shelf A");
  EXPECT_EQ(CellarGetField(record, xID2005UserField10, 0), "750ml");
  EXPECT_EQ(CellarGetField(record, xID2005UserNotes1, 0), "note one");
  EXPECT_EQ(CellarGetField(record, xID2005UserNotes2, 0), "");
}

TEST_F(PageEntryTest, ColourDialogStartAndContributionLine) {
  // 16711422 is 0xFEFEFE and comes back as 0xFFFFFF, while 255 passes through unchanged.
  EXPECT_EQ(MainChooseColorStart(16711422), 16777215);
  EXPECT_EQ(MainChooseColorStart(255), 255);
  TCellar record = BlankRecord();
  CellarSetField(record, xID2005Winery, 0, "Acme, Inc");
  CellarSetField(record, xID2005Country, 0, "USA");
  // A result of 0 from rfind with position 0 means the line starts with this text. The winery is
  // quoted because its name holds a comma, which would otherwise read as two fields.
  EXPECT_EQ(MainInfoContributeLine(record).rfind("USA,\"Acme, Inc\",", 0), 0U);
  EXPECT_EQ(MainInfoContributeLine(record).substr(MainInfoContributeLine(record).size() - 5),
            ",[br]");
}

using ContributeTest = CellarTest;

// Lines are collected first; the wines are stamped only when told, after
// their lines were sent, and a stamped wine is not collected again.
TEST_F(ContributeTest, RecordsAreCollectedThenStamped) {
  TCellar done = Wine("Acme", "Red", "Merlot");
  CellarSetField(done, xID2005Contributed, 0, "14 Dec 2020");
  // Records 1 and 3 are the same wine and record 2 is already stamped, so one line is expected but
  // two record numbers.
  OpenNewCellar({Wine("Acme", "White", "Riesling"), done, Wine("Acme", "White", "Riesling")});
  TStringList lines;
  std::vector<int> records;
  MainInfoContributeCollect(lines, records);
  ASSERT_EQ(lines.Count(), 1) << "the same line is sent once";
  EXPECT_NE(lines[0].find("Acme,,,White,Riesling"), std::string::npos) << lines[0];
  // Both numbers are kept although the line is sent once; otherwise record 3 would stay unstamped
  // and be collected again.
  EXPECT_EQ(records, (std::vector<int>{1, 3}));
  TCellar record;
  IOCellarReadRecord({}, record, 1);
  // Collecting must not stamp, so that wines whose lines were never sent can still be collected
  // later.
  EXPECT_EQ(CellarGetField(record, xID2005Contributed, 0), "");
  MainInfoContributeMarkRecords(records, "14 Dec 2026");
  for (int n : {1, 3}) {
    IOCellarReadRecord({}, record, n);
    EXPECT_EQ(CellarGetField(record, xID2005Contributed, 0), "14 Dec 2026");
  }
  // Both lists are emptied so that the count below belongs to the second pass alone.
  lines.Clear();
  records.clear();
  MainInfoContributeCollect(lines, records);
  EXPECT_EQ(lines.Count(), 0);
}

}  // namespace
