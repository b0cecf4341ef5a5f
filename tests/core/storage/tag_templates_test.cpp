/*
 * Follows tag and label templates through their stores: the default lines in the settings, the
 * "*.tag" files and the file of the selected template. LoadTemplate() gives the designer tests a
 * template built from kSetup and kFields, and the results are compared as exact text, since the
 * same strings are written and read again. The later tests cover the factory setups in millimetres
 * and inches, the remembered page offsets and the text form of fonts and fields. All paths lie in
 * the fixture's own directories.
 */
#include "core/storage/tag_templates.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_or_report.h"

namespace {

// The second item is the height and the sixth and seventh are the top and left page offsets, so
// the designer test expects 72.00 and 24.50 from it.
const char kSetup[] = "M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0,,,Y";
// Two fields, each a quoted item of its own. The second holds a comma and doubled quotes, so
// quoting lost or added on the way shows up in the comparisons.
const char kFields[] =
    "\"Tag,102,16,L,102,251,Barcode:,10,\",\"Text:Cellar, \"\"Home\"\",90,16,C,5,5,Arial,9,BI\"";

class TagTemplatesTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    Ini().TEMPLATE_DIR = Home() + "Templates/";
    // Backup copies are to land in BACKUP_DIR, where the round trip test looks for them.
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    StartupDone();
    QDir().mkpath(QString::fromStdString(Ini().TEMPLATE_DIR));
  }
  static std::string Bytes(const std::string &path) {
    QFile file(QString::fromStdString(path));
    // Tells a missing file from an empty one, which would read as "".
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  static std::string SelectedFile() { return Ini().TEMPLATE_DIR + kLblSelectedTemplateFile; }
  // A tag template named "My Tags" with a filter of its own.
  static void LoadTemplate(TRuleOrReport &tmpl, const char *isLabel = "") {
    tmpl.FromCsv("My Tags,Y,\"\"\"Stock,>,0,And\"\"\",,,,---,Report Wine Tags");
    tmpl.set_sReportSetup(kSetup);
    tmpl.set_sReportSetupIsLabel(isLabel);
    tmpl.set_sReportFieldListCsv(kFields);
  }
};

TEST_F(TagTemplatesTest, DefaultTemplatesBecomeWineTagReports) {
  const struct {
    const char *before;
    const char *type;  // report type afterwards
    bool unchanged;
  } cases[] = {
      {"Mine,Y,,,,,---,\"Report Cellar Contents,\"\"M,72.00\"\",10,NNNNNY,,\"", "Report Wine Tags",
       false},
      {"Mine,Y,,,,,---,\"Report Wine Tags,,10\"", "Report Wine Tags", false},
      {"", "", true},
      {"Default (4x14)", "", true},
  };
  // A line with a report part gets the wine tag type whatever type it had, while its name and
  // setup come through. An empty line or a bare name has no report part and must stay exactly as
  // it was.
  for (const auto &c : cases) {
    // Both settings get the same line because one call has to treat both.
    Ini().inisTagDefaultFieldsPrintable = c.before;
    Ini().inisTagDefaultFieldsAdhesive = c.before;
    LblEnsureWineTagsReportType();
    for (const std::string &after :
         {Ini().inisTagDefaultFieldsPrintable, Ini().inisTagDefaultFieldsAdhesive}) {
      if (c.unchanged) EXPECT_EQ(after, c.before);
      EXPECT_EQ(RuleCsvGetItem(kRuleCsvReportBase, after), c.type) << c.before;
      EXPECT_EQ(RuleCsvGetItem(0, after), RuleCsvGetItem(0, c.before));
      EXPECT_EQ(RuleCsvGetItem(kRuleCsvSetupBase + 1, after),
                RuleCsvGetItem(kRuleCsvSetupBase + 1, c.before));
    }
  }
}

// A template saved as "*.tag" and opened again gives back its outline flag,
// setup and fields exactly; saving over a file keeps a copy of the old one.
TEST_F(TagTemplatesTest, TagFilesRoundTrip) {
  const std::string path = CellarPath("Shelf Tags.tag");
  const TTagTemplateFile tag{true, kSetup, kFields};
  ASSERT_TRUE(SaveTagTemplateFile(path, tag));
  EXPECT_EQ(Hub().MainStatusText, path + " saved");
  const std::string bytes = Bytes(path);
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "Tapvel Tag Template");
  EXPECT_NE(bytes.find("\r\nTag\r\n"), std::string::npos);

  // Starts with values that differ from the saved ones in all three members, so each must really
  // be loaded.
  TTagTemplateFile read{false, "old", "old"};
  ASSERT_TRUE(LoadTagTemplateFile(path, read));
  EXPECT_TRUE(read.Outline);
  EXPECT_EQ(read.Setup, kSetup);
  EXPECT_EQ(read.FieldList, kFields);

  // The opposite flag and an empty field list: loading it into the same variable must also clear
  // the fields left from the first load.
  const TTagTemplateFile label{false, "M,20.00,48.00,0.25,3.00,10.00,5.00,4,14,0,,Y", ""};
  ASSERT_TRUE(SaveTagTemplateFile(path, label));
  const QStringList copies =
      QDir(QString::fromStdString(Ini().BACKUP_DIR)).entryList({"Backup of Shelf Tags*"});
  // Just one copy, as the first save found no file to keep. It must hold the bytes of that first
  // save.
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(Bytes(Ini().BACKUP_DIR + copies[0].toStdString()), bytes);
  ASSERT_TRUE(LoadTagTemplateFile(path, read));
  EXPECT_FALSE(read.Outline);
  EXPECT_EQ(read.Setup, label.Setup);
  EXPECT_EQ(read.FieldList, "");
  EXPECT_TRUE(answerer->Asked().empty());
}

// Opening a file that is missing or no template changes nothing; the second
// says why.
TEST_F(TagTemplatesTest, FilesThatAreNoTemplatesChangeNothing) {
  // Filled beforehand, so that a failed load which had already changed a member would show.
  TTagTemplateFile kept{true, kSetup, kFields};
  EXPECT_FALSE(LoadTagTemplateFile(CellarPath("Missing.tag"), kept));
  EXPECT_TRUE(answerer->Asked().empty());
  const std::string other = CellarPath("Notes.tag");
  WriteBytes(other, "Shopping list\r\nbread\r\n");
  EXPECT_FALSE(LoadTagTemplateFile(other, kept));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().text, other + " is not a tag or label template");
  EXPECT_TRUE(kept.Outline);
  EXPECT_EQ(kept.Setup, kSetup);
  EXPECT_EQ(kept.FieldList, kFields);
}

TEST_F(TagTemplatesTest, ClosingTheDesignerStoresTheTemplateAsTheDefault) {
  TRuleOrReport tag;
  LoadTemplate(tag);
  // The first flag chooses the printable or the adhesive default, and the second says that the
  // designer was cancelled.
  StoreSelectedTagTemplate(tag, true, false);
  const std::string line = tag.ToCsv();
  EXPECT_EQ(Ini().inisTagDefaultFieldsPrintable, line);
  EXPECT_EQ(Ini().inisPrintTagsByDefault, "Y");
  EXPECT_EQ(Ini().inisTagDefaultHeight, "72.00");
  EXPECT_EQ(Ini().inisTagDefaultOffsetLeft, "24.50");
  EXPECT_EQ(Ini().inisTagDefaultFieldlistCsv, kFields);
  EXPECT_EQ(Bytes(SelectedFile()), line + "\r\n");

  // Closing again with the same template leaves the file alone.
  const QDateTime old = QDateTime::currentDateTime().addDays(-3);
  {
    QFile file(QString::fromStdString(SelectedFile()));
    // The time can only be set on an open file, and ReadWrite opens it without emptying it. Three
    // days back, a rewrite would show however quickly it followed.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  StoreSelectedTagTemplate(tag, true, false);
  EXPECT_EQ(QFileInfo(QString::fromStdString(SelectedFile())).lastModified(), old);

  TRuleOrReport label;
  LoadTemplate(label, "Y");
  // Differs from the 72.00 stored by the tag, so the height setting below must come from the
  // label.
  label.set_sReportSetupHeight("20.00");
  StoreSelectedTagTemplate(label, false, false);
  EXPECT_EQ(Ini().inisTagDefaultFieldsAdhesive, label.ToCsv());
  // Storing an adhesive template leaves the printable default alone; the selected file and the
  // single settings follow whichever was stored last.
  EXPECT_EQ(Ini().inisTagDefaultFieldsPrintable, line);
  EXPECT_EQ(Ini().inisPrintTagsByDefault, "N");
  EXPECT_EQ(Ini().inisTagDefaultHeight, "20.00");
  EXPECT_EQ(Bytes(SelectedFile()), label.ToCsv() + "\r\n");
}

TEST_F(TagTemplatesTest, ACancelledDesignerStoresNothing) {
  // Known values in the settings and no selected file yet, so that anything stored despite the
  // cancel would show.
  Ini().inisTagDefaultFieldsPrintable = "Before";
  Ini().inisPrintTagsByDefault = "N";
  Ini().inisTagDefaultHeight = "1";
  TRuleOrReport tag;
  LoadTemplate(tag);
  StoreSelectedTagTemplate(tag, true, true);
  EXPECT_EQ(Ini().inisTagDefaultFieldsPrintable, "Before");
  EXPECT_EQ(Ini().inisPrintTagsByDefault, "N");
  EXPECT_EQ(Ini().inisTagDefaultHeight, "1");
  EXPECT_EQ(Bytes(SelectedFile()), "<missing>");
}

TEST_F(TagTemplatesTest, FactorySetupsInEitherUnit) {
  // These two offsets reappear as the sixth and seventh items of the tag rows, the left one as
  // 24.50 or, in inches, 0.96.
  Ini().inisTagPageTopOffsetPrintable = "0.00";
  Ini().inisTagPageLeftOffsetPrintable = "24.50";
  const struct {
    bool tag;
    bool mm;
    const char *setup;
  } cases[] = {
      {true, true, "M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0,,,Y"},
      {true, false, "I,2.83,2.13,0.00,0.00,0.00,0.96,3,4,0,,,Y"},
      {false, true, "M,20.00,48.00,0.25,3.00,10.00,5.00,4,14,0,,Y,"},
      {false, false, "I,0.79,1.89,0.01,0.12,0.39,0.20,4,14,0,,Y,"},
  };
  // Inches are the millimetres divided by 25.4 and written with two decimals: 72.00 becomes 2.83
  // and 0.25 becomes 0.01.
  for (const auto &c : cases) {
    TRuleOrReport tmpl;
    tmpl.set_sReportType(kLblWineTagsType);
    LblApplyFactorySetup(tmpl, c.tag ? LblFactoryTagSetup() : LblFactoryLabelSetup(), c.mm);
    // Called for its effect and not its result, before the setup is read back.
    tmpl.ToCsv();
    EXPECT_EQ(tmpl.sReportSetup(), c.setup);
  }
  // The factory label sheet remembers its own offsets.
  EXPECT_EQ(Ini().inisTagPageTopOffsetAdhesive, "10.00");
  EXPECT_EQ(Ini().inisTagPageLeftOffsetAdhesive, "5.00");
  LblRememberOffsetLeft(true, 20.25);
  EXPECT_EQ(Ini().inisTagPageLeftOffsetPrintable, "20.25");
  EXPECT_DOUBLE_EQ(LblRememberedOffsetLeft(true), 20.25);
  // The last case wrote the label setup in inches, with 0.39 as its top offset, yet the remembered
  // offset is still the 10 millimetres.
  EXPECT_DOUBLE_EQ(LblRememberedOffsetTop(false), 10);
}

TEST_F(TagTemplatesTest, FontStylesAreWrittenAsOneStyleOrNone) {
  const struct {
    bool bold, italic, underline, strike;
    const char *letters;
  } cases[] = {
      {false, false, false, false, ""}, {true, false, false, false, "B"},
      {false, true, false, false, "I"}, {true, true, false, false, "BI"},
      {false, false, true, false, "U"}, {false, false, false, true, "S"},
      {true, true, true, false, ""},    {true, false, true, false, ""},
  };
  // Bold and italic may go together, but underline and strikeout are written only when alone: bold
  // with underline gives no letters at all.
  for (const auto &c : cases)
    EXPECT_EQ(LblFontStyleLetters(c.bold, c.italic, c.underline, c.strike), c.letters);
  // Reading is more lenient than writing: the letters may stand in any order and combination, and
  // the unknown x is skipped.
  const TLblFontStyle read = LblFontStyleOf("xBUS");
  EXPECT_TRUE(read.Bold && read.Underline && read.StrikeOut);
  EXPECT_FALSE(read.Italic);
  // The text is quoted because of its comma, and the font size 0 is written as 10.
  EXPECT_EQ(LblFieldCsv("Text:A, b", 50, 16, "L", 0, 0, "Text:", 0),
            "\"Text:A, b\",50,16,L,0,0,Text:,10,");
}

}  // namespace
