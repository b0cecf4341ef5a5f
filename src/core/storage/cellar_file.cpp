#include "core/storage/cellar_file.h"

#include "core/storage/cellar_save_close.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_wine_lines.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/rack_generate.h"
#include "core/storage/saved_wine_lines.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/atomic_file.h"

namespace {

enum TFileCallId : int {
  kIdSaveCellarFile = 3101,
  kIdCreateEmpty = 3102,
  kIdOpenTheCellar = 3103,
  kIdCorruptionCheck = 3104,
  kIdReadRacksSection = 3105,
};

// The opening reports its progress every this many wines.
constexpr int kProgressEvery = 100;
// Only this much of a file is looked at to decide whether it is a cellar.
constexpr size_t kFirstLineProbe = 4096;
// The stored form of a scrambled wine line begins with this.
constexpr std::string_view kScrambledPrefix = "$";
// Random bytes of the salt that each save gives its line scramble, so that two
// saves never scramble a line with the same keystream.
constexpr int kLineSaltBytes = 16;

const std::string kCRLF = "\r\n";

std::string withCrLfPairs(int pairs) {
  std::string out;
  for (int i = 0; i < pairs; ++i) out += kCRLF;
  return out;
}

bool fileExists(const std::string &path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool hasFolder(const std::string &path) { return path.find_first_of("/\\") != std::string::npos; }

// A rack line without cells (its rows field empty), as the rack of a name
// that wines give but no rack defines has when they give no row. The opening
// removes such lines.
bool rackLineHasNoCells(std::string_view line) { return trimBlanks(CsvItem(1, line)).empty(); }

// A cellar file the user made read-only (no write bit), or one this user may
// not write: the folder may allow replacing it, but it is not ours to replace.
bool fileIsReadOnly(const std::string &path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The configuration file as the "Config" trailer carries it: one
// entity-escaped line, cut before "Sequence=". Password settings are left out:
// a cellar file travels (backups, web cellars, mail to support) and must not
// carry a password, not even in its scrambled or hashed form. A "+" goes as
// "&#43;", as in every other section: the reader would take a bare "+" for
// the escape of a byte above 127, and the opening would count it a stray
// byte and have every close rewrite an unchanged cellar.
std::string configTrailerText() {
  std::string text;
  if (Ini().sIniFile.empty() || !ReadWholeFile(Ini().sIniFile, text)) return {};
  std::string kept = IniTextWithoutPasswords(text);
  const size_t cut = kept.find("Sequence=");
  if (cut != std::string::npos) kept.resize(cut);
  StrEncodeInPlace(kept);
  return StrEscapePlusSigns(kept);
}

// Where the barcode field of a comma-separated wine line stands, when its
// stored text is plain (no quotes, no entity, no escape): the cellar's lines
// are then edited in place instead of being split and joined again.
std::optional<std::pair<size_t, size_t>> plainBarcodeSpan(std::string_view line) {
  // The commas before it, then the short fields they end: a quote anywhere
  // in them (a quoted field, or one inside an unquoted field) would make the
  // count unsure. One walk counts the commas and looks for quotes at once.
  size_t start = 0;
  int commas = 0;
  size_t i = 0;
#ifdef __SSE2__
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  for (; i + sizeof(__m128i) <= line.size(); i += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line.data() + i));
    auto commaBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma)));
    const auto quoteBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
    // The block's commas one by one, up to the one before the barcode.
    for (; commaBits != 0 && commas + 1 < rfBarcode; ++commas) commaBits &= commaBits - 1;
    if (commaBits == 0) {
      if (quoteBits != 0) return std::nullopt;
      continue;
    }
    const auto last = static_cast<unsigned>(__builtin_ctz(commaBits));
    if ((quoteBits & ((2U << last) - 1)) != 0) return std::nullopt;
    start = i + last + 1;
    commas = rfBarcode;
    break;
  }
#endif
  for (; commas < rfBarcode && i < line.size(); ++i) {
    if (line[i] == '"') return std::nullopt;
    if (line[i] == ',' && ++commas == rfBarcode) start = i + 1;
  }
  if (commas < rfBarcode) return std::nullopt;
  size_t end = start;
  for (; end < line.size() && line[end] != ','; ++end) {
    switch (line[end]) {
      case '"':
      case '&':
      case '\\':
      case '/':
      case '~':
      case ';':
        return std::nullopt;
      default:
        break;
    }
  }
  return std::pair{start, end};
}

// Barcodes are written between apostrophes, so that spreadsheets reading a
// backup keep them as text rather than as numbers.
std::string withBarcodeApostrophes(const std::string &storeLine) {
  if (const auto span = plainBarcodeSpan(storeLine)) {
    const std::string_view barcode =
        std::string_view(storeLine).substr(span->first, span->second - span->first);
    if (barcode.find('\'') != std::string_view::npos) return storeLine;
    return storeLine.substr(0, span->first) + "'" + std::string(barcode) + "'" +
           storeLine.substr(span->second);
  }
  TStringList fields;
  CsvSplit(storeLine, fields);
  if (fields.Count() <= rfBarcode) return storeLine;
  std::string &barcode = fields[rfBarcode];
  if (barcode.find('\'') != std::string::npos) return storeLine;
  barcode = "'" + barcode + "'";
  return StrEncode(CsvJoin(fields));
}

// Removes every apostrophe from the span of line, in place.
void removeApostrophes(std::string &line, std::pair<size_t, size_t> span) {
  const auto last = line.begin() + static_cast<std::ptrdiff_t>(span.second);
  line.erase(std::remove(line.begin() + static_cast<std::ptrdiff_t>(span.first), last, '\''), last);
}

// The line with every apostrophe removed from its barcode, when the barcode
// is plain; nullopt when the line needs the record's own rewriting.
std::optional<std::string> withoutBarcodeApostrophes(const std::string &storeLine) {
  const auto span = plainBarcodeSpan(storeLine);
  if (!span) return std::nullopt;
  std::string line = storeLine;
  removeApostrophes(line, *span);
  return line;
}

// The keystream of a scrambled line: SHA-256 of the key, the save's salt, the
// record number and a block counter. The older form had no salt and the
// password for its key, which this formula gives back unchanged.
std::string keystream(int recordNumber, const TCellarLineKey &key, size_t length) {
  std::string stream;
  stream.reserve(length + 32);
  for (uint32_t block = 0; stream.size() < length; ++block) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(key.Key.data(), static_cast<qsizetype>(key.Key.size())));
    hash.addData(QByteArrayView(key.Salt.data(), static_cast<qsizetype>(key.Salt.size())));
    const std::string salt = "|" + std::to_string(recordNumber) + "|" + std::to_string(block);
    hash.addData(QByteArrayView(salt.data(), static_cast<qsizetype>(salt.size())));
    const QByteArray digest = hash.result();
    stream.append(digest.constData(), static_cast<size_t>(digest.size()));
  }
  stream.resize(length);
  return stream;
}

std::string randomLineSalt() {
  QByteArray salt(kLineSaltBytes, '\0');
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  return salt.toHex().toStdString();
}

// The header's password field for the save, and the key of its wine lines.
// Passwords set in clear (just set, or read from a file of the older form)
// become verifiers here, so the file holds only what checks them. False when
// the key of the lines is not known, which no opening lets happen.
bool headerPasswordField(TCellarStore &s, std::string &field, TCellarLineKey &key) {
  field.clear();
  key = {};
  if (!s.ReadOnlyPassword.empty() && !IniIsLocalPasswordHash(s.ReadOnlyPassword))
    s.ReadOnlyPassword = IniHashLocalPassword(s.ReadOnlyPassword);
  if (!s.AccessPassword.empty() && !IniIsLocalPasswordHash(s.AccessPassword)) {
    // The entry is checked in the form IOCellarPasswordEntry keeps, so the
    // verifier is made of that form too: "p@ss" is entered as "pss".
    const std::string clear = IOCellarPasswordEntry(s.AccessPassword);
    s.AccessPassword = IniHashLocalPassword(clear);
    IOCellarUnlockAccess(s.AccessPassword, clear);
  }
  if (s.ReadOnlyPassword.empty() && s.AccessPassword.empty()) return true;
  TStringList items{s.ReadOnlyPassword, s.AccessPassword};
  if (!s.AccessPassword.empty()) {
    key.Key = IOCellarAccessKey(s.AccessPassword);
    if (key.Key.empty()) return false;
    key.Salt = randomLineSalt();
    items.Add(key.Salt);
  }
  field = CsvJoin(items);
  return true;
}

std::string restoreAdvice() {
  return "We recomend you restore your cellar from a recent backup" + kCRLF +
         "via the menu command \"Cellar, Restore from Backup CSV File ...\".";
}

// The opening removed or repaired lines, and the next save writes the repaired
// cellar over the file: the file as read is kept first, since the removed
// lines are the user's only evidence of what was there. Answers the sentence
// the opening's message gives about it (blank for a cellar that is only read).
// A file that could not be kept is not written over: the cellar is only read.
// linesLost: the repair removed lines, which then only that copy holds.
std::string keepBeforeRepair(const std::string &path, bool linesLost) {
  TCellarStore &s = CellarStore();
  if (IOCellarIsReadOnly()) return {};
  const std::string kept = IOCellarKeepFileBeforeRepair(path);
  if (!kept.empty())
    return "The file as it was before this repair is kept as" + kCRLF + kept +
           (linesLost ? kCRLF + "The lines removed are kept in that \"Before Repair\" copy."
                      : std::string()) +
           withCrLfPairs(2);
  LogLine("  IO 5: " + path + " could not be kept before its repair: read-only");
  s.RepairNotKept = true;
  return "The file as it was could not be kept in the backup folder, so the cellar has been "
         "opened in read-only mode and nothing is written over it." +
         withCrLfPairs(2);
}

void trimEdgeBlanks(TListRecord &record, int index) {
  const std::string &text = record.Raw(index);
  if (StrHasEdgeSpace(text)) record.SetStr(index, std::string(trimBlanks(text)));
}

void collapseTripleBackslashes(std::string &text) {
  size_t pos;
  while ((pos = text.find("\\\\\\")) != std::string::npos) text.replace(pos, 3, "\\\\");
}

// Converts a wine log of the old format; true when it changed.
bool convertOldWineLog(TListRecord &record) {
  std::string log = StrEncode(record.Raw(rfWineLog));
  if (log.find("--------") == std::string::npos) return false;
  log = StrReplace(log, "--------&#013;&#010;", " - ");
  log = StrReplace(log, "--------", "");
  log = StrReplace(log, "Record Modified.&#013;&#010;", "Record Changed - ");
  log = StrReplace(log, "Tapveled&#013;&#010;", "Tapveled - ");
  record.SetStr(rfWineLog, StrDecodeCopy(log));
  return true;
}

// The fields of a wine line read where they stand in it, without copying the
// long texts: a field that reading would change is decoded on first use.
class TWineLineFields {
 public:
  // The fields a sound line is checked and placed by (lineIsSound,
  // placeSoundLine); those after them are not scanned at all.
  // The rebuild of the pick lists reads the country and the user fields too.
  static constexpr int kLastRead =
      std::max({rfRecordID,    rfVintage,    rfWinery,     rfLabel,      rfVariety,    rfRegion,
                rfCountry,     rfRWSF,       rfBest,       rfQty,        rfBarcode,    rfUserField1,
                rfUserField6,  rfImage,      rfWineLog,    rfTasteNext,  rfHoldTil,    rfDrinkBy,
                rfRackNameCsv, rfRackRowCsv, rfRackColCsv, rfUserField7, rfUserField10});
  void Split(std::string_view line) {
    CsvSplitViews(line, m_views, kLastRead + 1);
    if (m_decoded.size() < m_views.size()) m_decoded.resize(m_views.size());
    m_isDecoded.assign(m_views.size(), false);
  }
  // True when the field reads as text holding needle. A needle of dashes is
  // looked for in the stored bytes when no entity, backslash or doubled quote
  // stands there: the line breaks ("/n", "~") decode to no dash and break no
  // run of them, so a long field is not decoded only to be searched.
  bool Holds(int index, std::string_view needle) {
    if (index >= 0 && static_cast<size_t>(index) < m_views.size() &&
        needle.find_first_not_of('-') == std::string_view::npos) {
      const TCsvFieldView &view = m_views[static_cast<size_t>(index)];
      if (!view.Doubled && view.Raw.find('&') == std::string_view::npos &&
          view.Raw.find('\\') == std::string_view::npos)
        return view.Raw.find(needle) != std::string_view::npos;
    }
    return (*this)(index).find(needle) != std::string_view::npos;
  }
  // True when the field reads as text that begins or ends with a blank. Its
  // stored bytes tell so, without decoding it, where no escape stands at
  // either of its edges (an entity, a line break, a doubled backslash, a
  // blank's placeholder).
  bool EdgeSpace(int index) {
    if (index >= 0 && static_cast<size_t>(index) < m_views.size()) {
      const std::string_view raw = m_views[static_cast<size_t>(index)].Raw;
      if (!raw.empty() && std::string_view("&~/\\|").find(raw.front()) == std::string_view::npos &&
          std::string_view(";~n\\|_").find(raw.back()) == std::string_view::npos)
        return raw.front() == ' ' || raw.back() == ' ';
    }
    return StrHasEdgeSpace((*this)(index));
  }
  std::string_view operator()(int index) {
    assert(index <= kLastRead);
    if (index < 0 || static_cast<size_t>(index) >= m_views.size()) return {};
    const auto k = static_cast<size_t>(index);
    if (m_views[k].Plain()) return m_views[k].Raw;
    if (!m_isDecoded[k]) {
      CsvFieldText(m_views[k], m_decoded[k]);
      m_isDecoded[k] = true;
    }
    return m_decoded[k];
  }

 private:
  std::vector<TCsvFieldView> m_views;
  std::vector<std::string> m_decoded;
  std::vector<bool> m_isDecoded;
};

// True when field k reads as text holding needle.
template <typename Field>
bool fieldHolds(Field &field, int k, std::string_view needle) {
  return field(k).find(needle) != std::string_view::npos;
}
bool fieldHolds(TWineLineFields &field, int k, std::string_view needle) {
  return field.Holds(k, needle);
}

// True when field k reads as text that begins or ends with a blank.
template <typename Field>
bool fieldHasEdgeSpace(Field &field, int k) {
  return StrHasEdgeSpace(field(k));
}
bool fieldHasEdgeSpace(TWineLineFields &field, int k) { return field.EdgeSpace(k); }

// True when the consistency pass below would find nothing to repair or
// report in the wine line n split into fields (apart from the apostrophes of
// its barcode): no blank at an edge of a name, a name at all, the right number, the
// drinking window estimated, no doubled backslashes in the image and a log
// of the present form. A line that fails goes through the full check.
template <typename Field>
bool lineIsSound(Field &&field, int n) {
  for (int k : {rfWinery, rfVariety, rfLabel, rfRegion})
    if (fieldHasEdgeSpace(field, k)) return false;
  if (field(rfWinery).empty() && field(rfLabel).empty() && field(rfVariety).empty()) return false;
  if (StrToIntTolerant(field(rfRecordID)) != n) return false;
  if (!field(rfVintage).empty() && !field(rfBest).empty()) {
    for (int k : {rfTasteNext, rfHoldTil, rfDrinkBy})
      if (field(k).empty()) return false;
  }
  if (field(rfImage).find("\\\\\\") != std::string_view::npos) return false;
  return !fieldHolds(field, rfWineLog, "--------");
}

// A sound line (lineIsSound, its barcode's apostrophes apart) places its
// bottles, loses the apostrophes by an edit of its text, and needs nothing
// more; false, with nothing done, for any other line.
template <typename Field>
bool placeSoundLine(std::string &line, Field &&field, int n, TListOfRacks &racks) {
  // The save writes barcodes between apostrophes; a plain one loses them here
  // by an edit of the line.
  std::optional<std::pair<size_t, size_t>> barcodeSpan;
  if (field(rfBarcode).find('\'') != std::string_view::npos) {
    barcodeSpan = plainBarcodeSpan(line);
    if (!barcodeSpan) return false;
  }
  if (!lineIsSound(field, n)) return false;
  // The bottles first: the fields may stand in the line's text.
  racks.AddStoredBottleLists(ListRecordTypeBitsOf(field(rfRWSF)), field(rfRackNameCsv),
                             field(rfRackRowCsv), field(rfRackColCsv),
                             ListRecordStockOf(field(rfQty)));
  if (barcodeSpan) removeApostrophes(line, *barcodeSpan);
  return true;
}

// The opening's check and repair of every wine (the rack list is already read).
void consistencyPass(const std::string &path, bool rebuild, const TWineLinesRead &read) {
  TCellarStore &s = CellarStore();
  TCellarFileHooks &hooks = CellarFileHooks();
  MainHourglassOn();
  LogLineFlush("> IO 5: Check consistency of " + std::to_string(IOCellarRecordCount()) +
               " records");
  MainSetStatus("Please wait... Checking cellar consistency");
  if (rebuild) IOCellarResetPickLists();

  // The rack lines as read are compared before the bottles are placed: placing
  // them changes the racks' pictures, which is no change of the file's racks.
  TListOfRacks &racks = CellarRackList();
  // A rack list only changes here when a line goes, so the list is copied
  // and set again only then.
  const TStringList &readRackLines = racks.sRackList();
  std::optional<TStringList> rackLines;
  for (int i = readRackLines.Count() - 2; i >= 0; --i) {
    const std::string &line = rackLines ? (*rackLines)[i] : readRackLines[i];
    if (!rackLineHasNoCells(line)) continue;
    if (!rackLines) rackLines = readRackLines;
    rackLines->Delete(i);
  }
  if (rackLines) {
    racks.SetRackList(*rackLines);
    RackClearRackCache();  // racks the cache may hold by name are gone
    IOCellarSetModified();
  }
  const std::string name = IOCellarFileNamePart(path);
  if (hooks.progressStart)
    hooks.progressStart(IOCellarRecordCount(), "Opening " + name, "Opening Cellar");

  std::vector<TWineLineMend> dropped;
  int trimmedNames = 0;
  TWineLineFields lineFields;
  // Blank wines are left out while the lines are walked, and every kept line
  // moves up to its new number once: a damaged file of many junk lines (bytes
  // above 127 end a line in the compact form) still opens in one pass.
  const int lineCount = s.Lines.Count();
  int n = 1;     // the number the wine gets
  int line = 1;  // the wine's line in the file, which the messages name
  for (; line < lineCount; ++line) {
    if (UtilIsTerminating()) break;
    if ((line - 1) % kProgressEvery == 0) {
      if (hooks.progressStep) hooks.progressStep(line);
      MainSetStatus("Please wait... Checking cellar consistency " + std::to_string(line));
      UtilProcessMessages();
    }
    if (n != line) s.Lines.Exchange(n, line);
    // Most lines of a cellar in use need nothing: their fields are looked at
    // where they stand and their bottles placed, without a record being made.
    lineFields.Split(s.Lines[n]);
    if (s.Lines.Edit(
            n, [&](std::string &text) { return placeSoundLine(text, lineFields, n, racks); })) {
      if (rebuild) {
        // Read where the line stands now: it may have lost its barcode's
        // apostrophes.
        lineFields.Split(s.Lines[n]);
        IOCellarAddWineLineToDropDownLists([&lineFields](int k) { return lineFields(k); });
      }
      ++n;
      continue;
    }
    // Each check mends the field it checks in the line's own text, and
    // leaves every other byte of the line as it was: written through a
    // record, the country, the dates and the guide numbers would come back
    // in the record's own form.
    TListRecord record;
    record.CsvToList(s.Lines[n]);
    std::string text = s.Lines[n];
    bool changed = false;
    const auto mend = [&text, &changed, &record](int field, const std::string &value) {
      record.SetStr(field, value);
      IOCellarSetLineField(text, field, value);
      changed = true;
    };
    const std::string barcode = record.Raw(rfBarcode);
    if (barcode.find('\'') != std::string::npos) {
      // The save puts the apostrophes back: no change of the wine.
      record.SetStr(rfBarcode, StrRemoveChar(barcode, '\''));
      if (auto edited = withoutBarcodeApostrophes(text)) {
        text = std::move(*edited);
      } else {
        IOCellarSetLineField(text, rfBarcode, record.Raw(rfBarcode));
      }
    }
    bool trimmed = false;
    for (int field : {rfWinery, rfVariety, rfLabel, rfRegion}) {
      const std::string &name = record.Raw(field);
      if (!StrHasEdgeSpace(name)) continue;
      mend(field, std::string(trimBlanks(name)));
      trimmed = true;
    }
    if (record.Raw(rfWinery).empty() && record.Raw(rfLabel).empty() &&
        record.Raw(rfVariety).empty()) {
      LogLine("**** Blank Record " + std::to_string(line));
      dropped.push_back({TWineLineMend::Blank, line, {}});
      IOCellarSetModified();
      continue;
    }
    // The number is compared at full width: a record's 16-bit id would wrap
    // at 65536 and count a right number as a wrongly formatted one.
    const std::string firstField = record.Raw(rfRecordID);
    const int id = StrToIntTolerant(firstField);
    if (id == 0 && firstField.find_first_not_of("0123456789") != std::string::npos) {
      // Text where the number stands that the reader could not mend (a
      // piece it could not join to its wine, a line it could not
      // unscramble): its fields are not where they belong,
      // and their tags and rack places may be another wine's. The wine goes
      // whole; the file as read is kept.
      const std::string wine = IOCellarWineLineName(record.StringList());
      LogLine("**** Wrongly formatted record " + std::to_string(line) + " " + wine);
      dropped.push_back({TWineLineMend::Removed, line, wine});
      IOCellarSetModified();
      continue;
    }
    if (trimmed) ++trimmedNames;
    if (rebuild) IOCellarAddListRecordToDropDownLists(record);
    racks.AddRecord2Racks(record);
    if (id != n) mend(rfRecordID, std::to_string(n));
    if (!record.Raw(rfVintage).empty() && !record.Raw(rfBest).empty()) {
      const std::array<std::pair<int, const char *>, 3> estimates = {
          std::pair{rfTasteNext, "  IO 5.11 ----- EstimateTasteNext "},
          std::pair{rfHoldTil, "  IO 5.11 ----- EstimateHoldTil "},
          std::pair{rfDrinkBy, "  IO 5.11 ----- EstimateDrinkBy "}};
      const std::array<int, 3> estimateIDs = {xIDEst_TasteNext, xIDEst_HoldTil, xIDEst_DrinkBy};
      for (size_t k = 0; k < estimates.size(); ++k) {
        if (!record.Raw(estimates[k].first).empty()) continue;
        const std::string estimate = record.ID2Str(estimateIDs[k], 0);
        if (estimate.empty()) continue;
        mend(estimates[k].first, estimate);
        LogLine(estimates[k].second + std::to_string(n));
      }
    }
    std::string image = record.Raw(rfImage);
    if (image.find("\\\\\\") != std::string::npos) {
      collapseTripleBackslashes(image);
      mend(rfImage, image);
    }
    if (convertOldWineLog(record)) mend(rfWineLog, record.Raw(rfWineLog));
    if (text != s.Lines[n]) s.Lines[n] = std::move(text);
    if (changed) IOCellarSetModified();
    ++n;
  }
  // The lines not walked (the program is closing) follow the kept ones.
  s.Lines.Erase(n, line);
  if (rebuild) IOCellarSortPickLists();
  IOCellarFlushDirtyRecord();
  if (trimmedNames > 0)
    LogLine("  IO 5.2 Blanks trimmed from the names of " + std::to_string(trimmedNames) + " wines");

  LogLine("  IO 5.3 Cleanup logfile");
  LogConvertOldLogfile(path);
  LogOpenLogfile(path);
  if (hooks.progressEnd) hooks.progressEnd();
  MainSetStatus("");
  LogLine("> IO 5: Checking complete");
  MainHourglassOff();

  // A file beyond the limit (written elsewhere, or joined by hand) keeps every
  // wine, but the grid's row table ends at the limit and a packed record
  // numbers only up to 32,767: a change could reach the wrong wine, so the
  // cellar is only read.
  const int wines = s.Lines.Count() - 1;
  s.OverCapacity = wines > kCellarMaxWines;
  // The reader's mends and the pass's removals.
  std::vector<TWineLineMend> mends = read.Mends;
  mends.insert(mends.end(), dropped.begin(), dropped.end());
  if (!mends.empty()) {
    const std::string kept = keepBeforeRepair(path, IOCellarWineLineMendsLoseLines(mends));
    const std::string what = IOCellarWineLineMendsText(mends, path);
    ConfirmMessage(what + withCrLfPairs(2) + path + " may be corrupted!" + withCrLfPairs(2) + kept +
                   restoreAdvice());
  }
  if (s.OverCapacity) {
    LogLine("  IO 5: " + std::to_string(wines) + " wines, over the limit: read-only");
    ConfirmMessage(path + " holds " + std::to_string(wines) + " wines, more than the " +
                   std::to_string(kCellarMaxWines) + " a cellar can hold." + withCrLfPairs(2) +
                   "Every wine has been opened and will be kept, but the cellar has been opened "
                   "in read-only mode so that no wine can be added or changed." +
                   withCrLfPairs(2) + "To change its wines, split them into cellars of at most " +
                   std::to_string(kCellarMaxWines) +
                   " wines each (for example through an exported CSV file).");
  }
}

void failOpen(bool clearOpen) {
  TCellarStore &s = CellarStore();
  Ini().inisActiveCellar.clear();
  if (clearOpen) {
    s.sCellarFileName.clear();
    s.Lines.Clear();
    s.LogLines.Clear();
    s.IsOpen = false;
    s.FileReadOnly = false;
    s.FileOnDisk = {};
    s.DivertedTo.clear();
  }
  s.OpenFailed = true;
}

}  // namespace

TCellarFileHooks &CellarFileHooks() {
  static TCellarFileHooks hooks;
  return hooks;
}

std::string IOCellarColumnHeader() {
  return StrReplace(IOCellarFieldNamesCsv(IOCellarColumnList(), xIDEndExport), "2005", "");
}

void IOCellarSetHeaderLine() {
  TCellarStore &s = CellarStore();
  const std::string header = IOCellarColumnHeader();
  const auto setHeader = [&header](auto &lines) {
    if (lines.Empty()) {
      lines.Add(header);
    } else {
      lines[0] = header;
    }
  };
  if (s.ClipboardMode) {
    setHeader(s.ClipboardLines);
  } else {
    setHeader(s.Lines);
  }
}

bool IOCellarReadHeaderLine(const std::string &path, std::string &line) {
  line.clear();
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) {
    SetIOResult(errno);
    return false;
  }
  std::string bytes;
  int c;
  while (bytes.size() < kFirstLineProbe && (c = std::fgetc(file)) != EOF && c != '\r' && c != '\n')
    bytes.push_back(static_cast<char>(c));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    SetIOResult(EIO);
    return false;
  }
  // A stray control byte (a NUL) would end the line's text early, and with
  // it the passwords: it is kept as the character it is, as the wine lines
  // keep theirs.
  line.reserve(bytes.size());
  for (const char byte : bytes) {
    if (static_cast<unsigned char>(byte) < ' ') {
      appendEntity(line, static_cast<unsigned char>(byte));
    } else {
      line.push_back(byte);
    }
  }
  return true;
}

std::string IOCellarHeaderWord(std::string_view headerLine) {
  std::string word = CsvItem(0, headerLine);
  word.erase(std::remove_if(word.begin(), word.end(),
                            [](char c) { return static_cast<unsigned char>(c) < ' '; }),
             word.end());
  return word;
}

bool IOCellarHeaderPasswordIsOlderForm(std::string_view passwords) {
  return !passwords.empty() && !IniIsLocalPasswordHash(CsvItem(0, passwords)) &&
         !IniIsLocalPasswordHash(CsvItem(1, passwords));
}

std::string IOCellarHeaderPassword(std::string_view headerLine) {
  if (!AnsiSameText(IOCellarHeaderWord(headerLine), kCellarMagic)) return {};
  const std::string field = CsvItem(3, headerLine);
  if (!IOCellarHeaderPasswordIsOlderForm(field)) return field;
  return IniUnscramblePassword(field);
}

TCellarLineKey IOCellarLineKey(std::string_view passwords) {
  const std::string access(trimBlanks(CsvItem(1, passwords)));
  if (access.empty()) return {};
  if (!IniIsLocalPasswordHash(access)) return {access, {}};
  return {IOCellarAccessKey(access), CsvItem(2, passwords)};
}

std::string IOCellarPasswordEntry(std::string_view typed) {
  std::string kept;
  for (const char c : typed) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 128)
      kept += c;
  }
  return kept;
}

bool IOCellarAskAccessPassword(const std::string &file, std::string_view passwords) {
  const std::string access(trimBlanks(CsvItem(1, passwords)));
  if (access.empty()) return true;
  const std::string entry = IOCellarPasswordEntry(
      ConfirmPasswordBox(std::string(kPasswordEntryCaption),
                         "Access to " + IOCellarClrFileName(file) + " is protected by a password" +
                             kCRLF + kCRLF + "Please enter the access password for this cellar",
                         std::string()));
  const bool matches = IniIsLocalPasswordHash(access)
                           ? IOCellarUnlockAccess(access, entry)
                           : AnsiSameText(entry, IOCellarPasswordEntry(access));
  if (matches) return true;
  ConfirmMessage("Sorry - the password you entered does not match the current password.");
  return false;
}

std::string IOCellarScrambleLine(int recordNumber, std::string_view line,
                                 const TCellarLineKey &key) {
  if (key.empty()) return std::string(line);
  const std::string stream = keystream(recordNumber, key, line.size());
  std::string mixed(line);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<char>(mixed[i] ^ stream[i]);
  return std::string(kScrambledPrefix) + StrToHex(mixed);
}

std::string IOCellarUnscrambleLine(int recordNumber, std::string_view line,
                                   const TCellarLineKey &key) {
  if (key.empty() || !line.starts_with(kScrambledPrefix)) return std::string(line);
  const std::string_view hex = line.substr(kScrambledPrefix.size());
  if (hex.size() % 2 != 0) return std::string(line);
  std::string mixed;
  mixed.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::string(line);
    mixed.push_back(static_cast<char>(hi * 16 + lo));
  }
  const std::string stream = keystream(recordNumber, key, mixed.size());
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<char>(mixed[i] ^ stream[i]);
  return mixed;
}

bool IOCellarSaveCellarFile(const std::string &fileName, const std::string & /*kind*/, bool withLog,
                            const std::string &logFileName, bool winesOnly) {
  TCellarBusyScope busy(kIdSaveCellarFile);
  TCellarStore &s = CellarStore();
  IOCellarFlushDirtyRecord();
  // A blank name saves to the open cellar's own path: its letter case is the
  // file system's, so it is kept as it is rather than proper-cased.
  std::string target = fileName;
  if (target.empty()) {
    target = s.sCellarFileName;
    if (target.size() < 4 || !AnsiSameText(target.substr(target.size() - 4), ".clr"))
      target += ".clr";
  }

  // The open cellar's own file, which only this program's saves may replace.
  const bool ownFile = s.IsOpen && target == s.sCellarFileName;
  if (ownFile && IOCellarIsReadOnly()) {
    // The user was told at opening that this cellar is shown only (a
    // read-only file, more wines than a cellar holds, a read-only password,
    // another user's web cellar): what changed in memory, the opening's
    // repairs included, never goes into the file. It stays marked as
    // changed, so that no caller takes it for saved; the close lets it go.
    LogLine("IOCellarSaveCellarFile: " + target + " is open read-only and is not replaced");
    s.IsChanged = true;
    return false;
  }
  if (fileIsReadOnly(target)) {
    ErrorMsg(315, IOCellarSaveFailedText(target, std::strerror(EACCES)));
    if (ownFile) s.IsChanged = true;
    return false;
  }
  // Another program that opened the cellar too (its user answered the lock's
  // question with OK) may have saved it since this program read or wrote it:
  // writing the whole cellar from memory would lose that program's changes
  // without a word, so this program's cellar goes beside it.
  const std::string ownName = target;
  bool diverting = false;
  if (ownFile && !winesOnly) {
    if (!s.DivertedTo.empty()) {
      target = s.DivertedTo;
    } else if (s.FileOnDisk.Known) {
      const TFileIdentity onDisk = FileIdentityOf(target);
      if (onDisk.Known && !(onDisk == s.FileOnDisk)) {
        target = IOCellarChangesFileName(target);
        diverting = true;
        LogLineFlush("IOCellarSaveCellarFile: " + ownName +
                     " was saved by another program; this cellar goes to " + target);
      }
    }
  }

  TStringList logLines;
  if (withLog) {
    LogCloseLogfile();
    const std::string logName =
        !logFileName.empty() ? logFileName : LogLogfileName(s.sCellarFileName);
    // A cellar without its log (copied alone, restored) is no fault: its
    // section holds the empty log, as a new log would.
    if (fileExists(logName)) {
      std::string logHeader;
      StrListLoadFromFile(logName, logHeader, logLines);
      if (!logHeader.empty() && CsvItem(0, logHeader) != kCellarLogSection)
        logLines.Insert(0, logHeader);
    } else {
      logLines.Add(LogHeaderLine());
    }
  } else {
    logLines.Add(std::string(kSeeLogfile));
  }

  if (target.find("www.") != std::string::npos) {
    if (!s.ReadOnlyPassword.empty()) {
      s.ReadOnlyPassword.clear();
      ConfirmMessage(
          "Read-Only password protection is not available for web cellars and has been removed");
    }
    if (!s.AccessPassword.empty()) {
      s.AccessPassword.clear();
      ConfirmMessage(
          "Cellar Access password protection is not available for web cellars and has been "
          "removed");
    }
  }
  std::string passwordField;
  TCellarLineKey key;
  const bool keyKnown = headerPasswordField(s, passwordField, key);
  // A wines-only export is the user's plain CSV: without the header it has no
  // place for the salt, so its lines are written as the store holds them.
  if (winesOnly) key = {};
  TStringList headerFields;
  headerFields.Add(std::string(kCellarMagic));
  headerFields.Add(std::string(kCellarVersion));
  headerFields.Add(std::string(kCellarBuild));
  headerFields.Add(passwordField);
  headerFields.Add(s.HeaderField4);
  const std::string header = CsvJoin(headerFields);

  // The full save's wine lines go to the writer in the file's form, each as
  // it stands: a line unchanged since the last save gives the form that save
  // made, and the bottles it places in the racks.
  TStringList wines;
  TFileFormLines wineLines;
  std::vector<std::string> madeLines;  // the forms no kept entry holds
  std::vector<const TWineLineBottles *> lineBottles;
  const std::string columnHeader = s.Lines.Empty() ? IOCellarColumnHeader() : s.Lines[0];
  if (winesOnly) {
    wines.Items().reserve(static_cast<size_t>(s.Lines.Count()) + 1);
    wines.Add(columnHeader);
    for (int n = 1; n < s.Lines.Count(); ++n) wines.Add(withBarcodeApostrophes(s.Lines[n]));
  } else {
    // Made in full before any view of them is taken, so none moves.
    madeLines.reserve(static_cast<size_t>(s.Lines.Count()) + 1);
    madeLines.push_back(StrContentLineFileForm(columnHeader));
    if (!key.empty()) {
      // Scrambled in the stored form, which the opening then holds as it is.
      for (int n = 1; n < s.Lines.Count(); ++n)
        madeLines.push_back(StrContentLineFileForm(
            IOCellarScrambleLine(n, StrEncode(SavedWineLineText(s.Lines[n])), key)));
    }
    wineLines.reserve(static_cast<size_t>(s.Lines.Count()));
    wineLines.emplace_back(madeLines.front());
    lineBottles.reserve(static_cast<size_t>(s.Lines.Count()));
    for (int n = 1; n < s.Lines.Count(); ++n) {
      if (key.empty()) {
        // Each entry stays in place until its own line is worked out again.
        const TSavedWineLine &saved = SavedWineLine(n, s.Lines[n]);
        wineLines.emplace_back(saved.Written);
        lineBottles.push_back(&saved.Bottles);
      } else {
        wineLines.emplace_back(madeLines[static_cast<size_t>(n)]);
      }
    }
  }

  LogLine("> Generate Racklist");
  GenerateRacklist(ownName, lineBottles);
  LogLine("< Generate Racklist");
  // Racks without cells are not written: the opening would remove them and
  // the next save add them again after the others, so the list would change
  // its order at every save and the cellar be rewritten at every close. The
  // wines that name them place them again at every opening.
  TStringList rackLines;
  for (const std::string &line : CellarRackList().sRackList())
    if (!rackLineHasNoCells(line)) rackLines.Add(line);

  // A cellar with an access password, and every backup of it, is readable by
  // its owner only.
  std::string reason;
  TFileIdentity written;
  TSafeWriteOptions writeOptions;
  writeOptions.privateFile = !s.AccessPassword.empty();
  writeOptions.reason = &reason;
  writeOptions.written = &written;
  bool ok;
  if (!keyKnown) {
    LogLineFlush("IOCellarSaveCellarFile: the key of the wine lines is not known");
    ok = false;
  } else if (winesOnly) {
    std::array<std::pair<std::string, const TStringList *>, 8> sections{};
    sections[0] = {std::string(kNoMarker), &wines};
    ok = Str8ListsSaveToFile(target, 1, sections, "", "", writeOptions);
  } else {
    const std::string config = configTrailerText();
    std::array<std::pair<std::string, const TStringList *>, 8> sections{};
    sections[0] = {header, nullptr};
    sections[1] = {std::string(kCellarLogSection), &logLines};
    sections[2] = {std::string(kWineryDetailsSection), &WineryState().WineryList};
    sections[3] = {std::string(kRacksSection), &rackLines};
    sections[4] = {std::string(kRulesSection), &Ini().inisRuleList};
    sections[5] = {std::string(kReportTemplatesSection), &Ini().inisReportList};
    sections[6] = {std::string(kBackupsSection), &Ini().inisBackupList};
    ok = Str8ListsSaveToFile(target, 8, sections, std::string(kConfigTrailer), config, writeOptions,
                             &wineLines);
    if (ok) {
      s.LogLines.Clear();
      if (ownFile) s.IsChanged = false;
      if (!withLog) IOCellarSaveWineries();
    }
  }
  if (!ok) {
    // Nothing was lost: the previous file is in place and the wines are still
    // in memory, so the cellar stays marked as changed for the next save.
    LogLineFlush("IOCellarSaveCellarFile failed for " + target + ": " + reason);
    ErrorMsg(315, IOCellarSaveFailedText(target, reason));
    if (ownFile) s.IsChanged = true;
  } else if (!fileExists(target)) {
    ErrorMsg(315, "Unable to create " + target);
    ok = false;
    if (ownFile) s.IsChanged = true;
  } else if (ownFile && target == ownName) {
    s.FileOnDisk = written;
  } else if (diverting) {
    s.DivertedTo = target;
    ConfirmMessage(ownName + " was saved by another program after this program opened it." +
                   withCrLfPairs(2) +
                   "So that neither program's changes are lost, this cellar "
                   "has been saved as" +
                   kCRLF + target + kCRLF + "and " + ownName +
                   " has been left as the other program saved it." + withCrLfPairs(2) +
                   "Until the cellar is opened again, its changes are saved there.");
  }
  return ok;
}

std::string IOCellarChangesFileName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string extension = hasExtension ? path.substr(dot) : std::string(".clr");
  const std::string stem = (hasExtension ? path.substr(0, dot) : path) + " (changes of " +
                           StrDateDMY(dateToday()) + " " +
                           QStringToAnsi(AppTimeOfDay().toString("HH.mm.ss"));
  std::string name = stem + ")" + extension;
  for (int n = 2; fileExists(name); ++n) name = stem + " " + std::to_string(n) + ")" + extension;
  return name;
}

namespace {

// The sections that follow the wines in a cellar file, in their order.
constexpr std::array<std::string_view, 6> kSectionsAfterWines = {
    kCellarLogSection, kWineryDetailsSection,   kRacksSection,
    kRulesSection,     kReportTemplatesSection, kBackupsSection};

bool refuse(std::string *why, const std::string &reason) {
  if (why) *why = reason;
  return false;
}

// The bytes as the cellar reader reads them: every section in its place, each
// ended by its "EOF" line, the wine lines numbered, nothing cut off.
bool cellarTextIsWhole(std::string_view text, std::string *why) {
  TEscapedLineReader reader{std::string(text)};
  std::string line;
  bool cut = false;
  // The next whole line; false at the end of the bytes, or (setting cut) at
  // a line the end cut short.
  const auto next = [&]() {
    if (reader.AtEnd()) return false;
    if (StrReadEscapedLine(reader, line, true, true)) return true;
    cut = !line.empty();
    return false;
  };
  if (!next() || IOCellarHeaderWord(line) != kCellarMagic)
    return refuse(why, "it does not begin as a cellar file");
  if (!next()) return refuse(why, "it ends before its wines");
  int wines = 0;
  for (;;) {
    if (!next()) return refuse(why, "it ends in its wine lines");
    if (line == "EOF") break;
    ++wines;
    if (line.empty()) continue;
    const std::string number = CsvItem(0, line);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
      return refuse(why, "its wine line " + std::to_string(wines) + " is no wine");
  }
  for (const std::string_view section : kSectionsAfterWines) {
    if (!next() || line != section)
      return refuse(why, "its section \"" + std::string(section) + "\" is missing");
    do {
      if (!next()) return refuse(why, "it ends in its section \"" + std::string(section) + "\"");
    } while (line != "EOF");
  }
  // Then an unnamed empty section and the "Config" trailer, each when present.
  if (!next()) return !cut || refuse(why, "its last line is cut off");
  if (line == "EOF" && !next()) return !cut || refuse(why, "its last line is cut off");
  if (line != kConfigTrailer) return refuse(why, "it does not end as a cellar file");
  reader.SetPlusEscapes(false);  // older versions wrote the settings' "+" as it stands
  bool ended = false;
  while (next()) ended = line == "EOF";
  if (!ended || cut) return refuse(why, "it ends in its section \"Config\"");
  return true;
}

}  // namespace

bool IOCellarTextIsWhole(const std::string &fileName, std::string_view text, std::string *why) {
  const std::string name = IOCellarFileNamePart(fileName);
  const auto endsWith = [&name](std::string_view extension) {
    return name.size() >= extension.size() &&
           AnsiSameText(std::string_view(name).substr(name.size() - extension.size()), extension);
  };
  if (endsWith(".clr")) return cellarTextIsWhole(text, why);
  if (endsWith(".log")) {
    // A one-section file under its marker line, every line ended.
    if (!text.starts_with(kCellarLogSection)) return refuse(why, "it does not begin as a log");
    if (!text.ends_with("\n")) return refuse(why, "its last line is cut off");
  }
  return true;
}

std::string IOCellarSaveFailedText(const std::string &fileName, const std::string &reason) {
  const std::string text = "Exception occurred when attempting to save to " + fileName;
  return reason.empty() ? text : text + kCRLF + reason;
}

bool IOCellarCreateEmptyCellar(const std::string &fileName) {
  TCellarBusyScope busy(kIdCreateEmpty);
  LogLine("IOCellarCreateEmptyCellar " + fileName);
  LogCreateLogfile(fileName);
  IOCellarSetHeaderLine();
  TStringList columns;
  columns.Add(IOCellarColumnHeader());
  const TStringList empty;
  std::array<std::pair<std::string, const TStringList *>, 8> sections{};
  sections[0] = {std::string(kCellarMagic), &columns};
  sections[1] = {std::string(kCellarLogSection), &empty};
  sections[2] = {std::string(kWineryDetailsSection), &empty};
  sections[3] = {std::string(kRacksSection), &empty};
  sections[4] = {std::string(kRulesSection), &empty};
  sections[5] = {std::string(kReportTemplatesSection), &empty};
  sections[6] = {std::string(kBackupsSection), &empty};
  sections[7] = {std::string(), &empty};
  LogLine("  CreateEmptycellar => Str8ListsSaveToFile " + fileName);
  const bool ok = Str8ListsSaveToFile(fileName, 8, sections, "", "");
  LogLine("  CreateEmptycellar <= Str8ListsSaveToFile " + fileName);
  if (ok) {
    LogLine("Created " + fileName);
  } else {
    ErrorMsg(315, "Unable to create " + fileName);
  }
  return ok;
}

std::string IOCellarOpenTheCellar(const std::string &fileName, bool rebuild) {
  TCellarBusyScope busy(kIdOpenTheCellar);
  TCellarStore &s = CellarStore();
  const std::string answer = IniJoinNameValue(s.ReadOnlyPassword, s.AccessPassword);
  std::string path = fileName;
  if (path.empty()) path = s.IsOpen ? s.sCellarFileName : Ini().inisActiveCellar;
  const bool given = !path.empty();
  if (given && !hasFolder(path)) path = IOCellarDefaultFolder() + path;
  if (UtilIsTerminating() || (s.IsOpen && path == s.sCellarFileName)) return answer;
  if (!given) {
    s.OpenFailed = true;
    return answer;
  }

  LogLine("> IOCellarOpenTheCellar " + path);
  if (!fileExists(path)) {
    const std::string folder = IOCellarFolder(path);
    const std::string name = IOCellarFileNamePart(path);
    for (const char *prefix : {"/Pre write ", "/Prewrite "}) {
      const std::string temporary = folder + prefix + name;
      if (!fileExists(temporary)) continue;
      LogLine("Recovered " + path + " from " + temporary);
      IOCellarCopyFile(temporary, path, false);
      break;
    }
  }

  UndoCantUndo();
  IOCellarFlushDirtyRecord();
  if (s.IsOpen && !IOCellarClose()) {
    // The open cellar's changes exist only in memory (its save failed and
    // said why): it stays open with them, lock and all, and the other waits.
    const std::string loaded = s.sCellarFileName;
    ConfirmMessage(IOCellarKeptOpenText("Cannot open " + path));
    Ini().inisActiveCellar = loaded;
    s.OpenFailed = true;
    LogLine("< IOCellarOpenTheCellar " + path + " not opened: " + loaded + " stays open");
    return answer;
  }
  s.OpenFailed = true;
  s.FileReadOnly = false;
  s.OverCapacity = false;
  s.RepairNotKept = false;
  s.SortedByID = -1;

  if (!fileExists(path)) {
    ConfirmMessage("Cannot open " + path);
    failOpen(true);
    return answer;
  }

  // Whether the cellar is read-only by its password, which decides the lock,
  // is this file's question: the cellar open before had its own password.
  if (std::string headerLine; IOCellarReadHeaderLine(path, headerLine))
    s.ReadOnlyPassword = std::string(trimBlanks(CsvItem(0, IOCellarHeaderPassword(headerLine))));
  CellarRackList().Clear();
  // A read-only file is only shown: it needs no lock, as it is never written.
  const bool readOnlyFile = fileIsReadOnly(path);
  if (readOnlyFile) LogLine("  " + path + " is a read-only file: opened in read-only mode");
  bool lockTaken = false;
  if (!IOCellarIsReadOnlyByPassword() && !readOnlyFile) {
    if (!IOCellarTakeLockAtOpening(path)) {
      failOpen(true);
      return answer;
    }
    lockTaken = true;
  }
  // Every failure from here leaves no lock behind: a lock without its program
  // would stop the next opening with a question about nobody.
  auto failAfterLock = [&] {
    if (lockTaken) IOCellarDeleteLock(path);
    failOpen(true);
  };

  LogLine("> IO 2: IOCellarOpen " + path);
  std::string firstLine;
  if (!IOCellarReadHeaderLine(path, firstLine)) {
    IOResultOK(0, "Cannot open " + path);
    failAfterLock();
    return answer;
  }
  if (firstLine.empty()) {
    // The file is kept: it may hold more than its empty first line, and the
    // user is told to restore from a backup, which needs nothing deleted.
    ConfirmMessage(path + " is an empty file." + withCrLfPairs(2) +
                   "Please restore your cellar from a backup CSV file");
    failAfterLock();
    return answer;
  }
  if (firstLine[0] != kCellarMagic[0] && firstLine[0] != '"') {
    ConfirmMsg(83, "");
    failAfterLock();
    return answer;
  }

  const std::string passwords = IOCellarHeaderPassword(firstLine);
  const std::string readOnlyPassword(trimBlanks(CsvItem(0, passwords)));
  const std::string accessPassword(trimBlanks(CsvItem(1, passwords)));
  TCellarLineKey key = IOCellarLineKey(passwords);
  // Opened without the user's opening (a transfer's target, say) and without
  // the access password entered in this run: the lines need its key.
  if (!accessPassword.empty() && key.empty()) {
    if (!IOCellarAskAccessPassword(path, passwords)) {
      failAfterLock();
      return answer;
    }
    key = IOCellarLineKey(passwords);
  }
  LogLine("  IO 2.2");
  s.Lines.Clear();
  LogLine("  IO 2.3");
  std::string header;
  std::string name1, name2, name3, name4, name5, name6, name7, name8;
  TStringList scratch;
  TStringList rackSection;
  TStringList wineLines;
  std::array<TFileSection, 8> sections = {TFileSection{&name1, &wineLines},
                                          TFileSection{&name2, &s.LogLines},
                                          TFileSection{&name3, &scratch},
                                          TFileSection{&name4, &rackSection},
                                          TFileSection{&name5, &scratch},
                                          TFileSection{&name6, &scratch},
                                          TFileSection{&name7, &Ini().inisBackupList},
                                          TFileSection{&name8, &scratch}};
  size_t strayBytes = 0;
  std::vector<TLineStraySpan> straySpans;
  bool unendedSections = false;
  TWineLinesContext context;
  context.Racks = &rackSection;
  std::vector<TLineCommas> lineCommas;
  context.Commas = &lineCommas;
  const TStr8ListsLoadOptions options = IOCellarWineLineOptions(
      &strayBytes, &straySpans, &unendedSections, &context.End, &lineCommas);
  // Taken before the file is read: a file another program puts in its place
  // meanwhile makes the next save go beside it, which loses nothing.
  const TFileIdentity onDisk = FileIdentityOf(path);
  Str8ListsLoadFromFile(path, sections, nullptr, nullptr, options, &header);
  LogLine("  IO 3");

  CellarRackList().SetRackList(rackSection);
  s.HeaderField4 = CsvItem(4, header);
  if (IOCellarHeaderWord(header) != kCellarMagic) {
    ConfirmMsg(83, "");
    s.Lines.Clear();
    s.LogLines.Clear();
    CellarRackList().Clear();
    failAfterLock();
    return answer;
  }
  TWineLinesRead read;
  IOCellarMendWineLines(wineLines, straySpans, key, read, context);
  s.Lines = std::move(wineLines);
  s.sCellarFileName = path;
  Ini().inisActiveCellar = path;
  s.IsOpen = true;
  s.IsChanged = false;
  s.DirtyIndex = 0;
  s.OpenFailed = false;
  s.ReadOnlyPassword = readOnlyPassword;
  s.AccessPassword = accessPassword;
  s.FileReadOnly = readOnlyFile;
  s.FileOnDisk = onDisk;
  s.DivertedTo.clear();
  if (s.Lines.Empty()) s.Lines.Add(IOCellarColumnHeader());
  // A file of the older form holds its passwords in a readable form: the next
  // save writes only their verifiers.
  if (IOCellarHeaderPasswordIsOlderForm(passwords)) IOCellarSetModified();
  // Stray bytes of a damaged or hand-edited file are kept as the characters
  // they are; the next save writes them in the file's own form.
  // The next save writes each section with its "EOF" again.
  if (unendedSections) {
    LogLine("  IO 3: sections without their EOF line");
    IOCellarSetModified();
  }
  if (strayBytes > 0) {
    LogLine("  IO 3: " + std::to_string(strayBytes) + " stray bytes kept as characters");
    IOCellarSetModified();
  }
  if (!read.Mends.empty()) IOCellarSetModified();

  consistencyPass(path, rebuild, read);
  IOCellarRemoveLeftoverTemporaries(path);
  LogLine("< IOCellarOpenTheCellar " + path);
  return IniJoinNameValue(readOnlyPassword, accessPassword);
}

void IOCellarRemoveLeftoverTemporaries(const std::string &path) {
  const std::string log = LogLogfileName(path);
  // The atomic write's temporaries beside each file, beside the copy
  // temporaries of a safe copy onto it, and beside the safe write's copies in
  // the work folder (also those named after the file alone, as older versions
  // named them), looked for in one reading of each folder.
  std::vector<std::string> owners;
  for (const std::string &file : {path, log}) {
    if (file.empty()) continue;
    const std::string folder = IOCellarFolder(file) + "/";
    const std::string name = IOCellarFileNamePart(file);
    owners.insert(owners.end(),
                  {file, StrPrewriteName(file), StrPreviousName(file), folder + "Prewrite " + name,
                   folder + "Pre write " + name, Ini().TEMP_DIR + "Prewrite " + name,
                   Ini().TEMP_DIR + "Previous " + name});
  }
  int removed = RemoveAbandonedTemporaries(owners) + IOCellarRemoveLeftoverBackupTemporaries();
  for (const std::string &file : {path, log}) {
    if (file.empty()) continue;
    const std::string prewrite = StrPrewriteName(file);
    const std::string previous = StrPreviousName(file);
    // The safe write's own copies serve only to recover a file that is
    // missing; no save reads them back, so they can go while the file is whole.
    if (fileExists(file)) {
      for (const std::string &copy : {prewrite, previous}) {
        if (fileExists(copy) && std::remove(copy.c_str()) == 0) ++removed;
      }
    }
  }
  if (removed > 0)
    LogLine("Removed " + std::to_string(removed) + " left-over temporary files of " + path);
}

void IOCellarCorruptionCheck(bool progress) {
  constexpr int kCheckAhead = 16;
  TCellarBusyScope busy(kIdCorruptionCheck);
  TCellarStore &s = CellarStore();
  TCellarFileHooks &hooks = CellarFileHooks();
  LogLine("> IOCellarCorruptionCheck");
  if (s.IsOpen) {
    const std::string name = IOCellarFileNamePart(s.sCellarFileName);
    if (progress && hooks.progressStart)
      hooks.progressStart(IOCellarRecordCount(), "Checking " + name, "Checking Cellar");
    int first = 0;
    std::string others;
    for (int n = 1; n < s.Lines.Count(); ++n) {
      if ((n - 1) % kProgressEvery == 0) {
        MainSetStatus("Please wait... Checking cellar consistency " + std::to_string(n));
        UtilProcessMessages();
      }
      // Only the start of each line is read: asked for ahead, the lines of a
      // large cellar arrive from memory while earlier ones are checked.
      if (n + kCheckAhead < s.Lines.Count())
        __builtin_prefetch(std::as_const(s.Lines)[n + kCheckAhead].data());
      const std::string &line = s.Lines[n];
      if (std::string_view(line).substr(0, 14).find(",,,,") == std::string_view::npos) continue;
      TListRecord record;
      record.CsvToList(line);
      for (int field : {rfWinery, rfVariety, rfLabel}) trimEdgeBlanks(record, field);
      if (!record.Raw(rfWinery).empty() || !record.Raw(rfLabel).empty() ||
          !record.Raw(rfVariety).empty())
        continue;
      LogLine("Blank csv=" + line);
      if (first == 0) {
        first = n;
      } else {
        others += "+" + std::to_string(n);
      }
    }
    if (progress && hooks.progressEnd) hooks.progressEnd();
    if (first > 0) {
      ConfirmMessage("Record " + std::to_string(first) + others + " of " + name + kCRLF +
                     "has a blank wine name and will be removed the next time you open your "
                     "cellar." +
                     withCrLfPairs(2) + name + " may be corrupted!" + withCrLfPairs(2) +
                     restoreAdvice());
    }
  }
  LogLine("< IOCellarCorruptionCheck");
  MainSetStatus("");
}

std::string IOCellarReadRacksSection(const std::string &fileName) {
  TCellarBusyScope busy(kIdReadRacksSection);
  if (!fileExists(fileName)) return {};
  std::FILE *file = std::fopen(fileName.c_str(), "rb");
  if (!file) return {};
  StrResetLineSplitLF();
  // The reader answers "EOF" for an "EOF" line and at the end of the file.
  auto atEnd = [&](const std::string &line) { return line == "EOF" && std::feof(file); };
  std::string line = StrReadLineSplitLF(file);
  while (line != kRacksSection && !atEnd(line) && !MainIsClosing()) line = StrReadLineSplitLF(file);
  TStringList racks;
  if (line == kRacksSection) {
    for (line = StrReadLineSplitLF(file); CsvItem(0, line) != "EOF" && !MainIsClosing();
         line = StrReadLineSplitLF(file))
      racks.Add(line);
  }
  std::fclose(file);
  StrResetLineSplitLF();
  return CsvJoin(racks);
}
