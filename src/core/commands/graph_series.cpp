#include "core/commands/graph_series.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/commands/cellar_names.h"
#include "core/commands/graph_data.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/app_locale.h"

namespace {

using B = TGraphButton;
using S = TGraphSeriesId;

// Year codes of real years that the graphs span.
constexpr int kFirstTypeCode = -125;
constexpr int kFirstItemCode = -124;
constexpr int kLastYearCode = 125;
// Items shown at once in item mode, one per type series.
constexpr int kItemsShown = 5;
constexpr int kItemPage = 5;
// The rows a timeline page moves back at least when its size is not known.
constexpr int kGanttBackRows = 15;
// A timeline row's name longer than this is cut to kGanttNameKept + "...".
constexpr size_t kGanttNameLimit = 80;
constexpr size_t kGanttNameKept = 70;
// Months of the monthly graphs, the last the current month.
constexpr int kMonths = 12;
// The bottom axis' step of the monthly graphs.
constexpr int kMonthDays = 30;

constexpr uint32_t kLime = GraphRgb(0, 255, 0);
constexpr uint32_t kYoungCurve = GraphRgb(100, 149, 237);
constexpr uint32_t kImproving = GraphRgb(23, 187, 76);
constexpr uint32_t kMatureCurve = GraphRgb(255, 140, 0);
constexpr uint32_t kAged = GraphRgb(255, 0, 0);

struct TTypeInfo {
  const char *word;
  char letter;
  uint32_t colour;
  S series;
  S line;
  B toggle;
};
// Types 1..5; entry 0 unused.
const std::array<TTypeInfo, 6> kTypes = {{
    {"", ' ', 0, S::Red, S::LineRed, B::ButtonActiveR},
    {"Red", 'R', GraphRgb(164, 0, 0), S::Red, S::LineRed, B::ButtonActiveR},
    {"White", 'W', GraphRgb(255, 255, 255), S::White, S::LineWhite, B::ButtonActiveW},
    {"Blush", 'B', GraphRgb(255, 204, 204), S::Blush, S::LineBlush, B::ButtonActiveB},
    {"Sparkling", 'S', GraphRgb(192, 192, 192), S::Sparkling, S::LineSparkling, B::ButtonActiveS},
    {"Other", 'O', GraphRgb(128, 0, 128), S::Other, S::LineOther, B::ButtonActiveO},
}};

// The measure buttons, in their order on the speed bar, and their letters.
const std::array<std::pair<B, char>, 7> kMeasureButtons = {{{B::SpeedButtonBottle, 'B'},
                                                            {B::SpeedButtonWine, 'W'},
                                                            {B::SpeedButtonVariety, 'Y'},
                                                            {B::SpeedButtonRegion, 'R'},
                                                            {B::SpeedButtonCountry, 'C'},
                                                            {B::SpeedButtonAvgValue, 'A'},
                                                            {B::SpeedButtonValue, 'V'}}};
const std::array<B, 6> kKindButtons = {B::ButtonContents, B::ButtonAdded,    B::ButtonTapveled,
                                       B::ButtonTotal,    B::ButtonMaturity, B::ButtonGantt};

TGraphState &st() { return GraphState(); }
TGraphButtonState &button(B b) { return st().Button(b); }
TGraphSeries &series(S id) { return st().Series(id); }

bool isNoYear(double date) { return date <= 1000.0; }

// The type bits of a type number 1..5.
int typeBitsOf(int type) {
  static constexpr std::array<int, 6> bits = {
      0, kWineTypeRed, kWineTypeWhite, kWineTypeBlush, kWineTypeSparkling, kWineTypeOther};
  return bits[static_cast<size_t>(std::clamp(type, 0, 5))];
}

// Sets one button of a radio group down and the others up.
template <size_t N>
void pressInGroup(const std::array<B, N> &group, B pressed) {
  for (B b : group) button(b).Down = b == pressed;
}

void pressMeasure(char measure) {
  for (const auto &[b, letter] : kMeasureButtons) button(b).Down = letter == measure;
}

void pressKind(B kind) { pressInGroup(kKindButtons, kind); }

void pressXAxis(char axis) {
  button(B::SpeedButtonXVintage).Down = axis != 'P';
  button(B::SpeedButtonXPeak).Down = axis == 'P';
}

void enable(std::initializer_list<B> buttons, bool enabled) {
  for (B b : buttons) button(b).Enabled = enabled;
}

// The B, BV, BR, BC, W, $ and $$ buttons and the two x-axis buttons: off for
// the one-wine graphs and the timeline.
void disableMeasuresAndAxes() {
  for (const auto &entry : kMeasureButtons) button(entry.first).Enabled = false;
  enable({B::SpeedButtonXVintage, B::SpeedButtonXPeak}, false);
}

// Last year and this year as year codes.
int lastYearCode() { return Ini().IniThisVintageCode - 1; }

// The range defaults: no data, last year to this year; a start at this year
// or later moves back to last year; equal ends grow by one when asked.
void fitRange(int &first, int &last, bool growEqualEnds) {
  if (first > last) {
    first = lastYearCode();
    last = first + 1;
    return;
  }
  if (first >= Ini().IniThisVintageCode) first = lastYearCode();
  if (growEqualEnds && first == last) last = first + 1;
}

// The Now marker over the drawn range of years, as high as the largest value.
void nowOverRange(int first, int last, double largest) {
  GraphDrawNowMarker(series(S::Now), largest, CodeToYear(first), CodeToYear(last));
}

void setBottomRange(double minimum, double maximum) {
  TGraphAxis &bottom = st().Chart.Bottom;
  bottom.HasRange = true;
  bottom.Minimum = minimum;
  bottom.Maximum = maximum;
}

std::string cellarCaption() { return CellarCaptionText(); }

// Every draw routine starts with GraphResetRanges and ends with GraphEndDraw.
class TDrawScope {
 public:
  explicit TDrawScope(const char *name) : m_name(name) {
    LogLine(std::string("> ") + m_name);
    GraphResetRanges();
  }
  ~TDrawScope() {
    GraphEndDraw();
    LogLine(std::string("< ") + m_name);
  }
  TDrawScope(const TDrawScope &) = delete;
  TDrawScope &operator=(const TDrawScope &) = delete;

 private:
  const char *m_name;
};

// ---- Contents ----

const char *contentsTitle(char measure) {
  switch (measure) {
    case 'W':
      return "Wines";
    case 'C':
      return "Bottles by Country";
    case 'R':
      return "Bottles by Region";
    case 'V':
      return "Total Value";
    case 'Y':
      return "Bottles by Varietal";
    case 'A':
      return "Average Value per bottle";
    default:
      return "Bottles";
  }
}

bool isItemMeasure(char measure) { return measure == 'Y' || measure == 'C' || measure == 'R'; }

TStringList sortedUnique(const TStringList &items) {
  TStringList out;
  for (int i = 0; i < items.Count(); ++i) {
    const std::string &item = items[i];
    if (trimmed(item).empty()) continue;
    bool seen = false;
    for (int j = 0; j < out.Count() && !seen; ++j) seen = out[j] == item;
    if (!seen) out.Add(item);
  }
  out.Sort();
  return out;
}

TStringList varietyItems() { return sortedUnique(PickLists().Varieties); }

TStringList countryItems() {
  TStringList names;
  const TStringList &countries = PickLists().Countries;
  for (int i = 0; i < countries.Count(); ++i) {
    std::string code = IniCountryToCodeStrict(countries[i]);
    if (code.empty()) code = countries[i];
    names.Add(IniCountryCodeToName(code));
  }
  return sortedUnique(names);
}

// Whether any wine of the open cellar has the region and one of the chosen types.
bool regionHasChosenType(const std::string &region, int typeBits) {
  const int records = IOCellarRecordCount();
  TCellar wine;
  for (int index = 1; index <= records; ++index) {
    IOCellarReadRecordBrief({}, wine, index);
    if ((wine.Wine.bWineType & typeBits) == 0) continue;
    if (StrSameText(RefRegionName(StrDecodeCopy(wine.Wine.Names.sRegion)), region)) return true;
  }
  return false;
}

TStringList regionItems() {
  TStringList regions;
  const TStringList &picked = PickLists().Regions;
  for (int i = 0; i < picked.Count(); ++i) regions.Add(RefRegionName(picked[i]));
  TStringList items = sortedUnique(regions);
  const int down = GraphCountActiveButtons();
  if (down == 0 || down == kItemsShown) return items;
  int chosen = 0;
  for (int type = 1; type <= 5; ++type)
    if (st().Toggle[static_cast<size_t>(type)]) chosen |= typeBitsOf(type);
  // Only the items that would be shown are tested, up to seven that pass.
  int passed = 0;
  for (int i = std::max(st().Index, 0); i < items.Count() && passed < 7;) {
    if (regionHasChosenType(items[i], chosen)) {
      ++passed;
      ++i;
    } else {
      items.Delete(i);
    }
  }
  return items;
}

// The item list of an item measure, kept in the state, with the scroll
// position moved to the start item when one is set and listed.
void buildItemList(char measure) {
  TGraphState &s = st();
  TStringList *list = nullptr;
  std::string *start = nullptr;
  std::string wanted;
  switch (measure) {
    case 'Y':
      s.Varieties = varietyItems();
      list = &s.Varieties;
      start = &s.StartVariety;
      wanted = *start;
      break;
    case 'C':
      s.Countries = countryItems();
      list = &s.Countries;
      start = &s.StartCountry;
      // The Cellar page keeps a code; the list names countries.
      wanted = start->empty() ? std::string() : IniCountryCodeToName(*start);
      if (wanted.empty()) wanted = *start;
      break;
    default:
      s.Regions = regionItems();
      list = &s.Regions;
      start = &s.StartRegion;
      wanted = start->empty() ? std::string() : RefRegionName(*start);
      break;
  }
  s.ItemCount = list->Count();
  // The index may still hold the record number of a one-wine graph.
  s.Index = std::clamp(s.Index, 0, std::max(s.ItemCount - kItemsShown, 0));
  if (!start->empty()) {
    for (int i = 0; i < list->Count(); ++i) {
      if (StrSameText((*list)[i], wanted)) {
        s.Index = i;
        break;
      }
    }
    start->clear();
  }
}

void drawItemSlots(void (*fill)(int, const std::string &, int &, int &, double &),
                   const TStringList &items) {
  TGraphState &s = st();
  const TCellarTallyScope readOnce;
  int first = kLastYearCode + 1;
  int last = kFirstTypeCode - 1;
  double largest = 0.0;
  bool any = false;
  for (int slot = 0; slot < kItemsShown; ++slot) {
    TGraphSeries &slotSeries = s.Chart.Series[static_cast<size_t>(slot)];
    const int at = std::max(s.Index, 0) + slot;
    if (at >= items.Count()) {
      slotSeries.Title.clear();
      slotSeries.Active = false;
      continue;
    }
    slotSeries.Title = items[at];
    fill(slot, items[at], first, last, largest);
    any = any || s.Present[static_cast<size_t>(slot + 1)];
  }
  if (first > last) fitRange(first, last, true);
  setBottomRange(CodeToYear(first), CodeToYear(last));
  if (any) nowOverRange(first, last, largest);
}

void itemFill(int slot, const std::string &item, int &first, int &last, double &largest) {
  GraphDrawItemSeries(slot, item, first, last, largest);
}

// ---- The monthly graphs ----

// The monthly table's value of month 1..12 and type 1..5 (or 6 all types).
double monthValue(const TLogMonthlyTotals &table, int month, int type) {
  return table[static_cast<size_t>((month - 1) * kLogTotalsColumns + type - 1)];
}

// The measures that count something become bottles; the title of the measure.
char monthlyMeasure(char measure) {
  return measure == 'C' || measure == 'R' || measure == 'W' || measure == 'Y' ? 'B' : measure;
}

// The buttons of B, $$ and $ enabled and the measure's down.
void monthlyMeasureButtons(char measure) {
  enable({B::SpeedButtonBottle, B::SpeedButtonValue, B::SpeedButtonAvgValue}, true);
  pressMeasure(measure);
}

void monthlyAxes(const std::string &measureTitle) {
  TGraphChart &chart = st().Chart;
  chart.Left.Title = measureTitle;
  chart.Left.LabelsOn = true;
  chart.Left.WholeNumbers = st().Measure == 'B';
  chart.Stacked = st().Measure != 'A';
  chart.Bottom.Title =
      std::to_string(Ini().IniThisYear - 1) + " - " + std::to_string(Ini().IniThisYear);
  chart.Bottom.DateTime = true;
  chart.Bottom.IncrementDays = kMonthDays;
  chart.Bottom.Format = "mmm";
  series(S::Now).Active = false;
}

// ---- The timeline and the one-wine graphs ----

bool namesAWine(const TWineFilter &filter, bool withRegion) {
  const TWineStrings &n = filter.Wine.Names;
  return !trimmed(n.sWinery + n.sLabel + n.sVariety + (withRegion ? n.sRegion : "")).empty();
}

void stagesInLegend() {
  for (S id : {S::Young, S::Improving, S::DrinkNow, S::Mature, S::Aged}) series(id).InLegend = true;
}

std::array<double, 7> breakDates(const TCellar &record) {
  std::array<double, 7> a{};
  for (int level = 0; level <= 6; ++level)
    a[static_cast<size_t>(level)] = CellarAgebreak(record, level);
  return a;
}

std::string maturityLine(const TCellar &record, bool cellarWine) {
  std::string line;
  const std::string vintage = CellarVintageText(record);
  if (!vintage.empty()) line = vintage + " ";
  line += CellarWinery(record);
  for (const std::string &part : {CellarLabel(record), CellarVariety(record)})
    if (!trimmed(part).empty()) line += " " + part;
  const int stock = record.Data.nwStock;
  if (cellarWine && stock == 1) line += " (1 bottle)";
  if (cellarWine && stock > 1) line += " (" + std::to_string(stock) + " bottles)";
  return line;
}

// ---- Consensus ----

struct TRatingBin {
  const char *label;
  double weight;
  uint32_t colour;
};
const std::array<TRatingBin, 5> kRatingBins = {{{"50-79", 65.0, GraphRgb(128, 0, 0)},
                                                {"80-84", 82.0, GraphRgb(255, 255, 0)},
                                                {"85-89", 87.0, GraphRgb(0, 0, 255)},
                                                {"90-94", 92.0, GraphRgb(0, 128, 0)},
                                                {"95-100", 98.5, GraphRgb(255, 255, 255)}}};
constexpr int kLowestMerit = 69;
constexpr double kLowestMeritValue = 0.1;

int wineMerit(const TCellar &record, int source) {
  const int merit = source == kGraphSourceGuide
                        ? RatingScaleToPoints(record.Wine.iMeritPoints, record.Wine.bMerit)
                        : StrToIntTolerant(CellarGetField(record, xID2005Merit, 0));
  if (record.Wine.rValue < kLowestMeritValue || merit < kLowestMerit) return 0;
  return merit;
}

void resetButtons(TGraphState &s) {
  struct TButtonText {
    B id;
    const char *name;
    const char *caption;
    const char *hint;
  };
  static const TButtonText texts[] = {
      {B::SpeedButtonBottle, "SpeedButtonBottle", "B", "Show how many Bottles"},
      {B::SpeedButtonWine, "SpeedButtonWine", "W", "Show how many different Wines"},
      {B::SpeedButtonVariety, "SpeedButtonVariety", "BV",
       "Show how many bottles of each Variety in cellar"},
      {B::SpeedButtonRegion, "SpeedButtonRegion", "BR",
       "Show how many bottles from each Region in cellar"},
      {B::SpeedButtonCountry, "SpeedButtonCountry", "BC",
       "Show how many bottles from each Country in cellar"},
      {B::SpeedButtonAvgValue, "SpeedButtonAvgValue", "$", "Show Average Value per Bottle"},
      {B::SpeedButtonValue, "SpeedButtonValue", "$$", "Show Total Value of all Bottles"},
      {B::SpeedButtonXVintage, "SpeedButtonXVintage", "V", "Show by Vintage"},
      {B::SpeedButtonXPeak, "SpeedButtonXPeak", "P", "Show by Peak Year"},
      {B::ButtonContents, "ButtonContents", "Contents", "Cellar Contents by Year"},
      {B::ButtonAdded, "ButtonAdded", "Added", "Wines added to cellar over the last year"},
      {B::ButtonTapveled, "ButtonTapveled", "Tapveled",
       "Wines tapveled from cellar over the last year"},
      {B::ButtonTotal, "ButtonTotal", "Total", "Total wines in cellar over the last year"},
      {B::ButtonMaturity, "ButtonMaturity", "Maturity", "Maturity Curve"},
      {B::ButtonGantt, "ButtonGantt", "Timeline", "Cellar Timeline"},
      {B::ButtonActiveR, "ButtonActiveR", "R", ""},
      {B::ButtonActiveW, "ButtonActiveW", "W", ""},
      {B::ButtonActiveS, "ButtonActiveS", "S", ""},
      {B::ButtonActiveB, "ButtonActiveB", "B", ""},
      {B::ButtonActiveO, "ButtonActiveO", "O", ""},
      {B::ButtonBack, "ButtonBack", "Back", "Previous Wine"},
      {B::ButtonForward, "ButtonForward", "Forward", "Next Wine"},
      {B::ButtonPrint, "ButtonPrint", "Print", "Print the current graph"},
  };
  for (const TButtonText &t : texts) {
    TGraphButtonState &b = s.Button(t.id);
    b = TGraphButtonState{};
    b.Name = t.name;
    b.Caption = t.caption;
    b.Hint = t.hint;
  }
}

void resetSeries(TGraphState &s) {
  struct TSeriesText {
    S id;
    const char *name;
    const char *title;
    uint32_t colour;
    TGraphSeriesStyle style;
  };
  using St = TGraphSeriesStyle;
  static const TSeriesText texts[] = {
      {S::Red, "GraphSeriesRed", "Red", kTypes[1].colour, St::Bar},
      {S::White, "GraphSeriesWhite", "White", kTypes[2].colour, St::Bar},
      {S::Blush, "GraphSeriesBlush", "Blush", kTypes[3].colour, St::Bar},
      {S::Sparkling, "GraphSeriesSparkling", "Sparkling", kTypes[4].colour, St::Bar},
      {S::Other, "GraphSeriesOther", "Other", kTypes[5].colour, St::Bar},
      {S::Maturity, "GraphMaturitySeries", "AreaSeries1", kYoungCurve, St::Area},
      {S::Now, "GraphSeriesNow", "Now", GraphRgb(0, 0, 0), St::Area},
      {S::Bar, "GraphSeriesBar", "SeriesBar", kLime, St::Gantt},
      {S::Young, "GraphSeriesYoung", "Young", GraphRgb(100, 149, 227), St::Area},
      {S::Improving, "GraphSeriesImproving", "Improving", kImproving, St::Area},
      {S::DrinkNow, "GraphSeriesDrinkNow", "Drink Now", kLime, St::Area},
      {S::Mature, "GraphSeriesMature", "Mature", GraphRgb(255, 128, 64), St::Area},
      {S::Aged, "GraphSeriesAged", "Aged", kAged, St::Area},
      {S::LineRed, "GraphLineRed", "Red", kTypes[1].colour, St::Line},
      {S::LineWhite, "GraphLineWhite", "White", kTypes[2].colour, St::Line},
      {S::LineBlush, "GraphLineBlush", "Blush", kTypes[3].colour, St::Line},
      {S::LineSparkling, "GraphLineSparkling", "Sparkling", kTypes[4].colour, St::Line},
      {S::LineOther, "GraphLineOther", "Other", kTypes[5].colour, St::Line},
      {S::Ratings, "Series1", "Ratings", GraphRgb(128, 128, 128), St::Bar},
  };
  for (const TSeriesText &t : texts) {
    TGraphSeries &one = s.Chart.Of(t.id);
    one = TGraphSeries{};
    one.Name = t.name;
    one.Title = t.title;
    one.Colour = t.colour;
    one.Style = t.style;
  }
  for (S id : {S::Maturity, S::Bar, S::Ratings}) s.Chart.Of(id).InLegend = false;
}

}  // namespace

TGraphState &GraphState() {
  static TGraphState state = [] {
    TGraphState s;
    resetButtons(s);
    resetSeries(s);
    return s;
  }();
  return state;
}

void ResetGraphState() {
  TGraphState &s = GraphState();
  s = TGraphState{};
  resetButtons(s);
  resetSeries(s);
}

// ---- Kinds, measures and types ----

TGraphDrawRoutine GraphDrawRoutineOf(const std::string &kind) {
  if (kind == "Added" || kind == "Tapveled") return GraphDrawAdded;
  if (kind == "Total") return GraphDrawTotal;
  if (kind == "Maturity") return GraphDrawMaturity;
  if (kind == "Gantt") return GraphDrawGantt;
  if (kind == "Consensus") return GraphDrawConsensus;
  return GraphDrawContents;
}

TGraphButton GraphToggleOfType(int type) {
  return kTypes[static_cast<size_t>(std::clamp(type, 1, 5))].toggle;
}

int GraphTypeOfLetter(char letter) {
  for (int type = 1; type <= 5; ++type)
    if (kTypes[static_cast<size_t>(type)].letter == AnsiUpperChar(letter)) return type;
  return 5;
}

const char *GraphTypeWord(int type) {
  return kTypes[static_cast<size_t>(std::clamp(type, 1, 5))].word;
}

// ---- The routines of the window's logic ----

bool GraphCellarIsOpen() {
  if (CellarStore().IsOpen) return true;
  ConfirmMessage("The cellar is closed");
  return false;
}

int GraphCountActiveButtons() {
  int down = 0;
  for (int type = 1; type <= 5; ++type) down += st().Toggle[static_cast<size_t>(type)] ? 1 : 0;
  return down;
}

bool GraphIsTypeShown(int typeBits) {
  return GraphCountActiveButtons() == 0 ||
         st().Toggle[static_cast<size_t>(WineTypeNumber({}, typeBits))];
}

void GraphSetTypeButtonHint(TGraphButton toggle, char letter) {
  TGraphButtonState &b = button(toggle);
  const int down = GraphCountActiveButtons();
  std::string hint = b.Down ? "Hide " : "Show ";
  if (down == 0) hint = "Show only ";
  if (!b.Enabled) hint = "No ";
  hint += AnsiLowerCase(GraphTypeWord(GraphTypeOfLetter(letter)));
  hint += b.Enabled ? " wines" : " wines to show";
  if (down == 1 && b.Down && b.Enabled) hint = "Show all wines";
  b.Hint = hint;
}

void GraphUpdateTypeButtons() {
  for (char letter : {'R', 'W', 'S', 'B', 'O'})
    GraphSetTypeButtonHint(GraphToggleOfType(GraphTypeOfLetter(letter)), letter);
}

void GraphStoreTypeToggle(char letter, bool down) {
  const int type = GraphTypeOfLetter(letter);
  st().Toggle[static_cast<size_t>(type)] = down;
  button(GraphToggleOfType(type)).Down = down;
  GraphUpdateTypeButtons();
}

void GraphResetRanges() {
  st().Present.fill(false);
  for (int type = 1; type <= 5; ++type) button(GraphToggleOfType(type)).Enabled = false;
  MainHourglassOn();
}

void GraphEndDraw() {
  GraphUpdateTypeButtons();
  MainHourglassOff();
}

void GraphCopyWineStrings(const TCellar &record, TWineFilter &filter) {
  filter.Wine.Names.sWinery = record.Wine.Names.sWinery;
  filter.Wine.Names.sLabel = record.Wine.Names.sLabel;
  filter.Wine.Names.sVariety = record.Wine.Names.sVariety;
  filter.Wine.Names.sRegion = record.Wine.Names.sRegion;
}

void GraphDrawNowMarker(TGraphSeries &marker, double height, double left, double right) {
  const double now = Ini().IniThisYearFraction;
  const double half = (right - left) / 400.0;
  marker.Points.clear();
  for (const auto &[x, y] : {std::pair{now - half, 0.0}, std::pair{now - half, height},
                             std::pair{now + half, height}, std::pair{now + half, 0.0}}) {
    TGraphPoint point;
    point.X = x;
    point.Y = y;
    marker.Points.push_back(point);
  }
  marker.Active = true;
}

void GraphClearChart() {
  TGraphState &s = st();
  TGraphChart &chart = s.Chart;
  chart.Title.clear();
  chart.TitleFontSize = 0;
  chart.Left = TGraphAxis{};
  chart.Left.LabelsOn = false;
  chart.Bottom = TGraphAxis{};
  chart.Bottom.Format = "###0";
  chart.LegendVisible = true;
  chart.Stacked = false;
  for (TGraphSeries &one : chart.Series) {
    one.Points.clear();
    one.Active = false;
  }
  chart.Of(S::Now).Active = true;
  for (S id : {S::Young, S::Improving, S::DrinkNow, S::Mature, S::Aged})
    chart.Of(id).InLegend = false;
  for (int type = 1; type <= 5; ++type) {
    const TTypeInfo &info = kTypes[static_cast<size_t>(type)];
    chart.Of(info.series).Title = info.word;
  }
  enable({B::ButtonBack, B::ButtonForward}, false);
  for (const auto &entry : kMeasureButtons) button(entry.first).Enabled = true;
  enable({B::SpeedButtonXVintage, B::SpeedButtonXPeak}, true);
  for (B b : kKindButtons) button(b).Enabled = true;
  s.Row = 0;
}

// ---- Contents ----

void GraphDrawContents() {
  TDrawScope scope("GraphDrawContents");
  TGraphState &s = st();
  button(B::ButtonPrint).Enabled = true;
  pressKind(B::ButtonContents);
  s.MeasureTitle = contentsTitle(s.Measure);
  pressMeasure(s.Measure);
  TGraphChart &chart = s.Chart;
  chart.Left.Title = s.MeasureTitle;
  chart.Left.LabelsOn = true;
  chart.Left.WholeNumbers = s.Measure != 'A' && s.Measure != 'V';
  chart.Bottom.Title = s.XAxis == 'P' ? "Peak Year" : "Vintage";
  pressXAxis(s.XAxis);
  chart.Title = {s.MeasureTitle + " by " + chart.Bottom.Title + ": " + cellarCaption()};
  if (isItemMeasure(s.Measure)) {
    buildItemList(s.Measure);
    if (s.Measure == 'Y') GraphDrawVarietySeries();
    if (s.Measure == 'R') GraphDrawRegionSeries();
    if (s.Measure == 'C') GraphDrawCountrySeries();
    enable({B::ButtonBack, B::ButtonForward}, true);
  } else {
    chart.Stacked = s.Measure != 'A';
    GraphDrawTypeSeries();
  }
}

void GraphDrawVarietySeries() { drawItemSlots(itemFill, st().Varieties); }
void GraphDrawRegionSeries() { drawItemSlots(itemFill, st().Regions); }
void GraphDrawCountrySeries() { drawItemSlots(itemFill, st().Countries); }

void GraphDrawItemSeries(int slot, const std::string &item, int &first, int &last,
                         double &largest) {
  TGraphState &s = st();
  TWineFilter filter = BlankFilter();
  filter.Wine.bWineType = kAnyWineType;
  switch (s.Measure) {
    case 'Y':
      filter.Wine.Names.sVariety = item;
      break;
    case 'R':
      filter.Wine.Names.sRegion = item;
      break;
    default: {
      const std::string code = IniCountryToCodeStrict(item);
      filter.Data.sCountryCode = code.empty() ? item : code;
      break;
    }
  }
  TYearArray sums{};
  TYearArray counts{};
  CellarArray(s.Measure, s.XAxis, filter, sums, counts);
  bool present = false;
  double top = 0.0;
  for (int code = kFirstItemCode; code <= kLastYearCode; ++code) {
    const double value = sums[YearSlot(code)];
    if (value <= 0.0) continue;
    first = std::min(first, code);
    last = std::max(last, code);
    top = std::max(top, value);
    present = true;
  }
  fitRange(first, last, true);
  TGraphSeries &slotSeries = s.Chart.Series[static_cast<size_t>(slot)];
  for (int code = first; code <= last; ++code) {
    TGraphPoint point;
    point.X = CodeToYear(code);
    point.Y = sums[YearSlot(code)];
    slotSeries.Points.push_back(point);
  }
  if (present) {
    s.Present[static_cast<size_t>(slot + 1)] = true;
    slotSeries.Active = true;
    largest = std::max(largest, top);
  }
}

void GraphDrawTypeSeries() {
  TGraphState &s = st();
  TTypeYearArray sums{};
  TTypeYearArray counts{};
  CellarArrayRWSBO(s.Measure, s.XAxis, sums, counts);
  int first = kLastYearCode + 1;
  int last = kFirstTypeCode - 1;
  double largest = 0.0;
  for (int type = 1; type <= 5; ++type) {
    if (!GraphIsTypeShown(typeBitsOf(type))) continue;
    for (int code = kFirstTypeCode; code <= kLastYearCode; ++code) {
      const double value = sums[static_cast<size_t>(type)][YearSlot(code)];
      if (value <= 0.0) continue;
      first = std::min(first, code);
      last = std::max(last, code);
      largest = std::max(largest, value);
      s.Present[static_cast<size_t>(type)] = true;
    }
  }
  fitRange(first, last, false);
  bool any = false;
  for (int type = 1; type <= 5; ++type) {
    const TTypeInfo &info = kTypes[static_cast<size_t>(type)];
    const bool present = s.Present[static_cast<size_t>(type)];
    TGraphSeries &typeSeries = series(info.series);
    if (present) {
      for (int code = first; code <= last; ++code) {
        TGraphPoint point;
        point.X = CodeToYear(code);
        point.Y = sums[static_cast<size_t>(type)][YearSlot(code)];
        typeSeries.Points.push_back(point);
      }
    }
    typeSeries.Active = present && GraphIsTypeShown(typeBitsOf(type));
    button(info.toggle).Enabled = present;
    any = any || present;
  }
  setBottomRange(CodeToYear(first), CodeToYear(last));
  if (any) nowOverRange(first, last, largest);
}

// ---- Added, Tapveled and Total ----

void GraphDrawAdded() {
  TDrawScope scope("GraphDrawAdded");
  TGraphState &s = st();
  button(B::ButtonPrint).Enabled = true;
  s.Measure = monthlyMeasure(s.Measure);
  pressKind(s.Kind == "Tapveled" ? B::ButtonTapveled : B::ButtonAdded);
  const std::string sign = s.Kind == "Tapveled" ? "-" : "+";
  TLogMonthlyTotals bottles{};
  TLogMonthlyTotals values{};
  if (s.Measure == 'B')
    LogMonthlyTotals("B", sign, bottles);
  else
    LogMonthlyBottleAndValueTotals(sign, bottles, values);
  s.MeasureTitle = s.Measure == 'V'   ? "Total Value"
                   : s.Measure == 'A' ? "Average Value Per Bottle"
                                      : "Bottles";
  monthlyMeasureButtons(s.Measure);
  monthlyAxes(s.MeasureTitle);
  for (int type : {1, 2, 3, 4, 5}) {
    std::array<double, 12> months{};
    for (int m = 1; m <= kMonths; ++m) {
      const double count = monthValue(bottles, m, type);
      const double value = monthValue(values, m, type);
      double &out = months[static_cast<size_t>(m - 1)];
      if (s.Measure == 'B') out = count;
      if (s.Measure == 'V') out = value;
      if (s.Measure == 'A') out = count > 0.0 ? value / count : value;
    }
    GraphDrawMonthBars(type, months);
  }
  s.Chart.Title = {s.MeasureTitle + " " + s.Kind + " Each Month: " + cellarCaption()};
}

void GraphDrawMonthBars(int type, const std::array<double, 12> &values) {
  TGraphState &s = st();
  enable({B::SpeedButtonXVintage, B::SpeedButtonXPeak, B::SpeedButtonVariety, B::SpeedButtonRegion,
          B::SpeedButtonCountry, B::SpeedButtonWine},
         false);
  const TTypeInfo &info = kTypes[static_cast<size_t>(type)];
  TGraphSeries &typeSeries = series(info.series);
  const QDate today = AppToday();
  // Month 12 is the current month; month 1 the one after it a year ago.
  const int current = today.year() * 12 + today.month() - 1;
  bool present = false;
  for (int m = 1; m <= kMonths; ++m) {
    const int month = current - kMonths + m;
    TGraphPoint point;
    point.X = dateFromYmd(month / 12, month % 12 + 1, 15);
    point.Y = values[static_cast<size_t>(m - 1)];
    point.Label = AppLocale().ShortMonthNames[static_cast<size_t>(month % 12)];
    typeSeries.Points.push_back(point);
    present = present || point.Y > 0.0;
  }
  if (present) s.Present[static_cast<size_t>(type)] = true;
  typeSeries.Active = present && GraphIsTypeShown(typeBitsOf(type));
  button(info.toggle).Enabled = present;
}

void GraphDrawTotal() {
  TDrawScope scope("GraphDrawTotal");
  TGraphState &s = st();
  pressKind(B::ButtonTotal);
  button(B::ButtonPrint).Enabled = true;
  s.Measure = monthlyMeasure(s.Measure);
  s.MeasureTitle = s.Measure == 'V'   ? "Total Value of Bottles"
                   : s.Measure == 'A' ? "Average Value per Bottle"
                                      : "Number of Bottles";
  monthlyMeasureButtons(s.Measure);

  // The totals now, per type.
  std::array<double, 6> bottlesNow{};
  std::array<double, 6> valuesNow{};
  const int records = IOCellarRecordCount();
  TCellar wine;
  for (int index = 1; index <= records; ++index) {
    IOCellarReadRecordBrief({}, wine, index);
    // A wine without a type counts as Other, as its lines in the log do, so
    // that the months before come out of the same totals.
    const int bits = wine.Wine.bWineType;
    const size_t type = static_cast<size_t>(WineTypeNumber(WineTypeLetter(bits), bits));
    const double stock = wine.Data.nwStock;
    bottlesNow[type] += stock;
    valuesNow[type] += stock * RefEstimateRecordValue(wine);
  }
  TLogMonthlyTotals netValues{};
  TLogMonthlyTotals netBottles{};
  LogMonthlyBottleAndValueTotals(" ", netBottles, netValues);

  monthlyAxes(s.MeasureTitle);
  for (int type : {1, 2, 3, 4, 5}) {
    // start[m]: the total at the start of month m; start[13] is now.
    std::array<double, 14> bottles{};
    std::array<double, 14> values{};
    bottles[13] = bottlesNow[static_cast<size_t>(type)];
    values[13] = valuesNow[static_cast<size_t>(type)];
    for (int m = kMonths; m >= 1; --m) {
      bottles[static_cast<size_t>(m)] =
          bottles[static_cast<size_t>(m + 1)] - monthValue(netBottles, m, type);
      values[static_cast<size_t>(m)] =
          values[static_cast<size_t>(m + 1)] - monthValue(netValues, m, type);
    }
    // Month m shows the total at its end, the start of month m + 1. An
    // average where no bottles are repeats the month before; the first month
    // has the average at its start before it.
    std::array<double, 12> months{};
    double average = bottles[1] > 0.0 ? values[1] / bottles[1] : 0.0;
    for (int m = 1; m <= kMonths; ++m) {
      const size_t end = static_cast<size_t>(m + 1);
      double &out = months[static_cast<size_t>(m - 1)];
      if (s.Measure == 'B') out = bottles[end];
      if (s.Measure == 'V') out = values[end];
      if (s.Measure == 'A') {
        if (bottles[end] > 0.0) average = values[end] / bottles[end];
        out = average;
      }
    }
    GraphDrawMonthBars(type, months);
  }
  s.Chart.Title = {s.MeasureTitle + ": " + cellarCaption()};
}

// ---- Maturity ----

void GraphDrawMaturity() {
  TDrawScope scope("GraphDrawMaturity");
  TGraphState &s = st();
  disableMeasuresAndAxes();
  pressKind(B::ButtonMaturity);
  stagesInLegend();
  if (!namesAWine(s.CurrentWine, false)) {
    s.Source = kGraphSourceCellar;
    CellarFindNextMatch(s.CurrentRecord, s.Index, s.CurrentWine);
  }
  const TCellar &record = s.CurrentRecord;
  TGraphChart &chart = s.Chart;
  chart.Left.Title.clear();
  chart.Bottom.Title = "Year";
  if (s.Source == kGraphSourceGuide) {
    enable({B::ButtonContents, B::ButtonGantt}, false);
  } else {
    enable({B::ButtonBack, B::ButtonForward}, true);
  }
  TGraphSeries &curve = series(S::Maturity);
  curve.Active = true;
  const std::array<double, 7> a = breakDates(record);
  const bool drawn = a[0] != a[6] && !isNoYear(a[0]) && !isNoYear(a[6]);
  if (drawn) {
    const std::array<double, 7> heights = {0.0, 0.6, 0.9, 1.0, 0.9, 0.6, 0.0};
    const std::array<uint32_t, 7> colours = {kYoungCurve, kYoungCurve,  kImproving, kLime,
                                             kLime,       kMatureCurve, kAged};
    for (size_t i = 0; i < a.size(); ++i) {
      TGraphPoint point;
      point.X = a[i];
      point.Y = heights[i];
      point.Colour = colours[i];
      curve.Points.push_back(point);
    }
  }
  const double thisYear = Ini().IniThisYear;
  const double maximum = !drawn || thisYear >= a[6] ? thisYear + 1.0 : a[6];
  const double minimum = drawn ? std::min(a[0], thisYear - 1.0) : thisYear - 1.0;
  setBottomRange(minimum, maximum);
  GraphDrawNowMarker(series(S::Now), 1.0, minimum, maximum);
  chart.Title = {"Wine Maturity", maturityLine(record, s.Source == kGraphSourceCellar)};
}

// ---- The Cellar Timeline ----

int GraphGanttRowsPerPage() {
  const TGraphState &s = st();
  const int h = s.LabelFontHeight;
  const double pitch = (4 - h) * 1.1;
  const int rows = static_cast<int>((s.ChartHeight + 2 * h - 28) / pitch) - 1;
  return std::max(rows, 1);
}

void GraphDrawGantt() {
  TDrawScope scope("GraphDrawGantt");
  TGraphState &s = st();
  s.GanttRowsPerPage = GraphGanttRowsPerPage();
  button(B::ButtonGantt).Enabled = true;
  pressKind(B::ButtonGantt);
  disableMeasuresAndAxes();
  stagesInLegend();
  TGraphChart &chart = s.Chart;
  chart.Left.LabelsAsText = true;
  chart.Bottom.DateTime = false;
  if (s.Index >= 0) s.SavedIndex = s.Index;
  s.CurrentWine = MainCellarPageFilter();
  const bool named = namesAWine(s.CurrentWine, true);
  // The first page of a named wine starts at that wine; any other page at
  // the first wine with stock after the page's start, so that Forward goes
  // on after the last wine drawn and a redraw shows the same page again.
  if (named && s.RowsDrawn == 0 && s.Index >= 1) {
    s.SavedIndex = s.Index - 1;
  } else {
    s.Index = s.SavedIndex;
    s.Source = kGraphSourceCellar;
    CellarFindNextMatch(s.CurrentRecord, s.Index, named ? BlankFilter() : s.CurrentWine);
  }
  chart.Left.Title.clear();
  chart.Bottom.Title = "Year";
  chart.Left.LabelsOn = true;
  enable({B::ButtonBack, B::ButtonForward}, true);
  TGraphSeries &bars = series(S::Bar);
  bars.Active = true;
  const int rows = s.GanttRowsPerPage;
  // The page starts at the current wine, when it is one of the open cellar.
  const bool started = CellarStore().IsOpen && s.Index >= 1 && s.Index <= IOCellarRecordCount();
  if (started) {
    GraphDrawGanttRow();
    for (int more = 1; more < rows; ++more) {
      if (!CellarFindNextMatch(s.CurrentRecord, s.Index, BlankFilter())) break;
      GraphDrawGanttRow();
    }
  }
  s.RowsDrawn = s.Row;
  const double now = Ini().IniThisYearFraction;
  double minimum = now - 1.0;
  double maximum = now + 1.0;
  if (!bars.Points.empty()) {
    minimum = bars.Points.front().X;
    maximum = bars.Points.front().XEnd;
    for (const TGraphPoint &bar : bars.Points) {
      minimum = std::min(minimum, bar.X);
      maximum = std::max(maximum, bar.XEnd);
    }
  }
  setBottomRange(minimum, maximum);
  chart.Left.HasRange = true;
  chart.Left.Minimum = 0;
  chart.Left.Maximum = std::max(rows - 1, 0);
  GraphDrawNowMarker(series(S::Now), std::max(rows - 1, 0), minimum, maximum);
  chart.Title = {"Cellar Timeline", cellarCaption()};
}

void GraphDrawGanttRow() {
  TGraphState &s = st();
  const TCellar &record = s.CurrentRecord;
  std::string name = CellarFullWineName(record);
  LogLine(name);
  std::array<double, 7> b = breakDates(record);
  if (isNoYear(b[1])) {
    if (isNoYear(b[0])) b[0] = Ini().IniThisYearFraction;
    std::fill(b.begin() + 1, b.end(), b[0]);
  }
  if (name.size() > kGanttNameLimit) name = name.substr(0, kGanttNameKept) + "...";
  name += " ";
  TGraphSeries &bars = series(S::Bar);
  auto addBar = [&bars, &s](double from, double to, uint32_t colour, const std::string &label) {
    TGraphPoint bar;
    bar.X = from;
    bar.XEnd = to;
    bar.Y = s.Row;
    bar.Colour = colour;
    bar.Label = label;
    bars.Points.push_back(bar);
  };
  if (b[6] > b[0]) {
    addBar(b[0], b[1], kYoungCurve, name);
    addBar(b[1], b[2], kImproving, name);
    addBar(b[2], b[4], kLime, name);
    addBar(b[4], b[5], kMatureCurve, name);
    addBar(b[5], b[6], kAged, name);
  } else {
    for (int year = 0; year < 5; ++year)
      addBar(b[0] + year, b[0] + year + 1, kLime, year == 4 ? name : std::string());
  }
  ++s.Row;
}

// ---- Consensus ----

TGraphConsensus GraphConsensusOf(const std::string &consensusField) {
  TGraphConsensus out;
  const TStringList items = CsvSplit(consensusField);
  double total = 0.0;
  double weighted = 0.0;
  for (size_t bin = 0; bin < out.Counts.size(); ++bin) {
    const double count = StrToFloatTolerant(StrListItem(static_cast<int>(bin), items));
    out.Counts[bin] = count;
    total += count;
    weighted += kRatingBins[bin].weight * count;
  }
  out.Ratings = static_cast<int>(std::lround(total));
  // The default rounding mode takes halves to the even neighbour.
  if (out.Ratings >= 2) out.Average = static_cast<int>(std::nearbyint(weighted / out.Ratings));
  return out;
}

void GraphDrawConsensus() {
  TDrawScope scope("GraphDrawConsensus");
  TGraphState &s = st();
  const TCellar &record = s.CurrentRecord;
  const int merit = wineMerit(record, s.Source);
  const TGraphConsensus ratings = GraphConsensusOf(CellarGetField(record, xIDConsensus, 0));
  const int vintageAverage = StrToIntTolerant(CellarGetField(record, xIDAverageRating, 0));
  TGraphSeries &bins = series(S::Ratings);
  bins.Points.clear();
  for (size_t bin = 0; bin < kRatingBins.size(); ++bin) {
    TGraphPoint point;
    point.X = static_cast<double>(bin);
    point.Y = ratings.Counts[bin];
    point.Colour = kRatingBins[bin].colour;
    point.Label = kRatingBins[bin].label;
    bins.Points.push_back(point);
  }
  bins.Active = true;
  s.SpeedBarVisible = false;
  TGraphChart &chart = s.Chart;
  chart.Left.LabelsOn = true;
  chart.Left.WholeNumbers = true;
  chart.Bottom.LabelsOn = true;
  chart.LegendVisible = false;
  s.Caption = CellarFullWineName(record);
  chart.TitleFontSize = 14;
  chart.Title = {" Consensus Rating Summary", ""};
  const std::string vintage = CellarVintageText(record);
  if (!vintage.empty()) {
    if (ratings.Average > 0)
      chart.Title.push_back("Average Rating (All Vintages): " + std::to_string(ratings.Average));
    if (vintageAverage > 0)
      chart.Title.push_back("Average " + vintage +
                            " Vintage Rating: " + std::to_string(vintageAverage));
  } else if (ratings.Average > 0) {
    chart.Title.push_back("Average Rating: " + std::to_string(ratings.Average));
  }
  if (merit > 0) chart.Title.push_back("Wine Merit: " + std::to_string(merit));
  chart.Title.push_back(" Number of Critic Ratings: " + std::to_string(ratings.Ratings));
}

// ---- Opening and the window's buttons ----

bool GraphStartWindow(const std::string &kind, char xAxis, char measure, int source,
                      const TWineFilter &filter) {
  TGraphState &s = st();
  TCellar record = BlankRecord();
  TWineFilter find = filter;
  int index = 0;
  if (source == kGraphSourceGuide) {
    index = CellarFindWine({}, record, nullptr, find, 0, 1, 1, kSearchReference);
  } else if (CellarStore().IsOpen) {
    index = CellarFindWine({}, record, nullptr, find, 0, 1, kSearchAll, kSearchCellar);
    if (index <= 0 && IOCellarRecordCount() >= 1) IOCellarReadRecord({}, record, 1);
  }
  if (kind == "Consensus" &&
      (source == kGraphSourceCellar || index <= 0 || record.Wine.ConsensusIndex() == 0)) {
    WaitCursorPush();
    IniSwitchRefCountry(PageRecords().CellarPageRecord.Data.sCountryCode);
    RefConsensusIndexOfVLTIDorBarcode(record);
    WaitCursorPop();
  }
  s.Toggle.fill(false);
  s.Present.fill(false);
  for (int type = 1; type <= 5; ++type) button(GraphToggleOfType(type)).Down = false;
  GraphUpdateTypeButtons();
  s.CurrentWine = filter;
  s.CurrentRecord = record;
  s.Index = std::max(index, 0);
  s.SavedIndex = 0;
  s.RowsDrawn = 0;
  s.XAxis = AnsiUpperChar(xAxis);
  s.Measure = AnsiUpperChar(measure);
  s.Source = source;
  s.Kind = kind;
  s.Draw = GraphDrawRoutineOf(kind);
  s.Caption = "Vintrova";
  s.SpeedBarVisible = true;
  if (source == kGraphSourceGuide) return true;
  return GraphCellarIsOpen();
}

void GraphStartItemList(char measure) {
  TGraphState &s = st();
  s.Index = 0;
  s.SavedIndex = 0;
  const TCellar &page = PageRecords().CellarPageRecord;
  if (measure == 'Y') s.StartVariety = CellarVariety(page);
  if (measure == 'R') s.StartRegion = StrDecodeCopy(page.Wine.Names.sRegion);
  if (measure == 'C') s.StartCountry = page.Data.sCountryCode;
  s.Measure = measure;
}

void GraphStartMaturity() {
  TGraphState &s = st();
  s.Index = 0;
  s.SavedIndex = 0;
  if (CellarFindNextMatch(s.CurrentRecord, s.Index, s.CurrentWine))
    GraphCopyWineStrings(s.CurrentRecord, s.CurrentWine);
}

void GraphStartGantt() {
  st().Index = 0;
  st().SavedIndex = 0;
  st().RowsDrawn = 0;
}

void GraphForward() {
  TGraphState &s = st();
  if (s.Kind == "Maturity") {
    if (CellarFindNextMatch(s.CurrentRecord, s.Index, BlankFilter()))
      GraphCopyWineStrings(s.CurrentRecord, s.CurrentWine);
  } else if (s.Kind == "Contents" || s.Kind.empty()) {
    // The last page shows the last five items: every item can be reached.
    s.Index = std::max(std::min(s.Index + kItemPage, s.ItemCount - kItemsShown), 0);
  }
}

void GraphBack() {
  TGraphState &s = st();
  if (s.Kind == "Gantt") {
    const int steps = s.GanttRowsPerPage > 0 ? s.RowsDrawn + s.GanttRowsPerPage
                                             : std::max(2 * s.RowsDrawn, kGanttBackRows);
    // The page starts after the wine the walk ends on; a walk that runs out of
    // wines ends before the first one, whatever the index of that wine.
    bool first = false;
    for (int step = 0; step < steps && !first; ++step) {
      first = !CellarFindPreviousMatch(s.CurrentRecord, s.Index, BlankFilter());
      if (!first) GraphCopyWineStrings(s.CurrentRecord, s.CurrentWine);
    }
    if (first || s.Index <= 1) s.Index = 0;
    s.SavedIndex = s.Index;
  } else if (s.Kind == "Maturity") {
    if (CellarFindPreviousMatch(s.CurrentRecord, s.Index, BlankFilter()))
      GraphCopyWineStrings(s.CurrentRecord, s.CurrentWine);
  } else if (s.Kind == "Contents" || s.Kind.empty()) {
    s.Index = std::max(s.Index - kItemPage, 0);
  }
}
