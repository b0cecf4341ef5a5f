#pragma once
// A presenter for tests: it answers from a queue instead of a person and records
// every request put in front of it. Constructing one installs it on the message
// driver; destroying it puts back the presenter it replaced. With the queue
// empty it answers as a question that cannot be shown: No or Cancel.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/text/message_driver.h"

struct AskedMessage {
  MessageKind kind;
  std::string text;
  std::string caption;
  int reminder = 0;
  int buttons = 0;
  TMsgDlgType type = mtConfirmation;
  std::string defaultText;
  // The note a take-out question offers.
  std::string noteText;
};

class ScriptedAnswerer : public MessagePresenter {
 public:
  ScriptedAnswerer();
  ~ScriptedAnswerer() override;
  ScriptedAnswerer(const ScriptedAnswerer &) = delete;
  ScriptedAnswerer &operator=(const ScriptedAnswerer &) = delete;

  // Queues the next answer.
  void Answer(int result, bool dontShowAgain = false);
  // Queues the text an input or password box is closed with (OK).
  void AnswerInput(const std::string &text, int result = mrOk);
  // Closes the take-out question with the date text, the note choice and the
  // note text (as the user left the form).
  void AnswerTapvel(int result, const std::string &date, const std::string &noteChoice,
                    const std::string &noteText, bool dontShowAgain = false);
  // Runs while the next request is "on screen", before it is answered (for
  // example to raise a second question over the first).
  void WhileShowing(std::function<void()> action) { m_whileShowing = std::move(action); }

  MessageAnswer Present(const MessageRequest &request) override;

  const std::vector<AskedMessage> &Asked() const { return m_asked; }
  // The last request, or an empty one when none was asked.
  AskedMessage Last() const;
  size_t PendingAnswers() const { return m_answers.size(); }

 private:
  struct Scripted {
    MessageAnswer answer;
    bool hasInput = false;
    bool hasNote = false;
  };
  std::deque<Scripted> m_answers;
  std::vector<AskedMessage> m_asked;
  std::function<void()> m_whileShowing;
  MessagePresenter *m_previous = nullptr;
};
