#pragma once
// The one message driver. Every message box, question, input and password box
// reaches the user through the presenter installed here: the program's real
// dialogs, or in tests a ScriptedAnswerer (core/text/scripted_answerer.h), so
// that no test waits for a person and every question asked can be checked.
//
// TConfirm is the deferred half: information and error messages are queued, put
// on the status line at once, and shown in the message form on the next step of
// the main window's confirm timer (every 100 ms), which also paints the progress
// bar and the status line. A watchdog closes a message form that nobody answers
// within about ten seconds, so unattended runs never hang on a message.

#include <functional>
#include <string>
#include <vector>

#include "core/text/message_boxes.h"

// What is asked of the user.
enum class MessageKind {
  Question,  // a reminder or question with a set of buttons (the prompt dialog)
  Message,   // an information or error message (the message form, OK only)
  Input,     // an input box
  Password,  // an input box that shows "*" for every typed character
  Tapvel,    // the take-out question: a date field and a note for a notes field
};

struct MessageRequest {
  MessageKind kind = MessageKind::Question;
  std::string caption;
  // The text as shown: "&" already "+", line breaks CR LF.
  std::string text;
  int reminder = 0;
  TMsgDlgType type = mtConfirmation;
  int buttons = mbOK;
  // The field's starting text of an input or password box, or the take-out's date.
  std::string defaultText;
  // The take-out question: the date field's label, the note choices (the
  // first blank), the choice shown and the note text it starts with.
  std::string fieldName;
  std::vector<std::string> noteItems;
  std::string noteChoice;
  std::string noteText;
};

struct MessageAnswer {
  int result = mrCancel;
  // The "Do not show this reminder again" box was ticked.
  bool dontShowAgain = false;
  // The field's text of an input or password box when it closed.
  std::string input;
  // The take-out question's note choice and note text when it closed.
  std::string noteChoice;
  std::string noteText;
};

// Puts a request in front of the user and waits for the answer.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual MessageAnswer Present(const MessageRequest &request) = 0;
};

// Installs the presenter every message goes through; nullptr restores the
// default: the window's dialogs (see below). Answers the presenter it replaced.
MessagePresenter *SetMessagePresenter(MessagePresenter *presenter);
// The window's dialogs, which answer while no other presenter is installed;
// app/ installs them, except on the offscreen platform, where no person can
// see a dialog. Without them (the core's tests) no dialog shows.
void SetWindowMessagePresenter(MessagePresenter *presenter);

// The driver's entry: shows the request through the presenter. A request that
// cannot be shown (no presenter, the program is closing) answers
// ConfirmCannotShowResult: No or Cancel, never Yes or OK.
MessageAnswer PresentMessage(const MessageRequest &request);

// The main window's status line and progress bar, installed by the main window
// (which also sets Hub().MainFormExists). An empty hook does nothing.
struct TConfirmWindowHooks {
  std::function<void(const std::string &)> paintStatusLine;
  std::function<void(const std::string &)> paintProgressPanel;
  std::function<bool()> progressBarVisible;
  std::function<void(bool)> setProgressBarVisible;
  std::function<void(const std::string &hint, int minimum, int maximum, int position)>
      setProgressBar;
};

class TConfirm {
 public:
  // The form's watchdog: armed while a queued message waits and while its
  // form is on screen, each form with the whole interval; counts down in steps
  // of kWatchdogStepMs and closes the form when it reaches 0.
  static constexpr int kWatchdogStepMs = 250;
  static constexpr int kDefaultWatchdogMs = 10000;
  // How long ShowMsgAndWait lets the confirm timer run before it steps itself.
  static constexpr int kDefaultPassMs = 200;

  // Queues a message and waits one short pass; while a form is on screen it
  // only queues the message, for a step after the form has closed.
  void ShowMsgAndWait(int reminder, const std::string &text);
  // ShowMsgAndWait(0, text) unless the program is terminating.
  void ShowMessage(const std::string &text);
  // One step of the confirm timer.
  void Tick();
  // Shows a message form at once and waits for it to close.
  void ShowMsgNow(const std::string &text);
  // Paints the status text on the main window's status line when it changed.
  void ShowStatusText();
  void ClearStatus();

  // Watchdog.
  void SetArmed(bool armed);
  bool Armed() const { return m_armed; }
  int Countdown() const { return m_countdown; }
  // One watchdog step of stepMs: answers true when the form must be closed
  // (the countdown ran out, or the program is terminating).
  bool WatchdogStep(int stepMs = kWatchdogStepMs);
  // Closes the open message form (its result becomes Cancel); logged.
  void CloseModal();

  // The interval after which an unanswered message closes; tests shorten it.
  void SetWatchdogMs(int ms) { m_watchdogMs = ms; }
  int WatchdogMs() const { return m_watchdogMs; }
  void SetPassMs(int ms) { m_passMs = ms; }

  void SetWindowHooks(TConfirmWindowHooks hooks) { m_hooks = std::move(hooks); }
  const TConfirmWindowHooks &WindowHooks() const { return m_hooks; }

  // Fields the hub and the scheduler set.
  bool enabled = false;
  std::string progressCaption;
  std::string progressHint;
  int progressOwner = 0;
  int position = 0;
  int minimum = 0;
  int maximum = 0;
  std::string statusText;

  // State, readable for the hub and tests.
  bool Ticked() const { return m_ticked; }
  bool ShowPending() const { return m_showPending; }
  const std::string &PendingMessage() const { return m_pendingMessage; }
  int ReminderNumber() const { return m_reminderNumber; }
  const std::string &LastStatusText() const { return m_lastStatusText; }
  const std::string &LastProgressCaption() const { return m_lastProgressCaption; }
  const std::string &ProgressBarHint() const { return m_barHint; }
  // The message form on screen, if any (set by the form itself).
  void SetOpenForm(void *form) { m_openForm = form; }
  bool FormOpen() const { return m_openForm != nullptr; }
  // A queued message is in front of the user (in the form or another presenter).
  bool MessageOnScreen() const { return m_messageOnScreen; }
  // How the open form closes itself when the watchdog fires.
  void SetCloseOpenForm(std::function<void()> close) { m_closeOpenForm = std::move(close); }

 private:
  bool m_ticked = false;
  bool m_showPending = false;
  std::string m_pendingMessage;
  int m_reminderNumber = 0;
  std::string m_lastProgressCaption;
  std::string m_barHint;
  std::string m_lastStatusText;
  bool m_armed = false;
  int m_countdown = 0;
  int m_watchdogMs = kDefaultWatchdogMs;
  int m_passMs = kDefaultPassMs;
  void *m_openForm = nullptr;
  bool m_messageOnScreen = false;
  std::function<void()> m_closeOpenForm;
  TConfirmWindowHooks m_hooks;
};

// The one driver of the run.
TConfirm &Confirm();
// A fresh driver (tests).
void ResetConfirm();
