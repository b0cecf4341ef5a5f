#pragma once
// The field selection dialog: one small modal dialog through which the user picks
// one item from a comma list, picks a field (shown with the user's captions), types
// a free text ("Text:" + text) in place of a field, or edits a multi-line text
// stored with "/n" for its line breaks. Texts are Windows-1252 bytes. The dialog
// is made on first use and kept hidden between uses; the widget lives in
// field_select_dialog.cpp.

#include <functional>
#include <string>
#include <vector>

// What one use of the dialog shows.
enum class TFldSelectMode {
  Item,      // a comma list shown as it is
  Field,     // field names shown in display form, answered as plain names
  Text,      // one free text in a line edit
  EditText,  // a multi-line text box
};

struct TFldSelectSetup {
  TFldSelectMode Mode = TFldSelectMode::Item;
  std::string Caption;
  std::vector<std::string> Items;  // the drop-down list's lines as shown
  int Selected = -1;               // preselected item, -1 for none
  std::string Text;                // the edit's or the text box's text (line breaks as CR LF)
  bool ShowCancel = true;
};

// What the user left in the dialog.
struct TFldSelectOutcome {
  bool Accepted = false;  // OK; Cancel, Escape and the close box give false
  int Selected = -1;      // the list's selected item, -1 for none
  std::string Text;       // the edit's or the text box's text (line breaks as CR LF)
};

// Hooks for tests and scripts of other units. When Answer is set it is called in
// place of showing the dialog, with the mode, the current value, the items as the
// list would show them and the caption; what it answers is the routine's answer.
struct TFldSelectHooks {
  std::function<std::string(TFldSelectMode mode, const std::string &current,
                            const std::vector<std::string> &items, const std::string &caption)>
      Answer;
  // The window's dialog, shown modally (FldSelectShowDialog of ui, installed by
  // app/); without a window nothing is shown and the dialog counts as cancelled.
  std::function<TFldSelectOutcome(const TFldSelectSetup &setup)> ShowDialog;
};
TFldSelectHooks &FldSelectHooks();

// Picks one item of a comma list; the item equal to current is preselected. OK
// answers the selected item (blank when none), Cancel blank.
std::string FldSelectPickItem(const std::string &current, const std::string &list,
                              const std::string &caption, bool showCancel);
// Free-text mode when listOrText starts with "Text:" (OK answers "Text:" + the
// edit's text), else field-list mode: OK answers the selected field's plain name.
std::string FldSelectPickFieldOrText(const std::string &current, const std::string &listOrText,
                                     const std::string &caption, bool showCancel);
// FldSelectPickFieldOrText with every "2005" removed from the list and Cancel
// shown. A call made while another one shows the dialog answers current at once.
std::string FldSelectPickField(const std::string &current, const std::string &listOrText,
                               const std::string &caption);
// Edits a multi-line text stored with "/n" for its line breaks. OK answers the
// box's text with "/n" for its line breaks, Cancel the text as given.
std::string FldSelectEditText(const std::string &text, const std::string &caption);
