#include "core/storage/web_queue.h"

#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

TWebQueueState &state() {
  static TWebQueueState s;
  return s;
}

std::string entryOf(std::string_view command, std::string_view file, std::string_view extra) {
  return AnsiUpperCase(command) + "," + AnsiLowerCase(file) + "," + std::string(extra);
}

}  // namespace

TWebQueueState &WebQueue() { return state(); }

void ResetWebQueue() { state() = TWebQueueState{}; }

bool WebIsWebCellar(std::string_view file) {
  const size_t bracket = file.find(']');
  std::string_view name = bracket == std::string_view::npos ? file : file.substr(bracket + 1);
  if (name.size() < 4 || !AnsiSameText(name.substr(0, 4), "www.")) return false;
  return !Ini().inisWebCellarAccountName.empty() && !Ini().inisWebCellarPassword.empty();
}

void WebQueueCommand(std::string_view command, std::string_view file, std::string_view extra) {
  if (UtilIsTerminating()) return;
  TWebQueueState &q = state();
  const std::string entry = entryOf(command, file, extra);
  const bool readOnly = IOCellarIsReadOnly();
  if (AnsiSameText(command, "AspxSYNC")) {
    if (q.WebCommandQueue.IndexOf(entry) >= 0 || readOnly) return;
  } else if (AnsiSameText(command, "AspxCLOSE")) {
    const bool sameAsLast = !q.WebCommandQueue.Empty() &&
                            AnsiSameText(q.WebCommandQueue[q.WebCommandQueue.Count() - 1], entry);
    if (q.WebLastStatus != "0" || readOnly || sameAsLast) return;
  } else if (AnsiSameText(command, "AspxUPLOAD")) {
    // The first entry may be running already; a second copy after it is redundant.
    for (int i = 1; i < q.WebCommandQueue.Count(); ++i)
      if (AnsiSameText(q.WebCommandQueue[i], entry)) return;
    if (readOnly) return;
  }
  LogLine("Web Q " + std::string(command) + " " + std::string(file) + "[ " + std::string(extra) +
          "]");
  q.WebCommandQueue.Add(entry);
}

void WebQueueUploadFile(std::string_view file, std::string_view extra, bool /*flag*/) {
  if (state().WebCommandQueue.IndexOf(entryOf("AspxUPLOAD", file, extra)) >= 0) return;
  WebQueueCommand("AspxLOCK", file, "");
  WebQueueCommand("AspxUPLOAD", file, extra);
  WebQueueCommand("AspxUNLOCK", file, "");
}

void WebAlwaysDoWebThreadTick(bool /*flag*/) {
  TWebQueueState &q = state();
  if (q.WebCommandQueue.Empty()) return;
  LogLine("Web T " + q.WebCommandQueue[0]);
  q.WebCommandQueue.Delete(0);
}

void WebWaitForQueueEmpty() {
  while (!state().WebCommandQueue.Empty()) WebAlwaysDoWebThreadTick(true);
}

void WebStartThread() {
  LogLine("WebStartThread: no web worker in this build; commands stay queued");
}

void WebProgressDialogTick() {}

void WebProgressBarTick() {}
