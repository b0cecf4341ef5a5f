#pragma once
// One rule, report template or tag/label template, held as the nested lists of
// its definition line: main items 0..7, the report list (main item 7), its setup
// list (report item 1), option letters (report item 3), field list (report item
// 4) with one opened field, and the sort list (report item 5).

#include <string>

#include "platform/string_list.h"

class TRuleOrReport {
 public:
  TRuleOrReport();
  ~TRuleOrReport() = default;
  TRuleOrReport(const TRuleOrReport &) = delete;
  TRuleOrReport &operator=(const TRuleOrReport &) = delete;

  void Clear();
  void FromCsv(const std::string &line);
  std::string ToCsv();

  // Main items 0..7; reads outside give blank, writes outside are ignored.
  std::string MainItem(int index);
  void SetMainItem(int index, const std::string &value);
  std::string sName() { return MainItem(0); }
  void set_sName(const std::string &v) { SetMainItem(0, v); }
  std::string sEnabled() { return MainItem(1); }
  std::string sFilterCsv() { return MainItem(2); }
  std::string sEventCsv() { return MainItem(3); }
  std::string sToDoCsv() { return MainItem(4); }
  std::string sReportCsv() { return MainItem(7); }

  // Report items 0..5.
  std::string ReportItem(int index);
  void SetReportItem(int index, const std::string &value);
  std::string sReportType() { return ReportItem(0); }
  std::string sReportSetup() { return ReportItem(1); }
  std::string sReportFontSize() { return ReportItem(2); }
  std::string sReportOptions() { return ReportItem(3); }
  std::string sReportFieldListCsv() { return ReportItem(4); }
  std::string sReportSortCsv() { return ReportItem(5); }

  // Setup items 0..12; "Y" into 11 blanks 12 and the reverse.
  std::string SetupItem(int index) const;
  void SetSetupItem(int index, const std::string &value);

  // Option letters, positions 1..7: "N" past the end.
  std::string Option(int position) const;
  void SetOption(int position, const std::string &value);

  // The opened field (items 0..8); blank when none is opened.
  std::string FieldItem(int index) const;
  void SetFieldItem(int index, const std::string &value);
  int iReportFieldCount() const { return m_fields.Count(); }
  int iReportFieldIndex() const { return m_fieldIndex; }
  void ReportFieldSelect(int index);
  void ReportFieldAdd(const std::string &fieldCsv);

  int iReportType() const { return m_kind; }
  bool IsReport = false;
  TStringList sReportSelectedTags;

  // Position of name (ignoring case) in the report list (IsReport) or rule list.
  int IndexOf(const std::string &name) const;
  void Read(const std::string &name);
  void ReadRule(const std::string &name);
  void ReadReport(const std::string &name);
  void Add(const std::string &line, bool isReport);
  void Delete(const std::string &name, bool isReport);

  // The factory definition of a named report; nested leaves the tag-default items blank.
  void DefaultReport(const std::string &name, bool nested);
  void FromGlobalTagDefaults();
  void ReportSetTagLayout(const std::string &units);
  void ReportSetTagOneRecord();

  bool IsFactoryReport(const std::string &name) const;
  bool IsFactoryCustomReport(const std::string &name) const;
  const TStringList &FactoryReportNameList() const { return m_factoryNames; }
  const TStringList &FactoryReportCustomNameList() const { return m_viewNames; }

 private:
  void deriveKind();
  void closeField();
  void storeField();
  void resplitReport();
  void resplitSetup();
  void resplitFields();
  void packReport();

  TStringList m_main;
  TStringList m_report;
  TStringList m_setup;
  TStringList m_fields;
  TStringList m_field;  // the opened field's items
  int m_openedField = -1;
  int m_fieldIndex = 0;
  int m_kind = -1;
  TStringList m_factoryNames;
  TStringList m_viewNames;
};

// The report list's heading line, the "[ Heading ]" definition.
std::string ReportHeadingLine();
// Seeds Ini().inisReportList after "Report Templates" and "Rule Table" were read or
// written: the heading first in an empty list, each missing factory report
// appended, and the obsolete "[ Tags Added ]" and "[ Tags Tapveled ]" removed.
void ReportSeedReportList();
