/*
 * Keeps the default tag and label templates in the settings, moves templates to and from files,
 * and supplies the factory layouts. The flag tagMode picks between two parallel sets of settings,
 * Printable for tags and Adhesive for labels, so the two kinds do not overwrite each other's
 * defaults or offsets. Remembered offsets are text in millimetres, whatever unit a template shows.
 * When the designer closes, StoreSelectedTagTemplate turns the template into one CSV line that
 * goes to the setting and then to the selected-template file.
 */
#include "core/storage/tag_templates.h"

#include <utility>

#include "core/storage/backups.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_or_report.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"

namespace {

constexpr const char *kFileNameLine = "Tapvel Tag Template";
constexpr const char *kTagLine = "Tag";
constexpr const char *kLabelLine = "Label";
constexpr int kReportTypeItem = kRuleCsvReportBase + 0;

// The factory label sheet remembers its own page offsets.
constexpr double kFactoryLabelOffsetTopMm = 10.0;
constexpr double kFactoryLabelOffsetLeftMm = 5.0;
constexpr double kMillimetresPerInch = 25.4;

std::string mmText(double mm) { return StrFromFloatDecimals(2, mm); }

// A remembered offset reads as a number; a setting that is none reads 0.
double offsetOf(const std::string &setting) { return StrToFloatTolerant(setting); }

std::string &offsetTopSetting(bool tagMode) {
  return tagMode ? Ini().inisTagPageTopOffsetPrintable : Ini().inisTagPageTopOffsetAdhesive;
}

std::string &offsetLeftSetting(bool tagMode) {
  return tagMode ? Ini().inisTagPageLeftOffsetPrintable : Ini().inisTagPageLeftOffsetAdhesive;
}

// Rewrites a default template's report type. A blank default is no template
// (the designer and the tag defaults then build the factory one), and the
// factory label's name is a marker the designer compares: turning either into
// a definition line would make a template out of nothing.
void ensureWineTagsType(std::string &setting) {
  if (setting.empty() || setting == kLblDefaultLabelName) return;
  // The new line is built apart and taken only when it holds something, so an empty result leaves
  // the user's template as it was.
  std::string line = RuleCsvSetItem(kReportTypeItem, setting, kLblWineTagsType);
  if (!line.empty()) setting = std::move(line);
}

// The file's line without its line end.
std::string withoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Keeps the hourglass on for the life of a block, so that each return path turns it off again.
// Copying is deleted because a copy would turn it off a second time.
class HourglassScope {
 public:
  HourglassScope() { MainHourglassOn(); }
  ~HourglassScope() { MainHourglassOff(); }
  HourglassScope(const HourglassScope &) = delete;
  HourglassScope &operator=(const HourglassScope &) = delete;
};

}  // namespace

void LblEnsureWineTagsReportType() {
  ensureWineTagsType(Ini().inisTagDefaultFieldsPrintable);
  ensureWineTagsType(Ini().inisTagDefaultFieldsAdhesive);
}

bool SaveTagTemplateFile(const std::string &fileName, const TTagTemplateFile &file) {
  if (fileName.empty()) return false;
  HourglassScope hourglass;
  if (FileSizeOf(fileName) >= 0) IOCellarBackupCellarFile(fileName);
  TStringList lines;
  // The position of a line is its meaning: 0 the kind, 1 the setup, 2 the field list.
  // LoadTagTemplateFile reads them back by these numbers, so the order must stay the same in both.
  lines.Add(file.Outline ? kTagLine : kLabelLine);
  lines.Add(file.Setup);
  lines.Add(file.FieldList);
  if (!StrListSaveToFile(fileName, lines, kFileNameLine)) {
    ConfirmError("Cannot save " + fileName);
    return false;
  }
  MainSetStatus(fileName + " saved");
  return true;
}

bool LoadTagTemplateFile(const std::string &fileName, TTagTemplateFile &file) {
  if (fileName.empty() || FileSizeOf(fileName) < 0) return false;
  HourglassScope hourglass;
  std::string name;
  TStringList lines;
  // A file that cannot be read, or is something else, would empty the
  // layout being designed: it is refused and the layout kept.
  if (!StrListLoadFromFile(fileName, name, lines) || name != kFileNameLine) {
    ConfirmError(fileName + " is not a tag or label template");
    return false;
  }
  // The caller's structure is changed only from here on. A file cut short still loads: without a
  // first line it counts as a label, and a missing second or third line gives a blank text.
  file.Outline = lines.Count() > 0 && lines[0] == kTagLine;
  file.Setup = lines.Count() > 1 ? lines[1] : std::string();
  file.FieldList = lines.Count() > 2 ? lines[2] : std::string();
  return true;
}

void StoreSelectedTagTemplate(TRuleOrReport &tmpl, bool tagMode, bool cancelled) {
  if (cancelled) return;
  const std::string line = tmpl.ToCsv();
  TIniGlobals &ini = Ini();
  if (tagMode) {
    ini.inisTagDefaultFieldsPrintable = line;
    ini.inisPrintTagsByDefault = "Y";
  } else {
    ini.inisTagDefaultFieldsAdhesive = line;
    ini.inisPrintTagsByDefault = "N";
  }
  tmpl.ToGlobalTagDefaults();
  const std::string path = ini.TEMPLATE_DIR + kLblSelectedTemplateFile;
  // The text read back may end in a line end that the built line lacks; unless it is stripped, an
  // unchanged file would be written again.
  if (withoutLineEnd(StrReadTextFile(path)) != line) StrWriteTextFile(path, line);
}

double LblRememberedOffsetTop(bool tagMode) { return offsetOf(offsetTopSetting(tagMode)); }

double LblRememberedOffsetLeft(bool tagMode) { return offsetOf(offsetLeftSetting(tagMode)); }

void LblRememberOffsetTop(bool tagMode, double mm) { offsetTopSetting(tagMode) = mmText(mm); }

void LblRememberOffsetLeft(bool tagMode, double mm) { offsetLeftSetting(tagMode) = mmText(mm); }

TLblFactorySetup LblFactoryTagSetup() {
  // The values follow the member order of TLblFactorySetup, height before width. The offsets come
  // from the settings at each call, so a change to them shows in the next set-up.
  return {true, 72.0, 54.0, 0.0, 0.0, LblRememberedOffsetTop(true), LblRememberedOffsetLeft(true),
          3,    4};
}

TLblFactorySetup LblFactoryLabelSetup() {
  // With the gaps the labels take 4 x 48 + 3 x 3 = 201 mm across and 14 x 20 + 13 x 0.25 = 283.25
  // mm down, page offsets not counted.
  return {false, 20.0, 48.0, 0.25, 3.0, kFactoryLabelOffsetTopMm, kFactoryLabelOffsetLeftMm, 4, 14};
}

void LblApplyFactorySetup(TRuleOrReport &tmpl, const TLblFactorySetup &setup, bool displayMm) {
  // Converts only on writing: a height of 72 mm becomes 2.83 in inches, as 72 / 25.4 = 2.8346.
  // Rounding makes the inch text less exact than the set-up.
  auto length = [displayMm](double mm) {
    return mmText(displayMm ? mm : mm / kMillimetresPerInch);
  };
  tmpl.set_sReportSetupUnits(displayMm ? "M" : "I");
  tmpl.set_sReportSetupHeight(length(setup.HeightMm));
  tmpl.set_sReportSetupWidth(length(setup.WidthMm));
  tmpl.set_sReportSetupGapHeight(length(setup.GapHeightMm));
  tmpl.set_sReportSetupGapWidth(length(setup.GapWidthMm));
  tmpl.set_sReportSetupOffsetTop(length(setup.OffsetTopMm));
  tmpl.set_sReportSetupOffsetLeft(length(setup.OffsetLeftMm));
  tmpl.set_sReportSetupColumns(StrFromInt(setup.Columns));
  tmpl.set_sReportSetupRows(StrFromInt(setup.Rows));
  tmpl.set_sReportSetupStartlabel("0");
  if (setup.IsTag) {
    tmpl.set_sReportSetupIsTag("Y");
  } else {
    tmpl.set_sReportSetupIsLabel("Y");
    // Taken from the set-up and not from the template's text, as the settings hold millimetres
    // even when the display is in inches.
    LblRememberOffsetTop(false, setup.OffsetTopMm);
    LblRememberOffsetLeft(false, setup.OffsetLeftMm);
  }
}

const std::vector<TLblFactoryField> &LblFactoryTagFields() {
  static const std::vector<TLblFactoryField> fields = {
      {"Tag", "Arial", 18, 14, 59, 29.5}, {"Vintage", "Arial", 16, 4, 41, 13},
      {"Peak", "Arial", 16, 37, 41, 13},  {"Winery", "Arial", 10, 4, 47, 47},
      {"Label", "Arial", 10, 4, 51, 47},  {"Variety", "Arial", 10, 4, 55, 47},
  };
  return fields;
}

const std::vector<TLblFactoryField> &LblFactoryLabelFields() {
  // "Tag" stands here twice, as text and in the barcode font, so a name alone does not identify a
  // field.
  static const std::vector<TLblFactoryField> fields = {
      {"Vintage", "", 10, 2, 0, 14}, {"Winery", "", 9, 2, 4, 43},
      {"Label", "", 9, 2, 7, 43},    {"Variety", "", 9, 2, 10, 43},
      {"Tag", "", 10, 30, 0, 30},    {"Tag", kLblBarcodeFont, 10, 22, 14, 30},
  };
  return fields;
}

std::string LblFieldCsv(const std::string &name, int width, int height, const std::string &align,
                        int left, int top, const std::string &font, int size,
                        const std::string &style) {
  TStringList items;
  for (const std::string &item :
       {name, StrFromInt(width), StrFromInt(height), align, StrFromInt(left), StrFromInt(top), font,
        StrFromInt(size == 0 ? 10 : size), style})
    items.Add(item);
  return CsvJoin(items);
}

std::string LblFontStyleLetters(bool bold, bool italic, bool underline, bool strikeOut) {
  const int count = int{bold} + int{italic} + int{underline} + int{strikeOut};
  // Bold italic is the one pair with letters of its own, so it is tested before the count check
  // turns pairs away. Bold with underline also counts 2 and gives an empty text.
  if (bold && italic && count == 2) return "BI";
  if (count != 1) return {};
  if (underline) return "U";
  if (bold) return "B";
  if (italic) return "I";
  return "S";
}

// Reads more than LblFontStyleLetters writes: "BU" gives bold and underline. Small letters are not
// recognised, and an empty text leaves the four styles off.
TLblFontStyle LblFontStyleOf(std::string_view letters) {
  TLblFontStyle style;
  style.Underline = letters.find('U') != std::string_view::npos;
  style.Bold = letters.find('B') != std::string_view::npos;
  style.Italic = letters.find('I') != std::string_view::npos;
  style.StrikeOut = letters.find('S') != std::string_view::npos;
  return style;
}
