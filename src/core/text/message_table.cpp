/*
 * Supplies the wording of the numbered reminders and keeps the letters that say whether each is
 * still shown. A message raised through TConfirm asks PromptFlag first, takes its wording from
 * ConfirmPromptText when it brings no text of its own, and ends in RememberPromptAnswer if its box
 * was ticked. The texts are constant; the letters live in Ini().PromptFlags, which the flag
 * functions read and change in place. Reminder n is entry n of the table but character n - 1 of
 * the flags, so the two lookups index differently.
 */
#include "core/text/message_table.h"

#include <array>

#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"

namespace {

// Entry n is the text of reminder n; "[br]" is a line break. Entries left out
// are blank, so the caller's own text is shown for them.
constexpr std::array<const char *, kMessageTextCount> kMessageTexts = {
    /* 0 */ "",
    /* 1 */
    "Each optional reminder will be shown until you tick \"Do not show...\" for the respective "
    "reminder",
    /* 2 */ "",
    /* 3 */ "Displayed Wine has not yet been saved!",
    /* 4 */ "Modified Wine in Cellar has not yet been saved!",
    /* 5 */ "",
    /* 6 */ "",
    /* 7 */ "",
    /* 8 */ "",
    /* 9 */ "",
    /* 10 */ "",
    /* 11 */ "CAUTION: Deleted records cannot be recovered!",
    /* 12 */
    "CAUTION: Deleted records cannot be recovered![br][br]After removing entries with zero stock "
    "your cellar records will be sorted by the number of bottles in each record",
    /* 13 */ "Press OK to clear this label",
    /* 14 */ "",
    /* 15 */ "",
    /* 16 */ "",
    /* 17 */
    "CAUTION: You have not set a wine type for this wine![br][br]Unless you do this some graphs "
    "and reports will not function correctly.[br]Click on one of the bottles in the top left-hand "
    "corner to set the wine type",
    /* 18 */ "",
    /* 19 */
    "Press the Tapvel Button in the top toolbar (below the menu line) to remove a bottle of wine",
    /* 20 */
    "CAUTION:[br]This recalculates the value for every wine in your cellar and cannot be "
    "undone.[br][br]Changes to your most recent wine values are based on inflation and wine "
    "maturity.[br]You only need to perform this calculation (at most) once per "
    "year.[br][br]Recalculate wine values?",
    /* 21 */ "Modified Tags and Rack Locations will be saved when you press OK",
    /* 22 */ "",
    /* 23 */ "",
    /* 24 */ "",
    /* 25 */ "Hint: Clear all fields to see more wines in the report",
    /* 26 */ "",
    /* 27 */ "",
    /* 28 */ "",
    /* 29 */ "Remove the barcode from the tag?",
    /* 30 */ "",
    /* 31 */ "",
    /* 32 */ "",
    /* 33 */ "",
    /* 34 */ "The number of bottles of this wine was not changed",
    /* 35 */
    "Select which bottle(s) to tapvel by clicking on them in the Rack Selection view[br][br]Then "
    "press OK",
    /* 36 */ "",
    /* 37 */ "",
    /* 38 */ "",
    /* 39 */ "",
    /* 40 */
    "Please check your internet connections and firewall settings to ensure the program "
    "\"Vintrova.exe\" can access the internet",
    /* 41 */ "Do you want to check if a new version of Vintrova is available on the web?",
    /* 42 */ "A new version of Vintrova is available on the web. Do you want to download it now?",
    /* 43 */
    "The new version of Vintrova has been downloaded.[br][br]Vintrova has to close to install the "
    "updated version.[br]You can restart Vintrova as soon as the installion of the update is "
    "complete.[br][br]Do you want to close Vintrova and install the new version now?",
    /* 44 */
    "Vintrova is downloading a new version.[br][br]Do you want to abort downloading the latest "
    "version and exit?",
    /* 45 */ "This is the latest version of Vintrova",
    /* 46 */
    "Please help us increase the number of wines listed in Vintrova.[br]In particular we are "
    "trying to build a global database of wine barcodes.[br][br]Press YES to contribute "
    "information by email about wines not already in the Tapvel database.[br][br]Information "
    "about you or your cellar are never disclosed to anyone.[br][br]Thank you - your help is "
    "appreciated.",
    /* 47 */
    "Thank you for contributing information about wines not already in the Tapvel "
    "database.[br]Your help is appreciated.[br][br]We will review your information and add it to "
    "a future release for Tapvel users.",
    /* 48 */
    "All of your wines are already in the Tapvel database or have been previously sent to "
    "us.[br][br]Thank you for checking - your help is appreciated.",
    /* 49 */
    "Press OK to save the modified Tags and Rack Locations[br]Press CANCEL to discard your changes "
    "to the Tags and Rack Locations",
    /* 50 */ "",
    /* 51 */ "Password protection removed.",
    /* 52 */ "Global password protection will be applied when you next open a cellar.",
    /* 53 */ "Password changed.",
    /* 54 */ "Sorry - that was not the current password",
    /* 55 */
    "Cellar has been opened in read-only mode.[br][br]To make modifications either clear the "
    "global Read-only password under Preferences or enter the password when you open the cellar.",
    /* 56 */ "Cellar password protection removed.",
    /* 57 */ "Cellar Read-Only protection will be applied when you next open this cellar.",
    /* 58 */ "Password changed.",
    /* 59 */ "Sorry - that was not the current password",
    /* 60 */
    "This Cellar has been opened in read-only mode.[br][br]To make modifications re-open the "
    "cellar and enter the correct password.",
    /* 61 */ "Cellar Access password protection removed from this cellar.",
    /* 62 */ "Cellar Access password protection applied to this cellar.",
    /* 63 */ "Cellar Access Password changed for this cellar.",
    /* 64 */ "Sorry - that was not the correct access password for this cellar",
    /* 65 */ "",
    /* 66 */ "",
    /* 67 */ "",
    /* 68 */ "",
    /* 69 */ "",
    /* 70 */
    "You must create a web cellar account before you can use the Web Cellar service[br][br]Please "
    "check to see that you have entered your Web Cellar username and password correctly then "
    "press the LOGIN button[br]Both your Web Cellar username and password are case sensitive.",
    /* 71 */ "Web Cellar Login Successful.",
    /* 72 */ "",
    /* 73 */ "",
    /* 74 */ "A unique SKU has been allocated to every record.",
    /* 75 */ "Inventory file has been written.",
    /* 76 */ "Would you like the new cellar to be available via the internet?",
    /* 77 */ "Please Login or Create a Web-Cellar-Account first.",
    /* 78 */
    "You can also allocate bottles to empty locations in the rack being displayed by[br]clicking "
    "on an empty location then dragging over other empty locations in that rack",
    /* 79 */ "Please login or create your Web Cellar Account",
    /* 80 */ "You have logged out of your Web Cellar Account",
    /* 81 */ "",
    /* 82 */ "",
    /* 83 */ "Cellar file format incorrect or empty",
    /* 84 */ "Unable to open the file",
    /* 85 */ "Cannot save - Cellar Sort or Save currently in progress",
    /* 86 */ "Cannot sort - Cellar Sort or Save currently in progress",
    /* 87 */
    "Use the menu command \"Cellar; ReOpen Cellar\" to re-open your previous cellar",
    /* 88 */ "This has been updated to a higher resolution or more recently uploaded image",
    /* 89 */ "List the empty (Available) locations?",
};

// Replaces from left to right in place. The pattern must not be empty: an empty one matches at
// every position and the loop would never end.
void replaceAll(std::string &s, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Continues behind the inserted text, so a replacement that contains the pattern is not
    // replaced again.
    pos += to.size();
  }
}

// Trimming drops every character of code 32 and below at both ends.
std::string trimControls(const std::string &s) {
  // The kept part is the half-open range from first up to, but not including, last. For a text of
  // blanks only, first runs up to last and the result is empty.
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  // The casts to unsigned char above matter for UTF-8 text: where char is signed, bytes from 128
  // up are negative and would be trimmed as if they were blanks.
  return s.substr(first, last - first);
}

}  // namespace

std::string MessageText(int n) {
  // Has to come before the cast below, which would turn a negative number into a huge index. 89 is
  // the last number that reaches the table; 90 answers blank, just as an unused entry does, so a
  // caller cannot tell the two apart.
  if (n < 0 || n >= kMessageTextCount) return {};
  return kMessageTexts[static_cast<size_t>(n)];
}

// Only a truly empty text falls back to the table. A text of a single space counts as given and
// comes out blank after trimming.
std::string ConfirmPromptText(int n, const std::string &text) {
  std::string shown = MessageLineBreaks(text.empty() ? MessageText(n) : text);
  replaceAll(shown, "&", "+");
  // Trimming comes last because the line breaks are already CR LF by then, both below 32:
  // "Done[br]" becomes "Done" with no empty line after it. Trimmed earlier, the "[br]" would
  // survive as a break at the end.
  return trimControls(shown);
}

std::string MessageLineBreaks(std::string text) {
  // The match is exact, so "[BR]" stays as it is. Two markers in a row give one empty line between
  // paragraphs.
  replaceAll(text, "[br]", "\r\n");
  return text;
}

// The letter's case carries meaning: TConfirm shows a reminder only while its letter is a capital
// 'Y', and a small 'y' already silences it.
char PromptFlag(int n) {
  const std::string &flags = Ini().PromptFlags;
  // Number 0 and numbers past the end count as not silenced. With flags "YN", reminder 2 gives 'N'
  // and reminder 3 gives 'Y'.
  if (n < 1 || static_cast<size_t>(n) > flags.size()) return 'Y';
  return flags[static_cast<size_t>(n) - 1];
}

void SetPromptFlag(int n, char letter) {
  if (n < 1) return;
  std::string &flags = Ini().PromptFlags;
  // The gap is filled with 'Y' so that reminders between the old end and n stay visible; plain
  // resize would add zero characters, which silence them. Setting 5 to 'N' in "YY" gives "YYYYN".
  if (flags.size() < static_cast<size_t>(n)) flags.resize(static_cast<size_t>(n), 'Y');
  flags[static_cast<size_t>(n) - 1] = letter;
}

// Works on its own copy and leaves Ini() alone, so the caller has to store the result. Letters
// already present are kept.
std::string PadPromptFlags(std::string flags, char pad) {
  // The comparison includes equality because the result must be longer than the minimum: 100
  // letters grow to 101, while 101 or more stay unchanged.
  if (flags.size() <= static_cast<size_t>(kPromptFlagsMinLength))
    flags.resize(static_cast<size_t>(kPromptFlagsMinLength) + 1, pad);
  return flags;
}

char PromptLetterForResult(int modalResult) {
  switch (modalResult) {
    case mrOk:
      return 'N';
    case mrYes:
      return 'y';
    case mrNo:
      return 'n';
    // Cancel ends here, which is also the result of a message form closed by the watchdog, so a
    // box left ticked on an unanswered form silences nothing.
    default:
      return '\0';
  }
}

void RememberPromptAnswer(int n, int modalResult) {
  const char letter = PromptLetterForResult(modalResult);
  // Without the test for '\0' that character would be stored as the letter, and being different
  // from 'Y' it would hide the reminder after a mere Cancel.
  if (n > 0 && letter != '\0') SetPromptFlag(n, letter);
}
