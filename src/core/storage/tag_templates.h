#pragma once
// Tag and label templates: a "Report Wine Tags" definition whose setup holds
// the size of one tag or label, the gaps, page offsets, columns and rows, and
// whose field list places up to 20 fields in the designer's screen pixels
// (wine fields, "Text:" fields and one "Barcode:" field).
//
// The two remembered defaults live in the settings: the default tag template
// ("Tag Default Fields Printable") and the default label template ("Tag
// Default Fields Adhesive", or the text "Default (4x14)" for the factory
// label), beside the remembered page offsets in millimetres. Templates are
// exchanged as "*.tag" files; the designer's last template is also written to
// "Selected Tag Template.csv" in the templates folder.
//
// What others call: the print dialog LblEnsureWineTagsReportType; the tag
// layout designer the rest.

#include <string>
#include <string_view>
#include <vector>

class TRuleOrReport;

inline constexpr int kLblMaxFields = 20;
inline constexpr const char *kLblWineTagsType = "Report Wine Tags";
inline constexpr const char *kLblBarcodeFont = "Barcode:";
inline constexpr const char *kLblTextPrefix = "Text:";
// The default label template that stands for the factory label sheet.
inline constexpr const char *kLblDefaultLabelName = "Default (4x14)";
inline constexpr const char *kLblSelectedTemplateFile = "Selected Tag Template.csv";

// The file dialogs of "*.tag" files.
inline constexpr const char *kLblSaveTitle = "Save Tag or Label Template";
inline constexpr const char *kLblLoadTitle = "Load Tag or Label Template";
inline constexpr const char *kLblFileExt = "tag";
inline constexpr const char *kLblFileFilter =
    "Tag Template Files (*.tag)|*.tag|All Files (*.*)|*.*";

// Both default templates get the report type "Report Wine Tags". A blank
// default, and the factory label's name, are no definitions and stay as they are.
void LblEnsureWineTagsReportType();

// ---- "*.tag" files ----

// What a "*.tag" file holds besides its name line "Tapvel Tag Template".
struct TTagTemplateFile {
  bool Outline = true;  // "Tag": a printable tag shown with its outline; else "Label"
  std::string Setup;
  std::string FieldList;
};
// Writes the file under the hourglass, a file already there copied to the
// backup folder first; the status line says "<file> saved". A failed write
// says so and answers false.
bool SaveTagTemplateFile(const std::string &fileName, const TTagTemplateFile &file);
// Reads the file under the hourglass. A missing file answers false and
// changes nothing; a file that is no tag template says so, answers false and
// changes nothing.
bool LoadTagTemplateFile(const std::string &fileName, TTagTemplateFile &file);

// ---- Closing the designer ----

// Unless the designer was cancelled: the template becomes the default tag
// template (tagMode; "Print Tags By Default" "Y") or the default label
// template ("N"), its setup and fields the tag defaults, and its line the
// content of "Selected Tag Template.csv" when that file does not hold it yet.
// The caller has read its picture back into the template.
void StoreSelectedTagTemplate(TRuleOrReport &tmpl, bool tagMode, bool cancelled);

// ---- Page offsets ----

// The remembered page offsets of tags (tagMode) or labels, in millimetres.
double LblRememberedOffsetTop(bool tagMode);
double LblRememberedOffsetLeft(bool tagMode);
void LblRememberOffsetTop(bool tagMode, double mm);
void LblRememberOffsetLeft(bool tagMode, double mm);

// ---- Factory layouts ----

// One field of a factory layout, placed in millimetres on the tag.
struct TLblFactoryField {
  const char *Name;
  const char *Font;  // empty: the designer's own font
  int Size;
  double LeftMm;
  double TopMm;
  double WidthMm;
};

// The factory sheet set-ups, lengths in millimetres.
struct TLblFactorySetup {
  bool IsTag;
  double HeightMm, WidthMm, GapHeightMm, GapWidthMm, OffsetTopMm, OffsetLeftMm;
  int Columns, Rows;
};
// The printable tag: 72 x 54 mm, 3 x 4 to a page, at the remembered tag offsets.
TLblFactorySetup LblFactoryTagSetup();
// "Default (4x14)": 20 x 48 mm labels, 4 x 14 to a page, top 10 and left 5 mm.
TLblFactorySetup LblFactoryLabelSetup();
// Writes the set-up into the template (tag or label mode, the start position
// 0), lengths in the display unit with two decimals.
void LblApplyFactorySetup(TRuleOrReport &tmpl, const TLblFactorySetup &setup, bool displayMm);
// The factory tag's text fields (its barcode sits at the tag's foot, placed
// by the designer) and the factory label's fields, barcode last.
const std::vector<TLblFactoryField> &LblFactoryTagFields();
const std::vector<TLblFactoryField> &LblFactoryLabelFields();

// One field list item: name, width, height, alignment, left, top, font name,
// font size ("10" when 0) and style.
std::string LblFieldCsv(const std::string &name, int width, int height, const std::string &align,
                        int left, int top, const std::string &font, int size,
                        const std::string &style = {});

// Font style letters as written: exactly one of underline "U", bold "B",
// italic "I", bold italic "BI" or strike-out "S"; any other mix is empty.
std::string LblFontStyleLetters(bool bold, bool italic, bool underline, bool strikeOut);
struct TLblFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};
// Each of "U", "B", "I" and "S" anywhere in the text adds its style.
TLblFontStyle LblFontStyleOf(std::string_view letters);
