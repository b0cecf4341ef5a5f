#pragma once
// Opening and creating a cellar at the user's request: the header's password
// pair, the access password, the web cellar's server lock and the read-only
// decision that follows from it, the read-only password questions, and the
// page, folder and drop-down work after the store has opened the file.
//
// The server side of a web cellar (lock, log-out, upload, download) is reached
// through the hooks below, which the storage wiring fills with the web layer's
// immediate commands (web_sync.h); unfilled, every server command of a web
// cellar answers status "98" (server unreachable), so a web cellar opens
// read-only from its local copy. A local cellar never asks.
//
// User-interface thread only. Entered passwords are never written to the run log.

#include <functional>
#include <string>
#include <string_view>

#include "platform/string_list.h"

// The answer of IOCellarReadHeaderPassword for a file that cannot be read.
inline constexpr std::string_view kPasswordError = "Password Error";

struct TCellarOpenUserHooks {
  // Server commands for a web cellar; each answers the server's reply line
  // (field 0 the status, field 5 the server's message).
  std::function<std::string(const std::string &file)> webLock;
  std::function<std::string(const std::string &file)> webForceLogout;
  std::function<std::string(const std::string &file)> webUploadFile;
  std::function<std::string(const std::string &file)> webDownloadFile;
  std::function<void()> webProgressBegin;
  std::function<void()> webProgressEnd;
  // Window and page work done by units built above the store.
  std::function<void()> hideSplash;
  std::function<void()> forgetCellarPageRecord;
  std::function<void()> clearCellarPage;
  std::function<void()> cellarCaption;
  std::function<void()> updateComboLists;
  std::function<void()> displayWines;
  // Progress job of the opening.
  std::function<void(int steps, const std::string &text, const std::string &caption)> progressStart;
  std::function<void()> progressStep;
  std::function<void()> progressEnd;
};
TCellarOpenUserHooks &CellarOpenUserHooks();

// Reply line of a server command that could not reach the server.
std::string CellarServerUnreachableReply();

// The password pair (read-only, access) in the first line of the file (blank:
// the open cellar); blank for a missing file or a line that is no cellar
// header; kPasswordError, after telling the user, when the file cannot be read.
std::string IOCellarReadHeaderPassword(const std::string &file);

// Asks for the access password when the pair holds one; false (after telling
// the user) when the entry does not match. Nothing is opened on a refusal.
bool MainCheckCellarAccessPassword(const std::string &file, bool flag,
                                   const std::string &passwordPair);

// The user-level opening; true when the store opened the file.
bool CellarUserOpenCellar(const std::string &file);
// Opens a web cellar by name (no folder: the default cellar folder).
void CellarUserOpenWebCellar(const std::string &name);
// Creates a new local or web cellar and opens it.
void IOCellarCreateCellar(const std::string &file);
// The name tidied (".clr.clr", ".com", "_"), an existing file replaced on the
// user's Yes, the cellar created and shown.
void CellarCreateCellar(const std::string &file);
// The name tidying of CellarCreateCellar, on the file name part only.
std::string CellarTidyNewCellarName(const std::string &file);
