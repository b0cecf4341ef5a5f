/*
 * Asks for the record deletion password and remembers a correct entry for the length of one
 * command. Scopes count their nesting in a shared state, where the check also leaves its grant,
 * and the end of the outermost scope wipes both.
 */
#include "core/commands/deletion_password.h"

#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/text_routines.h"

namespace {

constexpr int kMsgWrongPassword = 54;

struct TDeletionCommandState {
  int Depth = 0;
  bool Granted = false;
};
TDeletionCommandState &state() {
  static TDeletionCommandState s;
  return s;
}

}  // namespace

TDeletionCommandScope::TDeletionCommandScope() { ++state().Depth; }

TDeletionCommandScope::~TDeletionCommandScope() {
  if (--state().Depth <= 0) state() = TDeletionCommandState{};
}

bool MainDeletionPasswordOk() {
  const std::string &setting = Ini().inisRecordDeletionPassword;
  if (setting.empty() || state().Granted) return true;
  const std::string entry =
      ConfirmPasswordBox("Password Entry", "Please enter the current password", "");
  if (!IniLocalPasswordMatches(setting, StrKeepAlnum(entry))) {
    ConfirmMsg(0, MessageText(kMsgWrongPassword));
    return false;
  }
  // Outside a scope nothing would clear the grant again, so it is kept only while one is open.
  if (state().Depth > 0) state().Granted = true;
  return true;
}
