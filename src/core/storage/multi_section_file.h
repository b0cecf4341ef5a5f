#pragma once
// The one file format in which the system keeps lists of text lines: cellar
// files, transaction logs, the winery file, the wine clipboard, guide lists, tag
// templates and the image queues. A file is up to eight sections (a name line,
// content lines, "EOF") and an optional trailer. Content lines carry two layers of
// escaping: the entity escape of StrEncode, then the line escapes below. Every
// file is replaced by the safe write: the old file or the new one is whole at any
// instant, and the "Prewrite " and "Previous " copies in the temporary folder say
// how far a write came.

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/string_list.h"

// A section with this name has no name line (and no "EOF" line).
inline constexpr std::string_view kNoMarker = "--No 1st line marker in CSV--";
// Longest line count the line counters answer; more counts as 0.
inline constexpr int kLineCountLimit = 120000;

// ---- Reading one escaped line ----

// The separators of a line read in the plain form, counted as its bytes were
// taken: its commas outside quotes (each quote opening or closing a quoted
// stretch), its quotes, and whether every comma and quote of it was counted
// so (one an escape gave was not). A line of the writer's form has as many
// fields as one more than its commas.
struct TLineCommas {
  uint32_t Commas = 0;
  uint32_t Quotes = 0;
  bool Counted = true;
};

// A file's bytes, read line by line with the line escapes undone: a text held
// whole, or a file read a piece at a time as the lines are taken. It stands
// for the design's shared read buffer: one reader per file read.
class TEscapedLineReader {
 public:
  explicit TEscapedLineReader(std::string data) : m_text(std::move(data)), m_data(m_text) {}
  explicit TEscapedLineReader(TFilePieces &file) : m_file(&file) {}
  TEscapedLineReader(const TEscapedLineReader &) = delete;
  TEscapedLineReader &operator=(const TEscapedLineReader &) = delete;
  bool AtEnd() { return m_pos >= m_data.size() && !nextPiece(); }
  // Next byte, or -1 at the end.
  int ReadByte() {
    if (m_pos >= m_data.size() && !nextPiece()) return -1;
    return static_cast<unsigned char>(m_data[m_pos++]);
  }
  // The bytes from here up to the next one the line reader treats specially
  // (an escape, an entity, a line end or a byte above 127, and in the plain
  // form any byte below 32), taken at once; a run may stop early where a
  // piece of the file ends.
  std::string_view TakeOrdinaryRun(bool plainForm = false);
  // Whether "+" is the escape of the byte after it (as written, never) or
  // read as itself: older versions wrote the settings of a cellar file with
  // "+" as it stands.
  bool PlusEscapes() const { return m_plusEscapes; }
  void SetPlusEscapes(bool escapes) { m_plusEscapes = escapes; }
  // How many stray bytes the lines read in the plain form held.
  size_t StrayBytes() const { return m_strayBytes; }
  // Where the stray bytes of the line read last stand in it, from the first
  // one's entity to the end of the last one's: a damaged line's damage. Empty
  // (first == end) when it held none, or only text read as UTF-8.
  std::pair<size_t, size_t> LineStraySpan() const { return m_lineStraySpan; }

  // For the line reader: a line begins, a stray byte went in as the entity at
  // pos, the line ends (its stray bytes above 127 are read as UTF-8 where
  // they all are).
  void BeginLine() {
    m_lineStrays.clear();
    m_lineStraySpan = {};
    m_linePlusStrays.clear();
    m_lineHasStrays = false;
    m_lineMayBeUtf8 = true;
    m_utf8Needs = 0;
    m_lineCommas = {};
    m_lineInQuote = false;
  }
  // plusEscaped: the byte is the one after a "+" escape, read plus 128.
  void NoteStrayByte(size_t pos, unsigned char byte, bool plusEscaped = false);
  void EndPlainLine(std::string &line);
  // The entities of the line read last whose stray byte a "+" escape made: a
  // "+" written over a separator reads so with the byte after it.
  const std::vector<size_t> &LinePlusStrays() const { return m_linePlusStrays; }
  // The separators of the line read last in the plain form.
  const TLineCommas &LineCommas() const { return m_lineCommas; }
  // For the line reader: a byte of a plain line taken on its own, before a
  // run; and one an escape gave, whose comma or quote is not counted.
  void NotePlainByte(char c) { countPlain(std::string_view(&c, 1)); }
  void NoteEscapedByte(char c) {
    if (c == ',' || c == '"') m_lineCommas.Counted = false;
  }

 private:
  // Moves on to the file's next piece; false at the end of the data.
  bool nextPiece();
  void countPlain(std::string_view bytes);

  std::string m_text;             // the data, when handed over as a text
  TFilePieces *m_file = nullptr;  // or the file it is read from
  std::string_view m_data;        // the text, or the file's current piece
  size_t m_pos = 0;
  size_t m_strayBytes = 0;
  bool m_plusEscapes = true;
  // The line's stray bytes (entity position, byte), kept while its bytes
  // above 127 may still be UTF-8: a damaged line's many are not kept.
  std::vector<std::pair<size_t, unsigned char>> m_lineStrays;
  std::pair<size_t, size_t> m_lineStraySpan;
  std::vector<size_t> m_linePlusStrays;
  bool m_lineHasStrays = false;
  bool m_lineMayBeUtf8 = true;
  int m_utf8Needs = 0;  // continuation bytes the last lead byte still needs
  TLineCommas m_lineCommas;
  bool m_lineInQuote = false;
};

// Reads one line. Answers false when the line was cut short by the end of the
// data (nothing more could be read before a line end).
//
// plainForm: the data is in the plain form that every file of this system is
// written in (a cellar file). A byte above 127 is then a character of its
// line, never the compact form's end mark or back-reference, and a byte that
// the entity escape writes as an entity (below 32, above 127) found bare in a
// damaged or hand-edited file goes into the line as that entity: it reads as
// the character it is and never ends a field, or a line, early. A line whose
// bytes above 127 all form UTF-8 (text another program wrote) reads as the
// characters they encode, each as the entity the writer makes for it.
bool StrReadEscapedLine(TEscapedLineReader &reader, std::string &line, bool entityGuard,
                        bool plainForm = false);
// Empties the shared read buffer (kept for callers that read large files in parts).
void StrResetBuffer();
// The expanded text of a line that begins with a two-byte back-reference.
std::string StrExpandPrefixCode(const TStringList &list, int index, int depth = 0);
// Puts every line of a loaded list into the entity-escaped form.
void StrListEncodeLines(TStringList &list);
// The line escapes of the writer, applied to one content line already
// entity-escaped.
std::string StrEscapeContentLine(std::string_view line);
// The text with every "+" written as "&#43;", as content lines write it, so
// that the reader reads each "+" as itself: for a text written without the
// line escapes (a trailer).
std::string StrEscapePlusSigns(std::string_view text);

// ---- Multi-section files ----

// One section of a multi-section file: its name line and, when present, its list.
struct TFileSection {
  std::string *name = nullptr;  // receives (or gives) the name line
  TStringList *list = nullptr;  // nullptr: no such section
};

// Where the stray bytes of a line of the first section stand in it (see
// TEscapedLineReader::LineStraySpan); index counts the section's lines as read.
struct TLineStraySpan {
  int index = 0;
  size_t first = 0;
  size_t end = 0;
  // The entities among them that a "+" escape made (see
  // TEscapedLineReader::LinePlusStrays).
  std::vector<size_t> plusEscaped;
};

// How the data of a cellar file ended, for a reader that must tell a file
// cut short (an interrupted copy, a full disk outside the program).
struct TSectionsEnd {
  // The data ended before the sections a full save writes were closed: in a
  // line, in a section, or before one of the first seven began.
  bool Early = false;
  // It ended in the first section, before its "EOF".
  bool InFirstSection = false;
  // The first section's last line has no line end: it is the list's last
  // line, as far as it was read.
  bool LastLineCut = false;
};

struct TStr8ListsLoadOptions {
  bool entityGuard = true;
  bool returnHeader = false;
  bool skipEmpty = false;
  bool expandReferences = true;
  // Lines are read in the plain form (see StrReadEscapedLine).
  bool plainForm = false;
  // Receives how many stray bytes those lines held: the file's lines are
  // then not as the writer writes them, though they read whole.
  size_t *strayBytes = nullptr;
  // A section (or the trailer) of this name reads "+" as itself (see
  // TEscapedLineReader::PlusEscapes).
  std::string_view plainPlusSection;
  // Receives the stray spans of the first section's lines that hold any.
  std::vector<TLineStraySpan> *straySpans = nullptr;
  // The names of the sections after the first, in the order the file holds
  // them: a line that reads as the name of one still to come ends the
  // section it stands in, as its "EOF" would (a file that lost its "EOF"
  // lines), and is that section's name line.
  std::span<const std::string_view> laterSectionNames;
  // Receives whether a section ended so.
  bool *unendedSections = nullptr;
  // Receives how the data ended. The first section's last line, when the
  // data ends in it, is then kept (a file of that section alone, without a
  // name line, ends so when its writer put no line end after it).
  TSectionsEnd *sectionsEnd = nullptr;
  // Receives the separators of each line of the first section kept, in the
  // plain form (one entry a line).
  std::vector<TLineCommas> *lineCommas = nullptr;
};

// Reads up to eight sections (stopping before the first section without a list)
// and, when trailerName is given and not empty, the trailer. A missing file
// leaves lists 1 to 4 with one empty line each and shows "Cannot Open ".
// Answers false when the file could not be read.
bool Str8ListsLoadFromFile(const std::string &fileName, std::array<TFileSection, 8> sections,
                           std::string *trailerName, std::string *trailerText,
                           const TStr8ListsLoadOptions &options, std::string *header = nullptr);
// The same reading of a file's text already in memory (a file another
// program wrote, which the caller has read and decoded).
void Str8ListsLoadFromText(std::string text, std::array<TFileSection, 8> sections,
                           std::string *trailerName, std::string *trailerText,
                           const TStr8ListsLoadOptions &options, std::string *header = nullptr);
// A single-list file: true when the name line read is not empty.
bool StrListLoadFromFile(const std::string &fileName, std::string &name, TStringList &list);

// How the safe write treats the file it writes.
struct TSafeWriteOptions {
  // Readable by its owner only, with its temporary copies: the file holds
  // what a password protects.
  bool privateFile = false;
  // Receives the system's reason when the write fails ("No space left on
  // device").
  std::string *reason = nullptr;
  // Receives the identity of the file the write put in place.
  TFileIdentity *written = nullptr;
};

// One content line as the writer below stores it (without its line end):
// entity-escaped and with the line escapes where it needs them.
std::string StrContentLineFileForm(std::string_view line);
// The lines of a section already in the form StrContentLineFileForm gives,
// written as they stand (each may hold several such lines joined by CR LF).
using TFileFormLines = std::vector<std::string_view>;
// The bytes of a multi-section file as the writer below stores them. With
// firstSectionLines the first section's lines are those, in place of its
// list's (which may then be null).
std::string Str8ListsText(
    int sectionCount, const std::array<std::pair<std::string, const TStringList *>, 8> &sections,
    const std::string &trailerName, const std::string &trailerText,
    const TFileFormLines *firstSectionLines = nullptr);
// The bytes of a single-list file (a name line, then the lines).
std::string StrListFileText(const TStringList &list, const std::string &name);
// Writes the file by the safe write; true only when every step succeeded.
// Sections with a null list contribute nothing. A failed write leaves no
// temporary copy behind, and the target as it was. A work folder removed
// meanwhile is made again; one that cannot take the "Prewrite " copy (a full
// disk) is passed by: the file is then written atomically in its own folder.
bool Str8ListsSaveToFile(const std::string &fileName, int sectionCount,
                         const std::array<std::pair<std::string, const TStringList *>, 8> &sections,
                         const std::string &trailerName, const std::string &trailerText,
                         const TSafeWriteOptions &options = {},
                         const TFileFormLines *firstSectionLines = nullptr);
bool StrListSaveToFile(const std::string &fileName, const TStringList &list,
                       const std::string &name, const TSafeWriteOptions &options = {});

// The "Prewrite " and "Previous " copies of a file in the temporary folder.
// Their names carry a tag of the file's whole path besides its name, so that
// two files of the same name in different folders never share a copy, and a
// copy found there is known to belong to that file.
std::string StrPrewriteName(const std::string &fileName);
std::string StrPreviousName(const std::string &fileName);

// ---- A small buffered line reader of its own ----

class TStrBuffer {
 public:
  // Lines before the first "EOF" line, or in the whole file; 0 for a missing
  // file and for kLineCountLimit lines or more.
  int BufFastLinesTilFirstEOF(const std::string &fileName);
};

int StrCountLinesTilFirstEOF(const std::string &fileName);
int StrFileLineCount(const std::string &fileName);
