#include "core/commands/list_cellar_import.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/commands/field_select.h"
#include "core/commands/search_engine.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/rack_read.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_wine_lines.h"
#include "core/storage/list_cellar.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/rule_engine.h"
#include "core/storage/saved_wine_lines.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

// Ref Yr .. Country, Rating, Wine Type, Merit, Value, Best, %Alcohol, Qty,
// Qty/Case, Barcode, user fields 1-10, user notes 1 and 2, Purchased, Price,
// Image, Log, Tag 1-12, Modified .. Rack Rows, Contributed .. TapvelID,
// EndExport, 32 reserved, the transaction columns, 3 reserved, the headings
// of other cellar programs' files, and "EndImport".
const std::array<int, kImportHeadingCount> ImportHeadingIDs = {
    168, 169, 170, 171, 172, 173, 174, 103, 175, 70,  163, 160, 179, 161, 162, 182, 183, 184,
    185, 186, 187, 188, 189, 190, 191, 192, 196, 193, 194, 195, 197, 198, 89,  90,  91,  92,
    93,  94,  95,  96,  97,  98,  99,  100, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208,
    209, 210, 211, 212, 267, 268, 223, 272, 245, 164, 108, 108, 108, 108, 108, 108, 108, 108,
    108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108, 108,
    108, 108, 108, 108, 108, 108, 136, 135, 138, 139, 140, 142, 143, 144, 145, 146, 147, 108,
    108, 108, 149, 105, 151, 152, 153, 154, 155, 158, 157, 156, 159, 108, 150, 165,
};

namespace {

// The import's call id in the store's busy trace and semaphore list.
constexpr int kImportCallId = 3110;
// Letters appended to the section selection, so that a missing position reads "N".
constexpr std::string_view kSectionPadding = "NNNNNNNNNNNNNNNNN";
constexpr std::string_view kEndOfSection = "EOF";
constexpr std::string_view kCrLf = "\r\n";
// The marker a cellar saved without its log carries in place of the log lines.
constexpr std::string_view kSeeLogfileMarker = "See Logfile";
// The combining circumflex some spreadsheet programs leave in exported text.
constexpr std::string_view kStrayCombiningMark = "&#770;";
// The text a best, vintage or drinking-window field holds for "no year".
constexpr std::string_view kNoYear = "9999";
// How far a quoted cell of another program's file may run over lines. A note
// holds at most 10,000 characters; a quote left open by mistake must not take
// the rest of a large file into one wine.
constexpr int kMaxQuotedCellLines = 1000;
constexpr size_t kMaxRecordBytes = 256 * 1024;
// The signature of a zip file, which is what a workbook saved under a ".csv"
// name is.
constexpr std::string_view kZipSignature = "PK\x03\x04";

// Section positions of the selection.
enum SectionPosition : int {
  kPosWines = 1,
  kPosCellarLog = 2,
  kPosWineryDetails = 3,
  kPosRacks = 4,
  kPosRules = 5,
  kPosReports = 6,
  kPosBackups = 7,
  kPosCaptions = 8,
  kPosMerge = 9,
  kPosConfig = 10,
  kPosGuideMatch = 11,
};

// Header fields of a cellar file's column header that carry the user field
// captions, and the caption items they go to.
constexpr std::array<std::pair<int, int>, 12> kCaptionColumns = {{
    {16, 0},
    {17, 1},
    {18, 2},
    {19, 3},
    {20, 4},
    {21, 5},
    {36, 6},
    {37, 7},
    {38, 8},
    {39, 9},
    {24, 10},
    {40, 11},
}};

std::string withoutYearPrefix(std::string_view name) { return StrReplace(name, "2005", ""); }

bool startsWithText(std::string_view text, std::string_view prefix, size_t at) {
  return text.size() >= at + prefix.size() && AnsiSameText(text.substr(at, prefix.size()), prefix);
}

// The heading lists used to match: the names, upper-cased, and their canonical
// names upper-cased.
struct TKnownHeadings {
  std::vector<std::string> Names;
  std::vector<std::string> Upper;
  std::vector<std::string> CanonicalUpper;

  void build() {
    Names = ImportKnownHeadings();
    Upper.clear();
    CanonicalUpper.clear();
    for (const std::string &name : Names) {
      Upper.push_back(AnsiUpperCase(name));
      CanonicalUpper.push_back(AnsiUpperCase(IniCanonicalFieldName(name)));
    }
  }

  // The entry a heading matches; -1 for none.
  int match(std::string_view heading) const {
    std::string u = AnsiUpperCase(heading);
    if (u == "_CONTRIBUTED") u = "CONTRIBUTED";
    const std::string a = AnsiUpperCase(IniCanonicalFieldName(u));
    const std::string n = u == "TYPE" ? std::string("WINE TYPE") : u;
    for (size_t j = 0; j < Names.size(); ++j) {
      if (n == Upper[j] || a == Upper[j] || a == CanonicalUpper[j]) return static_cast<int>(j);
    }
    return -1;
  }

  // The pick list: each name once, without the reserved and end entries.
  std::string pickList() const {
    TStringList items;
    for (const std::string &name : Names) {
      if (AnsiSameText(name, "Reserved") || AnsiSameText(name, "Ignore") ||
          AnsiSameText(name, "EndExport"))
        continue;
      bool seen = false;
      for (const std::string &item : items) seen = seen || AnsiSameText(item, name);
      if (!seen) items.Add(name);
    }
    return CsvJoin(items);
  }
};

// Where a quoted field of a comma- or tab-separated record stands, read the way
// the field splitter reads it. Spreadsheets write a cell with line breaks as a
// quoted field over several lines, so a record is read on line after line
// while its last quoted field is open; the scan goes on where it stopped.
struct TQuoteScan {
  size_t Pos = 0;
  bool InQuote = false;
};

bool isFieldBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= ' ';
}

// True when the record ends inside a quoted field.
bool quoteOpenAtEnd(std::string_view record, char separator, TQuoteScan &scan) {
  const size_t n = record.size();
  size_t i = scan.Pos;
  auto skipBlanks = [&] {
    while (i < n && record[i] != separator && isFieldBlank(record[i])) ++i;
  };
  if (i == 0) skipBlanks();
  while (i < n) {
    if (!scan.InQuote && record[i] == '"') {
      scan.InQuote = true;
      ++i;
    }
    if (scan.InQuote) {
      while (i < n && scan.InQuote) {
        if (record[i] == '"') {
          if (i + 1 < n && record[i + 1] == '"') {
            i += 2;
            continue;
          }
          scan.InQuote = false;
        }
        ++i;
      }
      if (scan.InQuote) break;
    } else {
      const size_t start = i;
      while (i < n && record[i] != separator && static_cast<unsigned char>(record[i]) >= ' ') ++i;
      // A NUL ends the splitter's text; step over it so that the scan ends.
      if (i == start && i < n && record[i] != separator) ++i;
    }
    skipBlanks();
    if (i < n && record[i] == separator) {
      ++i;
      skipBlanks();
    }
  }
  scan.Pos = n;
  return scan.InQuote;
}

bool hasUnclosedQuote(std::string_view line, char separator) {
  TQuoteScan scan;
  return quoteOpenAtEnd(line, separator, scan);
}

// The line escape of the multi-section writer: a backslash stands before a
// byte that is taken as it is. Files of our own format carry it; text files of
// other programs do not, and their backslashes are kept.
std::string withoutLineEscapes(std::string_view line) {
  if (line.find('\\') == std::string_view::npos) return std::string(line);
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out.push_back(line[i]);
  }
  return out;
}

class TImportRun {
 public:
  TImportRun(TListCellar &list, const std::string &fileName, std::string_view mode,
             std::string sections, std::string_view password, int lineCount, bool quiet)
      : m_list(list),
        m_fileName(fileName),
        m_mode(mode),
        m_sections(AnsiUpperCase(sections) + std::string(kSectionPadding)),
        m_passwords(password),
        m_lineKey(IOCellarLineKey(password)),
        m_lineCount(lineCount),
        m_quiet(quiet),
        m_askZeroStock(!quiet) {}

  ~TImportRun() {
    if (m_file) std::fclose(m_file);
  }
  TImportRun(const TImportRun &) = delete;
  TImportRun &operator=(const TImportRun &) = delete;

  bool run();
  int guideMatches() const { return m_guideMatches; }

 private:
  bool wanted(int position) const { return m_sections[static_cast<size_t>(position - 1)] == 'Y'; }
  bool isRestore() const {
    return m_mode == kImportModeRestoreCSV || m_mode == kImportModeRestoreCLR;
  }
  std::string firstField() const { return CsvItem(0, m_line); }
  void status(const std::string &text) const {
    if (!m_quiet) MainSetStatus(text);
  }
  void showCellarPage() const {
    if (!m_quiet && ImportHooks().showCellarPage) ImportHooks().showCellarPage();
  }

  void renumberRecords();
  bool readPhysicalLine(std::string &line);
  void joinQuotedLines(std::string &record);
  std::string readRawLine();
  void readLine();
  void readCellarWineLines();
  void nextWineLine();
  bool sectionWanted(int position, std::string_view name, bool readOn);
  bool mapHeadings();
  void importWines();
  bool checkLine();
  void readWineLine();
  void importWineLine();
  // The wine as the list holds it; m_wine when the list is full.
  TListRecord *addWine();
  void mergeWine();
  int findBarcodeInCountries(const std::string &barcode, TCellar &match);
  void guideMatch();
  void importSections();
  bool readSection(TStringList &lines);
  void importConfig();
  void copyCaptions();
  bool isTextFile() const;
  // The lines of wines the file holds: those read, and those left out as damaged.
  int wineLinesInFile() const;
  void tellNoWines() const;
  void tellReplacedCharacters() const;

  TListCellar &m_list;
  std::string m_fileName;
  std::string m_mode;
  std::string m_sections;
  // The header's password checkers handed over by the caller, and the key of
  // the wine lines they stand for.
  std::string m_passwords;
  TCellarLineKey m_lineKey;
  int m_lineCount;
  bool m_quiet;

  // The file as Windows-1252 text, read through m_file.
  std::string m_text;
  TTextEncoding m_encoding = TTextEncoding::Ansi;
  // Characters of a UTF-8 or UTF-16 file that Windows-1252 cannot hold.
  int m_replacedChars = 0;
  std::FILE *m_file = nullptr;
  char m_separator = ',';
  // Our own files carry the line escapes of the multi-section writer.
  bool m_ownFormat = false;
  // Other programs' files may hold quoted cells over several lines; our own
  // files write line breaks as "/n", and their scrambled lines are read one
  // by one.
  bool m_joinQuotedLines = true;
  // How the last record's quoted field was left open: not at all, to the end
  // of the file, or beyond the limits above.
  enum class TOpenQuote { None, ToEnd, TooLong };
  TOpenQuote m_openQuote = TOpenQuote::None;
  int m_recordLines = 1;
  std::string m_line;
  std::string m_rawLine;
  int m_physicalLine = 0;
  int m_currentLineNumber = 0;
  // The wine lines of a file of our own, read as the opening reads them (a
  // damaged wine made one line again), and the one read last; the file's own
  // reading goes on after them.
  std::optional<TStringList> m_wineLines;
  TWineLinesRead m_wineLinesRead;
  int m_wineLine = 0;
  int m_linesBeforeWines = 0;  // the file's lines before its first wine line
  TStringList m_fields;
  TKnownHeadings m_known;
  std::array<int, kImportHeadingCount> m_columnMap{};
  // The user field captions before a restore took those of the file.
  std::optional<TStringList> m_captionsBefore;

  TListRecord m_wine;
  TListRecord m_existing;
  bool m_ok = false;
  bool m_failed = false;
  bool m_keepZeroStock = true;
  bool m_askZeroStock;
  int m_dataLines = 0;
  int m_namedLines = 0;
  int m_nextId = 0;
  int m_existingIndex = 0;
  int m_existingStock = 0;
  int m_guideMatches = 0;
  int m_scrambledLine = 1;
};

void TImportRun::renumberRecords() {
  for (int n = 1; n < m_list.Count(); ++n) {
    LogLine("Import # " + StrFromInt(n));
    std::unique_ptr<TListRecord> record = m_list.GetRecord(n);
    record->wID(static_cast<int16_t>(n));
    m_list.SetRecord(n, *record);
    LogLine("Imported " + record->GetStr(rfFullName));
  }
  // Imported wines are numbered after the wines the list holds, so no
  // imported wine shares an id with one of them; the store renumbers all ids
  // when the cellar is next opened.
  m_nextId = std::max(0, m_list.Count() - 1) + 1;
}

bool TImportRun::readPhysicalLine(std::string &line) {
  line = StrReadLineSplitLF(m_file);
  if (line == kEndOfSection && std::feof(m_file)) return false;
  ++m_physicalLine;
  return true;
}

// A quoted cell with line breaks is one field holding them, as the program
// writes line breaks: CR LF.
void TImportRun::joinQuotedLines(std::string &record) {
  const char separator = m_mode == kImportModeTab ? '\t' : ',';
  TQuoteScan scan;
  m_recordLines = 1;
  while (quoteOpenAtEnd(record, separator, scan)) {
    if (m_recordLines >= kMaxQuotedCellLines || record.size() > kMaxRecordBytes) {
      m_openQuote = TOpenQuote::TooLong;
      return;
    }
    std::string next;
    if (!readPhysicalLine(next)) {
      m_openQuote = TOpenQuote::ToEnd;
      return;
    }
    record += kCrLf;
    record += next;
    ++m_recordLines;
  }
}

std::string TImportRun::readRawLine() {
  std::string line;
  if (!readPhysicalLine(line)) return std::string(kEndOfSection);
  m_currentLineNumber = m_physicalLine;
  m_openQuote = TOpenQuote::None;
  m_rawLine = line;
  if (!line.empty() && line[0] == '?') line.erase(0, 1);
  if (m_ownFormat) line = withoutLineEscapes(line);
  if (m_joinQuotedLines) joinQuotedLines(line);
  return CsvTrimTrailingSeparators(line);
}

void TImportRun::readLine() {
  m_line = readRawLine();
  if (m_line.empty()) m_line = readRawLine();
}

// A cellar file or a wine export of our own: its wine lines as the opening
// reads them, and what was mended in them said as the opening says it. They
// are read from the text this import decoded: a spreadsheet may have saved
// the file again as UTF-16 or UTF-8, which its bytes do not read as.
void TImportRun::readCellarWineLines() {
  TStringList lines;
  IOCellarReadWineLinesOfText(m_text, m_encoding != TTextEncoding::Ansi, lines, m_wineLinesRead,
                              m_lineKey);
  m_wineLines = std::move(lines);
  m_wineLine = 0;
  m_linesBeforeWines = m_physicalLine;
  if (m_wineLinesRead.Mends.empty()) return;
  const std::string text = IOCellarWineLineMendsText(m_wineLinesRead.Mends, m_fileName);
  LogLine("  TListCellar.ImportFromFile: " + text);
  if (!m_quiet) ConfirmMessage(text);
}

void TImportRun::nextWineLine() {
  if (++m_wineLine < m_wineLines->Count()) {
    m_line = CsvTrimTrailingSeparators((*m_wineLines)[m_wineLine]);
    m_currentLineNumber = m_linesBeforeWines + m_wineLinesRead.FileLine(m_wineLine);
    return;
  }
  // The section's lines as the file holds them are passed over to its end.
  std::string line;
  while (readPhysicalLine(line) && line != kEndOfSection) {
  }
  m_line = std::string(kEndOfSection);
}

bool TImportRun::sectionWanted(int position, std::string_view name, bool readOn) {
  if (firstField() == kEndOfSection) readLine();
  const bool named = AnsiSameText(StrRemoveChar(firstField(), '"'), name);
  if (m_ok && isRestore() && named && wanted(position)) {
    if (!readOn) return true;
    readLine();
    return firstField() != kEndOfSection;
  }
  if (named && readOn) {
    while (firstField() != kEndOfSection) readLine();
  }
  return false;
}

void TImportRun::copyCaptions() {
  TStringList header;
  CsvSplitInto(',', m_line, header);
  TStringList &captions = Ini().inisUserFieldNames;
  while (captions.Count() < static_cast<int>(kCaptionColumns.size())) captions.Add("");
  for (const auto &[column, item] : kCaptionColumns) {
    const std::string caption(trimBlanks(StrListGet(column, header)));
    if (!caption.empty()) captions[item] = caption;
  }
  m_known.build();
}

bool TImportRun::mapHeadings() {
  m_columnMap.fill(-1);
  CsvSplitInto(m_separator, m_line, m_fields);
  const TStringList headings = m_fields;
  bool answer = true;
  for (int i = 0; i < headings.Count() && i <= kImportLastColumn; ++i) {
    const std::string u = AnsiUpperCase(trimBlanks(headings[i]));
    int match = m_known.match(u);
    if (match < 0 && u == kEndOfSection && answer) {
      // A file without a heading line: nothing of it can be imported.
      if (!m_quiet) {
        ConfirmMessage(
            "Incorrect Text File Format !\r\n\r\nThe file must be a standard text file.\r\n"
            "Every line must be terminated by both CR and LF characters.\r\n\r\n"
            "If the file is a Backup CSV file, do not open then save the file with any "
            "program other than Vintrova");
      }
      answer = false;
    }
    if (match < 0 && !m_quiet && answer && !u.empty()) {
      const std::string chosen =
          FldSelectPickField("", m_known.pickList(), "Please select a field for \"" + u + "\".");
      if (!chosen.empty()) match = m_known.match(AnsiUpperCase(chosen));
    }
    if (!answer) continue;
    if (match >= 0) {
      m_columnMap[static_cast<size_t>(i)] = ImportHeadingIDs[static_cast<size_t>(match)];
    } else if (!u.empty()) {
      const std::string text = "I do not understand the heading \"" + u +
                               "\" in the first line of the file.  Information in that column "
                               "will be ignored.";
      if (m_quiet) {
        LogLine(text);
      } else {
        ConfirmError(text);
      }
    }
  }
  return answer;
}

// A line that cannot be read stops the import: reading on would put the rest
// of a cut line into the wrong columns, or import a binary file as wines.
bool TImportRun::checkLine() {
  std::string reason;
  constexpr std::string_view kQuoteAdvice = " A double quote (\") is missing, or one too many.";
  if (m_openQuote == TOpenQuote::ToEnd) {
    reason = " opens a quoted field that is not closed before the end of the file." +
             std::string(kQuoteAdvice);
  } else if (m_openQuote == TOpenQuote::TooLong) {
    reason = " opens a quoted field that runs on over " + StrFromInt(m_recordLines) +
             " lines, too long for one cell." + std::string(kQuoteAdvice);
  } else if (m_line.find('\0') != std::string::npos) {
    reason = " is not text.";
  } else if (hasUnclosedQuote(m_line, m_separator)) {
    reason = " has a quoted field that is not closed.";
  }
  if (reason.empty()) return true;
  LogLine("  TListCellar.ImportFromFile cannot read line " + StrFromInt(m_currentLineNumber));
  if (!m_quiet) {
    ConfirmError("Cannot read " + m_fileName + std::string(kCrLf) + "Line " +
                 StrFromInt(m_currentLineNumber) + reason);
  }
  m_ok = false;
  m_failed = true;
  return false;
}

void TImportRun::readWineLine() {
  m_wine.Clear();
  ++m_dataLines;
  const TStringList &defaults = Ini().inisUserFieldDefaults;
  m_wine.sQty("1");
  for (int n = 1; n <= kCellarUserFieldCount; ++n)
    m_wine.sUserField(n, StrListGet(n - 1, defaults));
  m_wine.sUserNotes1(StrSlashNToCRLF(StrListGet(10, defaults)));
  m_wine.sUserNotes2(StrSlashNToCRLF(StrListGet(11, defaults)));
  m_wine.sQtyPerCase(StrFromInt(StrToIntTolerant(Ini().inisDefaultBottlesPerCase)));
  m_wine.sModified(Ini().sIniToday);
  m_wine.sDataYr(StrFromInt(Ini().IniThisYear));

  // The mark holds no letter: an exact search finds what a search ignoring
  // case would, and most lines hold none and are split where they stand.
  if (m_line.find(kStrayCombiningMark) == std::string::npos) {
    CsvSplitInto(m_separator, m_line, m_fields);
  } else {
    CsvSplitInto(m_separator, StrReplace(m_line, kStrayCombiningMark, ""), m_fields);
  }
  for (int i = 0; i < m_fields.Count() && i <= kImportLastColumn; ++i) {
    const int id = m_columnMap[static_cast<size_t>(i)];
    const int field = TListRecord::xIDToRecordFieldIndex(id);
    if (field < 0 || field == kNoRecordField) continue;
    m_wine.SetFieldStr(field, trimBlanks(m_fields[i]));
  }
  // The exporters write barcodes between apostrophes so that spreadsheets keep
  // their leading zeros.
  m_wine.sBarcode(StrRemoveChar(m_wine.sBarcode(), '\''));

  if (wanted(kPosGuideMatch)) guideMatch();

  m_wine.wID(static_cast<int16_t>(m_nextId));
  ++m_nextId;

  if (m_wine.sBest() == kNoYear) m_wine.sBest("");
  if (m_wine.sVintage() == kNoYear) m_wine.sVintage("");
  if (m_wine.sHoldTil() == kNoYear) m_wine.sHoldTil("");
  if (m_wine.sDrinkBy() == kNoYear) m_wine.sDrinkBy("");
  if (m_wine.sLabel() == m_wine.sWinery()) m_wine.sLabel("");

  // Best lies halfway through the drinking window.
  if (m_wine.Raw(rfBest).empty() && !m_wine.sVintage().empty() && !m_wine.sHoldTil().empty() &&
      !m_wine.sDrinkBy().empty()) {
    const double hold = StrToDateTolerant(m_wine.sHoldTil());
    const double drinkBy = StrToDateTolerant(m_wine.sDrinkBy());
    // A window whose ends are no dates gives no middle year.
    if (hold > 0 && drinkBy > 0) {
      const int year = static_cast<int>(std::nearbyint(hold / 365.25)) + 1900 +
                       static_cast<int>(std::nearbyint((drinkBy - hold) / 365.25 / 2));
      if (year > 1875 && year < 2125 && year > StrToIntTolerant(m_wine.sVintage()))
        m_wine.sBest(StrFromInt(year));
    }
  }

  std::string variety = m_wine.sVariety();
  StrReplaceInPlace(variety, "/ ", ", ");
  StrReplaceInPlace(variety, "/", ", ");
  StrReplaceInPlace(variety, "  ", " ");
  m_wine.sVariety(variety);

  if (m_mode != kImportModeRestoreCSV && !m_quiet) RefNormaliseListRecordNames(m_wine, false);
}

void TImportRun::guideMatch() {
  TCellar match = BlankRecord();
  bool found = false;
  const uint32_t vltId = m_wine.iVltID();
  const int guideIndex = vltId != 0 ? RefIndexOfVLTID(vltId) : 0;
  if (guideIndex > 0) {
    ID2Record(guideIndex, StrToIntTolerant(m_wine.sVintage()), match);
    found = true;
  } else {
    const std::string barcode = m_wine.sBarcode();
    if (barcode.find_first_of("0123456789") != std::string::npos)
      found = findBarcodeInCountries(barcode, match) > 0;
  }
  if (!found) return;
  ++m_guideMatches;
  m_wine.sWinery(match.Wine.Names.sWinery);
  m_wine.sLabel(match.Wine.Names.sLabel);
  m_wine.sVariety(match.Wine.Names.sVariety);
  m_wine.bRedOrWhite(match.Wine.bWineType);
  m_wine.sCountry(match.Data.sCountryCode);
}

int TImportRun::findBarcodeInCountries(const std::string &barcode, TCellar &match) {
  const std::string code = StrStripLeadingZeros(barcode);
  int found = CellarFindBarcode("", match, code);
  if (found > 0) return found;
  const TStringList &codes = Ini().inisCountryCode;
  for (int i = 0; i + 1 < codes.Count(); ++i) {
    const std::string file = RefCountryFileName(codes[i], "barc.dat");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    std::string name;
    TStringList lines;
    StrListLoadFromFile(file, name, lines);
    std::string joined;
    for (const std::string &line : lines) joined += line + ",";
    if (joined.find(code) == std::string::npos) continue;
    IniSwitchRefCountry(codes[i]);
    TWineFilter filter = BlankFilter();
    filter.Data.sBarcode = code;
    found = CellarSearchBarcode("", match, kSearchReference, kSearchAll, filter);
    if (found > 0) return found;
  }
  match = BlankRecord();
  return 0;
}

void TImportRun::importWineLine() {
  // The existing wine is filled only when one is found (m_existingIndex).
  readWineLine();
  const int stock = m_wine.nwQty();
  bool named = !(m_wine.sWinery() + m_wine.sVariety() + m_wine.sLabel()).empty();
  if (named) ++m_namedLines;
  if (stock == 0 && !m_keepZeroStock) named = false;
  if (!named) return;

  m_existingIndex = 0;
  if (!m_quiet) {
    const std::string country = m_wine.sCountry();
    // A wine of a country without an installed guide is looked up in none.
    const bool guided = country.empty() || IniSwitchRefCountry(IniCountryCodeToName(country));
    if (m_ok) {
      if (guided && m_wine.sRegion().empty()) {
        TCellar guideWine = BlankRecord();
        TWineFilter filter = BlankFilter();
        filter.Wine.Names.sWinery = m_wine.sWinery();
        if (RefIndexOfNames(guideWine, filter) > 0) m_wine.sRegion(guideWine.Wine.Names.sRegion);
      }
      if (wanted(kPosMerge)) {
        const int index = m_list.IndexOf(m_wine);
        if (index > 0) {
          m_existingIndex = index;
          m_existing.CopyFrom(*m_list.SelectRecord(index));
        }
      }
    }
  }

  bool merging = wanted(kPosMerge);
  if (!m_quiet && stock == 0) {
    merging = false;
    if (m_askZeroStock) {
      m_askZeroStock = false;
      const int answer = ConfirmYesNo(
          0,
          "Caution: line " + StrFromInt(m_dataLines) + " containing " + m_wine.GetStr(rfFullName) +
              " has zero bottles.\r\n\r\nTo minimise the number of records in the cellar "
              "database we recommend you do not import empty records.\r\n\r\nDo you want to "
              "ignore records which have a quantity of zero?\r\n   Press \"Yes\" to ignore these "
              "lines with Zero bottles\r\n   Press \"No\" to place each wine with zero bottles in "
              "separate records",
          true);
      if (answer == mrYes) m_keepZeroStock = false;
    }
  }

  const TStringList tags = m_wine.TagList();
  for (int b = 0; b < tags.Count(); ++b) {
    std::string tag = StrRemoveChar(tags[b], '"');
    StrRemoveCharInPlace(tag, '\'');
    if (tag != tags[b]) m_wine.SetBottleTag(b, tag);
  }

  if (!m_ok) return;
  if (m_existingIndex <= 0) {
    merging = false;
  } else {
    m_existingStock = m_existing.nwQty();
  }

  if (stock < 0) return;
  // The wine shown is the one the list took when it took one.
  TListRecord *shown = &m_wine;
  if (merging) {
    mergeWine();
  } else if (stock > 0 || m_keepZeroStock) {
    shown = addWine();
  }
  if (!m_quiet && m_ok && ImportHooks().showWine) ImportHooks().showWine(*shown);
}

TListRecord *TImportRun::addWine() {
  if (m_list.Count() - 1 >= kCellarMaxWines) {
    m_ok = false;
    m_failed = true;
    LogLine("  TListCellar.ImportFromFile: the cellar is full at line " +
            StrFromInt(m_currentLineNumber));
    if (!m_quiet) {
      ConfirmError(
          "This cellar is FULL.\r\nPlease remove entries with zero stock (See Cellar,Remove) or "
          "create a new cellar.");
    }
    return &m_wine;
  }
  UndoSuspend(true);
  if (m_wine.wID() <= 0) {
    m_wine.wID(static_cast<int16_t>(m_list.Count() + 1));
    ++m_nextId;
  }
  // The next line fills the wine afresh: the list takes its texts over.
  TListRecord &added = m_list.Add(std::move(m_wine), 0, "*");
  UndoSuspend(false);
  return &added;
}

void TImportRun::mergeWine() {
  TListRecord merged;
  merged.CopyFrom(m_wine);
  merged.wID(m_existing.wID());
  merged.sUserNotes1(IOCellarMergeNotes(m_existing.sUserNotes1(), m_wine.sUserNotes1()));
  merged.sUserNotes2(IOCellarMergeNotes(m_existing.sUserNotes2(), m_wine.sUserNotes2()));
  merged.sUserWinemakerNotes(
      IOCellarMergeNotes(m_existing.sUserWinemakerNotes(), m_wine.sUserWinemakerNotes()));
  const int importedStock = std::max(0, static_cast<int>(m_wine.nwQty()));
  merged.sQty(StrFromInt(importedStock + m_existingStock));

  // Each bottle keeps its own tag and rack location: the existing bottles'
  // entries first, then the imported bottles'.
  TStringList lists[4];
  for (int b = 0; b < m_existingStock; ++b) {
    lists[0].Add(m_existing.GetBottleTag(b));
    lists[1].Add(m_existing.GetBottleRackName(b));
    lists[2].Add(m_existing.GetBottleRackCol(b));
    lists[3].Add(m_existing.GetBottleRackRow(b));
  }
  for (int b = 0; b < importedStock; ++b) {
    lists[0].Add(m_wine.GetBottleTag(b));
    lists[1].Add(m_wine.GetBottleRackName(b));
    lists[2].Add(m_wine.GetBottleRackCol(b));
    lists[3].Add(m_wine.GetBottleRackRow(b));
  }
  merged.SetFieldStr(rfTagCsv, BottleListJoin(lists[0]));
  merged.SetFieldStr(rfRackNameCsv, BottleListJoin(lists[1]));
  merged.SetFieldStr(rfRackColCsv, BottleListJoin(lists[2]));
  merged.SetFieldStr(rfRackRowCsv, BottleListJoin(lists[3]));
  m_list.SetRecord(m_existingIndex, merged);
  if (!m_quiet && ImportHooks().showWine) ImportHooks().showWine(merged);
}

void TImportRun::importWines() {
  const std::string guideCountry = Ini().inisCountry;
  TImportHooks &hooks = ImportHooks();
  if (hooks.progressStart) hooks.progressStart(m_lineCount, "Importing Records", "Importing");
  const std::string total = StrFromInt(m_lineCount - 1);
  status("Please wait... Importing " + total + " wines");
  auto isCellarLog = [](const std::string &line) {
    return startsWithText(line, kCellarLogSection, 0) || startsWithText(line, kCellarLogSection, 1);
  };
  while (firstField() != kEndOfSection && !isCellarLog(m_line) && m_ok) {
    if (MainPumpAndIsClosing()) {
      LogLine("  TListCellar.ImportFromFile stopped: the program is closing");
      m_failed = true;
      break;
    }
    if (!m_quiet) {
      if (hooks.progressStep) hooks.progressStep();
      showCellarPage();
      status("Please wait... Importing wine " + StrFromInt(m_dataLines) + " of " + total +
             " wines");
    }
    if (m_wineLines) {
      nextWineLine();
    } else {
      readLine();
    }
    if (firstField() == kEndOfSection || m_line.empty() || isCellarLog(m_line) ||
        startsWithText(m_line, kWineryDetailsSection, 0) ||
        startsWithText(m_line, std::string("\"") + std::string(kWineryDetailsSection), 0) ||
        !m_ok || !wanted(kPosWines))
      continue;
    if (!m_lineKey.empty() && !m_wineLines) {
      m_line = IOCellarUnscrambleLine(m_scrambledLine, m_line, m_lineKey);
      ++m_scrambledLine;
    }
    if (!checkLine()) break;
    importWineLine();
  }
  if (!guideCountry.empty() && !AnsiSameText(Ini().inisCountry, guideCountry))
    IniSwitchRefCountry(guideCountry);
  if (hooks.progressEnd) hooks.progressEnd();
}

// False when the program began closing before the section's end: a section
// read in part is not taken.
bool TImportRun::readSection(TStringList &lines) {
  lines.Clear();
  while (firstField() != kEndOfSection) {
    if (MainPumpAndIsClosing()) {
      LogLine("  TListCellar.ImportFromFile: the program is closing, sections left out");
      return false;
    }
    lines.Add(m_line);
    readLine();
  }
  return true;
}

void TImportRun::importConfig() {
  // The trailer is one entity-escaped text; it is read as written, without
  // the line escapes of the sections.
  std::string text;
  while (firstField() != kEndOfSection) {
    if (MainPumpAndIsClosing()) return;
    text += m_rawLine;
    text += kCrLf;
    readLine();
  }
  StrDecode(text);
  TIniGlobals &ini = Ini();
  if (ini.sIniFile.empty() || !ini.IniInstallOK) {
    LogLine("  TListCellar.ImportFromFile: no configuration file to restore into");
    return;
  }
  std::string error;
  if (!AtomicWriteFile(ini.sIniFile, text, &error)) {
    ConfirmError("Cannot save " + ini.sIniFile);
    LogLine("  TListCellar.ImportFromFile config not written: " + error);
    return;
  }
  const std::string cellar = ini.inisCellar;
  // A configuration carried by a cellar file holds no passwords; the user's
  // own passwords stay as they are rather than being cleared by the restore.
  const std::string globalPassword = ini.inisGlobalReadOnlyModePassword;
  const std::string accessPassword = ini.inisAccessPassword;
  const std::string deletionPassword = ini.inisRecordDeletionPassword;
  const std::string webPassword = ini.inisWebCellarPassword;
  IniReadWriteIniFile(kIniReadTag, "", "TListCellar.ImportFromFile");
  LogLineFlush("TListCellar.ImportFromFile back from IniReadWriteIniFile");
  ini.inisCellar = cellar;
  ini.inisGlobalReadOnlyModePassword = globalPassword;
  ini.inisAccessPassword = accessPassword;
  ini.inisRecordDeletionPassword = deletionPassword;
  ini.inisWebCellarPassword = webPassword;
  std::error_code folderError;
  const std::string backupFolder = IOCellarFolder(ini.sIniBackupDirectory);
  if (backupFolder.empty() || !std::filesystem::is_directory(backupFolder, folderError)) {
    ini.sIniBackupDirectory.clear();
    ini.inisWebCellarAccountName.clear();
    ini.inisHtmlWineTemplate.clear();
  }
}

void TImportRun::importSections() {
  TStringList lines;
  // The wines are all in by now; a close request only keeps the remaining
  // sections out.
  auto closing = [] { return MainPumpAndIsClosing(); };
  if (closing()) return;
  if (sectionWanted(kPosCellarLog, kCellarLogSection, true)) {
    status("Please wait... Importing Cellar Log");
    if (!readSection(lines)) return;
    LogCancelChange();
    LogLine("Importing Cellar Logfile ");
    if (!m_list.sCellarFileName.empty()) {
      LogCreateLogfile(m_list.sCellarFileName);
      // The new log has its column header already; the section's own header
      // line would otherwise stand among the changes as one more of them.
      const std::string headerStart = CsvItem(0, LogHeaderLine());
      for (const std::string &line : lines) {
        if (line == kSeeLogfileMarker || CsvItem(0, line) == headerStart) continue;
        LogAddLine(m_list.sCellarFileName, line);
      }
    }
  }
  if (closing()) return;
  if (sectionWanted(kPosWineryDetails, kWineryDetailsSection, true)) {
    status("Importing Winery Details");
    if (!readSection(lines)) return;
    WineryState().WineryList = lines;
    WineryState().DetailsChanged = true;
  }
  if (closing()) return;
  if (sectionWanted(kPosRacks, kRacksSection, true)) {
    status("Importing Racks");
    if (!readSection(lines)) return;
    CellarRackList().SetRackList(lines);
    IOCellarSetModified();
  }
  if (closing()) return;
  if (sectionWanted(kPosRules, kRulesSection, true)) {
    status("Importing Rules");
    if (!readSection(lines)) return;
    RuleAdoptRestoredRules(lines, m_list.sCellarFileName);
  }
  if (closing()) return;
  if (sectionWanted(kPosReports, kReportTemplatesSection, true)) {
    status("Importing Reports");
    if (!readSection(lines)) return;
    Ini().inisReportList = lines;
  }
  if (closing()) return;
  if (sectionWanted(kPosBackups, kBackupsSection, true)) {
    status("Importing Backup List");
    if (!readSection(lines)) return;
    Ini().inisBackupList = lines;
  }
  if (closing()) return;
  if (sectionWanted(kPosConfig, kConfigTrailer, true)) {
    status("Importing Configuration");
    importConfig();
  }
}

bool TImportRun::run() {
  showCellarPage();
  m_known.build();

  std::error_code error;
  if (!std::filesystem::is_regular_file(m_fileName, error)) {
    LogLine("  TListCellar.ImportFromFile could not find " + m_fileName);
    if (!m_quiet) ConfirmError("Could not find " + m_fileName);
    return false;
  }
  // Wines scrambled with an access password not entered in this run cannot be
  // read without it; nothing is imported on a refusal.
  if (m_lineKey.empty() && !trimBlanks(CsvItem(1, m_passwords)).empty()) {
    if (m_quiet || !IOCellarAskAccessPassword(m_fileName, m_passwords)) return false;
    m_lineKey = IOCellarLineKey(m_passwords);
  }
  renumberRecords();

  // The whole file is read first: whether it is UTF-8 shows only in all of
  // its bytes, and a UTF-8 or UTF-16 file is turned into the program's text
  // before any line of it is read.
  std::string bytes;
  if (ReadWholeFile(m_fileName, bytes)) {
    m_encoding = DetectTextEncoding(bytes);
    m_text = m_encoding == TTextEncoding::Ansi
                 ? std::move(bytes)
                 : TextBytesToAnsi(bytes, m_encoding, &m_replacedChars);
    m_file = ::fmemopen(m_text.data(), m_text.size(), "rb");
  }
  if (!m_file) {
    LogTrace("  TListCellar.ImportFromFile " + m_fileName);
    if (!m_quiet) ConfirmError("Cannot read " + m_fileName);
    return false;
  }
  if (m_encoding != TTextEncoding::Ansi) {
    LogLine("  TListCellar.ImportFromFile reads " + m_fileName +
            (m_encoding == TTextEncoding::Utf8 ? " as UTF-8" : " as UTF-16"));
  }
  if (!isTextFile()) {
    LogLine("  TListCellar.ImportFromFile: " + m_fileName + " is not a text file");
    if (!m_quiet) {
      ConfirmError("Cannot read " + m_fileName + std::string(kCrLf) +
                   "This is not a text file. A spreadsheet workbook must first be saved as a CSV "
                   "file (or as tab-separated text) to be imported.");
    }
    return false;
  }
  StrResetLineSplitLF();
  m_separator = ',';
  m_ok = true;
  m_joinQuotedLines = trimBlanks(CsvItem(1, m_passwords)).empty();

  readLine();
  if (firstField() == kCellarMagic) {
    m_ownFormat = true;
    m_joinQuotedLines = false;
    readLine();
    if (sectionWanted(kPosCaptions, "Record ID", false)) {
      m_captionsBefore = Ini().inisUserFieldNames;
      copyCaptions();
    }
  } else if (firstField() == "Record ID") {
    // A wine export of our own: the column header and the wine lines.
    m_ownFormat = true;
    m_joinQuotedLines = false;
  }
  if (m_mode == kImportModeTab) m_separator = '\t';
  StrReplaceInPlace(m_line, "Record ID", "Reserved");
  StrReplaceInPlace(m_line, "Ignore", "Reserved");
  if (wanted(kPosWines)) {
    m_ok = mapHeadings();
    if (!m_ok) m_failed = true;
  }

  if (m_ok && m_ownFormat && wanted(kPosWines)) readCellarWineLines();
  if (m_ok) importWines();
  if (m_ok && !m_failed) tellReplacedCharacters();
  // A file of other programs without any wine imports nothing, and says so. A
  // restore takes the place of the cellar's wines: one that reads no wine from a
  // file holding lines of wines would leave the cellar empty, so it takes
  // nothing at all.
  if (m_ok && !m_failed && wanted(kPosWines) && m_namedLines == 0 &&
      (!isRestore() || wineLinesInFile() > 0)) {
    if (m_captionsBefore) Ini().inisUserFieldNames = *m_captionsBefore;
    tellNoWines();
    return false;
  }
  if (m_ok && !m_failed) importSections();
  return m_ok && !m_failed;
}

// A workbook saved under a ".csv" name, or any other binary file: a zip, or a
// NUL byte in what would be the heading line.
bool TImportRun::isTextFile() const {
  if (std::string_view(m_text).starts_with(kZipSignature)) return false;
  const size_t lineEnd = m_text.find_first_of("\r\n");
  return m_text.find('\0') >= lineEnd;
}

int TImportRun::wineLinesInFile() const {
  const auto removed = std::count_if(
      m_wineLinesRead.Mends.begin(), m_wineLinesRead.Mends.end(), [](const TWineLineMend &mend) {
        return mend.Kind == TWineLineMend::Removed || mend.Kind == TWineLineMend::Blank;
      });
  return m_dataLines + static_cast<int>(removed);
}

void TImportRun::tellNoWines() const {
  const std::string unnamed =
      "none of its lines has a winery, a label or a variety in a column that was understood.";
  std::string text;
  if (isRestore()) {
    const int lines = wineLinesInFile();
    text = m_fileName + " holds " +
           (lines == 1 ? std::string("1 line") : StrFromInt(lines) + " lines") +
           " of wines, but no wine could be read from them: " +
           (m_dataLines == 0 ? std::string("they are damaged.") : unnamed) +
           "\r\n\r\nNothing has been restored: " + m_list.sCellarFileName + " is left as it was.";
  } else if (m_dataLines == 0) {
    text = m_fileName + " holds no wines: it has a heading line and no lines of wines after it.";
  } else {
    text = m_fileName + " holds no wines: " + unnamed;
  }
  LogLine("  TListCellar.ImportFromFile: " + text);
  if (!m_quiet) ConfirmMessage(text);
}

void TImportRun::tellReplacedCharacters() const {
  if (m_replacedChars <= 0) return;
  const std::string count = m_replacedChars == 1 ? std::string("1 character")
                                                 : StrFromInt(m_replacedChars) + " characters";
  const std::string text =
      count + " of " + m_fileName + " cannot be held in the text of a cellar and became \"?\".";
  LogLine("  TListCellar.ImportFromFile: " + text);
  if (!m_quiet) ConfirmMessage(text);
}

}  // namespace

std::vector<std::string> ImportKnownHeadings() {
  std::vector<std::string> names;
  names.reserve(kImportHeadingCount - 1);
  for (int id : ImportHeadingIDs) {
    if (id == kImportEndImportID) break;
    names.push_back(withoutYearPrefix(IniFieldCaption(id)));
  }
  return names;
}

int ImportHeadingToID(std::string_view heading) {
  TKnownHeadings known;
  known.build();
  const int match = known.match(heading);
  return match < 0 ? -1 : ImportHeadingIDs[static_cast<size_t>(match)];
}

TImportHooks &ImportHooks() {
  static TImportHooks hooks;
  return hooks;
}

void ResetImportHooks() { ImportHooks() = TImportHooks(); }

bool TListCellar::ImportFromFile(const std::string &fileName, std::string_view mode,
                                 std::string sections, std::string_view password, int lineCount,
                                 bool quiet) {
  CellarSaveOrSortSemaphoreAcquire(kImportCallId);
  IOCellarBusyEnter(kImportCallId);
  TCellarStore &store = CellarStore();
  store.IOCellarImportRunning = true;
  int guideMatches = 0;
  bool imported = false;
  {
    TImportRun run(*this, fileName, mode, std::move(sections), password, lineCount, quiet);
    try {
      imported = run.run();
    } catch (const std::exception &e) {
      LogTrace("  TListCellar.ImportFromFile " + fileName);
      LogLine(std::string("  ") + e.what());
      if (!quiet) ConfirmError("Cannot read " + fileName);
    }
    guideMatches = run.guideMatches();
  }
  if (!quiet) MainSetStatus("");
  Commit();
  MainHourglassOn();
  if (!quiet) {
    MainRefreshPage();
    if (imported) CellarUpdateComboLists();
  }
  MainHourglassOff();
  LogLine("Barcodes Found = " + StrFromInt(guideMatches));
  IOCellarBusyLeave();
  CellarSaveOrSortSemaphoreRelease();
  store.IOCellarImportRunning = false;
  return imported;
}

bool TListCellar::LoadFromFile(const std::string &fileName, bool quiet) {
  // Quiet loads (the alternate cellar shown beside the guide) take the wines
  // only; otherwise the racks and backups list come with them.
  const std::string sections = quiet ? "YNNNNNNNNNNY" : "YNNYNNYNNNNY";
  return ImportFromFile(fileName, kImportModeRestoreCLR, sections, "", 0, quiet);
}

bool IOCellarImportFile(const std::string &fileName, std::string_view mode,
                        std::string_view sections, std::string_view password, int lineCount) {
  TCellarStore &store = CellarStore();
  LogLine("> IOCellarImportFile " + fileName);
  if (!store.IsOpen || store.sCellarFileName.empty()) {
    LogLine("< IOCellarImportFile: no cellar open");
    return false;
  }
  IOCellarFlushDirtyRecord();
  const std::string cellar = store.sCellarFileName;
  if (lineCount <= 0) lineCount = StrFileLineCount(fileName);

  TListCellar list;
  list.sCellarFileName = cellar;
  list.StringlistToListCellar(store.Lines, true);
  if (!list.ImportFromFile(fileName, mode, std::string(sections), password, lineCount, false)) {
    // Nothing of a failed or stopped import reaches the cellar: its lines were
    // only read, and the list that took the wines is dropped.
    LogLine("< IOCellarImportFile: import not taken, the cellar is unchanged");
    return false;
  }

  TStringList lines;
  list.ToCsvList(lines);
  if (lines.Empty()) lines.Add("");
  lines[0] = IOCellarColumnHeader();
  TStringList stored;
  stored.Items().reserve(static_cast<size_t>(lines.Count()));
  stored.Add(lines[0]);
  for (int n = 1; n < lines.Count(); ++n) stored.Add(StrEncode(lines[n]));
  store.Lines = std::move(stored);
  // The save that follows writes each line as it reads back; a line just
  // written from its record is kept as it is where that is the same text.
  for (int n = 1; n < lines.Count(); ++n)
    SavedWineLineKeepWritten(n, std::as_const(store.Lines)[n], lines[n],
                             *list.List()[static_cast<size_t>(n)]);
  store.DirtyIndex = 0;
  IOCellarInvalidateBottleListCache();
  IOCellarSetModified();
  IOCellarSave(true);
  if (store.IsChanged) {
    // The save failed and said so; the imported wines stay in memory, marked
    // as changed, rather than being dropped by a reopening.
    LogLine("< IOCellarImportFile: imported but not saved");
    return false;
  }
  IOCellarClose();
  IOCellarEnsureOpen(cellar);
  LogLine("< IOCellarImportFile");
  return true;
}
