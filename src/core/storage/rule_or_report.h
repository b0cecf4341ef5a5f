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
  void set_sEnabled(const std::string &v) { SetMainItem(1, v); }
  std::string sFilterCsv() { return MainItem(2); }
  void set_sFilterCsv(const std::string &v) { SetMainItem(2, v); }
  std::string sEventCsv() { return MainItem(3); }
  void set_sEventCsv(const std::string &v) { SetMainItem(3, v); }
  std::string sToDoCsv() { return MainItem(4); }
  void set_sToDoCsv(const std::string &v) { SetMainItem(4, v); }
  std::string sSpare() { return MainItem(5); }
  void set_sSpare(const std::string &v) { SetMainItem(5, v); }
  std::string sReportCsv() { return MainItem(7); }
  void set_sReportCsv(const std::string &v) { SetMainItem(7, v); }

  // Report items 0..5.
  std::string ReportItem(int index);
  void SetReportItem(int index, const std::string &value);
  std::string sReportType() { return ReportItem(0); }
  void set_sReportType(const std::string &v) { SetReportItem(0, v); }
  std::string sReportSetup() { return ReportItem(1); }
  void set_sReportSetup(const std::string &v) { SetReportItem(1, v); }
  std::string sReportFontSize() { return ReportItem(2); }
  void set_sReportFontSize(const std::string &v) { SetReportItem(2, v); }
  std::string sReportOptions() { return ReportItem(3); }
  void set_sReportOptions(const std::string &v) { SetReportItem(3, v); }
  std::string sReportFieldListCsv() { return ReportItem(4); }
  void set_sReportFieldListCsv(const std::string &v) { SetReportItem(4, v); }
  std::string sReportSortCsv() { return ReportItem(5); }
  void set_sReportSortCsv(const std::string &v) { SetReportItem(5, v); }

  // Setup items 0..12; "Y" into 11 blanks 12 and the reverse. Lengths are in
  // the unit of item 0 ("M" millimetres, "I" inches).
  std::string SetupItem(int index) const;
  void SetSetupItem(int index, const std::string &value);
  std::string sReportSetupUnits() const { return SetupItem(0); }
  void set_sReportSetupUnits(const std::string &v) { SetSetupItem(0, v); }
  std::string sReportSetupHeight() const { return SetupItem(1); }
  void set_sReportSetupHeight(const std::string &v) { SetSetupItem(1, v); }
  std::string sReportSetupWidth() const { return SetupItem(2); }
  void set_sReportSetupWidth(const std::string &v) { SetSetupItem(2, v); }
  std::string sReportSetupGapHeight() const { return SetupItem(3); }
  void set_sReportSetupGapHeight(const std::string &v) { SetSetupItem(3, v); }
  std::string sReportSetupGapWidth() const { return SetupItem(4); }
  void set_sReportSetupGapWidth(const std::string &v) { SetSetupItem(4, v); }
  std::string sReportSetupOffsetTop() const { return SetupItem(5); }
  void set_sReportSetupOffsetTop(const std::string &v) { SetSetupItem(5, v); }
  std::string sReportSetupOffsetLeft() const { return SetupItem(6); }
  void set_sReportSetupOffsetLeft(const std::string &v) { SetSetupItem(6, v); }
  std::string sReportSetupColumns() const { return SetupItem(7); }
  void set_sReportSetupColumns(const std::string &v) { SetSetupItem(7, v); }
  std::string sReportSetupRows() const { return SetupItem(8); }
  void set_sReportSetupRows(const std::string &v) { SetSetupItem(8, v); }
  std::string sReportSetupStartlabel() const { return SetupItem(9); }
  void set_sReportSetupStartlabel(const std::string &v) { SetSetupItem(9, v); }
  std::string sReportSetupShowBorders() const { return SetupItem(10); }
  void set_sReportSetupShowBorders(const std::string &v) { SetSetupItem(10, v); }
  std::string sReportSetupIsLabel() const { return SetupItem(11); }
  void set_sReportSetupIsLabel(const std::string &v) { SetSetupItem(11, v); }
  std::string sReportSetupIsTag() const { return SetupItem(12); }
  void set_sReportSetupIsTag(const std::string &v) { SetSetupItem(12, v); }

  // Option letters, positions 1..7: "N" past the end.
  std::string Option(int position) const;
  void SetOption(int position, const std::string &value);
  std::string sReportOptionColoredBgnd() const { return Option(1); }
  void set_sReportOptionColoredBgnd(const std::string &v) { SetOption(1, v); }
  std::string sReportOptionWineNotes() const { return Option(2); }
  void set_sReportOptionWineNotes(const std::string &v) { SetOption(2, v); }
  std::string sReportOptionWineryDetails() const { return Option(3); }
  void set_sReportOptionWineryDetails(const std::string &v) { SetOption(3, v); }
  std::string sReportOptionShadeAltLines() const { return Option(4); }
  void set_sReportOptionShadeAltLines(const std::string &v) { SetOption(4, v); }
  std::string sReportOptionOneLineperWine() const { return Option(5); }
  void set_sReportOptionOneLineperWine(const std::string &v) { SetOption(5, v); }
  std::string sReportOptionOneLineperTag() const { return Option(6); }
  void set_sReportOptionOneLineperTag(const std::string &v) { SetOption(6, v); }
  std::string sReportOptionOneRecordOnly() const { return Option(7); }
  void set_sReportOptionOneRecordOnly(const std::string &v) { SetOption(7, v); }

  // The opened field (items 0..8); blank when none is opened.
  std::string FieldItem(int index) const;
  void SetFieldItem(int index, const std::string &value);
  std::string sReportFieldName() const { return FieldItem(0); }
  void set_sReportFieldName(const std::string &v) { SetFieldItem(0, v); }
  std::string sReportFieldWidth() const { return FieldItem(1); }
  void set_sReportFieldWidth(const std::string &v) { SetFieldItem(1, v); }
  std::string sReportFieldHeight() const { return FieldItem(2); }
  void set_sReportFieldHeight(const std::string &v) { SetFieldItem(2, v); }
  std::string sReportFieldAlign() const { return FieldItem(3); }
  void set_sReportFieldAlign(const std::string &v) { SetFieldItem(3, v); }
  std::string sReportFieldLeft() const { return FieldItem(4); }
  void set_sReportFieldLeft(const std::string &v) { SetFieldItem(4, v); }
  std::string sReportFieldTop() const { return FieldItem(5); }
  void set_sReportFieldTop(const std::string &v) { SetFieldItem(5, v); }
  std::string sReportFieldFontname() const { return FieldItem(6); }
  void set_sReportFieldFontname(const std::string &v) { SetFieldItem(6, v); }
  std::string sReportFieldFontsize() const { return FieldItem(7); }
  void set_sReportFieldFontsize(const std::string &v) { SetFieldItem(7, v); }
  std::string sReportFieldFontstyle() const { return FieldItem(8); }
  void set_sReportFieldFontstyle(const std::string &v) { SetFieldItem(8, v); }
  // The opened field joined, or with none opened, field list item
  // iReportFieldIndex; writing re-splits the opened field and writes that item.
  std::string sReportFieldCsv() const;
  void set_sReportFieldCsv(const std::string &fieldCsv);
  int iReportFieldCount() const { return m_fields.Count(); }
  int iReportFieldIndex() const { return m_fieldIndex; }
  void ReportFieldSelect(int index);
  void ReportFieldAdd(const std::string &fieldCsv);
  // Removes field list item index (negative: the opened field's item).
  void ReportFieldDelete(int index);

  int iReportType() const { return m_kind; }
  bool IsReport = false;
  TStringList sReportSelectedTags;

  // Position of name (ignoring case) in the report list (IsReport) or rule list.
  int IndexOf(const std::string &name) const;
  void Read(const std::string &name);
  void ReadRule(const std::string &name);
  void ReadReport(const std::string &name);
  // Stores the definition under the name in its list (or, for the tag views,
  // as the default tag or label template) and marks the cellar changed.
  void Save(const std::string &name);
  void SaveRule(const std::string &name);
  void SaveReport(const std::string &name);
  void Add(const std::string &line, bool isReport);
  void Delete(const std::string &name, bool isReport);

  // The factory definition of a named report; nested leaves the tag-default items blank.
  void DefaultReport(const std::string &name, bool nested);
  // A "Report Wine Tags" definition takes the field list of the default label
  // template (a label) and of the default tag template (a tag).
  void DefaultTagTemplate();
  void FromGlobalTagDefaults();
  // Setup items 0..8 and the field list become the tag defaults.
  void ToGlobalTagDefaults();
  // The definition holds nothing of the program-wide settings: nothing to exchange.
  void FromGlobalVars() {}
  void ToGlobalVars() {}
  void ReportSetTagLayout(const std::string &units);
  void ReportSetTagOneRecord();

  // A print of tags: kinds -4 and -5, and transactions listed one line per tag.
  bool IsReportTags() const;
  // The print starts at the tag after the last one printed.
  bool IsReportEnableNextTagToPrint();
  // The tag at which a tag print starts; blank for other prints.
  std::string sReportNextTagToPrint();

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
  // Replaces line index of the list with the packed line (appends it when
  // index is -1) and marks the open cellar changed.
  void storeLine(int index, TStringList &list);
  // "Print Tags By Default" is "N": the user's default is a label.
  static bool defaultIsLabel();
  void takeDefaultLabel();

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
