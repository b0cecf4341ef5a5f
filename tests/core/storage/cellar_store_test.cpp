/*
 * Tests the in-memory cellar: a list of encoded text lines, with a header at index 0 and wine n on
 * line n, which is read into records and written back. A written record waits as the one dirty
 * record until a flush or a read of another wine puts it on its line. Parsed forms of lines are
 * kept for speed, and much of the file proves that a kept form is never served after its line, its
 * number or the country settings have changed. The remaining tests cover refused writes, repairs
 * on reading, renumbering, passwords, the semaphore and the clipboard's separate lines.
 */
#include "core/storage/cellar_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/record_sort.h"
#include "core/storage/sort_keys.h"
#include "core/text/ini_passwords.h"
#include "platform/app_locale.h"

namespace {

// Every stored column filled, with the characters the line codec must carry:
// commas, quotes, semicolons, backslashes, line breaks, "~", "/n" typed as
// text, "&#" and bytes of 128 and more.
TStringList FullWineFields() {
  // The 51 values stand in the order of the stored columns, and tests pick them out by index: 3 is
  // the winery, 9 the merit, 10 the value and 24 the first notes. "Cuv\xE9" is split from the "e"
  // after it because a hex escape takes in every hex digit that follows.
  return TStringList{"1",
                     "2024",
                     "2018",
                     "Ch\xE2teau \"Le\" Pin, Fils",
                     "Cuv\xE9"
                     "e \\Special\\",
                     "Merlot;Cabernet Franc",
                     "Pomerol",
                     "FRA",
                     "R",
                     "90",
                     "45.50",
                     "2028",
                     "13.5",
                     "6",
                     "12",
                     "9312345678901",
                     "Rack A",
                     "750 ml",
                     "Gift from Ann",
                     "u4 ~ tilde",
                     "u5 & more",
                     "u6/n text",
                     "01 Mar 2021",
                     "38.00",
                     "Dense.\r\nLong finish, 18/20 &#233;",
                     "C:\\Images\\pin.jpg",
                     "14 Dec 2026 - 1 Bottle Tapveled\r\n01 Mar 2021 - Added",
                     "14 Dec 2026",
                     "2025",
                     "2026",
                     "2032",
                     "T0001;T0002",
                     "Main;Main",
                     "1;2",
                     "1;1",
                     "05 May 2022",
                     "u7",
                     "u8",
                     "u9",
                     "u10",
                     "Second notes \\\\server\\share",
                     "12345",
                     "02 Feb 2024",
                     "Winemaker: hand picked.",
                     "SKU-77",
                     "30.00",
                     "01 Mar 2021",
                     "14 Dec 2026",
                     "http://example.com/pin",
                     "88",
                     ""};
}

// Builds the record by parsing a CSV line, so the fields take the same route as a line read from a
// file, with no setters involved.
TCellar FullWine() {
  TCellar record;
  IOCellarCsvToRecord(record, CsvJoin(FullWineFields()));
  return record;
}

class CellarStoreTest : public CellarTest {};

TEST_F(CellarStoreTest, SavedAndReopenedCellarGivesEveryFieldUnchanged) {
  TCellar full = FullWine();
  std::vector<TCellar> wines = {full, Wine("Penfolds", "Bin 28", "Shiraz"),
                                Wine("Yalumba", "The Signature", "Cabernet Shiraz", 0)};
  OpenNewCellar(wines);
  std::vector<std::string> before;
  for (int n = 1; n <= IOCellarRecordCount(); ++n) {
    TCellar record;
    ASSERT_TRUE(IOCellarReadRecord({}, record, n));
    // The columns are taken before the save, so any difference after reopening comes from the trip
    // through the file.
    before.push_back(Columns(record));
  }
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  EXPECT_FALSE(CellarStore().IsChanged);

  // The store has to be emptied first, or the reopening could answer from memory without reading
  // the file.
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 3);
  // Merely opening a cellar must not mark it changed, or every close would rewrite the file.
  EXPECT_FALSE(CellarStore().IsChanged);
  for (int n = 1; n <= 3; ++n) {
    TCellar record;
    ASSERT_TRUE(IOCellarReadRecord({}, record, n));
    // Records count from 1 and the vector from 0, hence n - 1.
    EXPECT_EQ(Columns(record), before[static_cast<size_t>(n - 1)]) << "record " << n;
    EXPECT_EQ(record.wRecordNumber, n);
  }
  TCellar first;
  IOCellarReadRecord({}, first, 1);
  const TStringList fields = FullWineFields();
  // Comparing with the original literals as well catches a loss that happened before the save,
  // which the column comparison above would find equal on both sides.
  EXPECT_EQ(CellarGetField(first, xID2005Winery, 0), fields[3]);
  EXPECT_EQ(CellarGetField(first, xID2005Label, 0), fields[4]);
  EXPECT_EQ(CellarGetField(first, xID2005Variety, 0), fields[5]);
  EXPECT_EQ(CellarGetField(first, xID2005Barcode, 0), fields[15]);
  EXPECT_EQ(CellarGetField(first, xIDWinemakerNotes, 0), fields[43]);
  // The notes come back as typed: line breaks, and an entity typed as text.
  EXPECT_EQ(StrDecodeCopy(first.Data.sUserNotes1), fields[24]);
  EXPECT_EQ(StrDecodeCopy(first.Data.sWineLog), fields[26]);
  EXPECT_EQ(first.Data.nwStock, 6);
}

// A strength is saved in the form of the user's decimal separator ("1,5"
// with a comma), and the next opening reads it back whole: on this machine,
// and on one whose separator is the other, where the cellar is moved. Both
// readings of the file take it: the wine as stored, and the list record that
// the rules and reports read.
TEST_F(CellarStoreTest, AStrengthSavedWithEitherDecimalSeparatorReadsBackWhole) {
  // Strengths are held in tenths, so 15 is 1.5 and 140 is 14.0. The list includes one below 1,
  // where the leading zero matters, and one whose last digit is zero.
  const struct {
    int16_t Tenths;
    std::string Saved;  // as the file holds it, with the decimal separator "."
  } strengths[] = {{15, "1.5"}, {95, "9.5"}, {5, "0.5"}, {125, "12.5"}, {140, "14.0"}};
  std::vector<TCellar> wines;
  for (const auto &s : strengths) {
    TCellar wine = Wine("Winery " + s.Saved, "Label", "Riesling");
    wine.Wine.iAlcohol10 = s.Tenths;
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));

  const TAppLocale saver = AppLocale();
  TAppLocale other = saver;
  // Exchanging the two separators gives the hardest reader: the mark that was the decimal point
  // for the saver now separates thousands, so a careless reading of "1.5" would give 15.
  std::swap(other.DecimalSeparator, other.ThousandSeparator);
  // The file is written once and read under both locales, so the second pass reads text made for
  // the other separator.
  for (const TAppLocale &reader : {saver, other}) {
    SCOPED_TRACE(std::string("read with \"") + reader.DecimalSeparator + "\"");
    SetAppLocale(reader);
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
    ASSERT_EQ(IOCellarRecordCount(), static_cast<int>(std::size(strengths)));
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      const auto &s = strengths[n - 1];
      std::string saved = s.Saved;
      // The expected text follows the saver's separator in both passes, because opening the file
      // must not rewrite the line in the reader's form.
      std::replace(saved.begin(), saved.end(), '.', saver.DecimalSeparator);
      EXPECT_EQ(CsvItem(rfAlc, CellarStore().Lines[n]), saved);
      EXPECT_EQ(Stored(n).Wine.iAlcohol10, s.Tenths) << saved;
      TListRecord listed;
      // The second reading goes from the line to a list record and from there to the packed form.
      // The strength is checked at both stages.
      listed.FromCellarIndex(n);
      TCellar packed;
      ToOldRecord(listed, packed);
      EXPECT_EQ(listed.iAlcohol10(), s.Tenths) << saved;
      EXPECT_EQ(packed.Wine.iAlcohol10, s.Tenths) << saved;
    }
    EXPECT_FALSE(CellarStore().IsChanged);
  }
  // The locale is shared with the tests that run later, so it is put back.
  SetAppLocale(saver);
}

TEST_F(CellarStoreTest, DirtyRecordIsReadBackBeforeFlushAndFlushedByReadingAnother) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red")});
  // Clears the flag left by building the cellar, so that only the write below can set it.
  CellarStore().IsChanged = false;
  const std::string line3 = CellarStore().Lines[3];
  TCellar changed = Wine("C", "Three", "Red", 11);
  changed.wRecordNumber = 3;
  ASSERT_TRUE(IOCellarWriteRecord({}, changed, 3, true, true));
  EXPECT_TRUE(CellarStore().IsChanged);
  // The write marks the cellar changed at once but leaves the line alone. Code that looks at Lines
  // directly sees the old wine until the flush.
  EXPECT_EQ(CellarStore().Lines[3], line3) << "the line waits for the flush";

  TCellar read;
  IOCellarReadRecord({}, read, 3);
  // The new stock of 11 comes from the pending record, since the line still holds the old text.
  EXPECT_EQ(read.Data.nwStock, 11);
  EXPECT_EQ(CellarStore().Lines[3], line3);

  // There is room for one pending record only, so moving on to wine 2 puts wine 3 on its line
  // first and sets DirtyIndex back to 0.
  IOCellarReadRecord({}, read, 2);
  EXPECT_EQ(CellarStore().DirtyIndex, 0);
  EXPECT_NE(CellarStore().Lines[3], line3);
  IOCellarReadRecord({}, read, 3);
  EXPECT_EQ(read.Data.nwStock, 11);
}

TEST_F(CellarStoreTest, WriteGuardsRefuseAndLeaveLinesAsTheyWere) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red"),
                 Wine("D", "Four", "Red"), Wine("E", "Five", "Red")});
  CellarStore().IsChanged = false;
  // This is a copy and not a reference, so it keeps the lines as they were before the refused
  // writes.
  const TStringList lines = CellarStore().Lines;
  struct Case {
    const char *what;
    TCellar record;
    int index;
    bool checkIds;
    std::string logged;
  };
  TCellar idFour = Wine("C", "Three", "Red");
  idFour.wRecordNumber = 4;
  TCellar secondWine = Wine("B", "Two", "Red");
  secondWine.wRecordNumber = 1;
  const std::vector<Case> cases = {
      {"blank names", Wine("", "", ""), 2, false, "Attempt to write blank cellar record 2"},
      {"beyond the count", Wine("F", "Six", "Red"), 6, false,
       ("ConfirmMsg: Attempt to write record 6 to file " + CellarPath() +
        " which has only 5 records")},
      {"id of another record", idFour, 3, true,
       "ConfirmMsg: Attempt to overwrite record 3 with C Three Red"},
      {"index 0", Wine("A", "One", "Red"), 0, false,
       "ConfirmMsg: Attempt to overwrite record 0 with A One Red"},
      {"record 2's wine onto record 1", secondWine, 1, false,
       "ConfirmMsg: Attempt to overwrite record 1 with Record 2"},
  };
  // Each refusal must leave no pending record as well as unchanged lines, because a pending one
  // would overwrite a wine at the next flush.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expectedLog = c.logged;
    EXPECT_FALSE(IOCellarWriteRecord({}, c.record, c.index, false, c.checkIds));
    EXPECT_EQ(CellarStore().DirtyIndex, 0);
    EXPECT_EQ(CellarStore().Lines, lines);
    EXPECT_FALSE(CellarStore().IsChanged);
    EXPECT_TRUE(Logged(expectedLog)) << expectedLog;
  }
}

TEST_F(CellarStoreTest, ReadRepairsOldMeritAndImpossibleValues) {
  struct Case {
    const char *merit;
    const char *value;
    int expectedMerit;
    float expectedValue;
    bool rewritten;
  };
  // A merit of 8 is read as 80, but the line is not rewritten for it. The values 0.05 and 12000000
  // are taken as damage, read as 0 and blanked on the line, while 9999999 is still accepted.
  const Case cases[] = {
      {"8", "20.00", 80, 20.0F, false},
      {"90", "0.05", 90, 0.0F, true},
      {"90", "12000000", 90, 0.0F, true},
      {"90", "9999999", 90, 9999999.0F, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.merit) + " " + c.value);
    ForgetOpenCellar();
    OpenNewCellar({Wine("A", "One", "Red")});
    TStringList fields;
    CsvSplit(CellarStore().Lines[1], fields);
    // Columns 9 and 10 hold the merit and the value.
    fields[9] = c.merit;
    fields[10] = c.value;
    // The line is set directly, since a value put in through a record might not arrive on the line
    // in its damaged form.
    CellarStore().Lines[1] = StrEncode(CsvJoin(fields));
    CellarStore().IsChanged = false;
    TCellar record;
    ASSERT_TRUE(IOCellarReadRecord({}, record, 1));
    EXPECT_EQ(record.Wine.iMeritPoints, c.expectedMerit);
    EXPECT_EQ(record.Wine.bMerit, c.expectedMerit);
    EXPECT_FLOAT_EQ(record.Wine.rValue, c.expectedValue);
    // A repair is only pending after the read. The flush puts it on the line and lets the change
    // flag be judged.
    IOCellarFlushDirtyRecord();
    EXPECT_EQ(CellarStore().IsChanged, c.rewritten);
    if (c.rewritten) EXPECT_EQ(CsvItem(10, CellarStore().Lines[1]), "");
  }
}

// A brief read gives every key a sort by names and numbers reads as the full
// read gives it, and leaves the long texts and bottle lists out; a damaged
// value it meets is still repaired from the whole wine.
TEST_F(CellarStoreTest, BriefReadKeepsTheSortKeysAndLeavesTheLongTextsOut) {
  OpenNewCellar({FullWine(), Wine("A", "One", "Red")});
  TCellar full;
  TCellar brief;
  ASSERT_TRUE(IOCellarReadRecord({}, full, 1));
  // The full read came first on purpose: its answers are the measure for the brief one.
  ASSERT_TRUE(IOCellarReadRecordBrief({}, brief, 1));
  for (const int xID : {xIDWinery, xIDLabel, xIDVariety, xIDVintage, xIDValue, xIDPrice, xIDCountry,
                        xIDRegion, xID2005Region, xIDMerit, xIDStock})
    EXPECT_EQ(CellarSortKey(brief, xID, 0, "", ""), CellarSortKey(full, xID, 0, "", "")) << xID;
  EXPECT_EQ(brief.Data.sUserNotes1, "");
  EXPECT_EQ(brief.Data.sWineLog, "");
  EXPECT_EQ(CellarGetField(brief, xID2005RackNames, 0), "");

  TStringList fields;
  CsvSplit(CellarStore().Lines[1], fields);
  // A value of 0.05 triggers the repair during a brief read. The brief record has no notes or
  // racks, so writing it back would erase them. The repair must therefore start from the whole
  // wine, which the last two comparisons confirm.
  fields[10] = "0.05";
  CellarStore().Lines[1] = StrEncode(CsvJoin(fields));
  ASSERT_TRUE(IOCellarReadRecordBrief({}, brief, 1));
  EXPECT_FLOAT_EQ(brief.Wine.rValue, 0.0F);
  IOCellarFlushDirtyRecord();
  TCellar repaired;
  ASSERT_TRUE(IOCellarReadRecord({}, repaired, 1));
  EXPECT_EQ(repaired.Data.sUserNotes1, full.Data.sUserNotes1);
  EXPECT_EQ(repaired.Data.sRackNames, full.Data.sRackNames);
}

TEST_F(CellarStoreTest, AReadAfterAnyChangeOfItsLineGivesTheWineNowOnIt) {
  // Each line is read once before its change, so that a kept parsed form of
  // the old line would show if it were served.
  struct Case {
    const char *name;
    std::function<void()> change;
    std::vector<std::string> wineries;  // of lines 1.. after the change
  };
  // Changes the text of a line behind the store's back: no write call takes part, so only a
  // comparison with the line can reveal that the kept form is out of date.
  const auto setLine = [](int n, const std::string &winery) {
    TStringList fields;
    CsvSplit(CellarStore().Lines[n], fields);
    fields[rfWinery] = winery;
    CellarStore().Lines[n] = StrEncode(CsvJoin(fields));
  };
  // "Bee" has the same length as "Bob", so a check of the length alone would miss the change, and
  // the next row covers a change that alters the length.
  const Case cases[] = {
      {"assigned, same length", [&] { setLine(2, "Bee"); }, {"Ant", "Bee", "Cat"}},
      {"assigned, other length", [&] { setLine(1, "Antelope"); }, {"Antelope", "Bob", "Cat"}},
      {"written and flushed",
       [] {
         TCellar record;
         IOCellarReadRecord({}, record, 3);
         CellarSetField(record, xID2005Winery, 0, "Cow");
         IOCellarWriteRecord({}, record, 3, false, true);
         IOCellarFlushDirtyRecord();
       },
       {"Ant", "Bob", "Cow"}},
      {"line removed, renumbered",
       [] {
         CellarStore().Lines.Delete(1);
         CellarResetIDs();
       },
       {"Bob", "Cat"}},
      {"lines exchanged", [] { CellarStore().Lines.Exchange(1, 3); }, {"Cat", "Bob", "Ant"}},
      // The renumbering patches a kept line's number without comparing it
      // first: a line changed elsewhere as well must still differ from it.
      {"number and name changed, renumbered",
       [&] {
         // The first character of the line is its record number. After it becomes 7 the
         // renumbering sets it back to 2, so the number looks right again while the name differs
         // from the kept form.
         setLine(2, "Bee");
         CellarStore().Lines[2].replace(0, 1, "7");
         CellarResetIDs();
       },
       {"Ant", "Bee", "Cat"}},
      {"number alone changed, renumbered",
       [] {
         CellarStore().Lines[2].replace(0, 1, "9");
         CellarResetIDs();
       },
       {"Ant", "Bob", "Cat"}},
      {"assigned after a sort",
       [&] {
         TSortKeyIDs keys;
         keys.fill(-1);
         keys[0] = xIDWinery;
         IOCellarSort("R", keys);
         IOCellarSort("R", keys);
         setLine(3, "Ape");
       },
       {"Cat", "Bob", "Ape"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a file of its own name, so none can pick up the lines of the one before.
    OpenNewCellar({Wine("Ant", "A", "Red"), Wine("Bob", "B", "Red"), Wine("Cat", "C", "Red")},
                  std::string(c.name) + ".clr");
    TCellar record;
    // These reads fill the kept forms that the change is meant to make stale.
    for (int n = 1; n <= 3; ++n) IOCellarReadRecord({}, record, n);
    c.change();
    std::vector<std::string> wineries;
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      // A walk's test of the kept record, before any read of the changed
      // line, sees the wine now on the line or leaves it to a read.
      TCellar tested;
      // An empty answer means that no kept record could be used. The callback returns true
      // throughout, so a filled answer says only that it was called.
      const std::optional<bool> kept = IOCellarTestKeptRecord(n, [&](TCellar &record) {
        tested = record;
        return true;
      });
      TCellar whole;
      TCellar brief;
      IOCellarReadRecord({}, whole, n);
      if (kept) {
        EXPECT_EQ(tested.Wine.Names, whole.Wine.Names) << n;
        EXPECT_EQ(tested.wRecordNumber, whole.wRecordNumber) << n;
      }
      // The brief read follows the full one and must agree with it on the names, whichever of them
      // filled the kept form.
      IOCellarReadRecordBrief({}, brief, n);
      EXPECT_EQ(brief.Wine.Names, whole.Wine.Names);
      wineries.push_back(CellarGetField(whole, xID2005Winery, 0));
    }
    EXPECT_EQ(wineries, c.wineries);
    ForgetOpenCellar();
  }
}

// The kept record is tested as a read gives it and left as it was; a pending
// change of any wine sends the walk back to reading.
TEST_F(CellarStoreTest, ATestOfAKeptRecordSeesWhatAReadGives) {
  OpenNewCellar({Wine("Ant", "A", "Red"), Wine("Bob", "B", "Red")});
  TCellar read;
  ASSERT_TRUE(IOCellarReadRecordBrief({}, read, 2));
  // The callback writes 7 into the record it is given. The later read must still give the old
  // index, so a test can alter its record without spoiling the kept one.
  const auto sameAsRead = [&](TCellar &record) {
    const bool same = record.Wine.Names == read.Wine.Names &&
                      record.Wine.nVintages == read.Wine.nVintages &&
                      record.Wine.bMerit == read.Wine.bMerit;
    record.Data.wAccessBottleIndex = 7;
    return same;
  };
  // Comparing with a filled optional separates "tested and true" from "not tested", which a plain
  // truth check would blur.
  EXPECT_EQ(IOCellarTestKeptRecord(2, sameAsRead), std::optional<bool>(true));
  TCellar again;
  ASSERT_TRUE(IOCellarReadRecordBrief({}, again, 2));
  EXPECT_EQ(again.Data.wAccessBottleIndex, read.Data.wAccessBottleIndex);

  TCellar first;
  ASSERT_TRUE(IOCellarReadRecord({}, first, 1));
  CellarSetField(first, xID2005Winery, 0, "Ape");
  ASSERT_TRUE(IOCellarWriteRecord({}, first, 1, false, true));
  // Only wine 1 has a pending change, yet the test of wine 2 declines too. Any walk then falls
  // back to reads, and a read puts the pending wine on its line.
  EXPECT_EQ(IOCellarTestKeptRecord(2, sameAsRead), std::nullopt);
}

// A wine added from the guide stores its country by name and its guide
// number with the country's prefix; both are read against the country list
// and the guide's country. Its kept record serves walks and reads while they
// stay as they were, and is read afresh once either changes.
TEST_F(CellarStoreTest, AKeptGuideWineFollowsTheCountryListAndTheGuideCountry) {
  // The two lists run in parallel: the code at a position belongs to the country name at the same
  // position.
  Ini().inisCountries = TStringList{"Australia", "France"};
  Ini().inisCountryCode = TStringList{"AUS", "FRA"};
  Ini().inisCountry = "AUS";
  Guide().sCountry = "AUS";
  TCellar named = Wine("Ant", "A", "Red");
  CellarSetField(named, xID_VLTCountryCode, 0, "FRA");
  named.Wine.SetTapvelID(77);
  TCellar unplaced = Wine("Bob", "B", "Red");  // no country: the guide's
  OpenNewCellar({Wine("Cat", "C", "Red"), named, unplaced});
  // The guide number is put into the text directly, giving the wine a prefixed number but no
  // country, so both have to be worked out from the guide's country.
  CellarStore().Lines[3] = StrReplace(CellarStore().Lines[3], ",,,,,,0,", ",,,,,,0,AU88");
  // These checks pin down the stored text: the country by its full name, and the number 77 with
  // the prefix "FR".
  ASSERT_EQ(IOCellarReadFieldOfLine(2, xID2005Country), "France");
  ASSERT_EQ(IOCellarReadFieldOfLine(2, xIDTapvelID), "FR77");
  ASSERT_EQ(IOCellarReadFieldOfLine(3, xIDTapvelID), "AU88");

  // What a walk's test and a read of wines 2 and 3 give.
  const auto seen = [] {
    std::vector<std::string> seen;
    for (int n = 2; n <= 3; ++n) {
      // "none" stays if no kept record was used. The comparisons below expect a code and number
      // here, so they also prove that the kept record was served.
      std::string tested = "none";
      IOCellarTestKeptRecord(n, [&](TCellar &record) {
        tested = record.Data.sCountryCode + ":" + std::to_string(record.Wine.TapvelID());
        return true;
      });
      TCellar read;
      IOCellarReadRecordBrief({}, read, n);
      seen.push_back(tested + " " + read.Data.sCountryCode + ":" +
                     std::to_string(read.Wine.TapvelID()));
    }
    return seen;
  };
  EXPECT_EQ(seen(), (std::vector<std::string>{"FRA:77 FRA:77", "AUS:88 AUS:88"}));
  ASSERT_NE(CellarStore().ParsedLines.at(2), nullptr);
  // Holds compares the kept form with the present line, so a true answer means the line was not
  // split again to no purpose.
  EXPECT_TRUE(CellarStore().ParsedLines[2]->Holds(CellarStore().Lines, 2));

  // France now under another code, and the guide's country: the wine of
  // France reads the new code, and the guide number of the wine without a
  // country, read against the guide's country, belongs to another country.
  Ini().inisCountryCode = TStringList{"AUS", "FR"};
  // Wine 2 finds its code anew through the name France and keeps 77. Wine 3 has no country and
  // takes the guide's FR, to which the prefix in AU88 does not belong, so its number reads as 0.
  Guide().sCountry = "FR";
  Ini().inisCountry = "FR";
  EXPECT_EQ(seen(), (std::vector<std::string>{"FR:77 FR:77", "FR:0 FR:0"}));
  // The stored lines were not touched by the reads in between. Putting the settings back therefore
  // brings back 88, which would be lost if the 0 had been written to the line.
  Ini().inisCountryCode = TStringList{"AUS", "FRA"};
  Guide().sCountry = "AUS";
  Ini().inisCountry = "AUS";
  EXPECT_EQ(seen(), (std::vector<std::string>{"FRA:77 FRA:77", "AUS:88 AUS:88"}));
}

TEST_F(CellarStoreTest, ShortLineAndLineBeyondTheEndReadBlank) {
  OpenNewCellar({Wine("A", "One", "Red")});
  // This line stops after four columns, and the absent ones must read as blank.
  CellarStore().Lines.Add("2,,2019,Short Winery");
  TCellar record;
  ASSERT_TRUE(IOCellarReadRecord({}, record, 2));
  EXPECT_EQ(CellarGetField(record, xID2005Winery, 0), "Short Winery");
  EXPECT_EQ(CellarGetField(record, xID2005Label, 0), "");
  EXPECT_EQ(CellarGetField(record, xIDSKU, 0), "");
  ASSERT_TRUE(IOCellarReadRecord({}, record, 9));
  EXPECT_EQ(CellarGetField(record, xID2005Winery, 0), "");
}

TEST_F(CellarStoreTest, ResetIDsRenumbersOnlyWhenNeeded) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red"), Wine("C", "Three", "Red"),
                 Wine("D", "Four", "Red"), Wine("E", "Five", "Red")});
  CellarStore().IsChanged = false;
  // The numbers already match the lines, so nothing is written and the flag stays clear.
  CellarResetIDs();
  EXPECT_FALSE(CellarStore().IsChanged);

  CellarStore().Lines.Delete(2);
  CellarResetIDs();
  EXPECT_TRUE(CellarStore().IsChanged);
  ASSERT_EQ(IOCellarRecordCount(), 4);
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(IOCellarReadFieldOfLine(n, xID2005RecordID), std::to_string(n));
  EXPECT_EQ(IOCellarReadFieldOfLine(2, xID2005Winery), "C");
}

TEST_F(CellarStoreTest, DeleteLastAndEmptyRecords) {
  OpenNewCellar(
      {Wine("A", "One", "Red"), Wine("B", "Two", "Red", 0), Wine("C", "Three", "Red", 0)});
  TCellar last;
  // The answer is the number of wines left, and the removed wine is handed back in the record. B,
  // which has no stock, then goes with the empty records, leaving A.
  EXPECT_EQ(IOCellarDeleteLastRecord({}, last), 2);
  EXPECT_EQ(CellarGetField(last, xID2005Winery, 0), "C");
  IOCellarDeleteEmptyRecords();
  EXPECT_EQ(IOCellarRecordCount(), 1);
}

// A sort moves each line with the record kept for it, and the renumbering
// that follows gives the record its new number: a walk after the sort tests
// the kept records instead of splitting every line again.
TEST_F(CellarStoreTest, ASortLeavesEachKeptRecordServingUnderItsNewNumber) {
  OpenNewCellar({Wine("Dan", "D", "Red"), Wine("Ant", "A", "Red"), Wine("Cat", "C", "Red"),
                 Wine("Bob", "B", "Red")});
  TCellar record;
  for (int n = 1; n <= 4; ++n) IOCellarReadRecord({}, record, n);
  TSortKeyIDs keys;
  keys.fill(-1);
  keys[0] = xIDWinery;
  IOCellarSort("", keys);
  const std::vector<std::string> wineries = {"Ant", "Bob", "Cat", "Dan"};
  for (int n = 2; n <= 4; ++n) {
    TCellar tested;
    const std::optional<bool> kept = IOCellarTestKeptRecord(n, [&](TCellar &kept) {
      tested = kept;
      return true;
    });
    // A missing answer would mean that the sort dropped the kept record and the line had to be
    // split again.
    ASSERT_TRUE(kept.has_value()) << n;
    EXPECT_EQ(tested.wRecordNumber, n);
    EXPECT_EQ(CellarGetField(tested, xID2005Winery, 0), wineries[static_cast<size_t>(n - 1)]);
    // The number is checked in the text as well as in the record, because the renumbering has to
    // change both alike.
    EXPECT_EQ(CsvItem(0, CellarStore().Lines[n]), std::to_string(n));
  }
}

TEST_F(CellarStoreTest, GlobalReadOnlyFollowsThePasswordIgnoringCase) {
  // With no password set the program is not read-only. Setting one locks it until the user's entry
  // matches, here "SECRET" for "Secret".
  EXPECT_FALSE(IOCellarIsGlobalReadOnly());
  IniSetLocalPassword(Ini().inisGlobalReadOnlyModePassword, "Secret");
  EXPECT_TRUE(IOCellarIsGlobalReadOnly());
  EXPECT_TRUE(IOCellarIsReadOnly());
  Ini().inisUserGlobalReadOnlyModePassword = "SECRET";
  EXPECT_FALSE(IOCellarIsGlobalReadOnly());

  // The cellar has a password of its own beside the global one, and both must be answered before
  // writing is allowed.
  CellarStore().ReadOnlyPassword = "cellar";
  EXPECT_TRUE(IOCellarIsReadOnlyByPassword());
  CellarStore().UserReadOnlyEntry = "Cellar";
  EXPECT_FALSE(IOCellarIsReadOnly());
  // The web flag makes the cellar read-only even though both passwords have been answered.
  CellarStore().WebReadOnly = true;
  EXPECT_TRUE(IOCellarIsReadOnly());
}

TEST_F(CellarStoreTest, SemaphoreKeepsASecondHolderOut) {
  EXPECT_TRUE(CellarSaveOrSortSemaphoreTryAcquire(1));
  // A refused attempt must not raise the count, or the single release by the holder would not free
  // the semaphore.
  EXPECT_FALSE(CellarSaveOrSortSemaphoreTryAcquire(2));
  EXPECT_EQ(CellarStore().SemaphoreCount, 1);
  EXPECT_TRUE(CellarSaveOrSortSemaphoreBusy());
  CellarSaveOrSortSemaphoreRelease();
  // The extra release leaves the count at 0. A negative count would let a later acquire go
  // unnoticed.
  CellarSaveOrSortSemaphoreRelease();
  EXPECT_EQ(CellarStore().SemaphoreCount, 0);
  EXPECT_FALSE(CellarSaveOrSortSemaphoreBusy());
}

TEST_F(CellarStoreTest, BusyTraceRecordsNestedCallsAndNeverGoesNegative) {
  // Only the outermost call gets true. Nested calls are still recorded, and the stack is filled
  // from index 1.
  EXPECT_TRUE(IOCellarBusyEnter(5001));
  EXPECT_FALSE(IOCellarBusyEnter(5002));
  EXPECT_EQ(CellarStore().BusyStack[1], 5001);
  EXPECT_EQ(CellarStore().BusyStack[2], 5002);
  IOCellarBusyLeave();
  IOCellarBusyLeave("done");
  // Two calls entered and this is the third to leave, so the depth has to stop at 0.
  IOCellarBusyLeave();
  EXPECT_EQ(CellarStore().BusyDepth, 0);
  EXPECT_TRUE(Logged("< done"));
}

TEST_F(CellarStoreTest, ClipboardModeWorksOnTheClipboardLines) {
  OpenNewCellar({Wine("A", "One", "Red")});
  // A copy of the cellar's own lines, used at the end to prove that the clipboard writes did not
  // reach them.
  const TStringList cellarLines = CellarStore().Lines;
  CellarStore().IsChanged = false;
  CellarStore().ClipboardMode = true;
  TCellar wine = Wine("Z", "Clip", "White");
  wine.wRecordNumber = 0;
  EXPECT_TRUE(IOCellarWriteRecord({}, wine, 0, false, false));
  EXPECT_TRUE(IOCellarWriteRecord({}, Wine("Y", "Clip", "White"), 0, false, false));
  EXPECT_EQ(IOCellarRecordCount(), 2);
  EXPECT_EQ(CellarStore().ClipboardLines[0], IOCellarColumnHeader());
  TCellar read;
  IOCellarReadRecord({}, read, 2);
  EXPECT_EQ(CellarGetField(read, xID2005Winery, 0), "Y");
  // The second wine was given number 2 when it was appended, to match its line.
  EXPECT_EQ(read.wRecordNumber, 2);
  EXPECT_TRUE(CellarStore().ClipboardChanged);
  CellarStore().ClipboardMode = false;
  EXPECT_EQ(CellarStore().Lines, cellarLines);
  EXPECT_FALSE(CellarStore().IsChanged);
}

TEST_F(CellarStoreTest, CheckedWritesCompareTheStoredWine) {
  OpenNewCellar({Wine("A", "One", "Red"), Wine("B", "Two", "Red")});
  TCellar other = Wine("X", "Other", "Red");
  other.wRecordNumber = 2;
  // The number fits but the names differ from the stored wine, so the write is refused. The last
  // argument switches this comparison off, as the third write shows.
  EXPECT_FALSE(IOCellarWriteRecordChecked({}, other, 2, false));
  EXPECT_TRUE(Logged("Attempt to modify cellar record 2 [2] FROM  B Two Red -TO-  X Other Red") ||
              Logged("Attempt to modify cellar record 2 [2] FROM B Two Red -TO- X Other Red"));
  // Only the stock differs here. That is an ordinary change to the same wine, and the comparison
  // lets it pass.
  TCellar same = Wine("B", "Two", "Red", 9);
  same.wRecordNumber = 2;
  EXPECT_TRUE(IOCellarWriteRecordChecked({}, same, 2, false));
  EXPECT_TRUE(IOCellarWriteRecordChecked({}, other, 2, true));

  TCellar expected = Wine("A", "One", "Red");
  expected.wRecordNumber = 1;
  EXPECT_TRUE(IOCellarModifyRecordChecked({}, Wine("A", "One", "Red", 3), 1, expected));
  expected.wRecordNumber = 2;
  EXPECT_FALSE(IOCellarModifyRecordChecked({}, Wine("A", "One", "Red", 4), 1, expected));
}

TEST_F(CellarStoreTest, NamesAndColumns) {
  // Spaces at the ends and the double space inside the label are there to be tidied: the parts are
  // joined with single spaces.
  TCellar wine = Wine("  Penfolds ", "Bin  28", "Shiraz");
  EXPECT_EQ(IOCellarWineName(wine), "Penfolds Bin 28 Shiraz");
  CellarSetField(wine, xID2005Vintage, 0, "2019");
  EXPECT_EQ(IOCellarWineNameWithVintage(wine), "2019 Penfolds Bin 28 Shiraz");
  EXPECT_EQ(IOCellarColumnIndexOf(xID2005Winery), 3);
  // Index 50 is the last of the 51 stored columns, so a column added or removed shows up in these
  // checks.
  EXPECT_EQ(IOCellarColumnIndexOf(xIDTapvelID), 50);
  EXPECT_EQ(IOCellarColumnIndexOf(xIDEst_TasteNext), 0);
  EXPECT_EQ(IOCellarColumnList().size(), 51U);
}

}  // namespace
