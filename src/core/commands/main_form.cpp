#include "core/commands/main_form.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "core/commands/cellar_names.h"
#include "core/commands/ini_startup.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCellarExtension = ".clr";
constexpr int kNoCellarReminder = 87;
// The detail layout below this width uses fixed places.
constexpr int kWideLayoutWidth = 1024;
constexpr int kNarrowThumbTop = 118;
constexpr int kNarrowThumbWidth = 54;
constexpr int kNarrowThumbHeight = 72;
constexpr int kNarrowNotesRight = 144;
// The relayout's smallest window and the work area below which it maximizes.
constexpr int kMinimumWidth = 800;
// The bounds the settings give a window never placed yet.
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 600;
constexpr int kMinimumTallHeight = 768;
constexpr int kSmallWorkAreaHeight = 500;
// A work area this large or larger leaves the first window a margin.
constexpr int kRoomyWorkWidth = 1600;
constexpr int kRoomyWorkHeight = 900;
// The largest picture a drop links.
constexpr qint64 kMaxDroppedImageBytes = 4000000;

QString qpath(const std::string &path) { return AnsiToQString(path); }

bool isCellarFile(const std::string &path) {
  const QFileInfo info(qpath(path));
  return info.isFile() &&
         info.fileName().endsWith(QLatin1String(kCellarExtension), Qt::CaseInsensitive);
}

// The close sequence once the query allowed it; every step runs even when an
// earlier one throws, as the window must still close.
template <typename Step>
void swallow(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

std::string MainStartCellarName(const std::vector<std::string> &arguments) {
  std::string name = Ini().inisCellar;
  if (!arguments.empty()) {
    if (isCellarFile(arguments.front()))
      name = arguments.front();
    else
      LogLine("Command line ignored, not a cellar file: " + arguments.front());
  }
  if (!name.empty() && !QFileInfo(qpath(name)).absoluteDir().exists()) name.clear();
  return name;
}

namespace {

// The start cellar is the user's own choice: why it does not open is shown in
// a message although the start-up, which shows no other message yet, has not
// finished.
class TStartMessagesShown {
 public:
  TStartMessagesShown() : m_was(Confirm().enabled) { Confirm().enabled = true; }
  ~TStartMessagesShown() { Confirm().enabled = m_was; }
  TStartMessagesShown(const TStartMessagesShown &) = delete;
  TStartMessagesShown &operator=(const TStartMessagesShown &) = delete;

 private:
  bool m_was;
};

}  // namespace

bool MainOpenStartCellar(const std::vector<std::string> &arguments) {
  THub &hub = Hub();
  MainBlockScope command(hub.MainBusyCommand);
  if (!command.Acquired()) return false;
  const TStartMessagesShown shown;
  const std::string saved = Ini().inisCellar;
  if (!arguments.empty() && !isCellarFile(arguments.front())) {
    const bool missing = !QFileInfo::exists(qpath(arguments.front()));
    ConfirmMessage("Cannot open " + arguments.front() + "\r\n\r\n" +
                   (missing ? "There is no such file." : "It is not a cellar file (*.clr)."));
  }
  std::string name = MainStartCellarName(arguments);
  Ini().inisCellar = name;
  if (name.empty() && Ini().inisCreateSampleCellar == "N")
    ConfirmShowReminder(kNoCellarReminder, MessageText(kNoCellarReminder), mtInformation, mbOK);
  if (name.empty()) return false;
  if (!CellarUserOpenCellar(name)) {
    // A file named on the command line that is no cellar must not cost the
    // user the cellar the next start opens.
    Ini().inisCellar = name == saved ? std::string() : saved;
    return false;
  }
  return true;
}

int MainStartPageNumber(int current) {
  const std::string &start = Ini().inisStartPage;
  if (start == "Search") return 0;
  if (start == "Add Wine") return 2;
  if (start == "Cellar") return 1;
  if (start == "Most Recent") return StrToIntTolerant(Ini().inisMostRecentStartPage);
  return current;
}

void MainSetActivePage(int page) {
  Hub().ActivePageNumber = page;
  Ini().inisMostRecentStartPage = std::to_string(page);
}

std::string MainCellarTabCaption() {
  const TCellarStore &store = CellarStore();
  if (!store.IsOpen || store.sCellarFileName.empty()) return kCellarClosedCaption;
  return CellarCaptionText();
}

TMainDetailLayout MainComputeDetailLayout(int windowWidth, int panelWidth, int panelHeight,
                                          int wineryTop, int notesLeft, int searchLeft) {
  TMainDetailLayout l;
  if (windowWidth >= kWideLayoutWidth) {
    l.ThumbTop = wineryTop;
    l.ThumbHeight = panelHeight - l.ThumbTop - 4;
    l.ThumbWidth = l.ThumbHeight * 4 / 5;
    l.NotesRight = panelWidth - l.ThumbWidth - 4;
    l.LabelImagesEnabled = windowWidth >= l.NotesRight + l.ThumbWidth;
    if (l.NotesRight < windowWidth - 300) l.NotesRight = windowWidth - l.ThumbWidth - 16;
    l.NotesWidth = l.NotesRight - notesLeft - 4;
  } else {
    l.ThumbTop = kNarrowThumbTop;
    l.ThumbWidth = kNarrowThumbWidth;
    l.ThumbHeight = kNarrowThumbHeight;
    l.NotesRight = kNarrowNotesRight;
    l.NotesWidth = panelWidth - notesLeft;
    l.LabelImagesEnabled = true;
  }
  l.SearchBarWidth = l.NotesWidth - 2 * searchLeft - 8;
  return l;
}

TMainBounds MainComputeResize(const TMainBounds &window, int workWidth, int workHeight,
                              int monitorCount) {
  TMainBounds b = window;
  b.Width = std::max(b.Width, kMinimumWidth);
  if (workHeight >= kMinimumTallHeight && workWidth > kMinimumWidth)
    b.Height = std::max(b.Height, kMinimumTallHeight);
  if (workHeight < kSmallWorkAreaHeight) {
    // Too little room for the pages: maximized, keeping the size it had.
    b.Width = window.Width;
    b.Height = window.Height;
    b.Maximized = true;
    return b;
  }
  if (monitorCount == 1) {
    if (b.Left < 0 || b.Left >= workWidth) b.Left = 0;
    if (b.Top < 0 || b.Top >= workHeight) b.Top = 0;
    // A window the rules made larger moves back so that it ends on the screen.
    if (b.Left + b.Width > workWidth) b.Left = std::max(0, workWidth - b.Width);
    if (b.Top + b.Height > workHeight) b.Top = std::max(0, workHeight - b.Height);
  }
  return b;
}

bool MainComputeRestore(const TMainBounds &saved, int workWidth, int workHeight, int monitorCount,
                        bool onAMonitor, TMainBounds &out) {
  if (saved.Width <= 0) return false;
  // The settings' defaults stand for a window that was never placed yet.
  if (saved.Left == 0 && saved.Top == 0 && saved.Width == kDesignWidth &&
      saved.Height == kDesignHeight && !saved.Maximized)
    return false;
  out = saved;
  if (!onAMonitor) {
    out.Maximized = true;
  } else if (saved.Left > workWidth) {
    if (monitorCount == 1) out.Maximized = true;
    if (monitorCount == 2 && saved.Left > 2 * workWidth) out.Left = workWidth;
  }
  // A size saved on a larger screen (or at another scale) never makes the
  // window larger than the screen it comes back on, nor its edges fall off it.
  if (workWidth > 0 && workHeight > 0) {
    out.Width = std::min(out.Width, workWidth);
    out.Height = std::min(out.Height, workHeight);
    if (monitorCount == 1 && !out.Maximized) {
      out.Left = std::clamp(out.Left, 0, workWidth - out.Width);
      out.Top = std::clamp(out.Top, 0, workHeight - out.Height);
    }
  }
  return true;
}

TMainBounds MainFirstRunBounds(int workWidth, int workHeight) {
  // A screen of a laptop's size (or one at twice the scale) has no room to
  // spare beside the pages: the window takes all of it.
  if (workWidth < kRoomyWorkWidth || workHeight < kRoomyWorkHeight)
    return {0, 0, workWidth, workHeight, false};
  // Nine tenths of the screen, centred, but never less than the layout's
  // least width nor more than the screen.
  TMainBounds b;
  b.Width = std::min(std::max(workWidth * 9 / 10, kMinimumWidth), workWidth);
  b.Height = workHeight * 9 / 10;
  b.Left = (workWidth - b.Width) / 2;
  b.Top = (workHeight - b.Height) / 2;
  return b;
}

std::string MainDroppedImage(const std::vector<std::string> &files, int page) {
  if (files.empty() || (page != 1 && page != 2)) return {};
  const std::string &file = files.back();
  const QFileInfo info(qpath(file));
  LogLine("MainDropFiles: " + file);
  if (!info.isFile()) {
    LogLine("MainDropFiles: not a file, ignored");
    return {};
  }
  const QString suffix = info.suffix().toLower();
  QStringList types{"jpg", "jpeg", "png", "gif"};
  // The Cellar page's label images may also be bitmaps.
  if (page == 1) types << "bmp";
  if (!types.contains(suffix)) {
    ConfirmMessage("Only a picture file (" + QStringToAnsi(types.join(", ")) +
                   ") can be dropped as the wine's label image");
    return {};
  }
  if (info.size() <= 0 || info.size() > kMaxDroppedImageBytes) {
    ConfirmMessage(file + (info.size() <= 0 ? " is empty" : " is larger than 4,000,000 bytes") +
                   " and cannot be used as the wine's label image");
    return {};
  }
  return file;
}

bool DoMainFormCloseQuery() {
  THub &hub = Hub();
  LogLineFlush("> Close Query");
  LogWriteBuffer(true);
  // A write in progress is never cut short; its own code clears its marker
  // when it ends, so a second close meanwhile is refused as well. A save or
  // sort the close came in under (its messages let the window's events run)
  // cannot end before the close returns: waiting for it would only hold the
  // window still.
  if (hub.TagWizardWriting || hub.MainCloseRunning || hub.MainWineryDisplayRunning ||
      CellarSaveState().Saving || CellarSaveOrSortSemaphoreBusy()) {
    LogLine("Close Query refused: a write is running");
    ConfirmMessage(kCloseRefusedMessage);
    return false;
  }
  // A cellar being opened (its check lets the window's events run) is not
  // closed under it: a half-checked cellar is never saved. The opening is
  // short; the close is asked again (the system's request holds until then).
  if (CellarStore().IsOpening) {
    LogLine("Close Query refused: a cellar is being opened");
    return false;
  }
  // An edit of the wine on the Cellar page is saved with the cellar, as
  // closing the cellar saves it; one the save refused (it said why) keeps the
  // window open with it. When the system ends the program the window cannot
  // stay: the cellar is saved without that edit rather than lost with it.
  if (hub.CellarPageState == kCellarPageModified) swallow([] { MainTapvelOrModify(); });
  if (hub.CellarPageState == kCellarPageModified) {
    if (!hub.MainEndAsked) {
      LogLineFlush("Close Query refused: the Cellar page's edit was not saved");
      return false;
    }
    LogLineFlush("Close Query: the program is asked to end; the cellar is saved without the "
                 "Cellar page's edit, which could not be saved");
    CellarPageEditDropped();
  }
  // The next start opens the cellar open now.
  if (CellarStore().IsOpen && !Ini().inisActiveCellar.empty())
    Ini().inisCellar = Ini().inisActiveCellar;
  hub.MainClosing = true;
  hub.MainDisplayInterrupt = true;
  LogLine("==================================================");
  LogLine("==================================================");
  LogLine("  Closing");
  LogWriteBuffer(true);
  UtilProcessMessages();
  MainHourglassOn();
  swallow([] { IOCellarClipboardSave(); });
  bool saved = false;
  swallow([&saved] { saved = IOCellarSaveAndClose(); });
  if (!saved) {
    // The wines exist only in memory: the window stays open with the cellar.
    hub.MainClosing = false;
    MainHourglassOff();
    LogLineFlush("Close Query refused: the cellar could not be saved");
    ConfirmMessage(kCloseSaveFailedMessage);
    return false;
  }
  hub.MainCloseRunning = true;
  MainHourglassOn();
  // The server's session ends with the program.
  if (WebHasAccount() && !WebLoginNickname().empty())
    swallow([] { WebQueueCommand("AspxLOGOUT", "", ""); });
  swallow([] { WebWaitForQueueEmpty(); });
  hub.MainSchedulerAllowed = false;
  swallow([] { IniClose(); });
  UtilProcessMessages();
  MainHourglassOff();
  UtilProcessMessages();
  LogWriteBuffer(true);
  hub.MainCloseRunning = false;
  MainHourglassOff();
  hub.MainFormClosed = true;
  hub.MainRunningFlag = false;
  return true;
}
