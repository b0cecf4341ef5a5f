#pragma once
// Updating the open cellar's wines from the wine guide: every wine is looked up
// in the guide of its country, its drinking window, merit, value and barcode
// are compared with the guide's and the differences are offered in the update
// dialog (Change, Change All, Ignore, Cancel). Guide identifiers, the
// online-service identifier and a missing wine type are filled in silently.
// The dialog's widget lives in update_dialog.cpp; the walk runs without one.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// The dialog's rows, in the order of its check boxes.
enum TUpdateField {
  ufPeak,
  ufHoldTil,
  ufTasteNext,
  ufDrinkBy,
  ufMerit,
  ufValue,
  ufBarcode,
  ufDetails
};
inline constexpr int kUpdateFieldCount = 8;

// What the dialog shows and the user edits, one wine at a time. The ticks
// stay from wine to wine for the whole run.
struct TUpdateForm {
  std::string LabelCellarWine;
  std::string LabelReferencePeak = "Peak";
  std::string LabelReferenceMerit = "Merit";
  // The cellar's values; ufDetails holds the cellar's winery details.
  std::array<std::string, kUpdateFieldCount> Cellar;
  // The suggestions; ufDetails holds the guide's winery details.
  std::array<std::string, kUpdateFieldCount> Suggested;
  std::array<bool, kUpdateFieldCount> Ticked{true, true, true, true, true, true, true, true};
  // The controls UpdateFindDifferences marks: the suggestion edits, and for
  // ufDetails the cellar's memo.
  std::array<bool, kUpdateFieldCount> Bold{};
};

// The dialog's answers.
inline constexpr int kUpdateChange = 6;     // mrYes
inline constexpr int kUpdateChangeAll = 1;  // mrOk
inline constexpr int kUpdateIgnore = 5;     // mrIgnore
inline constexpr int kUpdateCancel = 2;     // mrCancel

// What the walk needs of the window. Without a dialog every wine with a
// difference is answered Cancel, as a question nobody can see is.
struct TUpdateHooks {
  // Shows the dialog modally; the user's edits and ticks come back in form.
  std::function<int(TUpdateForm &form)> ShowDialog;
  // The Cellar page behind the dialog shows the wine's names.
  std::function<void(const TCellar &wine)> ShowCellarWine;
  std::function<void(int job, int maximum, const std::string &message, const std::string &caption)>
      ProgressStart;
  std::function<void(int job, int position)> ProgressStep;
  std::function<void(int job)> ProgressEnd;
};
TUpdateHooks &UpdateHooks();
void ResetUpdateHooks();

// The progress job of the walk.
inline constexpr int kUpdateProgressJob = 16;
// The file, in the temporary folder, that lists the changes of the last walk.
inline constexpr const char *kUpdateListFileName = "Wines Updated.txt";

// The hint of a check box for the field name.
std::string UpdateCheckBoxHint(bool ticked, std::string_view name);
// The factor by which the guide's value of a 750 ml bottle is scaled for the
// bottle size in User Field 2; guideSizeByte is the guide wine's bottle-size
// byte (0: none). Any factor other than 1 carries a 10 % premium.
double UpdateBottleSizeFactor(std::string_view userField2, int guideSizeByte);
// The first guide wine of the winery in that country's guide (loaded first
// when another is loaded); 0 when none.
int UpdateGuideWineryIndex(std::string_view winery, std::string_view country);
// The guide peak of the filter's names and vintage without its "*"; blank
// when the filter has no vintage.
std::string UpdateGuidePeakText(const TWineFilter &filter);
// Marks the differences of the ticked rows bold; true when there is one.
bool UpdateFindDifferences(TUpdateForm &form);
// The command: walks the open cellar, asking for every wine with a difference.
// False when the user cancelled the question about an edit of the Cellar page.
bool UpdateCellarFromGuide();
