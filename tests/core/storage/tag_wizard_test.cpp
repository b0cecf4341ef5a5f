#include "core/storage/tag_wizard.h"

#include <gtest/gtest.h>

#include "core/storage/rule_csv.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_test_fixture.h"
#include "support/test_support.h"

namespace {

// A tag template as the tag layout stores it, with the given field list.
std::string TagTemplate(const std::string &name, const std::string &fields) {
  const std::string setup = CsvJoin({"M", "40", "60", "2", "3", "5", "6", "2", "8", "1", "Y"});
  const std::string report = CsvJoin({"Report Wine Tags", setup, "9", "NNNNNY", fields, "Vintage"});
  return CsvJoin({name, "N", CsvJoin({CsvJoin({"Stock", ">", "0", "And"})}), "Added", "Copy wine",
                  "", "---", report});
}

using TagPrintReportTest = TempHomeTest;

// The tag print starts from the printable or the adhesive template and keeps
// its font and fields, with its own name, options and no filter, event,
// action, setup or sort.
TEST_F(TagPrintReportTest, DefinitionComesFromTheTemplateOfTheKind) {
  Ini().inisTagDefaultFieldsPrintable = TagTemplate("Printable", "Winery,Label");
  Ini().inisTagDefaultFieldsAdhesive = TagTemplate("Adhesive", "Tag,Vintage");
  const struct {
    bool printable;
    std::string name;
    std::string expectedName;
    std::string fields;
  } cases[] = {
      {true, "", "_temp_1_Record_Report_", "Winery,Label"},
      {false, "Cellar Tags", "Cellar Tags", "Tag,Vintage"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expectedName);
    const std::string line = TagMakeTagPrintReport(c.printable, c.name);
    const std::pair<int, std::string> items[] = {
        {0, c.expectedName},
        {1, "Y"},
        {2, ""},
        {3, ""},
        {4, ""},
        {5, ""},
        {6, "---"},
        {10, "Report Wine Tags"},
        {12, "9"},
        {13, "NNNNNYY"},
        {14, c.fields},
        {15, ""},
    };
    for (const auto &[index, expected] : items)
      EXPECT_EQ(RuleCsvGetItem(index, line), expected) << index;
    for (int index = 20; index <= 30; ++index) EXPECT_EQ(RuleCsvGetItem(index, line), "") << index;
  }
}

// Without any template the definition is still whole.
TEST_F(TagPrintReportTest, DefinitionWithoutTemplate) {
  EXPECT_EQ(TagMakeTagPrintReport(true, "Tags"),
            "Tags,Y,,,,,---,\"Report Wine Tags,\"\",,,,,,,,,,,,\"\",,NNNNNYY,,\"");
}

}  // namespace
