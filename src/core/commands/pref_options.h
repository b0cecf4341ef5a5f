#pragma once
// The options dialog's logic that needs no widget: how each setting is shown
// and read back, the bounds OK applies, the Defaults buttons, the password
// protections, the check of the user field names and the header cell rule.
// The dialog (ui/pref_dialog) calls these; everything works on Ini() and the
// open cellar.

#include <array>
#include <string>
#include <string_view>

// Setting tests the tag and rack code calls.
bool PrefTagsEnabled();
bool PrefTagsAuto();
bool PrefRackAuto();
bool PrefTagPerBottle();

// "Tag Enable" from the two check boxes: "Y"/"N" while allocation is on,
// "DY"/"DN" while it is off.
std::string PrefTagEnableValue(bool enabled, bool automatic);
// The rack start sides as the drop-down shows them, and the side of a
// "Rack Allocation" value (0 "Bottom" when its second letter names none).
inline constexpr std::array<const char *, 4> kPrefRackSides = {"Bottom", "Left", "Top", "Right"};
int PrefRackSideIndex(std::string_view allocation);
// The blanks the dialog's loading fills into the settings themselves.
void PrefFillBlankSettings();

// Bounds applied on OK.
int PrefAutosaveMinutes(std::string_view text);       // 0..120
int PrefMonthsOfTransactions(std::string_view text);  // at least 12
std::string PrefHideDecimalsAbove(std::string_view text);
// OK's autosave step: stores the bounded minutes and shortens the countdown.
// The minutes take effect only here: typing them while the dialog is open
// changes nothing that Cancel would have to undo.
void PrefSaveAutosave(std::string_view minutesText, bool enabled);

// Exchange rates: a blank, unreadable, zero or negative rate shows as "1.0";
// a rate below 1 is a real rate and is kept.
std::string PrefExchangeRateShown(std::string_view rate);
// The rate cell after an edit: a non-blank rate of 0 or less becomes "1.0".
std::string PrefExchangeRateEdited(std::string_view cell);

// Tags.
std::string PrefNextTagStored(std::string_view text);  // leading "E"/"e" removed
std::string PrefLastTagStored(std::string_view text);  // digits, "." and "," only
// The field shown for "Previous Printed Tag": the first tag of the first wine
// whose tag is above it, else that tag + 1; blank when the setting is blank.
std::string PrefNextTagToPrintShown();
// "Previous Printed Tag" from a typed next tag to print: its number minus 1.
std::string PrefPreviousPrintedTagStored(std::string_view typed);

// Sounds: "Y", "N" and "-" show blank; a blank field stores "-".
std::string PrefSoundShown(std::string_view setting);
std::string PrefSoundStored(std::string_view field);

// Value factors as percentages with one decimal (0 blank), and back.
std::string PrefFactorShown(double factor);
double PrefFactorStored(std::string_view text);

// The colour a swatch click stores at once; colours are then made distinct.
void PrefStoreColor(int &setting, int chosen);
// The colour a colour chooser starts at (0xFEFEFE starts as white).
int PrefColorStart(int setting);

// The Defaults buttons; each writes the settings at once.
void PrefAddWineDefaults();
void PrefCellarDefaults();
void PrefValueDefaults();
void PrefUserNameDefaults();

// The four password protections.
enum class TPrefPassword { GlobalReadOnly, CellarReadOnly, CellarAccess, RecordDeletion };
bool PrefPasswordIsSet(TPrefPassword kind);
// Asks for the current and new password and stores the result at once.
void PrefPasswordButton(TPrefPassword kind);

// The close check of the twelve user field and note names (fields 1..10,
// notes 1 and 2). Answers the message to show (blank: the dialog may close);
// a corrected name is written back into names.
std::string PrefCheckUserFieldNames(std::array<std::string, 12> &names);

// The header cell rule: which of Mid Centre, Mid Right, Bottom Centre and
// Bottom Right stay enabled under the custom text's font size.
std::array<bool, 4> PrefHeaderCellsEnabled(int fontSize, std::string_view topCentre,
                                           std::string_view topRight, std::string_view midCentre,
                                           std::string_view midRight);

// OK's folder steps: the cellars folder (laid out again at once) and the
// backup folder (the old folder's daily backup first, a copy in the new one).
void PrefSaveCellarsFolder(std::string_view text);
void PrefSaveBackupFolder(std::string_view text);
// The folder a backup-folder chooser starts at.
std::string PrefBackupChooserStart(std::string_view field);
// The exchange-rate factor of the current guide country after a rate changed.
void PrefRecomputeRateFactor();

// After OK: the wine lists are listed again and the Cellar page caption
// refreshed (a password change alters it).
void PrefAfterOK();
// The report preview with the current header and footer.
void PrefPreviewReport();
// Sends the cellar's new wine data to the maker's server now.
void PrefSendWineNamesNow();
