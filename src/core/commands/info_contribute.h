#pragma once
// The contribution of new wine data to the maker's wine guide: every 120 days,
// and when the user presses the options' button for it, the label pictures the
// user added are queued for upload and the open cellar's wines not
// contributed before are sent as one information message.

#include <string>

#include "platform/string_list.h"

// The scheduler's check whether to contribute, run once shortly after start-up.
void MainInfoContribute();
// What a contribution came to.
struct TContribution {
  int Sent = 0;              // wines sent (and marked contributed)
  std::string Failure;       // why the wines found were not sent; blank when they were
  bool SwitchedOff = false;  // the user does not contribute
};
// Sends the pictures and the new wines. automatic: the periodic check, which
// asks the user once before the first contribution; the options' button does
// not ask. A wine is marked contributed only once the information page took
// its line.
TContribution MainInfoContributeSend(bool automatic);
// The information message's text for the new wines' lines, escaped for the
// query-string post.
std::string MainInfoContributeText(const TStringList &wines);
// True when a contribution is due on today's date after the one of the last
// check (more than 120 days, or a date in the future or unreadable).
bool MainInfoContributeDue(const std::string &lastChecked, const std::string &today);
