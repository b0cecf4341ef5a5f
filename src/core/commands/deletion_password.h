#pragma once
// The "Record Deletion Password": every command that deletes wines from the
// open cellar asks for it when one is set, once per command however many
// wines or nested steps the command deletes.

// Holds one command's run: a password entered inside it counts for the rest of
// the command. Nested scopes belong to the outermost command.
class TDeletionCommandScope {
 public:
  TDeletionCommandScope();
  ~TDeletionCommandScope();
  TDeletionCommandScope(const TDeletionCommandScope &) = delete;
  TDeletionCommandScope &operator=(const TDeletionCommandScope &) = delete;
};

// True when no password is set, when it was entered already in this command,
// or when the user enters it now; a wrong entry says so and answers false.
bool MainDeletionPasswordOk();
