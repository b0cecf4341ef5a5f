// A cellar's whole life on real files, driven through the program's own
// commands: create, fill, back up, export, restore, transfer and delete. After
// every step the cellars are read back from disk in a fresh store and every
// field the user typed is compared with what went in.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <deque>

#include "core/commands/cellar_page_access.h"
#include "core/commands/cellar_world_fixture.h"
#include "core/commands/record_maintenance.h"
#include "core/model/page_records.h"

namespace {

// One bottle: its tag and its place in a rack.
struct Place {
  std::string tag, rack, column, row;
};

// A wine as the user typed it.
struct TypedWine {
  std::string winery, label, variety;
  float value;
  std::string notes1, notes2;
  std::vector<Place> bottles;
};

// Multi-line notes with the characters a stored line must escape: commas,
// "&", a backslash and a Windows-1252 accented letter.
const std::vector<TypedWine> &TypedWines() {
  static const std::vector<TypedWine> wines = {
      {"Ch\xE2teau Musar",
       "Rouge",
       "Cabernet Sauvignon",
       45.5F,
       "Bought at auction, lot 12\r\nKeep cool & dark\r\nC:\\Cellar\\Musar, caf\xE9 notes",
       "Second line, one\r\nSecond line, two",
       {{"T1", "North", "1", "1"}, {"T2", "North", "2", "2"}, {"T3", "South", "3", "3"}}},
      {"Penfolds",
       "Bin 389",
       "Cabernet Shiraz",
       60.0F,
       "Gift from Ren\xE9"
       "e & Tom, 2019\r\nOpen after 2030",
       "Label says \"Bin 389\", drink from 2030",
       {{"P1", "East", "1", "4"}, {"P2", "East", "2", "4"}}},
      {"Henschke",
       "Hill of Grace",
       "Shiraz",
       700.0F,
       "One bottle only \\ do not drink,\r\nunless the occasion calls for it",
       "&amp; stays as typed",
       {{"H1", "West", "4", "5"}}},
      // All drunk: the notes are all that is left of it.
      {"Yarra Yering",
       "Dry Red No. 1",
       "Cabernet Blend",
       35.0F,
       "Last one opened 2024,\r\nsuperb",
       "",
       {}},
  };
  return wines;
}

class CellarLifecycleTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().inisCreateSampleCellar = "N";
    Ini().inisAutomaticallyBackupCellar = "N";
    Ini().inisBackupNewFileDaily = "N";
    FileDialogHooks().Answer = [this](const TFileDialogRequest &) -> TFileDialogAnswer {
      if (dialogAnswers.empty()) return std::string();
      TFileDialogAnswer answer = dialogAnswers.front();
      dialogAnswers.pop_front();
      return answer;
    };
    // The restore takes what its dialog offers at first, as a user pressing OK.
    RestoreOptions().Answer = [](const TRestoreFlags &, const std::string &ticks) { return ticks; };
  }

  // "Cellar, New" with the name typed into its dialog; not a web cellar.
  void CreateCellar(const std::string &name) {
    answerer->Answer(mrNo);
    dialogAnswers.push_back(name);
    CellarCreate();
    ASSERT_TRUE(CellarStore().IsOpen) << Questions();
    ASSERT_EQ(CellarStore().sCellarFileName, CellarPath(name));
  }

  static TCellar Record(const TypedWine &typed) {
    TCellar record =
        Wine(typed.winery, typed.label, typed.variety, static_cast<int>(typed.bottles.size()));
    record.Wine.rValue = typed.value;
    record.Data.rPrice = typed.value;
    CellarSetField(record, xID2005UserNotes1, 0, typed.notes1);
    CellarSetField(record, xID2005UserNotes2, 0, typed.notes2);
    for (size_t b = 0; b < typed.bottles.size(); ++b) {
      const int bottle = static_cast<int>(b);
      CellarSetField(record, xID2005TagN, bottle, typed.bottles[b].tag);
      CellarSetField(record, xIDRackName, bottle, typed.bottles[b].rack);
      CellarSetField(record, xIDRackColumn, bottle, typed.bottles[b].column);
      CellarSetField(record, xIDRackRow, bottle, typed.bottles[b].row);
    }
    return record;
  }

  // Creates "Lifecycle.clr", adds the typed wines through the add command and
  // saves it; the cellar stays open as the user's cellar.
  void CreateFilledCellar() {
    CreateCellar("Lifecycle.clr");
    for (const TypedWine &typed : TypedWines()) {
      TCellar record = Record(typed);
      ASSERT_GT(IOCellarAddRecord({}, record, 0, "*", ""), 0) << typed.winery;
    }
    DoMainSaveCellar1Click();
    ASSERT_FALSE(CellarStore().IsChanged);
  }

  // What the user would see of a wine, in one line, for readable diffs.
  static std::string Summary(const TypedWine &typed, const std::vector<Place> &bottles) {
    std::string out = typed.winery + "|" + typed.label + "|" + typed.variety + "|" +
                      std::to_string(bottles.size()) + "|" +
                      QString::number(typed.value, 'f', 2).toStdString() + "|" + typed.notes1 +
                      "|" + typed.notes2 + "|";
    for (const Place &p : bottles) out += p.tag + "@" + p.rack + ":" + p.column + ":" + p.row + " ";
    return out;
  }
  static std::string Summary(const TypedWine &typed) { return Summary(typed, typed.bottles); }
  static std::string Summary(const TCellar &record) {
    TypedWine read{CellarGetField(record, xID2005Winery, 0),
                   CellarGetField(record, xID2005Label, 0),
                   CellarGetField(record, xID2005Variety, 0),
                   record.Wine.rValue,
                   StrDecodeCopy(record.Data.sUserNotes1),
                   StrDecodeCopy(record.Data.sUserNotes2),
                   {}};
    std::vector<Place> bottles;
    for (int b = 0; b < record.Data.nwStock; ++b)
      bottles.push_back({CellarBottleTag(record, b), CellarBottleRackName(record, b),
                         CellarBottleRackCol(record, b), CellarBottleRackRow(record, b)});
    return Summary(read, bottles);
  }
  static std::vector<std::string> Summaries(const std::vector<TypedWine> &wines) {
    std::vector<std::string> out;
    for (const TypedWine &typed : wines) out.push_back(Summary(typed));
    return out;
  }

  // The wines of a cellar file, read in a fresh store as a new run would; the
  // user's cellar is open again afterwards.
  std::vector<std::string> WinesOnDisk(const std::string &path) {
    EXPECT_FALSE(CellarStore().IsChanged) << "unsaved changes in " << CellarStore().sCellarFileName;
    const std::string active = Ini().inisActiveCellar;
    LogCloseLogfile();
    ForgetOpenCellar();
    std::vector<std::string> wines;
    EXPECT_TRUE(IOCellarEnsureOpen(path)) << path;
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      wines.push_back(Summary(record));
    }
    ForgetOpenCellar();
    if (!active.empty()) {
      Ini().inisActiveCellar = active;
      EXPECT_TRUE(IOCellarEnsureOpen(active));
    }
    return wines;
  }

  static std::vector<std::string> AddedLines() {
    std::vector<std::string> out;
    for (const TypedWine &typed : TypedWines())
      out.push_back(typed.winery + "|0|" + std::to_string(typed.bottles.size()));
    return out;
  }

  std::string Questions() const {
    std::string out;
    for (const AskedMessage &asked : answerer->Asked()) out += "[" + asked.text + "] ";
    return out;
  }
  void FreshAnswerer() {
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
  }

  std::deque<TFileDialogAnswer> dialogAnswers;
};

TEST_F(CellarLifecycleTest, CreatedAndFilledCellarKeepsEveryFieldOnDisk) {
  CreateFilledCellar();
  const std::string path = CellarPath("Lifecycle.clr");
  EXPECT_EQ(WinesOnDisk(path), Summaries(TypedWines()));
  EXPECT_EQ(TransactionLines(path), AddedLines());

  // A second save of the reopened cellar writes the same bytes.
  const std::string bytes = FileBytes(path);
  IOCellarSetModified();
  DoMainSaveCellar1Click();
  EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(CellarLifecycleTest, BackupAndExportsHoldEveryWineAndLeaveTheCellarAlone) {
  CreateFilledCellar();
  const std::string path = CellarPath("Lifecycle.clr");
  const std::string cellarBytes = FileBytes(path);

  ASSERT_TRUE(IOCellarBackupToCsv({}, "Backup", kBackupSeparator));
  const std::string backup = Ini().BACKUP_DIR + "Backup of Lifecycle.csv";
  ASSERT_EQ(IOCellarBackupCellarName({}, "Backup", kBackupSeparator), backup);
  dialogAnswers.push_back(Home() + "full layout.csv");
  DoMainExportClick();
  dialogAnswers.push_back(Home() + "wines only.csv");
  DoMainExportToCsvClick();

  for (const std::string &file : {backup, Home() + "full layout.csv", Home() + "wines only.csv"}) {
    const std::string data = FileBytes(file);
    for (const TypedWine &typed : TypedWines())
      EXPECT_NE(data.find(typed.label), std::string::npos) << file << " lacks " << typed.label;
  }
  for (const std::string &file : {backup, Home() + "full layout.csv"})
    EXPECT_NE(FileBytes(file).find("\r\nCellar Log"), std::string::npos) << file;

  EXPECT_EQ(FileBytes(path), cellarBytes);
  EXPECT_EQ(WinesOnDisk(path), Summaries(TypedWines()));
  EXPECT_EQ(TransactionLines(path), AddedLines());
}

// The restore reads both full-layout files: the backup into a new cellar, the
// export into the emptied original.
TEST_F(CellarLifecycleTest, RestoreFromBackupOrExportGivesBackEveryWineAndLogLine) {
  CreateFilledCellar();
  const std::string path = CellarPath("Lifecycle.clr");
  ASSERT_TRUE(IOCellarBackupToCsv({}, "Backup", kBackupSeparator));
  const std::string backup = Ini().BACKUP_DIR + "Backup of Lifecycle.csv";
  const std::string exported = Home() + "full layout.csv";
  dialogAnswers.push_back(exported);
  DoMainExportClick();

  // Into a new, empty cellar: nothing to replace, so the one question is
  // whether to keep the wine without bottles.
  CreateCellar("Restored.clr");
  FreshAnswerer();
  answerer->Answer(mrNo);  // keep wines with zero bottles
  dialogAnswers.push_back(backup);
  DoMainRestoreCellar1Click();
  ASSERT_EQ(answerer->Asked().size(), 1u) << Questions();
  EXPECT_NE(
      answerer->Asked()[0].text.find("Yarra Yering Dry Red No. 1 Cabernet Blend has zero bottles"),
      std::string::npos)
      << Questions();
  DoMainSaveCellar1Click();
  const std::string restored = CellarPath("Restored.clr");
  EXPECT_EQ(WinesOnDisk(restored), Summaries(TypedWines()));
  EXPECT_EQ(TransactionLines(restored), AddedLines());

  // Into the original, after a wine was added: the restore replaces it.
  MainUserOpenCellar(path);
  ASSERT_EQ(CellarStore().sCellarFileName, path);
  TCellar extra = Wine("Yalumba", "Signature", "Cabernet Shiraz", 1);
  ASSERT_GT(IOCellarAddRecord({}, extra, 0, "*", ""), 0);
  DoMainSaveCellar1Click();
  FreshAnswerer();
  answerer->Answer(mrOk);  // replace the selected items
  answerer->Answer(mrOk);  // permanently delete all wines
  answerer->Answer(mrNo);  // keep wines with zero bottles
  dialogAnswers.push_back(exported);
  DoMainRestoreCellar1Click();
  EXPECT_EQ(answerer->PendingAnswers(), 0u) << Questions();
  DoMainSaveCellar1Click();
  EXPECT_EQ(WinesOnDisk(path), Summaries(TypedWines()));
  EXPECT_EQ(TransactionLines(path), AddedLines());
}

// The wines-only export read back by the CSV import.
TEST_F(CellarLifecycleTest, WineExportImportedIntoANewCellarKeepsEveryWine) {
  CreateFilledCellar();
  const std::string exported = Home() + "wines only.csv";
  dialogAnswers.push_back(exported);
  DoMainExportToCsvClick();

  CreateCellar("Imported.clr");
  FreshAnswerer();
  answerer->Answer(mrOk);
  dialogAnswers.push_back(exported);
  DoMainImportCSVfileClick();
  DoMainSaveCellar1Click();
  // The import brings the names to the guide's spelling ("Cabernet, Shiraz");
  // everything after the names must come back as it was.
  const auto afterNames = [](std::vector<std::string> wines) {
    for (std::string &wine : wines) {
      size_t at = 0;
      for (int field = 0; field < 3; ++field) at = wine.find('|', at) + 1;
      wine.erase(0, at);
    }
    return wines;
  };
  EXPECT_EQ(afterNames(WinesOnDisk(CellarPath("Imported.clr"))),
            afterNames(Summaries(TypedWines())));
}

TEST_F(CellarLifecycleTest, TransfersMoveABottleAndARecordWithTheirPlacesAndNotes) {
  CreateCellar("Second.clr");
  // The second cellar has the racks the wines lie in, with their places free.
  CellarRackList().SetRackList({RackLine("North"), RackLine("South"), RackLine("East")});
  IOCellarSetModified();
  DoMainSaveCellar1Click();
  CreateFilledCellar();
  const std::string home = CellarPath("Lifecycle.clr");
  const std::string second = CellarPath("Second.clr");

  // "Move 1 Bottle" of the first wine: the page shows it with its tag T2.
  dialogAnswers.push_back(second);
  CellarPageShowRecord(1);
  PageRecords().CellarPageRecord.Data.nwStock = 1;
  MainSetPageBoxText(TPageBox::CellarTag, "T2");
  CellarTransferWineToCellar();
  EXPECT_EQ(CellarStore().sCellarFileName, home) << Questions();

  // "Move This Record" of the second wine.
  dialogAnswers.push_back(second);
  MainMoveOrCopyRecord(true, 2);

  const TypedWine &musar = TypedWines()[0];
  const TypedWine &penfolds = TypedWines()[1];
  const TypedWine &henschke = TypedWines()[2];
  EXPECT_EQ(WinesOnDisk(home),
            (std::vector<std::string>{Summary(musar, {musar.bottles[0], musar.bottles[2]}),
                                      Summary(henschke), Summary(TypedWines()[3])}))
      << Questions();
  EXPECT_EQ(WinesOnDisk(second),
            (std::vector<std::string>{Summary(musar, {musar.bottles[1]}), Summary(penfolds)}));

  const std::vector<std::string> homeLog = TransactionLines(home);
  ASSERT_GE(homeLog.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(homeLog.begin(), homeLog.begin() + 4), AddedLines());
  EXPECT_EQ(std::vector<std::string>(homeLog.begin() + 4, homeLog.end()),
            (std::vector<std::string>{musar.winery + "|3|2", penfolds.winery + "|2|0",
                                      penfolds.winery + "|0|0"}));
  EXPECT_EQ(TransactionLines(second),
            (std::vector<std::string>{musar.winery + "|0|1", penfolds.winery + "|0|2"}));
}

// A record moved into a cellar that already holds the wine joins it: the
// bottles keep their tags, both notes are kept, and the moved bottles get no
// rack place there (their places belong to the source's racks).
TEST_F(CellarLifecycleTest, MovedRecordJoinsTheSameWineInTheTarget) {
  const TypedWine &penfolds = TypedWines()[1];
  TypedWine there = penfolds;
  there.notes1 = "Already here, since 2020";
  there.notes2 = "";
  there.bottles = {{"P9", "Cave", "7", "8"}};
  CreateCellar("Second.clr");
  TCellar record = Record(there);
  ASSERT_GT(IOCellarAddRecord({}, record, 0, "*", ""), 0);
  DoMainSaveCellar1Click();
  CreateFilledCellar();

  FreshAnswerer();
  answerer->Answer(mrYes);  // add to the existing stock record
  dialogAnswers.push_back(CellarPath("Second.clr"));
  MainMoveOrCopyRecord(true, 2);

  const std::vector<std::string> second = WinesOnDisk(CellarPath("Second.clr"));
  ASSERT_EQ(second.size(), 1u) << Questions();
  const std::string &joined = second[0];
  for (const std::string &part : {std::string("|3|60.00|"), there.notes1, penfolds.notes1,
                                  std::string("|P9@Cave:7:8 P1@:: P2@:: ")})
    EXPECT_NE(joined.find(part), std::string::npos) << part << " missing from " << joined;
  EXPECT_EQ(WinesOnDisk(CellarPath("Lifecycle.clr")),
            (std::vector<std::string>{Summary(TypedWines()[0]), Summary(TypedWines()[2]),
                                      Summary(TypedWines()[3])}));
}

// Notes keep what the user typed: quotes, a "~" and a "/n" are text, not the
// line breaks of the stored one-line form.
TEST_F(CellarLifecycleTest, SavedNotesKeepQuotesTildesAndSlashes) {
  const std::string typed[] = {
      "Label says \"grand vin\", 1er cru",
      "Drink ~2030 & not before",
      "Open 2030/now\\later",
  };
  CreateCellar("Lifecycle.clr");
  std::vector<TypedWine> wines;
  for (const std::string &notes : typed) {
    TypedWine wine = TypedWines()[2];
    wine.label = "Notes " + std::to_string(wines.size() + 1);
    wine.notes1 = notes;
    wine.notes2 = notes;
    // Stored as the notes box holds it, not through the one-line form.
    TCellar record = Record(wine);
    record.Data.sUserNotes1 = encodeTypedText(notes);
    record.Data.sUserNotes2 = encodeTypedText(notes);
    ASSERT_GT(IOCellarAddRecord({}, record, 0, "*", ""), 0);
    wines.push_back(wine);
  }
  DoMainSaveCellar1Click();
  EXPECT_EQ(WinesOnDisk(CellarPath("Lifecycle.clr")), Summaries(wines));
}

TEST_F(CellarLifecycleTest, DeleteRemovesOnlyTheChosenCellar) {
  CreateCellar("Second.clr");
  TCellar other = Record(TypedWines()[2]);
  ASSERT_GT(IOCellarAddRecord({}, other, 0, "*", ""), 0);
  DoMainSaveCellar1Click();
  CreateFilledCellar();
  const std::string home = CellarPath("Lifecycle.clr");
  const std::string second = CellarPath("Second.clr");
  const std::string homeBytes = FileBytes(home);
  LogCloseLogfile();
  const std::string homeLog = FileBytes(LogLogfileName(home));

  FreshAnswerer();
  answerer->Answer(mrOk);
  dialogAnswers.push_back(second);
  DoMainDeleteCellarItemClick();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(second))) << Questions();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(LogLogfileName(second))));

  EXPECT_EQ(CellarStore().sCellarFileName, home);
  EXPECT_EQ(FileBytes(home), homeBytes);
  EXPECT_EQ(FileBytes(LogLogfileName(home)), homeLog);
  EXPECT_EQ(WinesOnDisk(home), Summaries(TypedWines()));
  EXPECT_EQ(TransactionLines(home), AddedLines());
}

}  // namespace
