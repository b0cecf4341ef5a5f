/*
 * Tells beta version labels from others and sends the configuration to support. The configuration
 * file is read, stripped of its passwords and written as a copy, whose path then goes into both
 * the mail body and the attachment. An empty path is the failure signal between these steps, and
 * it stops the sending before a mail is made.
 */
#include "core/commands/about_support.h"

#include "core/model/field_ids.h"
#include "core/storage/cellar_store.h"
#include "core/text/file_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

bool VersionIsBeta(std::string_view versionLabel) {
  return versionLabel.find("Beta") != std::string_view::npos;
}

bool VersionIsBeta() { return VersionIsBeta(IniProductVersion()); }

std::string SupportWriteConfigCopy() {
  const TIniGlobals &ini = Ini();
  std::string text;
  if (ini.sIniFile.empty() || ini.TEMP_DIR.empty() || !ReadWholeFile(ini.sIniFile, text)) return {};
  // Joined without a separator, so TEMP_DIR must already end in one: "/tmp/" gives "/tmp/Tapvel
  // support copy.ini".
  const std::string path = ini.TEMP_DIR + kSupportConfigCopyName;
  if (!AtomicWriteFile(path, IniTextWithoutPasswords(text))) return {};
  return path;
}

std::string SupportMailBody(const std::string &configCopy) {
  const std::string cellar = CellarStore().sCellarFileName;
  const std::string rule = "------------------------------------------";
  std::string body;
  // The empty first entry puts a blank line above the heading. Without a cellar name the log entry
  // stays blank too, instead of an extension being put on an empty name.
  for (const std::string &line :
       {std::string(), rule, std::string("File name information follows"), rule,
        "Run Log file:     " + LogFileName(), "Configuration file: " + Ini().sIniFile,
        "Configuration copy: " + configCopy, "Cellar file: " + cellar,
        "Cellar log:  " + (cellar.empty() ? cellar : FileChangeExt(cellar, ".log"))})
    body += line + StrCRLF();
  return body;
}

void SupportSendConfiguration() {
  const std::string copy = SupportWriteConfigCopy();
  if (copy.empty()) {
    ConfirmError("Cannot read " + AnsiUpperCase(Ini().sIniFile));
    return;
  }
  LogLine("Support e-mail with " + copy);
  SendEmail(kSupportEmail, kSupportSubject, SupportMailBody(copy), copy);
}
