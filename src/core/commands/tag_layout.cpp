/*
 * Edits a tag template whose field list is CSV text with one CSV list per field, and keeps its
 * setup lengths steady when the unit is switched. An edit splits the text, changes one entry and
 * stores the joined list back, so the template's text stays the only copy. The factory layouts
 * empty that list first and then fill it field by field.
 */
#include "core/commands/tag_layout.h"

#include "core/commands/print_geometry.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/tag_templates.h"
#include "core/text/csv_codec.h"
#include "core/text/number_routines.h"

namespace {

// Setup items the unit switch converts, in the order it converts them.
constexpr int kConvertedSetupItems[] = {2, 1, 3, 4, 5, 6};
// The barcode sits this far above the tag's foot.
constexpr int kBarcodeFootGap = 5;

TStringList fieldList(TRuleOrReport &tmpl) { return CsvSplit(tmpl.sReportFieldListCsv()); }

void addFactoryField(TRuleOrReport &tmpl, const TLblFactoryField &field, int ppi, int panelWidth,
                     int panelHeight) {
  auto pixels = [ppi](double mm) { return PrintUnitsToPixels(mm, true, ppi); };
  LblAddField(tmpl, field.Name, field.Font, pixels(field.LeftMm), pixels(field.TopMm), panelWidth,
              panelHeight, pixels(field.WidthMm), field.Size);
}

}  // namespace

bool LblTemplateInMm(const TRuleOrReport &tmpl) { return tmpl.sReportSetupUnits() == "M"; }

// Two splits are needed: the outer one finds the field, the inner one the item within it.
std::string LblFieldItem(TRuleOrReport &tmpl, int field, int item) {
  return StrListItem(item, CsvSplit(StrListItem(field, fieldList(tmpl))));
}

void LblSetFieldItem(TRuleOrReport &tmpl, int field, int item, const std::string &value) {
  TStringList fields = fieldList(tmpl);
  if (field < 0 || field >= fields.Count()) return;
  TStringList items = CsvSplit(fields[field]);
  StrListPut(value, item, items);
  fields[field] = CsvJoin(items);
  tmpl.set_sReportFieldListCsv(CsvJoin(fields));
}

int LblFieldCount(TRuleOrReport &tmpl) { return fieldList(tmpl).Count(); }

void LblDeleteField(TRuleOrReport &tmpl, int field) {
  TStringList fields = fieldList(tmpl);
  if (field < 0 || field >= fields.Count()) return;
  fields.Delete(field);
  tmpl.set_sReportFieldListCsv(CsvJoin(fields));
}

bool LblAddField(TRuleOrReport &tmpl, const std::string &name, const std::string &font, int left,
                 int top, int panelWidth, int panelHeight, int width, int size) {
  TStringList fields = fieldList(tmpl);
  if (fields.Count() >= kLblMaxFields || name.empty()) return false;
  // A width of 0 means half the panel. On a panel of 400 by 200 such a field becomes 200 wide and
  // 50 high.
  fields.Add(LblFieldCsv(name, width > 0 ? width : panelWidth / 2, panelHeight / 4, "L", left, top,
                         font, size));
  tmpl.set_sReportFieldListCsv(CsvJoin(fields));
  return true;
}

void TLblSetupLengths::Take(const TRuleOrReport &tmpl) {
  const bool mm = LblTemplateInMm(tmpl);
  for (int item = 1; item <= kLengthItems; ++item) {
    const std::string text = tmpl.SetupItem(item);
    TGiven &given = m_given[static_cast<size_t>(item)];
    // A text equal to what the remembered length shows in this unit is only its conversion, so the
    // original stays. A length given in inches and now shown in millimetres is still remembered in
    // inches; typing another millimetre value replaces it.
    if (!given.Known || Shown(item, mm) != text) given = {text, mm, true};
  }
}

std::string TLblSetupLengths::Shown(int item, bool mm) const {
  if (item < 1 || item > kLengthItems) return {};
  const TGiven &given = m_given[static_cast<size_t>(item)];
  if (given.Mm == mm) return given.Text;
  return mm ? StrInchToMm(given.Text) : StrMmToInch(given.Text);
}

void LblSwitchUnits(TRuleOrReport &tmpl, TLblSetupLengths &lengths) {
  // Has to run before the unit changes: the texts in the template are still in the unit it names
  // at this point.
  lengths.Take(tmpl);
  const bool toMm = !LblTemplateInMm(tmpl);
  tmpl.set_sReportSetupUnits(toMm ? "M" : "I");
  for (int item : kConvertedSetupItems) tmpl.SetSetupItem(item, lengths.Shown(item, toMm));
}

void LblPlaceFactoryTagFields(TRuleOrReport &tmpl, int ppi, int panelWidth, int panelHeight,
                              int barcodeHeight) {
  tmpl.set_sReportFieldListCsv("");
  // The barcode goes in first, its top worked out from the foot: a panel 200 high with a barcode
  // of 40 gives 200 - 40 - 5 = 155.
  LblAddField(tmpl, "Tag", kLblBarcodeFont, panelWidth / 2,
              panelHeight - barcodeHeight - kBarcodeFootGap, panelWidth, panelHeight,
              panelWidth / 2, 10);
  for (const TLblFactoryField &field : LblFactoryTagFields())
    addFactoryField(tmpl, field, ppi, panelWidth, panelHeight);
}

void LblPlaceFactoryLabelFields(TRuleOrReport &tmpl, int ppi, int panelWidth, int panelHeight) {
  tmpl.set_sReportFieldListCsv("");
  for (const TLblFactoryField &field : LblFactoryLabelFields())
    addFactoryField(tmpl, field, ppi, panelWidth, panelHeight);
}

void LblTakeRememberedDefault(TRuleOrReport &tmpl, std::string &defaultSetting, bool oneRecord) {
  // Read before FromCsv, which replaces the template's own values with those of the default.
  const std::string filter = tmpl.sFilterCsv();
  tmpl.FromCsv(defaultSetting);
  tmpl.set_sFilterCsv("");
  tmpl.set_sReportOptionOneRecordOnly(oneRecord ? "Y" : "N");
  // The default keeps no filter: each template brings its own.
  defaultSetting = tmpl.ToCsv();
  tmpl.set_sFilterCsv(filter);
}
