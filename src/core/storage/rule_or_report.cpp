/*
 * Holds one rule or report definition as a CSV line taken apart into nested lists: main item 7 is
 * the report list, whose item 1 is the setup and item 4 the field list, of which one field can be
 * open for editing. Setters change the split lists, and ToCsv packs them back before it joins the
 * line. Read and Save exchange lines with the rule or report list in Ini(), as IsReport selects.
 * The tag views are saved as default templates instead, and FromGlobalTagDefaults and
 * ReportSetTagLayout build tag and label definitions from those defaults.
 */
#include "core/storage/rule_or_report.h"

#include <array>
#include <iterator>
#include <utility>

#include "core/storage/cellar_store.h"
#include "core/storage/tag_numbers.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kMainItemCount = 8;
constexpr int kMarkItem = 6;
constexpr int kReportListItem = 7;
constexpr int kSetupItemCount = 13;
constexpr int kSetupIsLabel = 11;
constexpr int kSetupIsTag = 12;
constexpr const char *kMark = "---";
constexpr const char *kTagReportType = "Report Wine Tags";
constexpr const char *kTagOptions = "NNNNNY";
constexpr const char *kLastTagPrinted = "[Last-Tag-Printed]";

const char *const kFactoryReportNames[] = {
    "[ Inventory Check ]", "[ Inventory Value ]",      "[ Menu ]",        "[ Rack Contents ]",
    "[ Tag Inventory ]",   "[ Tags Not Yet Printed ]", "[ Wines Added ]", "[ Wines Tapveled ]",
};

const char *const kViewNames[] = {
    "( Cellar Summary )", "( Cellar Page View )",    "( Add Wine Page View )",
    "( Selected Tags )",  "( Print Barcoded Tags )", "( Print a Sheet of Tags )",
};

// Packing a nested list back into its parent must not lengthen the parent with
// an empty item: a cleared definition keeps its seven main items.
void putItem(const std::string &value, int index, TStringList &list) {
  // An item that already exists is overwritten even by an empty value, so clearing a part does
  // reach its parent.
  if (index < list.Count() || !value.empty()) StrListPut(value, index, list);
}

std::string joinItems(std::initializer_list<std::string> items) {
  TStringList list;
  for (const std::string &item : items) list.Add(item);
  return CsvJoin(list);
}

// One criteria row, nested as a filter of one row.
std::string filterOfRows(std::initializer_list<std::string> rows) {
  TStringList list;
  for (const std::string &row : rows) list.Add(row);
  return CsvJoin(list);
}

// One criterion as four items; the closing "And" links it to the next row, as in the two-row tag
// range of DefaultReport.
std::string criteriaRow(const std::string &field, const std::string &op, const std::string &value) {
  return joinItems({field, op, value, "And"});
}

// A field list of (name, width) columns, as the factory reports carry them.
std::string columnList(std::initializer_list<std::pair<const char *, const char *>> columns) {
  TStringList list;
  for (const auto &[name, width] : columns) list.Add(joinItems({name, width}));
  return CsvJoin(list);
}

// Members stand in the order the tables in ReportSetTagLayout list them; tagFieldList puts the "L"
// item between height and left.
struct TDefaultTagField {
  const char *name;
  int width, height, left, top;
  const char *font;
  int size;
};

// Builds nine items per field: {"Tag", 33, 68, 102, 247, "Barcode:", 10} becomes Tag, 33, 68, L,
// 102, 247, Barcode:, 10 and a blank. Item 2, here 68, is the one ReportSetTagLayout looks at to
// decide whether a field has a layout.
std::string tagFieldList(std::initializer_list<TDefaultTagField> fields) {
  TStringList list;
  for (const TDefaultTagField &f : fields) {
    list.Add(joinItems({f.name, std::to_string(f.width), std::to_string(f.height), "L",
                        std::to_string(f.left), std::to_string(f.top), f.font,
                        std::to_string(f.size == 0 ? 10 : f.size), ""}));
  }
  return CsvJoin(list);
}

// The ten tag defaults hold setup items 0 to 8 (and the field list).
constexpr int kTagDefaultLayoutItems = 9;
// Gives pointers into the settings, so the same table serves for reading and for writing. The
// position in the array is the setup item number; reordering it would put heights into widths and
// so on.
std::array<std::string *, kTagDefaultLayoutItems> tagDefaultLayout(TIniGlobals &ini) {
  return {&ini.inisTagDefaultUnits,      &ini.inisTagDefaultHeight,   &ini.inisTagDefaultWidth,
          &ini.inisTagDefaultGapHeight,  &ini.inisTagDefaultGapWidth, &ini.inisTagDefaultOffsetTop,
          &ini.inisTagDefaultOffsetLeft, &ini.inisTagDefaultColumns,  &ini.inisTagDefaultRows};
}

bool containsName(const char *const *names, size_t count, const std::string &name) {
  for (size_t i = 0; i < count; ++i) {
    if (AnsiSameText(names[i], name)) return true;
  }
  return false;
}

}  // namespace

// The factory names are sorted, so ReportSeedReportList appends missing reports in that order; the
// view names keep the order of their table. Clear comes last and gives the new object its mark and
// kind.
TRuleOrReport::TRuleOrReport() {
  for (const char *name : kFactoryReportNames) m_factoryNames.Add(name);
  m_factoryNames.Sort();
  for (const char *name : kViewNames) m_viewNames.Add(name);
  Clear();
}

// Empties the definition but leaves IsReport alone, so callers set that themselves. The selected
// tags are dropped too.
void TRuleOrReport::Clear() {
  m_main.Clear();
  m_report.Clear();
  m_setup.Clear();
  m_fields.Clear();
  closeField();
  sReportSelectedTags.Clear();
  StrListPut(kMark, kMarkItem, m_main);
  // Points at the first field although none is open: sReportFieldCsv then answers field 0 straight
  // from m_fields.
  m_fieldIndex = 0;
  deriveKind();
}

// Splits from the outside in, main items first, then the report list, then setup and fields,
// because each level is the text of an item in the level above.
void TRuleOrReport::FromCsv(const std::string &line) {
  CsvSplit(line, m_main);
  StrListPut(kMark, kMarkItem, m_main);
  CsvSplit(StrListGet(kReportListItem, m_main), m_report);
  // Goes through SetReportItem even when the line has no setup, because that resplits m_setup;
  // otherwise the setup of the definition held before would stay.
  SetReportItem(1, m_report.Count() >= 2 ? m_report[1] : std::string());
  closeField();
  // Writing item 4 back over itself has the same purpose: it refills m_fields from the new line.
  SetReportItem(4, StrListGet(4, m_report));
  deriveKind();
}

std::string TRuleOrReport::ToCsv() {
  packReport();
  return CsvJoin(m_main);
}

// Joins the parts into their parents: the open field into m_fields, fields and setup into
// m_report, and that into main item 7. Between calls item 7 may lag behind edits, so code that
// needs the whole line must pack first, as ToCsv and MainItem(7) do.
void TRuleOrReport::packReport() {
  putItem(CsvJoin(m_setup), 1, m_report);
  putItem(CsvJoin(m_report), kReportListItem, m_main);
  storeField();
  putItem(CsvJoin(m_fields), 4, m_report);
  putItem(CsvJoin(m_setup), 1, m_report);
  putItem(CsvJoin(m_report), kReportListItem, m_main);
}

std::string TRuleOrReport::MainItem(int index) {
  if (index < 0 || index >= kMainItemCount) return {};
  if (index == kReportListItem) packReport();
  return StrListItem(index, m_main);
}

// Items outside 0 to 7 are ignored. Replacing item 7 replaces everything nested in it, so the
// report, setup and field lists are split again and the kind is derived anew.
void TRuleOrReport::SetMainItem(int index, const std::string &value) {
  if (index < 0 || index >= kMainItemCount) return;
  StrListPut(value, index, m_main);
  if (index == kReportListItem) {
    resplitReport();
    resplitSetup();
    // The field list follows the new report list too; otherwise the next pack
    // would write the old columns back over the new ones.
    closeField();
    resplitFields();
    deriveKind();
  }
}

// Item 4 is rebuilt first so that edits in the open field are included. Item 1 is answered as last
// packed: changes made with SetSetupItem reach it at the next packReport.
std::string TRuleOrReport::ReportItem(int index) {
  if (index < 0) return {};
  if (index == 4) {
    storeField();
    putItem(CsvJoin(m_fields), 4, m_report);
  }
  return StrListItem(index, m_report);
}

// Keeps the derived state in step with the text: item 0 decides the kind, item 1 is split into
// m_setup, item 4 into m_fields.
void TRuleOrReport::SetReportItem(int index, const std::string &value) {
  if (index < 0) return;
  putItem(value, index, m_report);
  switch (index) {
    case 0:
      deriveKind();
      break;
    case 1:
      resplitSetup();
      break;
    case 4:
      // The open field is closed without being stored; storing it later would write an old column
      // over one of the new list.
      closeField();
      resplitFields();
      break;
    default:
      break;
  }
}

std::string TRuleOrReport::SetupItem(int index) const {
  if (index < 0 || index >= kSetupItemCount) return {};
  return StrListItem(index, m_setup);
}

// The label flag (11) and the tag flag (12) exclude each other: setting one to "Y" blanks the
// other. Any other value leaves the other flag as it is.
void TRuleOrReport::SetSetupItem(int index, const std::string &value) {
  if (index < 0 || index >= kSetupItemCount) return;
  StrListPut(value, index, m_setup);
  if (value == "Y" && index == kSetupIsLabel) StrListPut("", kSetupIsTag, m_setup);
  if (value == "Y" && index == kSetupIsTag) StrListPut("", kSetupIsLabel, m_setup);
}

// Positions count from 1, and a position beyond the stored text answers "N", so short option
// strings need no padding.
std::string TRuleOrReport::Option(int position) const {
  const std::string options = StrListGet(3, m_report);
  if (position < 1 || static_cast<size_t>(position) > options.size()) return "N";
  return options.substr(static_cast<size_t>(position - 1), 1);
}

// Pads with "N" up to the position: with "NN" stored, setting position 5 to "y" gives "NNNNY". An
// empty value becomes a space, which keeps the later letters in their places.
void TRuleOrReport::SetOption(int position, const std::string &value) {
  if (position < 1) return;
  std::string options = StrListGet(3, m_report);
  if (options.size() < static_cast<size_t>(position))
    options.resize(static_cast<size_t>(position), 'N');
  options[static_cast<size_t>(position - 1)] = value.empty() ? ' ' : AnsiUpperChar(value[0]);
  SetReportItem(3, options);
}

// Works only on the field opened by ReportFieldSelect; with none open it answers blank, and
// SetFieldItem does nothing.
std::string TRuleOrReport::FieldItem(int index) const {
  if (m_openedField < 0) return {};
  return StrListGet(index, m_field);
}

void TRuleOrReport::SetFieldItem(int index, const std::string &value) {
  if (m_openedField < 0 || index < 0) return;
  StrListPut(value, index, m_field);
}

// Opens one field for item access. An index past the end counts as -1, which only unsets the
// selection and leaves the open field's items in place.
void TRuleOrReport::ReportFieldSelect(int index) {
  if (index >= m_fields.Count()) index = -1;
  if (index == m_openedField) return;
  if (index < 0) {
    m_fieldIndex = -1;
    return;
  }
  // The field open until now goes back into m_fields before its working copy is discarded; without
  // this its edits would be lost.
  storeField();
  m_fieldIndex = index;
  closeField();
  CsvSplit(m_fields[m_fieldIndex], m_field);
  m_openedField = m_fieldIndex;
}

void TRuleOrReport::ReportFieldAdd(const std::string &fieldCsv) {
  storeField();
  m_fields.Add(fieldCsv.empty() ? std::string("New Field") : fieldCsv);
  closeField();
}

// A negative index means the open field. The open field is stored first and closed before the
// removal, because m_openedField would point at a different field once the list has shifted.
void TRuleOrReport::ReportFieldDelete(int index) {
  storeField();
  if (index < 0) index = m_openedField;
  if (index < 0 || index >= m_fields.Count()) return;
  closeField();
  m_fields.Delete(index);
}

std::string TRuleOrReport::sReportFieldCsv() const {
  if (m_openedField >= 0) return CsvJoin(m_field);
  return StrListGet(m_fieldIndex, m_fields);
}

// Writes both the open working copy and the list entry; otherwise the next storeField would put
// the old field back.
void TRuleOrReport::set_sReportFieldCsv(const std::string &fieldCsv) {
  LogLine("TRuleOrReport._SetReportFieldCsv: " + fieldCsv);
  LogLine("TRuleOrReport.This_iReportFieldIndex: " + std::to_string(m_fieldIndex));
  if (m_openedField >= 0) CsvSplit(fieldCsv, m_field);
  if (m_fieldIndex >= 0) StrListPut(fieldCsv, m_fieldIndex, m_fields);
}

// Looks for words inside the type text, so "Report Wine Tags" gives -4. The comparison respects
// case, and a type without a known word, such as "Report Cellar Contents" or a blank one, gives
// -1.
void TRuleOrReport::deriveKind() {
  const std::string type = StrListGet(0, m_report);
  const auto has = [&type](const char *word) { return type.find(word) != std::string::npos; };
  if (has("Cellar Transactions")) {
    m_kind = -2;
  } else if (has("Cellar Menu")) {
    m_kind = -3;
  } else if (has("Wine Tags")) {
    m_kind = -4;
  } else if (has("Cellar Record Labels")) {
    m_kind = -5;
  } else if (has("Rack Contents")) {
    m_kind = -6;
  } else if (has("List Report")) {
    m_kind = -7;
  } else if (type == "0") {
    m_kind = 0;
  } else if (type == "1") {
    m_kind = 1;
  } else {
    m_kind = -1;
  }
}

// Discards the working copy without saving it; call storeField first where the edits must survive.
void TRuleOrReport::closeField() {
  m_openedField = -1;
  m_field.Clear();
}

void TRuleOrReport::storeField() {
  if (m_openedField >= 0 && m_openedField < m_fields.Count()) {
    m_fields[m_openedField] = CsvJoin(m_field);
  }
}

void TRuleOrReport::resplitReport() { CsvSplit(StrListGet(kReportListItem, m_main), m_report); }

void TRuleOrReport::resplitSetup() { CsvSplit(StrListGet(1, m_report), m_setup); }

void TRuleOrReport::resplitFields() { CsvSplit(StrListGet(4, m_report), m_fields); }

// Searches the list that IsReport selects, so IsReport must be set before the call. Names match
// ignoring case, the first match counts, and -1 means not found.
int TRuleOrReport::IndexOf(const std::string &name) const {
  const TStringList &list = IsReport ? Ini().inisReportList : Ini().inisRuleList;
  for (int i = 0; i < list.Count(); ++i) {
    if (AnsiSameText(CsvItem(0, list[i]), name)) return i;
  }
  return -1;
}

void TRuleOrReport::Read(const std::string &name) {
  if (IsReport) {
    ReadReport(name);
  } else {
    ReadRule(name);
  }
}

void TRuleOrReport::ReadRule(const std::string &name) {
  Clear();
  IsReport = false;
  const int index = IndexOf(name);
  if (index >= 0) {
    FromCsv(Ini().inisRuleList[index]);
  } else {
    // An unknown rule name gives a blank definition that already carries the name.
    SetMainItem(0, name);
  }
  closeField();
}

// A stored line wins and replaces the whole definition. For a name that is not stored nothing is
// cleared first: the views adjust what the object already holds, and other names only rename it.
void TRuleOrReport::ReadReport(const std::string &name) {
  const TStringList &list = Ini().inisReportList;
  for (const std::string &line : list) {
    if (AnsiSameText(CsvItem(0, line), name)) {
      Clear();
      IsReport = true;
      FromCsv(line);
      closeField();
      return;
    }
  }
  const std::string units = Ini().inisPrinterMmOrInches;
  if (AnsiSameText(name, "( Cellar Summary )")) {
    // The page and summary views set the kind directly without touching the type text, so the next
    // deriveKind would work it out from that text again.
    m_kind = -7;
  } else if (AnsiSameText(name, "( Cellar Page View )")) {
    m_kind = 0;
  } else if (AnsiSameText(name, "( Add Wine Page View )")) {
    m_kind = 1;
  } else if (AnsiSameText(name, "( Selected Tags )") ||
             AnsiSameText(name, "( Print Barcoded Tags )")) {
    ReportSetTagOneRecord();
    ReportSetTagLayout(units);
    // Must follow ReportSetTagLayout, which leaves the kind at -4.
    m_kind = -5;
  } else if (AnsiSameText(name, "( Print a Sheet of Tags )")) {
    // The label flag has to be in place before ReportSetTagLayout, which chooses between tag sheet
    // and label sheet by it.
    if (defaultIsLabel()) takeDefaultLabel();
    ReportSetTagLayout(units);
    m_kind = -5;
    ToCsv();
  }
  SetMainItem(0, name);
  closeField();
}

void TRuleOrReport::Save(const std::string &name) {
  if (IsReport) {
    SaveReport(name);
  } else {
    SaveRule(name);
  }
}

void TRuleOrReport::SaveRule(const std::string &name) {
  IsReport = false;
  SetMainItem(0, name);
  storeLine(IndexOf(name), Ini().inisRuleList);
}

// A normal report replaces its line in the report list or is appended to it; names from the view
// table never become lines there.
void TRuleOrReport::SaveReport(const std::string &name) {
  IsReport = true;
  if (!IsFactoryCustomReport(name)) {
    const int index = IndexOf(name);
    SetMainItem(0, name);
    storeLine(index, Ini().inisReportList);
    return;
  }
  // The tag views keep their layout as the default tag or label template;
  // the page and summary views have nothing to keep.
  const bool tagView = AnsiSameText(name, "( Selected Tags )") ||
                       AnsiSameText(name, "( Print Barcoded Tags )") ||
                       AnsiSameText(name, "( Print a Sheet of Tags )");
  if (!tagView) return;
  // The whole line is kept as the template, chosen by the tag flag; FromGlobalTagDefaults reads
  // the same two settings back.
  TIniGlobals &ini = Ini();
  (SetupItem(kSetupIsTag) == "Y" ? ini.inisTagDefaultFieldsPrintable
                                 : ini.inisTagDefaultFieldsAdhesive) = ToCsv();
}

// Replaces in place so the definition keeps its position in the list; -1, IndexOf's answer for an
// unknown name, appends.
void TRuleOrReport::storeLine(int index, TStringList &list) {
  if (index >= 0) {
    list[index] = ToCsv();
  } else {
    list.Add(ToCsv());
  }
  IOCellarSetModified();
}

// A name already present, ignoring case, leaves the list as it is, so an existing definition is
// not overwritten.
void TRuleOrReport::Add(const std::string &line, bool isReport) {
  IsReport = isReport;
  if (IndexOf(CsvItem(0, line)) >= 0) return;
  (isReport ? Ini().inisReportList : Ini().inisRuleList).Add(line);
}

void TRuleOrReport::Delete(const std::string &name, bool isReport) {
  IsReport = isReport;
  // Reading before the removal leaves a stored definition loaded in this object after its line is
  // gone.
  Read(name);
  const int index = IndexOf(name);
  if (index < 0) return;
  (isReport ? Ini().inisReportList : Ini().inisRuleList).Delete(index);
  IOCellarSetModified();
}

// Builds the factory definition of a name, matched exactly. FromGlobalTagDefaults calls back here
// with nested set when it has no template; nested then keeps this method from calling it again,
// which would recurse without end.
void TRuleOrReport::DefaultReport(const std::string &name, bool nested) {
  Clear();
  if (name.empty()) return;
  if (name == "[ Heading ]") {
    const char *const main[] = {"Name", "Enabled", "Filter", "Event", "ToDo", "Reserved"};
    for (int i = 0; i < 6; ++i) SetMainItem(i, main[i]);
    SetReportItem(0, "Report Type");
    SetReportItem(1, "Setup(Units,H,W,GapH,GapW)");
    SetReportItem(2, "Font");
    SetReportItem(3, "Options");
    SetReportItem(4, "Field Lists(Name,Width,Align,Left,Top,Fontname,Fontsize,FontStyle)");
    SetReportItem(5, "Sort List");
    return;
  }
  const std::string filterA = filterOfRows({criteriaRow("Stock", ">", "0")});
  const std::string filterB = filterOfRows({criteriaRow("Stock", "<", "0")});
  const std::string filterC = filterOfRows({criteriaRow("Tag", ">", kLastTagPrinted)});
  // The range is half open: a tag equal to the first bound is in, one equal to the last bound is
  // out.
  const std::string filterD = filterOfRows({criteriaRow("Tag", ">=", "(TagSheetFirstTag)"),
                                            criteriaRow("Tag", "<", "(TagSheetLastTag)")});
  const auto report = [this](const std::string &filter, const char *type, const char *options,
                             const std::string &fields) {
    SetMainItem(2, filter);
    SetReportItem(0, type);
    SetReportItem(2, "10");
    SetReportItem(3, options);
    SetReportItem(4, fields);
  };
  SetMainItem(0, name);
  SetMainItem(1, "Y");
  const std::string stockAndName = columnList({{"Stock", "39"}, {"Wine Name", "500"}});
  if (name == "[ Menu ]") {
    report(filterA, "Report Cellar Menu", "NNNNNN",
           columnList({{"Wine Name", "500"}, {"Region", "190"}}));
  } else if (name == "[ Rack Contents ]") {
    report(filterA, "Report Rack Contents", "NNNYNY",
           columnList({{"Rack Name", "92"},
                       {"Rack Column", "85"},
                       {"Rack Row", "70"},
                       {"Wine Name", "500"}}));
  } else if (name == "[ Inventory Value ]") {
    report(filterA, "Report Cellar Contents", "NNNYNN",
           columnList({{"Stock", "51"}, {"Price", "80"}, {"Value", "80"}, {"Wine Name", "500"}}));
  } else if (name == "[ Wines Added ]") {
    report(filterA, "Report Cellar Transactions", "NNNNNN", stockAndName);
  } else if (name == "[ Wines Tapveled ]") {
    report(filterB, "Report Cellar Transactions", "NNNNNN", stockAndName);
  } else if (name == "[ Tag Inventory ]" || name == "[ Tags Not Yet Printed ]") {
    SetMainItem(2, name == "[ Tag Inventory ]" ? filterA : filterC);
    // Only name and filter matter up to here, since FromGlobalTagDefaults keeps these two and
    // supplies the rest.
    if (!nested) FromGlobalTagDefaults();
  } else if (name == "( Print a Sheet of Tags )") {
    SetMainItem(2, filterD);
    // Set before FromGlobalTagDefaults, which picks the printable or the adhesive template by this
    // flag.
    SetSetupItem(kSetupIsTag, "Y");
    if (!nested) FromGlobalTagDefaults();
  } else if (name == "( Selected Tags )" || name == "( Print Barcoded Tags )") {
    SetMainItem(2, filterA);
    SetReportItem(0, kTagReportType);
    SetReportItem(2, "10");
    SetReportItem(3, name == "( Selected Tags )" ? "NNNNNY" : "NNNNNYY");
    if (!nested) {
      FromGlobalTagDefaults();
      SetMainItem(0, name);
    }
  } else {
    // Names without a branch of their own, "[ Inventory Check ]" among them, become a stock and
    // name list of wines in stock.
    report(filterA, "Report Cellar Contents", "NNNYNN", stockAndName);
  }
}

// Takes just the columns from the user's default template, for definitions whose type is exactly
// "Report Wine Tags". A template without fields leaves the present columns alone.
void TRuleOrReport::DefaultTagTemplate() {
  if (StrListGet(0, m_report) != kTagReportType) return;
  const TIniGlobals &ini = Ini();
  const auto takeFields = [this](const std::string &templateLine) {
    TRuleOrReport defaults;
    defaults.FromCsv(templateLine);
    if (defaults.iReportFieldCount() > 0) SetReportItem(4, defaults.sReportFieldListCsv());
  };
  if (SetupItem(kSetupIsLabel) == "Y") takeFields(ini.inisTagDefaultFieldsAdhesive);
  if (SetupItem(kSetupIsTag) == "Y") takeFields(ini.inisTagDefaultFieldsPrintable);
}

// Counterpart of FromGlobalTagDefaults: stores setup items 0 to 8 and the field list as the
// defaults for later tag definitions.
void TRuleOrReport::ToGlobalTagDefaults() {
  TIniGlobals &ini = Ini();
  for (int i = 0; i < kTagDefaultLayoutItems; ++i) *tagDefaultLayout(ini)[i] = SetupItem(i);
  ini.inisTagDefaultFieldlistCsv = ReportItem(4);
  LogLine("TRuleOrReport.ToGlobalTagDefault: " + ToCsv());
}

void TRuleOrReport::FromGlobalTagDefaults() {
  const TIniGlobals &ini = Ini();
  // Filter, name and tag flag are read first, because loading the template or factory definition
  // below replaces them all.
  const std::string filter = MainItem(2);
  const std::string name = MainItem(0);
  const bool isTag = SetupItem(kSetupIsTag) == "Y";
  m_kind = -4;
  SetReportItem(0, kTagReportType);
  const std::string &tagTemplate =
      isTag ? ini.inisTagDefaultFieldsPrintable : ini.inisTagDefaultFieldsAdhesive;
  if (!tagTemplate.empty()) {
    FromCsv(tagTemplate);
  } else {
    DefaultReport(name, true);
  }
  // The nested factory definition of a name that is no tag view is a cellar
  // list (or has no type at all): what is built here is a tag definition.
  SetReportItem(0, kTagReportType);
  const auto layout = tagDefaultLayout(Ini());
  // The separate layout defaults override the template's own sheet, and the default field list
  // below likewise replaces the template's columns.
  for (int i = 0; i < kTagDefaultLayoutItems; ++i) SetSetupItem(i, *layout[i]);
  SetReportItem(4, ini.inisTagDefaultFieldlistCsv);
  LogLine("TRuleOrReport.FromGlobalTagDefault: " + ToCsv());
  SetMainItem(0, name);
  SetReportItem(3, kTagOptions);
  SetSetupItem(kSetupIsLabel, "");
  // The result is a tag definition whatever the template said, so a caller that wants a label has
  // to set the label flag afterwards.
  SetSetupItem(kSetupIsTag, "Y");
  SetMainItem(2, filter);
}

// Turns the definition into a printable tag or label and fills in a layout only when one is
// lacking; a complete layout keeps its sheet and fields.
void TRuleOrReport::ReportSetTagLayout(const std::string &units) {
  TIniGlobals &ini = Ini();
  // A tag print; an adhesive-label definition stays one (the tag flag would
  // blank its label flag) and keeps its label layout.
  const bool isLabel = SetupItem(kSetupIsLabel) == "Y";
  IsReport = true;
  if (!isLabel) SetSetupItem(kSetupIsTag, "Y");
  SetReportItem(0, kTagReportType);
  m_kind = -4;
  SetReportItem(3, kTagOptions);
  if (SetupItem(0).empty()) SetSetupItem(0, AnsiSameText(units, "mm") ? "M" : "I");

  // The height (setup item 1) or any field's item 2 being blank counts as incomplete. A plain
  // report column such as "Stock" with width 39 has no item 2, so a column list is replaced by a
  // tag layout.
  bool incomplete = SetupItem(1).empty();
  for (const std::string &field : m_fields) {
    if (!field.empty() && CsvItem(2, field).empty()) incomplete = true;
  }
  if (incomplete && !isLabel) {
    SetReportItem(1, "M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0");
    SetSetupItem(0, "M");
    ini.inisPrinterMmOrInches = "mm";
    FromGlobalTagDefaults();
    // The fields are chosen after FromGlobalTagDefaults, which has just written the global field
    // list: the printable template's fields come first, and the built-in tag fields are used when
    // it has none.
    std::string fields;
    if (!ini.inisTagDefaultFieldsPrintable.empty()) {
      TRuleOrReport tagTemplate;
      tagTemplate.FromCsv(ini.inisTagDefaultFieldsPrintable);
      if (tagTemplate.iReportFieldCount() > 0) fields = tagTemplate.sReportFieldListCsv();
    }
    if (fields.empty()) {
      fields = tagFieldList({{"Tag", 33, 68, 102, 247, "Barcode:", 10},
                             {"Vintage", 49, 68, 15, 155, "Arial", 16},
                             {"Peak", 49, 68, 140, 155, "Arial", 16},
                             {"Winery", 178, 68, 15, 178, "Arial", 10},
                             {"Label", 178, 68, 15, 193, "Arial", 10},
                             {"Variety", 178, 68, 15, 208, "Arial", 10},
                             {"Tag", 111, 68, 53, 223, "Arial", 18}});
    }
    SetReportItem(4, fields);
  } else if (incomplete) {
    // Read in the order of tagDefaultLayout: labels 20 high and 48 wide, a gap of 3 between
    // columns, offsets 5 from the top and 2 from the left, 4 columns of 14 rows, so 56 labels a
    // sheet.
    constexpr const char *kLabelSheet = "M,20.00,48.00,0.00,3.00,5.00,2.00,4,14,0";
    SetReportItem(1, kLabelSheet);
    SetSetupItem(0, "M");
    ini.inisPrinterMmOrInches = "mm";
    FromGlobalTagDefaults();
    // The tag defaults are a tag's sheet: a label keeps the label sheet and
    // stays a label.
    SetReportItem(1, kLabelSheet);
    SetSetupItem(kSetupIsLabel, "Y");
    SetReportItem(4, tagFieldList({{"Tag", 4, 19, 83, 53, "Barcode:", 10},
                                   {"Vintage", 53, 68, 8, 0, "MS Sans Serif", 10},
                                   {"Winery", 163, 19, 8, 15, "MS Sans Serif", 9},
                                   {"Label", 163, 19, 8, 26, "MS Sans Serif", 9},
                                   {"Variety", 163, 19, 8, 38, "MS Sans Serif", 9},
                                   {"Tag", 66, 16, 113, 0, "MS Sans Serif", 18}}));
  }
  LogLine("< TRuleOrReport.ReportSetTagLayout: Save " + CsvJoin(m_setup));
}

// Sets up a tag definition from the defaults and keeps the present name, or gives a temporary one
// when the name is blank.
void TRuleOrReport::ReportSetTagOneRecord() {
  LogLine("ReportSetTagOneRecord 1 " + Ini().inisTagDefaultFieldsPrintable);
  const std::string name = MainItem(0);
  FromGlobalTagDefaults();
  // Comes after FromGlobalTagDefaults, which would blank the label flag again.
  if (defaultIsLabel()) takeDefaultLabel();
  SetMainItem(0, name.empty() ? std::string("_temp_1_Record_Report_") : name);
  SetReportItem(3, "NNNNNYY");
}

// Only an exact "N" means label; a blank setting means tag.
bool TRuleOrReport::defaultIsLabel() { return Ini().inisPrintTagsByDefault == "N"; }

// The tag views print what the user made the default: a user whose default
// is a label prints the default label's fields on its sheet. A default label
// without a layout leaves the height blank, so that the layout is completed
// with the factory label sheet.
void TRuleOrReport::takeDefaultLabel() {
  // A separate object splits the label line, so this definition's name and filter stay untouched.
  TRuleOrReport label;
  label.FromCsv(Ini().inisTagDefaultFieldsAdhesive);
  if (label.SetupItem(1).empty()) {
    SetSetupItem(1, "");
  } else {
    SetReportItem(1, label.ReportItem(1));
    if (label.iReportFieldCount() > 0) SetReportItem(4, label.sReportFieldListCsv());
  }
  // Set last because a new setup list brings its own flags; this also blanks the tag flag.
  SetSetupItem(kSetupIsLabel, "Y");
}

// A transactions report counts as a tag print only when option 6 is "Y"; the factory ones carry
// "NNNNNN" and so do not.
bool TRuleOrReport::IsReportTags() const {
  return m_kind == -4 || m_kind == -5 || (m_kind == -2 && Option(6) == "Y");
}

// A plain text search is enough: the marker holds no comma or quote, so nesting the filter row in
// CSV leaves it readable.
bool TRuleOrReport::IsReportEnableNextTagToPrint() {
  return MainItem(2).find(kLastTagPrinted) != std::string::npos ||
         MainItem(0) == "( Print Barcoded Tags )";
}

// The answer depends on the view: the first selected tag, the stored next tag, or for a filter on
// the last printed tag the number after it. A previous tag of 17 gives 17 plus 1; a previous tag
// of 0 gives blank, as does a definition that prints no tags.
std::string TRuleOrReport::sReportNextTagToPrint() {
  if (!IsReportTags()) return {};
  const std::string name = MainItem(0);
  if (name == "( Selected Tags )") return StrListGet(0, sReportSelectedTags);
  if (name == "( Print Barcoded Tags )") return Ini().inisTagNext;
  if (!IsReportEnableNextTagToPrint()) return {};
  const std::string &previous = Ini().inisPreviousPrintedTag;
  return TagCompareNumbers(previous, "0") > 0 ? TagNumberPlus(previous, 1) : std::string();
}

bool TRuleOrReport::IsFactoryReport(const std::string &name) const {
  return containsName(kFactoryReportNames, std::size(kFactoryReportNames), name);
}

bool TRuleOrReport::IsFactoryCustomReport(const std::string &name) const {
  return containsName(kViewNames, std::size(kViewNames), name);
}

std::string ReportHeadingLine() {
  TRuleOrReport heading;
  heading.DefaultReport("[ Heading ]", false);
  return heading.ToCsv();
}

// Adds the heading to an empty list and the factory reports whose names are not in it yet, so
// reports already there keep the user's changes. Running it again adds nothing twice.
void ReportSeedReportList() {
  TStringList &list = Ini().inisReportList;
  if (list.Empty()) list.Add(ReportHeadingLine());
  const std::string joined = CsvJoin(list);
  TRuleOrReport report;
  for (const std::string &name : report.FactoryReportNameList()) {
    if (joined.find(name) != std::string::npos) continue;
    TRuleOrReport factory;
    factory.DefaultReport(name, false);
    list.Add(factory.ToCsv());
  }
  // Two names are taken out of the list if present; Delete leaves the list alone when it does not
  // find them.
  report.Delete("[ Tags Added ]", true);
  report.Delete("[ Tags Tapveled ]", true);
}
