/*
 * Asks questions, shows messages and reads typed input, mostly by filling a request, passing it to
 * PresentMessage and turning the answer into a button code or a string. Numbered reminders go
 * through one routine that may answer without a box, from the prompt's flag, the global switch or
 * a busy or closing program. One module record holds the switch, the last "don't show again" tick,
 * the last input and a pending I/O code; plain messages and errors go to the message driver
 * instead.
 */
#include "core/text/message_boxes.h"

#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "platform/app_locale.h"

namespace {

struct TConfirmModule {
  bool promptsEnabled = true;
  bool dontShowAgain = false;
  std::string inputResult;
  std::string passwordResult;
  int ioResult = 0;
};

// Built on first use and shared by the whole module; a reset assigns over it, so references
// already taken stay valid.
TConfirmModule &module() {
  static TConfirmModule state;
  return state;
}

std::string ampersandsToPlus(std::string text) {
  for (char &c : text)
    if (c == '&') c = '+';
  return text;
}

// Trims both ends only, blanks included. The unsigned cast keeps bytes above 127 from counting as
// negative and being cut off.
std::string trimControls(const std::string &s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

// The input and password boxes share one dialog; only the echo differs.
std::string inputBox(MessageKind kind, const std::string &caption, const std::string &prompt,
                     const std::string &defaultText) {
  TConfirmModule &m = module();
  // Until the field changes, the default text counts as the input.
  m.inputResult = defaultText;
  MessageRequest request;
  request.kind = kind;
  request.caption = caption.empty() ? std::string(kProductName) : caption;
  request.text = ConfirmPromptText(0, prompt);
  request.type = mtConfirmation;
  request.buttons = mbOK;
  request.defaultText = defaultText;
  const MessageAnswer answer = PresentMessage(request);
  // These boxes have no check box, so a tick left from an earlier reminder must not be read as
  // theirs.
  m.dontShowAgain = false;
  // The box has only OK (Escape answers OK too), so whatever the field holds
  // when it closes is the answer.
  std::string result = answer.input;
  m.inputResult = result;
  m.passwordResult = result;
  // A typed password is handed to the caller only, not kept here.
  if (kind == MessageKind::Password) {
    m.inputResult.clear();
    m.passwordResult.clear();
  }
  return result;
}

}  // namespace

// Picks the least committing button on offer: Cancel if present, else No. A box with neither, such
// as OK alone, still reports mrCancel.
int ConfirmCannotShowResult(int buttons) {
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbNo) return mrNo;
  return mrCancel;
}

int ConfirmShowReminder(int n, const std::string &text, TMsgDlgType type, int buttons) {
  TConfirmModule &m = module();
  const char letter = PromptFlag(n);
  // Number 0 has no flag and is asked whenever prompts are enabled; other numbers only while their
  // flag is 'Y'.
  bool show = n == 0 || letter == 'Y';
  if (!m.promptsEnabled) show = false;
  // A lower-case 'n' stands for a remembered No, and any other flag answers Yes. With prompts
  // switched off the answer is Yes even for 'n'. Yes is returned for OK/Cancel questions as well.
  if (!show) return (m.promptsEnabled && letter == 'n') ? mrNo : mrYes;

  // One reminder at a time: the counter is shared with the take-out popup.
  MainBlockScope popup(Hub().MainBusyPopup);
  // Neither a second reminder over the first nor one while the program closes
  // can be answered by anyone; it takes the answer that changes nothing.
  if (!popup.Acquired() || Ini().IniIsTerminating) {
    LogLine("ConfirmShowReminder not shown: " + std::to_string(n));
    return ConfirmCannotShowResult(buttons);
  }

  // Nothing may hide the question or suggest the program is still busy.
  EndWaitCursor();

  MessageRequest request;
  request.kind = MessageKind::Question;
  request.caption = kProductName;
  request.text = ConfirmPromptText(n, text);
  request.reminder = n;
  request.type = type;
  request.buttons = buttons;
  const MessageAnswer answer = PresentMessage(request);

  // Must run before the next line: it sets the dontShowAgain that m reads there, as both use the
  // same record.
  ConfirmFormCloseQuery(n > 0, answer.dontShowAgain);
  if (n > 0 && m.dontShowAgain) RememberPromptAnswer(n, answer.result);
  return answer.result;
}

int ConfirmYesNo(int n, const std::string &text, bool withCancel) {
  LogLineFlush("ConfirmYesNo: " + ConfirmPromptText(n, text));
  return ConfirmShowReminder(n, text, mtConfirmation, withCancel ? mbYesNoCancel : mbYesNo);
}

bool ConfirmOK(int n, const std::string &text) {
  LogLineFlush("ConfirmOK: " + ConfirmPromptText(n, text));
  const int result = ConfirmShowReminder(n, text, mtConfirmation, mbOKCancel);
  // mrYes counts as consent because a reminder that is not shown answers mrYes, although this box
  // offers OK and Cancel.
  return result == mrOk || result == mrYes;
}

bool ConfirmOKText(const std::string &text) {
  // With nothing to ask, the answer is consent, with neither a box nor a log line.
  if (text.empty()) return true;
  return ConfirmOK(0, text);
}

void ConfirmMsg(int n, const std::string &text) {
  LogLineFlush("ConfirmMsg: " + ConfirmPromptText(n, text));
  Confirm().ShowMsgAndWait(n, text);
}

void ConfirmMessage(const std::string &text) { ConfirmMsg(0, text); }

void ConfirmError(const std::string &text) {
  LogLineFlush("ConfirmError: " + text);
  MainPlaySound(3);
  // Only the shown text is altered; the log line above keeps the text as it was passed.
  Confirm().ShowMessage(trimControls(ampersandsToPlus(text)));
}

std::string ConfirmInputBox(const std::string &caption, const std::string &prompt,
                            const std::string &defaultText) {
  LogLineFlush("ConfirmInputBox: " + ConfirmPromptText(0, prompt));
  return inputBox(MessageKind::Input, caption, prompt, defaultText);
}

std::string ConfirmPasswordBox(const std::string &caption, const std::string &prompt,
                               const std::string &defaultText) {
  // The prompt only: what is typed stays out of the log.
  LogLineFlush("ConfirmPasswordBox: " + ConfirmPromptText(0, prompt));
  return inputBox(MessageKind::Password, caption, prompt, defaultText);
}

bool ConfirmPromptsEnabled() { return module().promptsEnabled; }
void ConfirmSetPromptsEnabled(bool enabled) { module().promptsEnabled = enabled; }
// Tells of the last box actually shown; a reminder answered without a box leaves the earlier value
// in place.
bool ConfirmDontShowAgain() { return module().dontShowAgain; }

void ErrorMsg(int errorNumber, const std::string &text) {
  // The number appears only when there is no text: error 7 with an empty text shows "Unknown Error
  // 7".
  Confirm().ShowMessage(text.empty() ? "Unknown Error " + std::to_string(errorNumber) : text);
}

bool IOResultOK(int errorNumber, const std::string &text) {
  // Taking the code also clears it, so a second call for the same operation reports success; test
  // once and keep the result.
  const int code = TakeIOResult();
  if (code == 0) return true;
  LogLineFlush(" IOResultOK: " + std::to_string(code) + " : " + text);
  ErrorMsg(errorNumber, text);
  return false;
}

void SetIOResult(int code) { module().ioResult = code; }

int TakeIOResult() {
  const int code = module().ioResult;
  module().ioResult = 0;
  return code;
}

void ConfirmEditBoxChange(const std::string &fieldText) {
  module().inputResult = fieldText;
  module().passwordResult = fieldText;
}

bool ConfirmFormCloseQuery(bool checkBoxPresent, bool checkBoxTicked) {
  // A tick counts only if the box had a check box, which reminders numbered above 0 have. The
  // constant true below means closing is never refused.
  module().dontShowAgain = checkBoxPresent && checkBoxTicked;
  return true;
}

std::string ConfirmDatePickerChange(const QDate &picked) {
  return StrDateDMY(dateFromQDate(picked));
}

std::string ConfirmDatePickerEnter(const std::string &fieldText) {
  // Only an empty field is filled with today's date; a date already entered is kept.
  return fieldText.empty() ? Ini().sIniToday : fieldText;
}

std::string ConfirmInputResult() { return module().inputResult; }

// Also switches prompts back on and discards an I/O code not yet taken.
void ConfirmModuleReset() { module() = TConfirmModule(); }
