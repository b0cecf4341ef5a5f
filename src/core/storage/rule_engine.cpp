#include "core/storage/rule_engine.h"

#include <QFile>
#include <QFileInfo>

#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/rule_or_report.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kPreviousWinesRule = "[ Previous Wines ]";

TStringList listOf(std::initializer_list<std::string> items) {
  TStringList list;
  for (const std::string &item : items) list.Add(item);
  return list;
}

}  // namespace

void RuleEnsureHeadings() {
  TIniGlobals &ini = Ini();
  if (ini.inisRuleList.Empty() || ini.inisRuleList[0] != kRuleHeadingLine) {
    ini.inisRuleList.Insert(0, kRuleHeadingLine);
  }
  const std::string reportHeading = ReportHeadingLine();
  if (ini.inisReportList.Empty() || ini.inisReportList[0] != reportHeading) {
    ini.inisReportList.Insert(0, reportHeading);
  }
}

std::string RulePreviousWinesLine(const std::string &targetCellar) {
  const std::string filter = CsvJoin(listOf({CsvJoin(listOf({"Stock", "=", "0", "And"}))}));
  return CsvJoin(listOf({kPreviousWinesRule, "N", filter, CsvJoin(listOf({"Tapveled", ""})),
                         CsvJoin(listOf({"Move wine", targetCellar})), "", "---"}));
}

void InitRules() {
  TIniGlobals &ini = Ini();
  RuleEnsureHeadings();
  const std::string target = IOCellarDefaultFolder() + "Previous Wines.clr";
  bool present = false;
  for (const std::string &line : ini.inisRuleList) {
    if (AnsiSameText(CsvItem(0, line), kPreviousWinesRule)) present = true;
  }
  if (!present) ini.inisRuleList.Add(RulePreviousWinesLine(target));

  if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(target))).exists()) return;
  LogLine("Rules: Create Empty " + target);
  if (IOCellarCreateEmptyCellar(target)) LogLine("Rules: Created " + target);
}

int &RuleMovedWine() {
  static int record = 0;
  return record;
}

void RuleAction(const std::string &event, int recordNumber) {
  RuleMovedWine() = 0;
  LogLine("RuleAction " + event + " " + std::to_string(recordNumber));
}
