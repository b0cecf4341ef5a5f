#include "core/text/message_driver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"

namespace {

MessagePresenter *&installedPresenter() {
  static MessagePresenter *presenter = nullptr;
  return presenter;
}

MessagePresenter *&windowPresenter() {
  static MessagePresenter *presenter = nullptr;
  return presenter;
}

// Without an installed presenter the window's dialogs answer; app/ installs
// them except on the offscreen platform, where nobody could see a dialog.
MessagePresenter *currentPresenter() {
  if (MessagePresenter *p = installedPresenter()) return p;
  return windowPresenter();
}

std::string ampersandsToPlus(std::string text) {
  for (char &c : text)
    if (c == '&') c = '+';
  return text;
}

// Texts from file routines may carry the two characters backslash, n.
std::string backslashNToDot(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '.';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

TConfirm &instance() {
  static TConfirm confirm;
  return confirm;
}

}  // namespace

void SetWindowMessagePresenter(MessagePresenter *presenter) { windowPresenter() = presenter; }

MessagePresenter *SetMessagePresenter(MessagePresenter *presenter) {
  MessagePresenter *previous = installedPresenter();
  installedPresenter() = presenter;
  return previous;
}

MessageAnswer PresentMessage(const MessageRequest &request) {
  MessageRequest shown = request;
  shown.text = ampersandsToPlus(request.text);
  MessagePresenter *presenter = currentPresenter();
  if (presenter == nullptr || Ini().IniIsTerminating) {
    MessageAnswer answer;
    answer.result = ConfirmCannotShowResult(request.buttons);
    answer.input = request.defaultText;
    answer.noteChoice = request.noteChoice;
    answer.noteText = request.noteText;
    return answer;
  }
  return presenter->Present(shown);
}

TConfirm &Confirm() { return instance(); }

void ResetConfirm() { instance() = TConfirm(); }

void TConfirm::ShowMsgAndWait(int reminder, const std::string &text) {
  if (reminder > 0 && PromptFlag(reminder) != 'Y') return;
  // A given text breaks its lines at "[br]" as the table's texts do.
  std::string message = text.empty() ? ConfirmPromptText(reminder) : MessageLineBreaks(text);

  std::string status = backslashNToDot(message);
  if (status.find("Each optional reminder will be shown") != std::string::npos)
    status = "All optional reminders will be shown";

  // One message at a time: a second one raised before the next step only
  // reaches the run log and the status line.
  if (!m_pendingMessage.empty()) {
    MainSetStatus(status);
    return;
  }

  m_reminderNumber = reminder;
  m_pendingMessage = std::move(message);
  m_showPending = !m_pendingMessage.empty();
  LogLineFlush("TConfirm.ShowMsgAndWait " + m_pendingMessage);
  if (!enabled || !Hub().MainRunningFlag) m_showPending = false;
  MainSetStatus(status);

  // A message raised while a form is on screen waits for a step after it has
  // closed: there is nothing to wait for here, and the watchdog's countdown is
  // the open form's. A loop here would run inside whatever raised the message,
  // often the window system's handling of that very form coming up.
  const bool formUp = m_messageOnScreen;
  if (!formUp) {
    m_countdown = m_watchdogMs;
    SetArmed(true);
  }

  // One pass: the confirm timer may step (and show the form) meanwhile; when it
  // did not, step here so the message is never left waiting for a timer that
  // does not run. Without a form to show there is nothing to wait for.
  m_ticked = false;
  if (!formUp && m_showPending && m_passMs > 0 && QCoreApplication::instance() != nullptr) {
    QEventLoop pass;
    QTimer::singleShot(m_passMs, &pass, &QEventLoop::quit);
    // The message's own box takes the user's keys; those meant for the window
    // wait while a hold lives.
    pass.exec(UtilUserInputHeld() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  }
  if (!m_ticked) {
    LogTrace("TConfirm not ticked - " + std::to_string(m_countdown));
    Tick();
    m_ticked = false;
  }
  if (!formUp) SetArmed(false);
  UtilProcessMessages(true);
}

void TConfirm::ShowMessage(const std::string &text) {
  if (Ini().IniIsTerminating) return;
  ShowMsgAndWait(0, text);
}

void TConfirm::Tick() {
  if (Ini().IniIsTerminating) return;
  m_ticked = true;
  if (!Hub().MainFormExists) {
    // Without the main window a message reaches only the log and the status
    // line; drop it so that it does not hold back the messages after it.
    m_pendingMessage.clear();
    m_showPending = false;
    return;
  }

  if (progressCaption != m_lastProgressCaption) {
    if (m_hooks.paintProgressPanel) m_hooks.paintProgressPanel(" " + progressCaption);
    if (progressCaption.empty()) {
      if (m_hooks.setProgressBarVisible) m_hooks.setProgressBarVisible(false);
      progressOwner = 0;
      Hub().MainProgressOwner = 0;
      MainHourglassOff();
    } else if (m_lastProgressCaption.empty()) {
      if (m_hooks.setProgressBarVisible) m_hooks.setProgressBarVisible(true);
      MainHourglassOn();
    }
    m_lastProgressCaption = progressCaption;
    m_barHint = progressHint.empty() ? progressCaption : progressHint;
    MainSetStatus(m_barHint);
    if (minimum >= maximum) maximum = minimum + 1;
  }

  if (m_hooks.progressBarVisible && m_hooks.progressBarVisible()) {
    if (minimum >= position) position = minimum + 1;
    if (position >= maximum) maximum = position + 1;
    if (m_hooks.setProgressBar) m_hooks.setProgressBar(m_barHint, minimum, maximum, position);
  }

  ShowStatusText();

  // At most one message form: a message raised while one is on screen waits
  // for a step after it has closed.
  if (!m_pendingMessage.empty() && !m_messageOnScreen && !FormOpen()) {
    const std::string message = std::move(m_pendingMessage);
    m_pendingMessage.clear();
    const bool show = m_showPending;
    m_showPending = false;
    if (show) ShowMsgNow(message);
  }
}

void TConfirm::ShowMsgNow(const std::string &text) {
  LogLineFlush("TConfirm.ShowMsgNow " + text);
  const int reminder = m_reminderNumber;
  MessageRequest request;
  request.kind = MessageKind::Message;
  request.caption = kProductName;
  request.text = backslashNToDot(text);
  request.reminder = reminder;
  request.type = mtInformation;
  request.buttons = mbOK;
  // Every form shown is guarded for its whole time, also one shown by a later
  // step than the one its message was queued for: a countdown left by a form
  // answered before would close it early.
  m_countdown = m_watchdogMs;
  m_armed = true;
  m_messageOnScreen = true;
  const MessageAnswer answer = PresentMessage(request);
  m_messageOnScreen = false;
  m_armed = false;
  if (reminder > 0 && answer.dontShowAgain) RememberPromptAnswer(reminder, answer.result);
}

void TConfirm::ShowStatusText() {
  if (!Hub().MainFormExists || !m_hooks.paintStatusLine) return;
  if (statusText == m_lastStatusText) return;
  m_lastStatusText = statusText;
  m_hooks.paintStatusLine(statusText == "CLEAR" ? std::string() : "  " + statusText);
}

void TConfirm::ClearStatus() { MainSetStatus("CLEAR"); }

void TConfirm::SetArmed(bool armed) {
  m_armed = armed;
  UtilProcessMessages();
}

bool TConfirm::WatchdogStep(int stepMs) {
  if (UtilIsTerminating()) {
    m_countdown = 0;
    m_armed = false;
    return true;
  }
  if (!m_armed) return false;
  if (m_countdown > 0) m_countdown -= stepMs;
  if (m_countdown > 0) return false;
  m_countdown = 0;
  m_armed = false;
  return true;
}

void TConfirm::CloseModal() {
  LogLineFlush("TConfirm AntiFreeze CloseModal");
  if (FormOpen() && m_closeOpenForm) m_closeOpenForm();
}
