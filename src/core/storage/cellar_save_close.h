#pragma once
// Saving and closing the open cellar: the full save with its guards, the
// export that writes the file and queues a web cellar's upload, the close with
// its waits and daily backups, saving under a new name, and the save-and-close
// at program end.
//
// User-interface thread only. The waits pump window messages, so other
// handlers run meanwhile: the saving flag, the closing flag and the save/sort
// semaphore keep the routines from entering each other.

#include <string>

// The saving unit's state of the run.
struct TCellarSaveState {
  // Set while IOCellarSave runs; the main window's close query refuses to end
  // the program while it is set.
  bool Saving = false;
  // Set while IOCellarClose runs.
  bool Closing = false;
  // Steps of 100 ms a close waits for a running save or sort before it gives
  // up (60 seconds).
  int CloseWaitSteps = 600;
  // Milliseconds of one wait step.
  int WaitStepMs = 100;
};
TCellarSaveState &CellarSaveState();
void ResetCellarSaveState();

// Saves the loaded cellar when it has changed; checks asks for the corruption
// checks around the write. Skipped while a sort holds the save/sort semaphore
// (the cellar stays marked as changed, so the next save writes). True when the
// cellar is saved: written now, or nothing was left unsaved.
bool IOCellarSave(bool checks);
// Writes the cellar file and queues a web cellar's upload. True when written.
bool IOCellarExport(const std::string &fileName, bool checks);
// Queue the upload of a web cellar with its transaction log, or of one web
// file; only with a web account name and a file name starting "www.".
void IOCellarQueueWebUploadPlusLog(const std::string &fileName);
void IOCellarQueueWebUpload(const std::string &fileName);
// Closes the loaded cellar. A close never empties the store under a running
// save or sort: it waits, and when the wait runs out the close is refused with
// a message and the answer is false. A cellar whose save failed stays loaded
// (false), except one opened read-only, which is never written.
bool IOCellarClose();
// What the user is told when another cellar waits for the loaded one, which
// could not be closed: refused ("Cannot open <file>"), then why.
std::string IOCellarKeptOpenText(const std::string &refused);
// Closes the loaded cellar without writing what changed in memory since its
// last save, for a command that gives up its own changes after their save
// failed (and said so). Refused, false, only under a save or sort that runs on.
bool IOCellarCloseDroppingChanges();
// Waits up to 30 s for the web worker to empty the queue, pumping messages.
void IOCellarWaitForWebQueue();
// Writes the open cellar under a new name; true when written.
bool IOCellarSaveAs(const std::string &newFile);
// Program end: backups pruned, save, close, web queue drained. False when the
// cellar could not be saved: it then stays open, nothing is lost.
bool IOCellarSaveAndClose();
