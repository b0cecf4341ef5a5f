/*
 * Turns a help topic into a page of the help folder and opens it in the browser. The path is
 * walked one part at a time from HELP_DIR, each part matched against what the disk holds, so a
 * topic in another letter case still resolves on a case-sensitive file system. When no page
 * results, the topic is logged and a small page naming it is written to the temporary folder and
 * opened instead.
 */
#include "core/commands/main_help.h"

#include <QDir>
#include <QFileInfo>

#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr const char *kMissingTopicPage = "Help Topic Missing.html";

// The entry of the folder whose name equals name ignoring letter case.
QString entryIgnoringCase(const QString &folder, const QString &name) {
  const QDir dir(folder);
  // The exact spelling wins where two entries differ only in letter case; the folder is listed
  // only when it fails.
  if (dir.exists(name)) return dir.filePath(name);
  for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return {};
}

}  // namespace

std::string MainHelpTopicFile(std::string_view topic) {
  std::string relative = StrReplace(topic, "\\", "/") + ".htm";
  QString path = AnsiToQString(Ini().HELP_DIR);
  for (const QString &part : AnsiToQString(relative).split('/', Qt::SkipEmptyParts)) {
    // A topic never leaves the help folder.
    if (part == QLatin1String("..")) return {};
    path = entryIgnoringCase(path, part);
    if (path.isEmpty()) return {};
  }
  // A folder can match the last part too, so only a regular file counts as a page.
  if (!QFileInfo(path).isFile()) return {};
  return QStringToAnsi(path);
}

void MainShowHelpTopic(std::string_view topic) {
  std::string file = MainHelpTopicFile(topic);
  if (file.empty()) {
    LogLine("Help topic missing: " + std::string(topic));
    file = Ini().TEMP_DIR + kMissingTopicPage;
    const std::string page =
        "<html><head><title>Help topic missing</title></head><body>\n"
        "<h1>Help topic missing</h1>\n<p>The help page \"" +
        StrHtmlEscape(topic) +
        "\" is not in the help folder of this installation.</p>\n"
        "</body></html>\n";
    QDir().mkpath(AnsiToQString(Ini().TEMP_DIR));
    // Without the substitute page on disk there is nothing to show, so the browser stays closed.
    if (!AtomicWriteFile(file, page)) return;
  }
  UtilOpenUrl("file://" + file);
}
