#pragma once
// What the tag layout designer does to its template without a window: the
// template's fields read and written by index, fields added within the limit,
// the unit switched, the factory layouts placed in the template's pixels and
// a remembered default template taken over.
//
// Field geometry is kept in pixels of kLblFieldPpi to the inch, whatever the
// screen the designer shows it on; the template's setup lengths in its
// display unit ("M" millimetres, anything else inches, as the designer reads
// it).

#include <array>
#include <string>

class TRuleOrReport;

// The unit of a template's field lengths: the report engine prints from it,
// and the stored templates and "*.tag" files hold it.
inline constexpr int kLblFieldPpi = 96;

// The designer reads a unit other than "M", a blank included, as inches.
bool LblTemplateInMm(const TRuleOrReport &tmpl);

// Field list item index of the template, items 0 to 8 (blank outside).
std::string LblFieldItem(TRuleOrReport &tmpl, int field, int item);
void LblSetFieldItem(TRuleOrReport &tmpl, int field, int item, const std::string &value);
int LblFieldCount(TRuleOrReport &tmpl);
void LblDeleteField(TRuleOrReport &tmpl, int field);
// A new field at (left, top): width half the panel's (or the given one),
// height a quarter of the panel's, alignment "L", size "10" unless given, no
// style. False, and nothing added, when the template holds 20 fields.
bool LblAddField(TRuleOrReport &tmpl, const std::string &name, const std::string &font, int left,
                 int top, int panelWidth, int panelHeight, int width = 0, int size = 0);

// The template's setup lengths (items 1 to 6) as they were last given, typed
// or opened, each in the unit it was given in. A length shown in the other
// unit is a rounded conversion: switching back shows the length as it was
// given, not a conversion of that conversion, so that switching units and
// back leaves the tag as it was.
class TLblSetupLengths {
 public:
  // Takes each length the template holds as given where it is not what these
  // lengths show in the template's unit: typed, opened or set up since.
  void Take(const TRuleOrReport &tmpl);
  // The length of the setup item in millimetres or in inches: as given in
  // that unit, else converted (two decimals).
  std::string Shown(int item, bool mm) const;

 private:
  struct TGiven {
    std::string Text;
    bool Mm = false;
    bool Known = false;
  };
  static constexpr int kLengthItems = 6;
  std::array<TGiven, kLengthItems + 1> m_given{};
};

// Millimetres and inches the other way round: the unit "M" becoming "I" and
// any other "M", and setup items 2, 1, 3, 4, 5 and 6 shown in the new unit
// (multiplied or divided by 25.4 where they were given in the old one).
// Field positions stay in pixels.
void LblSwitchUnits(TRuleOrReport &tmpl, TLblSetupLengths &lengths);

// The factory tag's fields on a panel of the given size, the barcode first at
// the tag's foot (its centre in the middle, barcodeHeight tall, 5 pixels up).
void LblPlaceFactoryTagFields(TRuleOrReport &tmpl, int ppi, int panelWidth, int panelHeight,
                              int barcodeHeight);
// The factory label's fields, barcode last.
void LblPlaceFactoryLabelFields(TRuleOrReport &tmpl, int ppi, int panelWidth, int panelHeight);

// "Create a New Tag" or "Create a New Label" from a remembered default: the
// template becomes the default (name included) with its own filter kept, the
// default's filter emptied; option 7 says whether one given record only is
// shown. The default setting is rewritten with the result.
void LblTakeRememberedDefault(TRuleOrReport &tmpl, std::string &defaultSetting, bool oneRecord);
