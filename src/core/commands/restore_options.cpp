#include "core/commands/restore_options.h"

#include <string_view>

#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

// "Cannot read " + the file name, from the message table.
constexpr int kCannotReadMessage = 311;
constexpr std::string_view kEndOfSection = "EOF";

struct SectionMarker {
  std::string_view lineStart;
  TRestoreItem item;
};

// The lines that announce a section of a backup file, tested as the start of a
// line with letter case counting, in this order.
constexpr SectionMarker kMarkers[] = {
    {"Racks", riRacks},           {"Extra Winery Details", riWineries},
    {"Rules", riRules},           {"Report Templates", riReports},
    {"Backups", riBackups},       {"Record ID", riUserFieldnames},
    {"Config", riCompleteConfig},
};

bool startsWith(std::string_view line, std::string_view start) {
  return line.substr(0, start.size()) == start;
}

// Reads the file line by line (CR LF or LF ends a line) as the import reads
// it: a file a spreadsheet saved again as UTF-8 or UTF-16 as the text it
// holds. Calls onLine for each line; false when the file cannot be read.
template <typename OnLine>
bool forEachLine(const std::string &fileName, OnLine onLine) {
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) return false;
  const TTextEncoding encoding = DetectTextEncoding(bytes);
  const std::string text = encoding == TTextEncoding::Ansi
                               ? std::move(bytes)
                               : TextBytesToAnsi(bytes, encoding, nullptr);
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    onLine(line);
  }
  return true;
}

std::string_view boolText(bool b) { return b ? "Y" : "N"; }

}  // namespace

TRestoreOptions &RestoreOptions() {
  static TRestoreOptions options;
  return options;
}

void ResetRestoreOptions() {
  // The window's dialog stays installed.
  TRestoreOptions &options = RestoreOptions();
  options = TRestoreOptions{
      .RestoreSupportMode = false, .Answer = nullptr, .ShowDialog = options.ShowDialog};
}

TRestoreScan RestoreScanFile(const std::string &fileName) {
  TRestoreScan scan;
  scan.Available[riRecords] = true;
  scan.Available[riLog] = true;
  scan.Available[riRenameWinesWithID] = true;
  bool pastWines = false;
  const bool read = forEachLine(fileName, [&](std::string_view line) {
    for (const SectionMarker &marker : kMarkers) {
      if (startsWith(line, marker.lineStart)) {
        scan.Available[marker.item] = true;
        return;
      }
    }
    if (startsWith(line, kEndOfSection)) pastWines = true;
    if (!pastWines) ++scan.LineCount;
  });
  scan.Available[riConsolidate] = scan.Available[riRecords];
  scan.ReadFailed = !read;
  return scan;
}

TRestoreFlags RestoreInitialTicks(const TRestoreFlags &available) {
  TRestoreFlags ticks = available;
  ticks[riRenameWinesWithID] = false;
  ticks[riCompleteConfig] = false;
  return ticks;
}

std::string RestoreTicksText(const TRestoreFlags &ticks) {
  std::string text;
  for (const bool tick : ticks) text += boolText(tick);
  return text;
}

std::string RestoreSelectOptions(const std::string &fileName, int &lineCount) {
  const TRestoreScan scan = RestoreScanFile(fileName);
  lineCount = scan.LineCount;
  if (scan.ReadFailed) ErrorMsg(kCannotReadMessage, "Cannot read " + AnsiUpperCase(fileName));

  TRestoreFlags ticks = RestoreInitialTicks(scan.Available);
  std::string answer;
  if (RestoreOptions().Answer) {
    answer = RestoreOptions().Answer(scan.Available, RestoreTicksText(ticks));
  } else if (RestoreOptions().ShowDialog && RestoreOptions().ShowDialog(scan.Available, ticks)) {
    answer = RestoreTicksText(ticks);
  }
  LogLine("RestoreSelectOptions " + (answer.empty() ? std::string("cancelled") : answer));
  return answer;
}

int RestoreCountRecords(const std::string &fileName) {
  int count = 0;
  bool pastWines = false;
  forEachLine(fileName, [&](std::string_view line) {
    if (startsWith(line, kEndOfSection)) pastWines = true;
    if (!pastWines) ++count;
  });
  return count;
}
