#pragma once
// Barcodes as data. A text becomes a symbol (its bars and spaces in modules,
// or narrow and wide elements), and a symbol becomes a list of drawing steps
// (filled rectangles, the EAN digits, the too-small outline) for a given
// surface size and resolution. The window layer replays the steps on a painter;
// nothing here draws.
//
// Texts are Windows-1252 bytes, as they come from wine records and tags.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The symbologies. The ordinals are stored in forms and tag templates: never
// renumber them.
enum class TBarCodeType : uint8_t {
  Code39 = 0,
  Interleaved2Of5 = 1,
  Code128 = 2,
  PostNet = 3,
  PostnetZip = 4,
  PostNetZipPlus4 = 5,
  Postnet11 = 6,
  EAN = 7,
  EAN8 = 8,
  EAN13 = 9,
  ITF14 = 10,
  FIMA = 11,
  FIMB = 12,
  FIMC = 13,
  EAN128 = 14,
};
inline constexpr int kBarCodeTypeCount = 15;

// How far an element reaches down: the whole height, a POSTNET tall or short
// bar, or an EAN guard bar that runs into the digits.
enum class TBarcodeReach : uint8_t { Full, Tall, Short, Long };

// One bar or space. Its width counts modules; in Code 39, Interleaved 2 of 5
// and ITF-14 it is kNarrow or kWide.
struct TBarcodeElement {
  bool bBar = false;
  uint8_t iWidth = 1;
  TBarcodeReach reach = TBarcodeReach::Full;
  bool operator==(const TBarcodeElement &) const = default;
};
inline constexpr uint8_t kNarrow = 1;
inline constexpr uint8_t kWide = 2;

// An EAN digit written under the bars, before the element at iElement.
struct TBarcodeCaption {
  size_t iElement = 0;
  char cDigit = '0';
};

// A text as one symbology carries it.
struct TBarcodeSymbol {
  std::vector<TBarcodeElement> elements;
  // What a scanner reads back: the text with the check digits and the "0"
  // in front that the symbology adds.
  std::string sText;
  // The characters of the text the symbology cannot carry, in text order.
  // They are drawn as the symbology says (narrow or blank elements), which no
  // scanner reads as the text, so the controls refuse to show such a symbol.
  std::string sUnencodable;
  // False when the text's length cannot make a symbol (an EAN of 10 digits,
  // an ITF-14 of 11): only the too-small outline is drawn.
  bool bUsable = true;
  // An EAN-13 or EAN-8 text whose own last digit is not its check digit. It
  // is drawn as given; the controls warn about it.
  bool bWrongCheckDigit = false;
  char cExpectedCheckDigit = 0;
  std::vector<TBarcodeCaption> captions;
  // Code 128 and EAN-128: the symbol values, start to check value.
  std::vector<int> values;
};

// The bars, spaces and texts of text in the symbology of type. The FIM types
// ignore the text.
TBarcodeSymbol BarcodeEncode(TBarCodeType type, std::string_view text);

// The Code 128 symbol values of text: the start character, FNC1 for EAN-128,
// the data with its code switches and shifts; no check value.
std::vector<int> EncodeCode128(std::string_view text, bool ean128);
// Appends the check value to values (start value first) and answers it.
int Code128CheckValue(std::vector<int> &values);

// The modulo-10 check digit of digits weighted alternately, the first
// character with firstWeight (1 or 3), the next with the other.
char BarcodeCheckDigit(std::string_view digits, int firstWeight);

// The text of a bound data field as the controls show it: EAN-13 and ITF-14
// get "0" in front up to 12 characters, EAN-8 up to 7; other types as given.
std::string BarcodePadBoundText(TBarCodeType type, std::string text);

// What is wrong with a symbol for the designer and the print dialog to show;
// empty when a scanner reads it as its text.
std::string BarcodeWarning(const TBarcodeSymbol &symbol);

// One drawing step. Rectangles are filled from (left, top) up to but not
// including (right, bottom). A digit is written with the top-left of its text
// cell at (left, top) on a background-coloured cell. The outline is the
// control's frame in the bar colour on its background.
enum class TBarcodeStep : uint8_t { Bar, Background, Digit, Outline };
struct TBarcodeDrawOp {
  TBarcodeStep step = TBarcodeStep::Bar;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  char cDigit = 0;
};

// The state of one draw: what the control fills in before it, the painters'
// working values, and what they answer.
struct TBarcodeDrawContext {
  // The control and its surface.
  bool bOwnSurface = true;      // the control's own canvas: resizing and the outline allowed
  bool bReportBarcode = false;  // the report band's barcode, which never resizes
  int iOriginX = 0;
  int iOriginY = 0;
  int iWidth = 0;   // W: the width the symbol may take
  int iHeight = 0;  // H
  int iPpiX = 96;
  int iPpiY = 96;
  int iControlWidth = 0;  // the control's own size, for the outline
  int iControlHeight = 0;
  uint32_t iBarRgb = 0xFF000000;
  uint32_t iBackgroundRgb = 0xFFFFFFFF;
  uint32_t iFontRgb = 0xFF000000;  // the colour of the EAN digits
  bool ClearZone = true;
  double Magnification = 1.0;
  bool AutoSizing = false;
  bool AutoPosition = false;

  // Working values.
  int iWide = 0;
  int iNarrow = 0;
  int iModule = 0;
  int iX = 0;
  int iLength = 0;
  int iQuiet = 0;

  // What the painters answer: the steps in drawing order, the pixel height of
  // the digits' text cell, and the control's new size (-1: unchanged).
  std::vector<TBarcodeDrawOp> ops;
  int iDigitCellHeight = 0;
  int iNewControlWidth = -1;
  int iNewControlHeight = -1;
};

// The symbol of text laid out for one draw, by the painters of each
// symbology; the FIM letter is "A", "B" or "C".
void BarcodeLayoutCode39(TBarcodeDrawContext &context, std::string_view text);
void BarcodeLayoutInterleaved2Of5(TBarcodeDrawContext &context, std::string_view text);
void BarcodeLayoutITF14(TBarcodeDrawContext &context, std::string_view text);
void BarcodeLayoutPostNet(TBarcodeDrawContext &context, TBarCodeType type, std::string_view text);
void BarcodeLayoutFIM(TBarcodeDrawContext &context, char letter);
void BarcodeLayoutEAN(TBarcodeDrawContext &context, std::string_view text);
void BarcodeLayoutCode128(TBarcodeDrawContext &context, std::string_view text, bool ean128);
// The painter of type, as the controls call it.
void BarcodeLayout(TBarcodeDrawContext &context, TBarCodeType type, std::string_view text);
// Only the too-small outline (own surface) or nothing (any other surface).
void BarcodeLayoutOutline(TBarcodeDrawContext &context);
