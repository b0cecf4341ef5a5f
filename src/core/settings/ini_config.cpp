#include "core/settings/ini_config.h"

#include <sys/stat.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include "core/guide/country_list.h"
#include "core/model/field_ids.h"
#include "core/settings/data_folders.h"
#include "core/settings/settings_table.h"
#include "core/storage/pref_defaults.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/window_interface.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"
#include "platform/mem_ini_file.h"
#include "platform/secret_store.h"

namespace {

// The running pass: its file object (none when the file could not be opened or
// the data are not installed) and its direction.
struct TIniPass {
  bool active = false;
  bool write = false;
  TMemIniFile *file = nullptr;
};
TIniPass &pass() {
  static TIniPass state;
  return state;
}

// A file the installer shipped as a template carries this line; settings are
// never merged into it.
constexpr std::string_view kShippedFileMarker = "supplied with Vintrova.";

constexpr std::string_view kDelete = "DELETE";

bool fileExists(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool holdsShippedMarker(const std::string &text) {
  size_t at = 0;
  while ((at = AnsiFindText(text, kShippedFileMarker, at)) != std::string::npos) {
    const size_t end = at + kShippedFileMarker.size();
    const bool breakBefore = at > 0 && (text[at - 1] == '\n' || text[at - 1] == '\r');
    const bool breakAfter = end < text.size() && (text[end] == '\r' || text[end] == '\n');
    if (breakBefore && breakAfter) return true;
    at = end;
  }
  return false;
}

// An optional sign and decimal digits; a 32-bit colour written unsigned reads
// back as the same bits.
std::optional<int> parseInteger(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') ++i;
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(static_cast<uint32_t>(value));
}

void logLine(const std::string &text) { LogLine(text); }

// What the configuration file holds for a password kept in the desktop's
// secret store. Not a scrambled password: those are four times as long as the
// password, and this is not a multiple of four.
constexpr std::string_view kInSecretStore = "(in the desktop's secret store)";
static_assert(kInSecretStore.size() % 4 != 0);

// A password the program must have back in clear (the server needs it): the
// desktop's secret store keeps it, and the file says only that it is there.
// Without a secret store (a headless machine, say) the file keeps it scrambled,
// as older versions did; the file is readable by its owner only, and the run
// log says so. A password the store could not give back in this run is left
// there, never cleared by the next write.
void secretPasswordStep(const TSettingRow &row) {
  TIniGlobals &g = Ini();
  std::string &clear = g.*row.Text;
  const TIniPass &running = pass();
  if (!running.active || !running.file) return;
  const std::string key = row.Key;
  auto &inStore = g.IniSecretsInStore;
  if (!running.write) {
    const std::string held =
        IniReadWriteValue(row.Section, row.Key, IniScramblePassword(clear, ""));
    inStore.erase(key);
    if (held != kInSecretStore) {
      clear = IniUnscramblePassword(held);
      return;
    }
    std::string value;
    if (SecretStoreRead(key, value) == TSecretStatus::Ok) {
      clear = value;
      inStore[key] = value;
    } else {
      clear.clear();
      logLine(">Init: " + key + " could not be read from the desktop's secret store");
    }
    return;
  }
  const bool named = running.file->ReadString(row.Section, row.Key, "") == kInSecretStore;
  const auto stored = inStore.find(key);
  const bool known = stored != inStore.end();
  if (clear.empty()) {
    if (named && !known) {
      // Not had back in this run: it stays where it is.
      IniReadWriteValue(row.Section, row.Key, std::string(kInSecretStore));
      return;
    }
    if (named) SecretStoreDelete(key);
    inStore.erase(key);
    IniReadWriteValue(row.Section, row.Key, "");
    return;
  }
  if (named && known && stored->second == clear) {
    IniReadWriteValue(row.Section, row.Key, std::string(kInSecretStore));
    return;
  }
  const TSecretStatus status = SecretStoreWrite(key, clear);
  if (status == TSecretStatus::Ok) {
    inStore[key] = clear;
    IniReadWriteValue(row.Section, row.Key, std::string(kInSecretStore));
    return;
  }
  inStore.erase(key);
  logLine(">Init: " + key + " kept in " + running.file->FileName() +
          ", readable by its owner only: " +
          (status == TSecretStatus::NoService ? "no secret store runs"
                                              : "the secret store did not take it"));
  IniReadWriteValue(row.Section, row.Key, IniScramblePassword(clear, ""));
}

bool &screenIs256Known() {
  static bool known = false;
  return known;
}
bool &screenIs256() {
  static bool is256 = false;
  return is256;
}

// A number setting's text, with two decimals. A rate's fraction keeps the
// third decimal that the rate's one needs (12.5 % is 0.125, where two would
// give 0.12 and show 12.0 at the next start); a whole rate's stays as the
// files have always held it (0.03).
std::string numberText(const TSettingRow &row, double value) {
  if (row.RateFraction) {
    std::string fine = StrFromFloatDecimals(3, value);
    if (!fine.empty() && fine.back() != '0') return fine;
  }
  return trimmed(StrFromFloat(value));
}

std::function<void()> &updateDueCheck() {
  static std::function<void()> check;
  return check;
}

}  // namespace

// ---- The pass ----

bool IniPassIsWrite() { return pass().active && pass().write; }

std::string IniReadWriteValue(std::string_view section, std::string_view key,
                              const std::string &current) {
  TMemIniFile *file = pass().active ? pass().file : nullptr;
  if (!file) return trimmed(current);
  std::string result = current;
  const bool present = file->ValueExists(section, key);
  if (Ini().IniFileExisted && present) result = file->ReadString(section, key, "");
  if (!pass().write) return trimmed(result);

  if (!Ini().IniForceWrite && present &&
      trimmed(file->ReadString(section, key, "")) == trimmed(current))
    return trimmed(result);
  if (current == kDelete) {
    file->DeleteKey(section, key);
    return {};
  }
  file->WriteString(section, key, trimmed(current));
  return trimmed(current);
}

int IniReadWriteInt(std::string_view section, std::string_view key, int current, int fallback) {
  const std::string text = current == 0 ? std::string() : StrFromInt(current);
  return parseInteger(IniReadWriteValue(section, key, text)).value_or(fallback);
}

void IniRunSettingStep(const TSettingRow &row) {
  TIniGlobals &g = Ini();
  switch (row.Kind) {
    case TSettingKind::Text:
      g.*row.Text = IniReadWriteValue(row.Section, row.Key, g.*row.Text);
      break;
    case TSettingKind::Integer:
      g.*row.Integer = IniReadWriteInt(row.Section, row.Key, g.*row.Integer, 0);
      break;
    case TSettingKind::Colour:
      g.*row.Integer = IniReadWriteInt(row.Section, row.Key, g.*row.Integer, row.Fallback);
      break;
    case TSettingKind::Number: {
      double &value = row.Number(g);
      const std::string stored = IniReadWriteValue(row.Section, row.Key, numberText(row, value));
      // Writing keeps the exact value; only reading takes the stored text's.
      if (!IniPassIsWrite())
        value = row.RateFraction ? StrToFloatEitherPoint(stored) : StrToFloatTolerant(stored);
      break;
    }
    case TSettingKind::List: {
      TStringList &items = g.*row.List;
      const std::string line = IniReadWriteValue(row.Section, row.Key, CsvJoin(items));
      if (!IniPassIsWrite()) CsvSplit(line, items);
      break;
    }
    case TSettingKind::Secret:
      secretPasswordStep(row);
      break;
    case TSettingKind::LocalPassword: {
      std::string &setting = g.*row.Text;
      // Clear text put here by mistake is never written as it stands.
      if (!setting.empty() && !IniIsLocalPasswordHash(setting))
        setting = IniHashLocalPassword(setting);
      std::string stored = IniReadWriteValue(row.Section, row.Key, setting);
      // An older file's scrambled form is read once and kept as a hash from now on.
      if (!stored.empty() && !IniIsLocalPasswordHash(stored))
        stored = IniHashLocalPassword(IniUnscramblePassword(stored));
      setting = stored;
      break;
    }
    case TSettingKind::PrintOptions: {
      TPrintOptions &options = g.*row.Options;
      const uint8_t vintages = options[kPrintOptionVintages];
      std::string letters(32, 'N');
      for (size_t k = 0; k < 32; ++k)
        if (options[k]) letters[k] = 'Y';
      // Padding with digits makes every missing letter read as off.
      const std::string result = AnsiUpperCase(IniReadWriteValue(row.Section, row.Key, letters)) +
                                 "012345678901234567890123456789012";
      for (size_t k = 0; k < 32; ++k) options[k] = result[k] == 'Y' ? 1 : 0;
      options[kPrintOptionVintages] = vintages;
      break;
    }
    case TSettingKind::Obsolete:
      IniReadWriteValue(row.Section, row.Key, std::string(kDelete));
      break;
    case TSettingKind::Custom:
      if (row.Step) row.Step(row);
      break;
    case TSettingKind::StartGroupB:
      break;
  }
}

void IniSetUpdateDueCheck(std::function<void()> check) { updateDueCheck() = std::move(check); }

void IniReadWriteIniFile(const std::string &readTag, const std::string &writePath,
                         const std::string &callerName) {
  TIniGlobals &g = Ini();
  if (!callerName.empty()) LogLineFlush(">IniReadWriteIniFile: from " + callerName);
  // The outer pass keeps its guard: clearing it here would let a third call in.
  if (g.IniInReadWrite) {
    logLine(">Init: RECURSION DETECTED");
    return;
  }
  g.IniInReadWrite = true;

  const bool write = trimBlanks(readTag).empty();
  std::string path;
  if (!write) {
    IniLoadCountryList();
    path = g.sIniFile;
    logLine(">Init:sIniFile=" + path);
    if (g.inisCountry.empty() || g.inisCountry == "?") g.inisCountry = "USA";
    IniDefaultUserFields();
  } else {
    path = writePath;
    std::string existing;
    if (fileExists(path) && ReadWholeFile(path, existing) && holdsShippedMarker(existing))
      std::remove(path.c_str());
  }

  logLine(">Init: IniReadWriteIniFile (" + path + ") " + readTag + " -> " + writePath);
  logLine(fileExists(path) ? path + " exists" : ">Init: No " + path);
  logLine("About to open " + path);

  std::unique_ptr<TMemIniFile> file;
  if (g.IniInstallOK && !path.empty()) {
    file = std::make_unique<TMemIniFile>(path);
    if (!file->IsOpen()) file.reset();
  }
  pass() = TIniPass{true, write, file.get()};
  if (file) logLine(">Init:tMemIniFile created ");

  bool groupB = false;
  for (const TSettingRow &row : IniSettingsTable()) {
    if (row.Kind == TSettingKind::StartGroupB) groupB = true;
    if (!groupB && !file) continue;
    if (row.Before) row.Before(row);
    IniRunSettingStep(row);
    if (row.After) row.After(row);
  }
  logLine("WebCheckIfUpdateToday");
  if (updateDueCheck()) updateDueCheck()();

  if (write) {
    if (file) {
      logLine("Save " + path);
      std::string error;
      if (file->UpdateFile(&error)) {
        logLine("<Init: IniReadWriteIniFile " + path + " saved");
      } else {
        logLine("<Init: IniReadWriteIniFile " + path + " NOT saved: " + error);
        ConfirmError("Your settings could not be saved to " + path + StrCRLF() + error);
      }
    } else {
      logLine("No fIniIniFile to save");
    }
  }

  pass() = TIniPass{};
  file.reset();
  UtilDeleteOldZipPackages();
  g.IniInReadWrite = false;
  if (!callerName.empty()) logLine("End IniReadWriteIniFile: from " + callerName);
}

// ---- Resets and defaults ----

void SettingsResetGlobals() {
  TIniGlobals &g = Ini();
  g.inisCellar.clear();
  g.IniPage = 0;
  g.IniMaxVintages = 0;
  g.IniMaxWines = 0;
  g.IniCellarPrintOptions.fill(0);
  g.IniRefPrintOptions.fill(0);
  g.inisCountry.clear();
  g.IniValueFactors = TValueFactors{};
  g.IniInflationFactor = 0.0;
  g.IniImproveFactor = 0.0;
  g.IniValueRange = 0.0;
}

void IniInitRegVariables() {
  SettingsResetGlobals();
  TIniGlobals &g = Ini();
  for (const TSettingRow &row : IniSettingsTable()) {
    if (!row.HasReset) continue;
    switch (row.Kind) {
      case TSettingKind::Text:
      case TSettingKind::Secret:
      case TSettingKind::LocalPassword:
        g.*row.Text = row.ResetText;
        break;
      case TSettingKind::Integer:
      case TSettingKind::Colour:
        g.*row.Integer = static_cast<int>(row.ResetValue);
        break;
      case TSettingKind::Number:
        row.Number(g) = row.ResetValue;
        break;
      case TSettingKind::List:
        (g.*row.List).Clear();
        break;
      case TSettingKind::PrintOptions:
        (g.*row.Options).fill(0);
        break;
      default:
        break;
    }
  }
  // The file records which program wrote it; until it is read, this one.
  g.inisVersion = IniProductVersion();
  g.inisBuild = kIniProgramBuild;
  g.inisZippedDatabase = g.sIniDownloadFolderUrl;
  g.inisSortByItemList.Clear();
  IniResetDisplayDefaults();
}

void IniResetDisplayDefaults() {
  TIniGlobals &g = Ini();
  g.IniCellarColor = 0xFFFFFF;
  g.IniAlternateCellarColor = 0x80FFFF;
  g.IniReferenceColor = 0xFFFFFF;
  g.IniRackLocationColor = 0xA0A0A0;
  g.IniRackUnavailableColor = 0xF0CAA6;
  g.IniRackHighlitColor = 0x00FFFF;
  IniDistinctColors();
  g.inisTagNext = "1000001";
  g.inisTagLast.clear();
  g.inisTagPerBottle = "Y";
  g.inisTagEnable = "Y";
  g.inisRackAllocation = "NL";
  g.inisRackAllocationName.clear();
  g.inisAlternateCellar.clear();
  g.inisAlternateCellarEnabled.clear();
  g.inisAutoClearAllAddWineFieldsAfterAdd = "Y";
  g.inisCopyBarcodeToSKU.clear();
}

void IniFactoryDefaults() {
  TIniGlobals &g = Ini();
  SettingsResetGlobals();
  g.inisCellar.clear();
  IniDefaultValueFactors();
  g.IniValueRange = 0.2;
  g.IniMaxWines = 500;
  g.IniPage = 1;
  g.inisCountry.clear();
  DefaultCellarColumns();
  PrefDefaults();
  IniDefaultBackup();
  IniDefaultValueFactors();
  IniDefaultPrinter();
  g.IniMaxVintages = 1;
  g.inisCellar.clear();
  g.IniCellarPrintOptions[22] = 1;
  IniDefaultSounds();
  IniDefaultUserFields();
}

void IniDefaultSounds() {
  const std::string media = UtilSpecialFolder(kMediaSpecialFolder);
  Ini().inisSoundTapvelWine = media + "chimes.wav";
  Ini().inisSoundAddWine = media + "ding.wav";
}

void IniDefaultValueFactors() {
  Ini().IniValueFactors = TValueFactors{1, 0.07, 0.03, 0.01, 0.01, 1.0, 2.0, -0.05, -0.07};
}

void IniDefaultCustomPage() {
  TIniGlobals &g = Ini();
  g.inisPrinterCustomWidth = "150";
  g.inisPrinterCustomHeight = "250";
  g.inisPrinterCustomTopMargin = "10.0";
  g.inisPrinterCustomBottomMargin = "10.0";
  g.inisPrinterCustomLeftMargin = "20.0";
  g.inisPrinterCustomRightMargin = "10.0";
}

void IniDefaultPrinterMargins() {
  TIniGlobals &g = Ini();
  g.inisPrinterTopMargin = "10.0";
  g.inisPrinterBottomMargin = "10.0";
  g.inisPrinterLeftMargin = "10.0";
  g.inisPrinterRightMargin = "10.0";
  g.inisPrinterLeftIndent = "0.1";
  g.inisPrinterRightIndent = "0.1";
}

void IniDefaultPrinter() {
  TIniGlobals &g = Ini();
  g.IniPrinterOrientation = -1;
  g.inisPrinterPageSize = "A4";
  IniDefaultPrinterMargins();
  IniDefaultCustomPage();
}

void IniDefaultBackup() {
  TIniGlobals &g = Ini();
  g.inisAutomaticallyBackupCellar = "Y";
  g.inisAutomaticallyBackupCellarOnClose = "Y";
  g.inisBackupNewFileDaily = "Y,5";
  g.sIniBackupDirectory.clear();
}

void DefaultOptionalFields() {
  // User Field 1, Price, User Field 2, 3, 4, Bottles/Case, Hold Until, Drink By,
  // Taste Next, User Field 6, 7, 8, 9.
  static constexpr int kDefaults[] = {16, 18, 13, 24, 77, 82, 80, 81, 31, 79, 189, 190, 191};
  constexpr int kOptionalFields = 40;
  TStringList &fields = Ini().inisOptionalFieldList;
  while (fields.Count() < kOptionalFields) fields.Add("");
  for (int block : {0, 20}) {
    for (int i = 0; i < static_cast<int>(std::size(kDefaults)); ++i)
      if (fields[block + i].empty()) fields[block + i] = IniIDToFieldName(kDefaults[i]);
  }
}

void IniDefaultIfEmpty(std::string &variable, std::string_view fallback) {
  if (variable.empty()) variable = std::string(fallback);
}
int IniDefaultIfZero(int value, int fallback) { return value == 0 ? fallback : value; }
double IniDefaultIfZero(double value, double fallback) { return value == 0.0 ? fallback : value; }

// ---- Colours ----

int IniMaskColor24(int color) {
  return static_cast<int>(static_cast<uint32_t>(color) & 0x00FFFFFFu);
}

bool IniIs256ColourScreen() {
  if (!screenIs256Known()) {
    TWindowInterface *window = Window();
    screenIs256() = window && window->ScreenDepth() == 8;
    screenIs256Known() = true;
  }
  return screenIs256();
}
void IniSetIs256ColourScreen(bool is256) {
  screenIs256() = is256;
  screenIs256Known() = true;
}

int IniColorStep() { return IniIs256ColourScreen() ? 0x7F0000 : 0x010101; }

// Moves a colour that collides with another by one step (two for the
// highlight), towards the middle of the range. A colour that collides with
// nothing stays as the user chose it, so the routine may run any number of times.
void IniDistinctColors() {
  TIniGlobals &g = Ini();
  const int s = IniColorStep();
  for (int *c : {&g.IniReferenceColor, &g.IniAlternateCellarColor, &g.IniCellarColor,
                 &g.IniRackLocationColor, &g.IniRackUnavailableColor, &g.IniReportHeaderFontColor,
                 &g.IniRackHighlitColor})
    *c = IniMaskColor24(*c);

  if (g.IniAlternateCellarColor == g.IniReferenceColor)
    g.IniAlternateCellarColor += g.IniAlternateCellarColor < s ? s : -s;
  if (g.IniRackLocationColor == g.IniRackUnavailableColor)
    g.IniRackUnavailableColor += g.IniRackLocationColor < s ? s : -s;

  auto highlightCollides = [&] {
    return g.IniRackHighlitColor == g.IniRackUnavailableColor ||
           g.IniRackHighlitColor == g.IniRackLocationColor;
  };
  for (int tries = 0; tries < 3 && highlightCollides(); ++tries)
    g.IniRackHighlitColor += g.IniRackHighlitColor < 2 * s ? 2 * s : -2 * s;
}
