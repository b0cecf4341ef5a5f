#pragma once
// Every question, warning and note the program puts in front of the user goes
// through these routines. Each logs the message with its own name first, then
// hands it to the one message driver (core/text/message_driver.h): questions
// and input boxes are shown at once, information and error messages on the
// driver's next step. Reminders (a number above 0) are answered from their
// letter in "Prompts" once the user ticked "Do not show this reminder again".

#include <QDate>
#include <string>

// Dialog types; each has the stock icon of its kind (custom has none).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button bits, in the order the buttons stand left to right.
inline constexpr int mbYes = 1;
inline constexpr int mbNo = 2;
inline constexpr int mbOK = 4;
inline constexpr int mbCancel = 8;
inline constexpr int mbAbort = 16;
inline constexpr int mbRetry = 32;
inline constexpr int mbIgnore = 64;
inline constexpr int mbAll = 128;
inline constexpr int mbNoToAll = 256;
inline constexpr int mbYesToAll = 512;
inline constexpr int mbHelp = 1024;
inline constexpr int mbYesNo = mbYes | mbNo;
inline constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr int mbOKCancel = mbOK | mbCancel;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

// The program's name, the caption of every message box.
inline constexpr const char *kProductName = "Vintrova";

// The answer of a question that cannot be shown (another one is on screen, the
// program is closing, nobody can see it): Cancel when the buttons offer it, else
// No, else Cancel. Never Yes or OK.
int ConfirmCannotShowResult(int buttons);

// Shows reminder n (0: not a reminder) modally unless its letter or the
// prompts-enabled flag answers it; see the answers in the .cpp.
int ConfirmShowReminder(int n, const std::string &text, TMsgDlgType type, int buttons);
// Yes/No question (Yes/No/Cancel with the flag): 6 Yes, 7 No, 2 Cancel.
int ConfirmYesNo(int n, const std::string &text, bool withCancel = false);
// OK/Cancel question: true for OK (or a remembered Yes).
bool ConfirmOK(int n, const std::string &text);
// An empty text answers true at once; otherwise ConfirmOK(0, text).
bool ConfirmOKText(const std::string &text);
// Information message n (0: not a reminder), shown on the driver's next step.
void ConfirmMsg(int n, const std::string &text);
// ConfirmMsg(0, text).
void ConfirmMessage(const std::string &text);
// Error message: logged, sound 3, shown on the driver's next step.
void ConfirmError(const std::string &text);
// A modal input box with an OK button; answers the field's text (the default
// when it was not edited, or when the box could not be shown).
std::string ConfirmInputBox(const std::string &caption, const std::string &prompt,
                            const std::string &defaultText);
// The same with "*" shown for every typed character. What is typed is never logged.
std::string ConfirmPasswordBox(const std::string &caption, const std::string &prompt,
                               const std::string &defaultText);

// The prompts-enabled flag: while off, every reminder answers Yes unseen.
bool ConfirmPromptsEnabled();
void ConfirmSetPromptsEnabled(bool enabled);
// True when the box of the last closed prompt dialog was ticked.
bool ConfirmDontShowAgain();

// The error path of file operations: shows the text ("Unknown Error " + the
// number when it is empty) through the driver.
void ErrorMsg(int errorNumber, const std::string &text);
// Reads and clears the last file input/output result: 0 answers true; any other
// result is logged and shown with ErrorMsg, and answers false.
bool IOResultOK(int errorNumber, const std::string &text);
// The last file input/output result that IOResultOK reads. File routines set it
// (an errno value) where a failed operation must reach IOResultOK.
void SetIOResult(int code);
// Reads and clears it.
int TakeIOResult();

// The prompt dialog's logic, called by its events.
// Input and password result: the field's text on every change.
void ConfirmEditBoxChange(const std::string &fieldText);
// The do-not-show flag becomes the box's state; closing is never refused.
bool ConfirmFormCloseQuery(bool checkBoxPresent, bool checkBoxTicked);
// The picked date as "dd mmm yyyy".
std::string ConfirmDatePickerChange(const QDate &picked);
// The field's text to keep (today's text when it is empty).
std::string ConfirmDatePickerEnter(const std::string &fieldText);
// The input box's result text.
std::string ConfirmInputResult();

// Back to the state of a fresh start (prompts enabled, results cleared).
void ConfirmModuleReset();
