/*
 * Queued answers and incoming requests meet in Present: it records the request, runs a waiting
 * action once, then takes the oldest answer, or builds one from the request when the queue is
 * empty. The flags set while queuing tell Present which fields to fill from the request instead.
 * Nested instances must be destroyed in reverse order of construction, since each puts back the
 * presenter it found.
 */
#include "core/text/scripted_answerer.h"

#include <utility>

ScriptedAnswerer::ScriptedAnswerer() : m_previous(SetMessagePresenter(this)) {}

ScriptedAnswerer::~ScriptedAnswerer() { SetMessagePresenter(m_previous); }

void ScriptedAnswerer::Answer(int result, bool dontShowAgain) {
  Scripted s;
  s.answer.result = result;
  s.answer.dontShowAgain = dontShowAgain;
  m_answers.push_back(std::move(s));
}

void ScriptedAnswerer::AnswerInput(const std::string &text, int result) {
  Scripted s;
  s.answer.result = result;
  s.answer.input = text;
  s.hasInput = true;
  m_answers.push_back(std::move(s));
}

void ScriptedAnswerer::AnswerTapvel(int result, const std::string &date,
                                    const std::string &noteChoice, const std::string &noteText,
                                    bool dontShowAgain) {
  Scripted s;
  s.answer.result = result;
  s.answer.dontShowAgain = dontShowAgain;
  s.answer.input = date;
  s.answer.noteChoice = noteChoice;
  s.answer.noteText = noteText;
  s.hasInput = true;
  s.hasNote = true;
  m_answers.push_back(std::move(s));
}

MessageAnswer ScriptedAnswerer::Present(const MessageRequest &request) {
  m_asked.push_back(AskedMessage{request.kind, request.text, request.caption, request.reminder,
                                 request.buttons, request.type, request.defaultText,
                                 request.noteText});
  if (m_whileShowing) {
    // Taken first, so that a request raised by the action is answered normally.
    auto action = std::move(m_whileShowing);
    // A moved-from std::function is left in an unspecified state, so only this reset ensures that
    // a nested Present does not run the action again.
    m_whileShowing = nullptr;
    action();
  }
  // Tested after the action, so a request raised inside it takes the front answer: with 1 and 2
  // queued, the inner request gets 1 and the outer one 2.
  if (m_answers.empty()) {
    MessageAnswer answer;
    answer.result = ConfirmCannotShowResult(request.buttons);
    answer.input = request.defaultText;
    answer.noteChoice = request.noteChoice;
    answer.noteText = request.noteText;
    return answer;
  }
  Scripted next = std::move(m_answers.front());
  m_answers.pop_front();
  // An answer without a typed text leaves an input box's field as it started.
  if (!next.hasInput) next.answer.input = request.defaultText;
  if (!next.hasNote) {
    next.answer.noteChoice = request.noteChoice;
    next.answer.noteText = request.noteText;
  }
  return next.answer;
}

AskedMessage ScriptedAnswerer::Last() const {
  if (m_asked.empty())
    return AskedMessage{MessageKind::Question, {}, {}, 0, 0, mtConfirmation, {}, {}};
  return m_asked.back();
}
