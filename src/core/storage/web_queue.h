#pragma once
// The queue of server commands for web cellars. Commands are queued by the
// cellar storage (saves, closes, syncs) and by the main window (log-out); the
// web worker thread works through them. Until the worker is built nothing is
// sent: a command is queued and logged, and the queue drains only through
// WebAlwaysDoWebThreadTick.
//
// User-interface thread only (the worker takes entries through the tick).

#include <string>
#include <string_view>

#include "platform/string_list.h"

// True when the file name, after an optional prefix ending in "]", starts with
// "www." (ignoring case) and both the web account name and its password are set.
bool WebIsWebCellar(std::string_view file);
// Queues a server command, logging "Web Q " + command + " " + file + "[ " +
// extra + "]"; nothing while the program ends. Drops a duplicate "AspxSYNC",
// "AspxCLOSE" and "AspxUPLOAD" as the protocol needs.
void WebQueueCommand(std::string_view command, std::string_view file, std::string_view extra);
// "AspxLOCK", the upload of the file and "AspxUNLOCK", unless that upload is queued.
void WebQueueUploadFile(std::string_view file, std::string_view extra, bool flag);
// Takes the first entry off the queue (nothing is sent yet).
void WebAlwaysDoWebThreadTick(bool flag);
// Waits until the queue is empty, running its entries.
void WebWaitForQueueEmpty();

// The queue's state: entries "COMMAND,file in lower case,extra".
struct TWebQueueState {
  TStringList WebCommandQueue;
  TStringList WebFailureList;
  std::string WebLastStatus = "0";
  // Set while a web cellar is opened read-only because another user holds it.
  bool ReadOnly = false;
};
TWebQueueState &WebQueue();
void ResetWebQueue();

// The web worker thread's start, run once by the scheduler's background
// start-up load. The worker is not built yet: the call is logged and the queue
// keeps draining only through WebAlwaysDoWebThreadTick.
void WebStartThread();
// The 100 ms steps of the web progress dialog and of the web progress bar.
// Neither exists yet, so there is nothing to step.
void WebProgressDialogTick();
void WebProgressBarTick();
