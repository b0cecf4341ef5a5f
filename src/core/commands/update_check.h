#pragma once
// The check for a newer version of the program: automatically once shortly
// after start-up when the last check is old enough (seven days, one for a
// beta build, never while the date of the last check lies in the future), and
// whenever the user asks. The information page on the maker's web host (https)
// names the newest version, its notes and its download page, one
// "name=value" a line:
//
//   version=202701150
//   url=https://download.vintrova.example/Downloads/2027/
//   notes=First line of the release notes
//   notes=Second line
//
// A newer version is announced with its notes, and OK opens the download
// page in the browser. Nothing is downloaded or run by the program itself.

#include <string>

struct TWebUpdateState {
  std::string Status;
  // A check the user asked for runs.
  bool InProgress = false;
  // A check that finds no newer version says nothing.
  bool Quiet = true;
  // The check belongs to the automatic schedule; cleared for good once the
  // user asks.
  bool Automatic = true;
};
TWebUpdateState &WebUpdateState();
void ResetWebUpdateState();

// What the information page said.
struct TWebUpdateInfo {
  std::string Version;
  std::string Url;
  std::string Notes;
};
TWebUpdateInfo WebUpdateParseInfo(const std::string &page);

// True when a check is due by the date of the last one: at least 7 days
// later (1 for a beta build), never while that date lies in the future; an
// unreadable date counts as long ago.
bool WebUpdateDue(const std::string &lastChecked, const std::string &today, bool beta);
// The due rule on the settings; a check date not set yet becomes today.
bool WebCheckIfUpdateToday();
void WebTimerCheckForUpdate();
void WebUserCheckForUpdate();
void WebCheckForUpdate();
// The information page for this build: the test, beta, custom-folder or
// standard page.
std::string WebUpdatePageUrl();
// Reads the page and acts on it; false when it could not be read.
bool WebUpdateGetInfo(const std::string &url);
