/*
 * Turns a wine record's name fields and vintage code into display text and builds the caption of
 * the open cellar from the store's file name. CellarCaption fires the caption hook and then
 * returns the same text that CellarCaptionText builds.
 */
#include "core/commands/cellar_names.h"

#include <QFileInfo>

#include "core/commands/cellar_commands.h"
#include "core/storage/cellar_store.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {

// Removes every occurrence of what, ignoring case.
void eraseAllIgnoringCase(std::string &text, const std::string &what) {
  if (what.empty()) return;
  // The search resumes where the text was cut, so every occurrence goes, not just the last:
  // "old.csv.copy.csv" without ".csv" leaves "old.copy". Case is ignored because StrProperCase may
  // have recased the extension.
  for (size_t at = AnsiFindText(text, what); at != std::string::npos;
       at = AnsiFindText(text, what, at))
    text.erase(at, what.size());
}

}  // namespace

std::string CellarVintageText(const TCellar &record) {
  return CodeToYearText(record.Wine.iVintage);
}

std::string CellarWinery(const TCellar &record) { return record.Wine.Names.sWinery; }

std::string CellarLabel(const TCellar &record) { return record.Wine.Names.sLabel; }

std::string CellarVariety(const TCellar &record) { return record.Wine.Names.sVariety; }

std::string CellarCaptionText() {
  const QFileInfo file(AnsiToQString(CellarStore().sCellarFileName));
  std::string name = StrProperCase(QStringToAnsi(file.fileName()));
  const QString suffix = file.suffix();
  if (!suffix.isEmpty()) eraseAllIgnoringCase(name, "." + QStringToAnsi(suffix));
  if (IOCellarIsReadOnly()) name += kCaptionReadOnlyMark;
  if (!Ini().inisAccessPassword.empty()) name += kCaptionProtectedMark;
  return name;
}

std::string CellarCaption() {
  if (!Hub().MainFormExists) return {};
  if (const auto &hook = CellarCommandHooks().CellarCaption) hook();
  return CellarCaptionText();
}
