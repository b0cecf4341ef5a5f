#include "core/commands/info_contribute.h"

#include <vector>

#include "core/commands/page_entry.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_protocol.h"
#include "core/storage/wine_image.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Days between two automatic contributions.
constexpr double kContributeDays = 120;
constexpr const char *kSubject = "Updated wines for Tapvel";
// The two characters that separate the message's pieces.
constexpr const char *kPieceBreak = "\\n";

// The question asked before the first automatic contribution, and the thanks.
constexpr int kContributeQuestion = 46;

std::string fileNameOf(const std::string &path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool MainInfoContributeDue(const std::string &lastChecked, const std::string &today) {
  const double last = StrToDateTolerant(lastChecked);
  const double now = StrToDateTolerant(today);
  return now - last > kContributeDays || now < last;
}

std::string MainInfoContributeText(const TStringList &wines) {
  static const char *kPieces[] = {
      "",
      "Country,Winery,www,Region,Label,Variety,Type,Barcode,Vintage,Peak,VltWineID",
      "-------------------------------------------------------------------------------------------",
      "[br]",
      "New Wineries:[br]",
      "[wineries]EOF[br]",
      "New www:[br]",
      "[www]EOF[br]",
      "New Wines:[br]",
      "[wines] EOF[br]",
      "New Vintages:[br]",
      "[vintages]EOF[br]",
      "New Barcodes:[br]",
      "[barcodes]EOF[br]",
      "",
  };
  std::string text;
  for (const char *piece : kPieces) text += std::string(kPieceBreak) + piece;
  text += kPieceBreak;
  std::string lines;
  for (int i = 0; i < wines.Count(); ++i) lines += (i ? "\r\n" : "") + wines[i];
  StrReplaceInPlace(text, "[wines]", lines);
  for (const char *empty : {"[wineries]", "[notes]", "[vintages]", "[barcodes]", "[www]"})
    StrReplaceInPlace(text, empty, "");
  for (const char *lineBreak : {"\r\n", "\r", "\n", kPieceBreak})
    StrReplaceInPlace(text, lineBreak, "{br}");
  StrReplaceInPlace(text, ",", "{c}");
  StrReplaceInPlace(text, "?", "{q}");
  // A query-string value holds no "=" either: a winery's "=" would cut the
  // field short.
  StrReplaceInPlace(text, "=", "{eq}");
  text = StrEncode(text);
  StrReplaceInPlace(text, "&", "{and}");
  return text;
}

void MainInfoContribute() {
  LogLine("> MainInfoContribute");
  TIniGlobals &ini = Ini();
  if (ini.inisDateCheckedForContribute.empty()) ini.inisDateCheckedForContribute = ini.sIniToday;
  if (!MainInfoContributeDue(ini.inisDateCheckedForContribute, ini.sIniToday)) return;
  const TCellarStore &store = CellarStore();
  if (!store.IsOpen || AnsiFindText(store.sCellarFileName, "www.") != std::string::npos) return;
  ini.inisDateCheckedForContribute = ini.sIniToday;
  LogLine("MainInfoContribute");
  MainInfoContributeSend(true);
}

TContribution MainInfoContributeSend(bool automatic) {
  TContribution outcome;
  TIniGlobals &ini = Ini();
  if (automatic && ini.inisContributeWineNames.empty()) {
    // On unless switched off, but nothing leaves the computer before the user
    // said yes once.
    ini.inisContributeWineNames =
        ConfirmYesNo(0, MessageText(kContributeQuestion)) == mrYes ? "Y" : "N";
    ini.IniForceWrite = true;
  }
  if (ini.inisContributeWineNames == "N") {
    outcome.SwitchedOff = true;
    return outcome;
  }
  TWineImage images;
  images.SendAllImagesInCellar(false);
  const TCellarStore &store = CellarStore();
  if (!store.IsOpen || AnsiFindText(fileNameOf(store.sCellarFileName), "www.") == 0) return outcome;
  MainSetStatus("");
  MainHourglassOn();
  TStringList wines;
  std::vector<int> records;
  MainProgressStart(kProgressJobContribution, 0, IOCellarRecordCount(), "Checking wines in cellar",
                    "Checking");
  // The scan runs on the window thread at its own priority: a thread whose
  // priority were lowered could not raise it again.
  MainInfoContributeCollect(wines, records);
  MainProgressEnd(kProgressJobContribution);
  if (wines.Empty()) {
    MainHourglassOff();
    MainSetStatus("");
    return outcome;
  }
  const std::string text = MainInfoContributeText(wines);
  MainSetStatus("Please wait... sending list of wine names to Tapvel");
  // Marked only when the information page took the list: a failed post sends
  // the same wines next time.
  outcome.Failure = WebSendInfo(kSubject, text);
  if (outcome.Failure.empty()) {
    MainInfoContributeMarkRecords(records, ini.sIniToday);
    outcome.Sent = wines.Count();
    // The Cellar page shows its wines as they are stored now, unless it holds
    // an edit the user has yet to save or drop.
    if (Hub().CellarPageState != 2) MainResetCellarPage();
  } else {
    LogLine("MainInfoContributeSend: not sent (" + outcome.Failure + ")");
  }
  MainHourglassOff();
  MainSetStatus("");
  return outcome;
}
