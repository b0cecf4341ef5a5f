#pragma once
// Reading and changing control properties in one call, whatever the control:
// each routine dispatches on the control's kind and answers the value the
// property had before the call. The argument says whether to change it:
//   yes/no properties  kObjRead (any value but 1 and 2) reads, kObjOn sets, kObjOff clears
//   position and size  a negative number reads, any other value is the new value
//   font colour        kFontColorRead (1) reads
//   font name          an empty text reads
//   caption or text    kCaptionUnchanged ("~") reads; any other text, empty too, is set
//   cursor             kCursorRead (-22) reads
// The combo routines leave a value unchanged for kComboUnchanged ("-nul-").
// A control of a kind that a routine does not handle is left alone and the
// routine answers false, 0, an empty text, -1 or the font colour 1.
//
// The kinds are the widgets that stand in for the design's controls: QLineEdit
// (edit), TAdvEdit (lookup edit), QPlainTextEdit (memo), QTextEdit (rich edit),
// QLabel, QCheckBox, QRadioButton, QPushButton (button), QToolButton (speed
// button), QAction (menu item), QComboBox, QGroupBox, QListWidget/QListView
// (list box), QTableView (string grid), QTabWidget (page control) and its pages
// (tab sheets), a plain QFrame (panel), QSpinBox (spin button), QDateTimeEdit
// (date picker), QToolBar (cool bar), QSplitter, a top-level window (form) and the
// barcode controls TPrintBarcode and TQRBarcode.

#include <functional>
#include <string>
#include <string_view>

#include "platform/string_list.h"

class QFontMetrics;

class QObject;

inline constexpr int kObjRead = 0;
inline constexpr int kObjOn = 1;
inline constexpr int kObjOff = 2;
inline constexpr int kFontColorRead = 1;
inline constexpr int kCursorRead = -22;
inline constexpr const char *kCaptionUnchanged = "~";
inline constexpr const char *kComboUnchanged = "-nul-";

// Colours are Windows colour values: red in the low byte.
using TColor = int;

bool ObjBold(QObject *control, int setting);
bool ObjChecked(QObject *control, int setting);
bool ObjDown(QObject *control, int setting);
// For edits, labels, check boxes and combo boxes, on also gives the control the
// window colour and off the button-face colour.
bool ObjEnabled(QObject *control, int setting);
int ObjLeft(QObject *control, int value);
int ObjTop(QObject *control, int value);
int ObjWidth(QObject *control, int value);
int ObjHeight(QObject *control, int value);
std::string ObjFontName(QObject *control, const std::string &name);
TColor ObjFontColor(QObject *control, TColor color);
// A combo box goes to ComboText, so for it "-nul-", not "~", reads.
std::string ObjCaption(QObject *control, const std::string &caption);
bool ObjAutoSize(QObject *control, int setting);
bool ObjVisible(QObject *control, int setting);
// Cursors are the design's cursor numbers (0 default, -2 arrow, -11 hourglass,
// -21 hand point, -22 size all ...).
int ObjCursor(QObject *control, int cursor);

// Combo boxes and lookup edits; items travel as delimited text.
// The items joined with CsvJoin; unless "-nul-", replaced by CsvSplit(items).
std::string ComboItems(QObject *control, const std::string &items);
std::string ComboText(QObject *control, const std::string &text);
// Clears the items and appends every list item (blank placeholders read as
// blanks); blankFirst puts a blank item first unless the list starts with one.
void ComboFill(QObject *control, const TStringList &list, bool blankFirst);
void ComboInsert(QObject *control, int position, const std::string &text);
void ComboAdd(QObject *control, const std::string &text);
// The position must exist.
void ComboDelete(QObject *control, int position);
// Position of the text among the items ignoring letter case; -1 when absent.
int ComboIndexOf(QObject *control, const std::string &text);
// The selected position; a position of 0 or more selects it.
int ComboItemIndex(QObject *control, int position);
// Makes sure the trimmed, proper-cased name is among the items. A combo box
// answers its position + 1, or 0 when it was appended; a lookup edit answers its
// position, or -1 when it was added or the name is empty.
int ComboIndexOfName(QObject *control, const std::string &name);

// Check boxes and radio buttons.
void CheckBoxSetChecked(QObject *control, bool checked);
bool CheckBoxIsChecked(QObject *control);
void RadioSetChecked(QObject *control, bool checked);
bool RadioIsChecked(QObject *control);
// "Y"/"YES" checks the box, "N"/"NO"/"-" unchecks it (any letter case), other
// texts leave it; answers "Y" when it is then checked and enabled, else "N".
std::string CheckBoxFromYesNo(QObject *checkBox, const std::string &text);

// Lets the drop-down rebuild of the open cellar fill the country and tag
// drop-downs, found by name through control.
void DropDownInstallControls(std::function<QObject *(std::string_view name)> control);

// Display.
// Appends the lines of the text wrapped to width pixels in the surface's font.
void CanvasWordWrap(std::string_view text, int width, TStringList &lines,
                    const QFontMetrics &surface);
