/*
 * Walks the open cellar wine by wine, finds each wine's counterpart in a country's guide, and
 * writes back the suggestions that the user accepts. UpdateCellarFromGuide owns the walk and
 * passes one TUpdateRun through the helpers; updateWine takes a single wine through display,
 * choice of country, guide search, suggestions, dialog and write. The loaded guide is shared
 * state: choosing a country can load another guide, so the walk remembers the starting country and
 * loads it again at the end. The window is reached through UpdateHooks, whose entries may be
 * empty. Setting the run's count to 0 is how Cancel stops the loop and suppresses the report.
 */
#include "core/commands/guide_update.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/search_engine.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rule_engine.h"
#include "core/storage/undo.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/link_words.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr double kBottleMl = 750.0;
constexpr double kSizePremium = 1.1;
// Merits below this are not worth suggesting or showing.
constexpr int kLowestShownMerit = 69;
constexpr int kDefaultVintageRating = 6;

// The factor is relative to a 750 ml bottle and replaces one read from a number. The user field
// must equal the name apart from case.
struct TNamedSize {
  const char *name;
  double factor;
};
constexpr TNamedSize kNamedSizes[] = {
    {"MAGNUM", 2},   {"DOUBLE MAGNUM", 4}, {"JEROBOAM", 4},        {"REHOBOAM", 6},
    {"IMPERIAL", 8}, {"METHUSELAH", 16},   {"NEBUCHADNEZZAR", 20},
};

// The change-list captions, in the order the list gives them.
constexpr std::pair<TUpdateField, const char *> kChangeLines[] = {
    {ufHoldTil, "Hold Until"}, {ufPeak, "Peak"},   {ufTasteNext, "Taste Next"},
    {ufDrinkBy, "Drink By"},   {ufValue, "Value"}, {ufMerit, "Merit"},
    {ufBarcode, "Barcode"},
};

// Year codes are kept in a signed byte for the peak, so -128 to -126 there mean that no year is
// set.
bool isNoYear(int code) { return code < -125; }

// Such a variety says too little to derive a wine type or a peak from, so the callers skip those
// steps.
bool isBlankOrBlend(std::string_view variety) {
  const std::string v = trimmed(variety);
  return v.empty() || AnsiSameText(v, "BLEND");
}

// A blank code is never listed, even if the configured list has blank entries.
bool isListedCountry(std::string_view code) {
  if (trimBlanks(code).empty()) return false;
  for (const std::string &listed : Ini().inisCountryCode)
    if (AnsiSameText(trimmed(listed), trimmed(code))) return true;
  return false;
}

// False when the country's guide is not installed: nothing is loaded, and
// the guide loaded knows none of that country's wines.
bool loadCountry(std::string_view code) {
  // An unlisted code also answers true and leaves the present guide loaded, so callers that need
  // that country's guide must test isListedCountry first.
  if (AnsiSameText(Guide().sCountry, code) || !isListedCountry(code)) return true;
  if (!IniCheckCountryGuide(trimmed(code))) return false;
  RefInitData(code);
  return true;
}

// Reads the number at the start of the text and ignores what follows it; text that does not start
// with a number gives 0. The decimal sign must be a point, whatever the locale.
double readNumber(std::string_view text) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

std::string field(const TCellar &wine, int xID) { return trimmed(CellarGetField(wine, xID, 0)); }

// Blank for merits under 69, on both sides of the dialog, so a low guide merit counts as no
// suggestion and the cellar's own text is put in its place.
std::string meritText(const TCellar &wine) {
  const std::string points = field(wine, xID2005Merit);
  return StrToIntTolerant(points) < kLowestShownMerit ? std::string() : points;
}

// Both sides of the value row carry two decimals, so that equal values read equal.
std::string valueText(double value) { return StrFromFloatOrBlank(2, value); }

std::string guideWinery(int idx) {
  TCellar wine;
  ID2Record(idx, 0, wine);
  return wine.Wine.Names.sWinery;
}

// The guide wine's number accepted only when its winery is the wine's own.
int sameWinery(int idx, const TCellar &names, bool &wineryBlank) {
  // Without a guide wine wineryBlank keeps the caller's value; it is set only once a guide wine
  // has been read.
  if (idx <= 0) return -1;
  const std::string winery = guideWinery(idx);
  wineryBlank = trimmed(winery).empty();
  return AnsiSameText(trimmed(winery), trimmed(names.Wine.Names.sWinery)) ? idx : -1;
}

// The guide wine of step 5: by guide number, online-service id, barcode, then
// by exact names. namesTried is false when the guide number closed the door on
// the other tries.
int findGuideWine(TCellar &n, TWineFilter &f) {
  const uint32_t tapvel = n.Wine.TapvelID();
  // The answer is final even when this number is not in the guide: neither barcode nor names are
  // tried in this function.
  if (tapvel > 0) return RefIndexOfTapvelID(static_cast<int>(tapvel));
  int idx = -1;
  bool blank = false;
  if (n.Wine.iVltID > 0) {
    idx = sameWinery(RefIndexOfVLTID(n.Wine.iVltID), n, blank);
    // The id is dropped from the search copy n only, when it leads to no guide wine or to one of
    // another winery. The wine to be stored keeps its id until fillIdentity looks at it.
    if (idx <= 0 && !blank) n.Wine.iVltID = 0;
  }
  if (idx <= 0 && !trimBlanks(n.Data.sBarcode).empty())
    idx = sameWinery(RefIndexOfBarcode(n.Data.sBarcode), n, blank);
  if (idx > 0) return idx;
  TCellar found;
  idx = CellarFindWine({}, found, nullptr, f, 0, 1, kSearchAll, kSearchReference);
  if (idx > 0 || trimBlanks(n.Wine.Names.sWinery).empty()) return idx > 0 ? idx : -1;
  const std::string typed = n.Wine.Names.sWinery;
  // Two other spellings of the winery are tried in turn, the second only if the first finds
  // nothing. f belongs to the caller and keeps the last spelling tried, so the later search
  // without vintage in updateWine uses that spelling too.
  const std::string resolved = RefResolveWineryName(typed);
  if (!resolved.empty()) {
    f.Wine.Names.sWinery = resolved;
    idx = CellarFindWine({}, found, nullptr, f, 0, 1, kSearchAll, kSearchReference);
  }
  const std::string guideForm = RefMatchWineryName(typed);
  if (idx <= 0 && !guideForm.empty() && guideForm != typed) {
    f.Wine.Names.sWinery = guideForm;
    idx = CellarFindWine({}, found, nullptr, f, 0, 1, kSearchAll, kSearchReference);
  }
  return idx > 0 ? idx : -1;
}

// The state of one run, handed from wine to wine. The form lives here so that its ticks carry over
// to the next wine.
struct TUpdateRun {
  TUpdateForm form;
  // The country whose guide was loaded before the walk; it is also the fallback for wines whose
  // region names no listed country.
  std::string startCountry;
  // Upper limit of the walk, read again on each pass; 0 after Cancel.
  int count = 0;
  // Once set, the remaining wines are changed without showing the dialog.
  bool changeAll = false;
  int updated = 0;
  // Lines of the report, added only after a successful write; the headline is put on top at the
  // end.
  TStringList changes;
};

void showCellarWine(TUpdateRun &run, const TCellar &p, const TCellar &n, int i) {
  TUpdateForm &form = run.form;
  form.LabelCellarWine = StrFromInt(i) + " " + CellarFullWineName(p);
  form.Cellar[ufPeak] = field(p, xID2005Best);
  form.Cellar[ufTasteNext] = field(p, xID2005TasteNext);
  form.Cellar[ufHoldTil] = field(p, xID2005HoldUntil);
  form.Cellar[ufDrinkBy] = field(p, xID2005DrinkBy);
  form.Cellar[ufMerit] = meritText(p);
  form.Cellar[ufValue] = valueText(p.Wine.rValue);
  form.Cellar[ufBarcode] = field(p, xID2005Barcode);
  form.Cellar[ufDetails] = RefWineryDetailsOfRecord(n, false);
  // Suggestions and marks of the previous wine must go before the search, because a wine without a
  // guide match returns early. The ticks are left alone on purpose of the run-long choice.
  form.Suggested.fill({});
  form.Bold.fill(false);
  if (UpdateHooks().ShowCellarWine) UpdateHooks().ShowCellarWine(p);
}

// Step 4: the wine's country, the first of its region's, its own and the
// start country whose guide knows its winery.
void chooseCountry(TUpdateRun &run, TCellar &p, TCellar &n) {
  std::string code = IniCountryTextPrefix(trimmed(RefRegionFromRegionList(p)) + "   ");
  if (!isListedCountry(code)) code = run.startCountry;
  std::string country = code;
  for (const std::string &candidate : {code, trimmed(p.Data.sCountryCode), run.startCountry}) {
    // The listing test comes first because an unlisted code would leave the present guide loaded
    // and the winery would be looked up in the wrong country. The lookup loads each candidate's
    // guide as a side effect.
    if (isListedCountry(candidate) && UpdateGuideWineryIndex(n.Wine.Names.sWinery, candidate) > 0) {
      country = candidate;
      break;
    }
  }
  // When no candidate knows the winery, the region's country (or the start country) stands. The
  // country alone does not count as a change: it reaches the store only when the wine is written
  // for another reason.
  p.Data.sCountryCode = country;
  n.Data.sCountryCode = country;
  // Needed even after the loop, which may have ended with the guide of a rejected candidate
  // loaded.
  loadCountry(country);
  if (trimBlanks(run.form.Cellar[ufDetails]).empty())
    run.form.Cellar[ufDetails] = RefWineryDetailsOfRecord(p, false);
}

// Step 7: guide numbers and a missing type; true when the wine took any.
bool fillIdentity(TCellar &p, const TCellar &n, const TCellar &g) {
  bool changed = false;
  // Type 0 and kAnyWineType both count as missing; a type the user has set is not replaced.
  if (!isBlankOrBlend(n.Wine.Names.sVariety) &&
      (p.Wine.bWineType == 0 || p.Wine.bWineType == kAnyWineType) &&
      p.Wine.bWineType != g.Wine.bWineType) {
    p.Wine.bWineType = g.Wine.bWineType;
    changed = true;
  }
  // Ids below 50 are treated as replaceable. Taking over a guide id of 0 or less does not by
  // itself cause a write.
  if (p.Wine.iVltID < 50 && p.Wine.iVltID != g.Wine.iVltID) {
    changed = changed || g.Wine.iVltID > 0;
    p.Wine.iVltID = g.Wine.iVltID;
  }
  // n still carries the stored wine's number, so an existing one is never overwritten.
  if (n.Wine.TapvelID() == 0 && g.Wine.TapvelID() != 0) {
    p.Wine.SetTapvelID(g.Wine.TapvelID());
    changed = true;
  }
  return changed;
}

// Step 9: the suggestions of a wine found by its identity or exact names.
void suggestFromGuide(TUpdateRun &run, const TCellar &p, TCellar &g) {
  TUpdateForm &form = run.form;
  const bool gVintage = !isNoYear(g.Wine.iVintage);
  const bool pVintage = !isNoYear(p.Wine.iVintage);
  int peak = kNoYearCode;
  if (gVintage && pVintage && isNoYear(g.Wine.iPeak)) {
    const std::string guess = MainGuidePeak(p);
    if (guess.find('*') != std::string::npos) form.LabelReferencePeak = "Peak *";
    peak = YearTextToCode(StrRemoveChar(guess, '*'));
  } else if (gVintage && pVintage) {
    // The guide's distance from vintage to peak is carried over to the wine's vintage. With guide
    // codes 5 for the vintage and 15 for the peak, a wine of vintage code 8 gets peak code 18.
    peak = p.Wine.iVintage + (g.Wine.iPeak - g.Wine.iVintage);
  }
  // Index 1 is User Field 2. The scaling is done before the value is tested or shown, so the 0.5
  // limit below applies to the value for this bottle size.
  const double factor =
      UpdateBottleSizeFactor(p.Data.asUserField[1], g.Wine.GuideBlock().BottleSizeFactor());
  g.Wine.rValue = static_cast<float>(g.Wine.rValue * factor);
  // Merit is suggested only for the same vintage. For another vintage it stays blank here, and
  // fillBlankSuggestions later copies the cellar's merit so that no difference appears.
  if (g.Wine.iVintage == p.Wine.iVintage) {
    if (g.Wine.rValue > 0.5F) {
      if (g.Wine.bMerit2 == 0) g.Wine.bMerit2 = g.Wine.bMerit;
      if (g.Wine.bMerit2 > 0 && gVintage && g.Wine.iMeritPoints == 0)
        g.Wine.iMeritPoints = kDefaultVintageRating;
    }
    form.Suggested[ufMerit] = meritText(g);
    form.Suggested[ufValue] = valueText(g.Wine.rValue);
  } else {
    // The guide's value stands in for a cellar value of 0 only as a
    // suggestion: the wine takes it when the Value box is ticked.
    form.Suggested[ufValue] = valueText(p.Wine.rValue == 0.0F ? g.Wine.rValue : p.Wine.rValue);
  }
  // The computed peak must be in g before the estimated years are read from it below and before
  // CellarAgebreak is called on it.
  g.Wine.iPeak = static_cast<int8_t>(peak);
  if (!isNoYear(peak)) form.Suggested[ufPeak] = CodeToYearText(peak);
  form.Suggested[ufTasteNext] = field(g, xIDEst_TasteNext);
  form.Suggested[ufHoldTil] = field(g, xIDEst_HoldTil);
  form.Suggested[ufDrinkBy] = field(g, xIDEst_DrinkBy);
  // Keeps the window around the peak: a hold year after the peak, or a drink-by year not after it,
  // is computed anew. With peak 2015, hold 2017 and drink-by 2015 are both replaced, while hold
  // 2015 and drink-by 2016 stay.
  if (gVintage && !isNoYear(peak)) {
    const int peakYear = CodeToYear(peak);
    const int hold = StrToIntTolerant(form.Suggested[ufHoldTil]);
    const int drinkBy = StrToIntTolerant(form.Suggested[ufDrinkBy]);
    if (hold > 0 && peakYear < hold)
      form.Suggested[ufHoldTil] = StrFromInt(std::lround(CellarAgebreak(g, 2)));
    if (drinkBy > 0 && peakYear >= drinkBy)
      form.Suggested[ufDrinkBy] = StrFromInt(std::lround(CellarAgebreak(g, 5)));
  }
}

// Step 10: a wine found only by its names without vintage.
void suggestFromNames(TUpdateRun &run, TCellar &p, const TCellar &n) {
  TWineFilter f = BlankFilter();
  f.Wine.Names.sWinery = p.Wine.Names.sWinery;
  f.Wine.Names.sVariety = p.Wine.Names.sVariety;
  f.Wine.bWineType = p.Wine.bWineType;
  // Reached with a missing type only if fillIdentity could not supply one. The search first uses
  // winery and variety, then the variety alone. A type found here is not reported to updateWine,
  // so it is stored only along with another write.
  if (p.Wine.bWineType == 0 || p.Wine.bWineType == kAnyWineType) {
    TCellar match;
    ResetSearchState();
    int at = CellarSearchNext({}, match, nullptr, f, 0, 0, 1, kSearchReference);
    if (at <= 0) {
      TWineFilter variety = BlankFilter();
      variety.Wine.Names.sVariety = p.Wine.Names.sVariety;
      ResetSearchState();
      at = CellarSearchNext({}, match, nullptr, variety, 0, 0, 1, kSearchReference);
    }
    if (at > 0 && !isBlankOrBlend(n.Wine.Names.sVariety)) p.Wine.bWineType = match.Wine.bWineType;
  }
  if (!isBlankOrBlend(n.Wine.Names.sVariety)) {
    // The vintage enters the filter only now, after the searches above have run without it; the
    // peak text needs it and would be blank otherwise.
    f.Wine.iVintage = p.Wine.iVintage;
    f.Wine.iVintageCopy = p.Wine.iVintage;
    run.form.Suggested[ufPeak] = UpdateGuidePeakText(f);
  }
}

// A blank suggestion becomes the cellar's own text, so UpdateFindDifferences sees no difference in
// a row the guide says nothing about.
void fillBlankSuggestions(TUpdateForm &form, const TCellar &g) {
  for (TUpdateField f : {ufPeak, ufMerit, ufValue, ufHoldTil, ufTasteNext, ufDrinkBy})
    if (trimBlanks(form.Suggested[f]).empty()) form.Suggested[f] = form.Cellar[f];
  // A cellar wine without a barcode is offered the guide's: only a suggestion
  // can be taken, so the guide's barcode stands there, not in the cellar's row.
  const std::string own = MainNormaliseBarcode(form.Cellar[ufBarcode]);
  form.Suggested[ufBarcode] = own.empty() ? field(g, xID2005Barcode) : own;
}

// Step 13: the ticked suggestions into the wine; true when it was written.
bool changeWine(TUpdateRun &run, TCellar p, const TCellar &e, int i) {
  const TUpdateForm &form = run.form;
  // A row is taken only when ticked and not blank, so clearing a suggestion in the dialog cannot
  // erase a cellar field. The winery details are compared and shown but not written.
  auto take = [&](TUpdateField f) {
    return form.Ticked[f] && !trimBlanks(form.Suggested[f]).empty();
  };
  if (take(ufHoldTil)) CellarSetField(p, xID2005HoldUntil, 0, form.Suggested[ufHoldTil]);
  // p is this function's own copy. If the write fails, the caller's record still holds only the
  // identity changes and none of these suggestions.
  if (take(ufPeak)) p.Wine.iPeak = static_cast<int8_t>(YearTextToCode(form.Suggested[ufPeak]));
  if (take(ufTasteNext)) CellarSetField(p, xID2005TasteNext, 0, form.Suggested[ufTasteNext]);
  if (take(ufDrinkBy)) CellarSetField(p, xID2005DrinkBy, 0, form.Suggested[ufDrinkBy]);
  if (take(ufMerit))
    CellarSetField(p, xID2005Merit, 0, StrFromInt(StrToIntTolerant(form.Suggested[ufMerit])));
  if (take(ufValue)) CellarSetField(p, xID2005Value, 0, form.Suggested[ufValue]);
  if (take(ufBarcode)) CellarSetField(p, xID2005Barcode, 0, form.Suggested[ufBarcode]);

  // The store writes only while the stored wine still has e's names.
  IOCellarStampModified(p);
  if (!IOCellarModifyRecordChecked({}, p, i, e)) return false;
  run.changes.Add("");
  run.changes.Add(StrFromInt(i) + " \"" + CellarFullWineName(e) + "\"");
  for (const auto &[f, caption] : kChangeLines)
    if (form.Ticked[f] && form.Suggested[f] != form.Cellar[f])
      run.changes.Add(std::string("+    ") + caption + ": From  " + form.Cellar[f] + "  to " +
                      form.Suggested[f]);
  return true;
}

void updateWine(TUpdateRun &run, int i) {
  TCellar p;
  IOCellarReadRecord({}, p, i);
  // Three copies are kept apart: e is the record as read, which the checked write compares with; n
  // has normalised names for searching; p receives the changes and is what gets stored.
  const TCellar e = p;
  TCellar n = p;
  RefNormaliseWineNames(n, true);
  TWineFilter f = IOCellarFilterFromNames(n);
  // The filter drops the region, so a differing region does not prevent a match, and takes the
  // wine's own vintage.
  f.Wine.Names.sRegion.clear();
  f.Wine.iVintage = p.Wine.iVintage;
  f.Wine.iVintageCopy = p.Wine.iVintage;

  showCellarWine(run, p, n, i);
  // The form is filled before this exit, so the Cellar page also follows wines without a name.
  if (trimBlanks(CellarWineName(p)).empty()) return;
  chooseCountry(run, p, n);

  TCellar g;
  int idx = findGuideWine(n, f);
  // Remembered because idx is reused by the search without vintage below, and the kind of match
  // decides which suggestions are made.
  const bool notFound = idx <= 0;
  if (!notFound) {
    ID2Record(idx, CodeToYear(p.Wine.iVintage), g);
  } else {
    f.Wine.iVintage = kNoYearCode;
    f.Wine.iVintageCopy = kNoYearCode;
    idx = RefIndexOfNames(g, f);
    if (idx <= 0) return;
  }
  const bool identityChanged = fillIdentity(p, n, g);
  run.form.Suggested[ufDetails] = RefGuideWineryDetailsText(g, false);
  if (!notFound)
    suggestFromGuide(run, p, g);
  else
    suggestFromNames(run, p, n);
  fillBlankSuggestions(run.form, g);

  int state = mrNo;
  // The call also sets the bold marks the dialog shows, so it comes before the test of changeAll.
  if (UpdateFindDifferences(run.form) && !run.changeAll) {
    MainHourglassOff();
    state = UpdateHooks().ShowDialog ? UpdateHooks().ShowDialog(run.form) : kUpdateCancel;
    MainHourglassOn();
    if (state == kUpdateChangeAll) run.changeAll = true;
  }
  if (run.changeAll) state = kUpdateChange;
  // Ends the loop in UpdateCellarFromGuide after this wine; wines written earlier in the walk stay
  // changed.
  if (state == kUpdateCancel) run.count = 0;
  // Compared again because the user may have edited or unticked rows. This must follow the Change
  // All step, or wines without a difference would be written and counted too.
  if (!UpdateFindDifferences(run.form)) state = kUpdateIgnore;
  // Only a wine that was written counts, and only it runs the rules. A wine
  // that is changed carries its identity with the change in one write; any
  // other keeps its identity fill all the same.
  if (state == kUpdateChange && changeWine(run, p, e, i)) {
    RuleAction("Modified", i);
    ++run.updated;
  } else if (identityChanged) {
    // Reached for Ignore and Cancel as well, and after a change that could not be written.
    IOCellarModifyRecordChecked({}, p, i, e);
  }
}

void reportChanges(TUpdateRun &run) {
  if (run.updated == 0) {
    ConfirmMessage("All wines were up to date");
    return;
  }
  // Both lines go in at position 0, so the headline inserted second ends up above the blank line.
  run.changes.Insert(0, "");
  run.changes.Insert(0, StrFromInt(run.updated) + " wines updated");
  const std::string path = Ini().TEMP_DIR + kUpdateListFileName;
  std::string text;
  for (const std::string &line : run.changes) text += line + StrCRLF();
  // Without a temporary folder, or when the file cannot be written, the user still gets the
  // headline with the number of wines.
  if (Ini().TEMP_DIR.empty() || !AtomicWriteFile(path, text)) {
    ConfirmMessage(run.changes[0]);
    return;
  }
  ConfirmMessage(run.changes[0] + StrCRLF() + StrCRLF() + "The changes are listed in " + path);
}

}  // namespace

// One shared set for the whole program, created empty on first use; callers test each hook before
// calling it.
TUpdateHooks &UpdateHooks() {
  static TUpdateHooks hooks;
  return hooks;
}

void ResetUpdateHooks() { UpdateHooks() = TUpdateHooks{}; }

std::string UpdateCheckBoxHint(bool ticked, std::string_view name) {
  if (ticked) return "Check for updated " + std::string(name) + " information";
  return "Ignore this field - keep existing " + std::string(name) +
         " information in cellar - do not check for updates";
}

double UpdateBottleSizeFactor(std::string_view userField2, int guideSizeByte) {
  // Joins number and unit, so "375 ml" becomes "375ml".
  std::string text = StrReplace(StrReplace(trimmed(userField2), " ml", "ml"), " l", "l");
  double factor = 1.0;
  std::string number;
  const std::string lower = AnsiLowerCase(text);
  // Sizes in litres are decimals ("0.7 l", "1,25 l"): read as such, never by
  // dropping the point.
  const bool litres = lower.find('m') == std::string::npos && !lower.empty() && lower.back() == 'l';
  number = StrReplace(StrReplace(lower, "ml", ""), "l", "");
  std::replace(number.begin(), number.end(), ',', '.');
  // Unreadable text gives 0, which falls outside the accepted range and leaves the factor at 1.
  // "375 ml" gives 375 / 750 = 0.5, and "1,5 l" gives 1500 / 750 = 2.
  double size = readNumber(trimmed(number));
  if (litres) size *= 1000.0;
  if (size > 100.0 && size < 10000.0) factor = size / kBottleMl;
  const std::string upper = AnsiUpperCase(text);
  for (const TNamedSize &named : kNamedSizes)
    if (upper == named.name) factor = named.factor;
  // The guide's byte counts in tenths: 10 changes nothing, and 20 with a blank user field gives 20
  // * 1 / 10 = 2.
  if (guideSizeByte != 0) factor = guideSizeByte * factor / 10.0;
  // Applied last and once, whatever set the factor: a half bottle ends at 0.5 * 1.1 = 0.55 and a
  // magnum at 2.2, while a plain 750 ml bottle stays at exactly 1.
  if (factor != 1.0) factor *= kSizePremium;
  return factor;
}

int UpdateGuideWineryIndex(std::string_view winery, std::string_view country) {
  if (!loadCountry(country) || trimBlanks(winery).empty()) return 0;
  const int number = RefWineryNumberOf(trimmed(winery));
  // Number 0 is a valid winery; only a negative one means the name has no number and must be
  // searched for.
  if (number >= 0) {
    const int idx = RefIndexOfWineryNumber(number);
    return idx > 0 ? idx : 0;
  }
  TWineFilter filter = BlankFilter();
  filter.Wine.Names.sWinery = trimmed(winery);
  TCellar wine;
  ResetSearchState();
  int position = 0;
  // A hit whose winery is not the same name apart from case and outer blanks is passed over. Each
  // search resumes from the last position, and the search state is reset once, before the loop.
  do {
    position = CellarSearchNext({}, wine, nullptr, filter, position, 0, 1, kSearchReference);
  } while (position > 0 && !AnsiSameText(trimmed(wine.Wine.Names.sWinery), trimmed(winery)));
  return std::max(position, 0);
}

// Builds a blank record from the names and vintage, because MainGuidePeak works on a wine and not
// on a filter.
std::string UpdateGuidePeakText(const TWineFilter &filter) {
  if (isNoYear(filter.Wine.iVintage)) return {};
  TCellar wine = BlankRecord();
  wine.Wine.Names = filter.Wine.Names;
  wine.Wine.iVintage = filter.Wine.iVintage;
  wine.Wine.iVintageCopy = filter.Wine.iVintage;
  return StrRemoveChar(MainGuidePeak(wine), '*');
}

bool UpdateFindDifferences(TUpdateForm &form) {
  const std::string guideDetails = trimmed(form.Suggested[ufDetails]);
  form.Bold.fill(false);
  bool any = false;
  for (int f = 0; f < kUpdateFieldCount; ++f) {
    // An unticked row is neither marked nor counted, so with every box cleared there is no
    // difference and the wine is left as it is.
    if (!form.Ticked[f]) continue;
    bool differs = false;
    if (f == ufDetails)
      differs = !guideDetails.empty() && trimmed(form.Cellar[f]) != guideDetails;
    else if (f == ufBarcode)
      differs = StrToIntDigits(form.Suggested[f]) != StrToIntDigits(form.Cellar[f]);
    else
      differs = form.Suggested[f] != form.Cellar[f];
    form.Bold[f] = differs;
    any = any || differs;
  }
  return any;
}

bool UpdateCellarFromGuide() {
  LogLine("> UpdateCellarFromGuide");
  // Asked before anything is touched, so a cancelled question leaves page, undo and guide as they
  // were.
  if (!MainConfirmSaveCellarChanges("Update the cellar from the wine guide")) return false;
  TUpdateRun run;
  run.startCountry = Guide().sCountry;
  MainHourglassOn();
  UndoCantUndo();
  MainResetCellarPage();
  MainBlock(Hub().MainBusyScreen);
  const TUpdateHooks &hooks = UpdateHooks();
  bool closing = false;
  if (CellarStore().IsOpen) {
    // Pending edits must reach the store first, since the walk reads its records from there.
    IOCellarFlushDirtyRecord();
    run.count = IOCellarRecordCount();
    // The process priority stays as it is: lowered, it could not be raised
    // again without privileges, and the walk is short.
    if (hooks.ProgressStart)
      hooks.ProgressStart(kUpdateProgressJob, run.count,
                          "Updating cellar wine information from the wine guide", "Updating");
    for (int i = 1; i <= run.count; ++i) {
      if (hooks.ProgressStep) hooks.ProgressStep(kUpdateProgressJob, i);
      // Lets the window handle its messages between wines. On closing the loop is left by break,
      // not return, so the guide, the screen block and the hourglass are still restored below.
      if (MainPumpAndIsClosing()) {
        closing = true;
        break;
      }
      updateWine(run, i);
    }
  }
  // The walk may have ended with any wine's country loaded; the rest of the program gets back the
  // guide it had.
  loadCountry(run.startCountry);
  MainUnblock(Hub().MainBusyScreen);
  UndoCantUndo();
  MainResetCellarPage();
  MainHourglassOff();
  if (hooks.ProgressEnd) hooks.ProgressEnd(kUpdateProgressJob);
  // No report after Cancel, when closing, or when the cellar is empty or not open, as count is 0
  // in those cases.
  if (!closing && run.count != 0) reportChanges(run);
  LogLine("< UpdateCellarFromGuide " + StrFromInt(run.updated) + " updated");
  return true;
}
