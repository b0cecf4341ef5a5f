#include "core/storage/wine_line_placer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "core/model/rack_model.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace winelines {

namespace {

constexpr std::array<int, 4> kBottleLists = {rfTagCsv, rfRackNameCsv, rfRackColCsv, rfRackRowCsv};

// The size of each named rack of the file's rack lines.
std::vector<TRackSize> rackSizesOf(const TStringList *rackLines) {
  std::vector<TRackSize> sizes;
  if (!rackLines) return sizes;
  for (const std::string &line : *rackLines) {
    TCellarRack rack;
    rack.CSV2Rack(line);
    if (rack.sRackName.empty() || rack.GetColCount() <= 0 || rack.GetRowCount() <= 0) continue;
    sizes.push_back({rack.sRackName, rack.GetColCount(), rack.GetRowCount()});
  }
  return sizes;
}

// The shape of a text's start: each run of letters one "a", each digit a
// "9", any other character itself ("14 Dec 2026" is "99 a 9999"). The next
// character of it from i on, 0 at its end.
constexpr size_t kShapeLength = 32;

char nextOfShape(std::string_view text, size_t &i) {
  if (i >= std::min(text.size(), kShapeLength)) return 0;
  const char c = text[i++];
  if (!IsAsciiLetter(c)) return IsAsciiDigit(c) ? '9' : c;
  while (i < text.size() && IsAsciiLetter(text[i])) ++i;
  return 'a';
}

bool sameShape(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    const char c = nextOfShape(a, i);
    if (c != nextOfShape(b, j)) return false;
    if (c == 0) return true;
  }
}

// How unlike the wines beside it a wine's fields are: a cellar's wines mostly
// fill the same columns, and with values alike. A text counts by whether it is
// filled as theirs is, then by being the same text (a country, a bottle size,
// a location) or of the same shape (a log's dates, a size's digits); a field
// of a form of its own by its shape.
int unlikeNeighbours(const TWineFields &wine, const std::vector<TStringList> &neighbours,
                     int fieldCount) {
  int unlike = 0;
  for (int k = 1; k < fieldCount; ++k) {
    for (const TStringList &beside : neighbours) {
      const std::string_view other = fieldOfLine(beside, k);
      if (!isTextField(k)) {
        unlike += sameShape(wine[k], other) ? 0 : 2;
      } else if (wine[k].empty() != other.empty()) {
        unlike += 4;
      } else if (!other.empty() && wine[k] != other) {
        unlike += sameShape(wine[k], other) ? 1 : 2;
      }
    }
  }
  return unlike;
}

// How likely a free text parts at byte c, which took the place of the
// separator between two texts: not at a blank, which is text; between a
// word and the capital of the next one run together ("CellarslCove"); at
// either end, where an empty text stood beside a full one.
int partingScore(std::string_view text, size_t c) {
  const char dropped = text[c];
  const char before = c > 0 ? text[c - 1] : 0;
  const char after = c + 1 < text.size() ? text[c + 1] : 0;
  int score = 0;
  if (dropped == ' ') score -= 4;
  if (before == ' ') score -= 2;
  if (after == ' ') score -= 2;
  if (after == 0 || before == 0) score += 1;
  if (after != 0 && (IsAsciiUpper(after) || IsAsciiDigit(after))) score += 1;
  if (IsAsciiLower(before) && IsAsciiUpper(after)) score += 2;
  if ((IsAsciiLetter(before) || before == 0) && !IsAsciiLetter(dropped)) score += 1;
  return score;
}

// A wine has a winery, a label or a variety.
bool named(const TWineFields &wine) {
  for (const int k : {rfWinery, rfLabel, rfVariety})
    if (!trimBlanks(wine[k]).empty()) return true;
  return false;
}

// Its record number is one of those it may have (a damaged one is not told).
bool numbered(const TWineFields &wine, const std::vector<long long> &numbers) {
  if (wine.damaged(rfRecordID) || numbers.empty()) return true;
  const std::string_view text = trimBlanks(wine[rfRecordID]);
  if (!StoredAllDigits(text) || text.size() > 12) return false;
  const long long number = std::stoll(std::string(text));
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// A column or row 1 to count of a rack.
bool positionIn(std::string_view text, int count) {
  if (!StoredAllDigits(text) || text.size() > 4) return false;
  const int position = std::stoi(std::string(text));
  return position >= 1 && position <= count;
}

}  // namespace

bool inTheirForm(int k, std::string_view text, bool strict, bool typedDates) {
  return strict ? StoredFieldInForm(k, text, typedDates) : StoredFieldInLenientForm(k, text);
}

TWineForm::TWineForm(int fieldCount, const TStringList *rackLines)
    : m_fieldCount(fieldCount), m_rackLines(rackLines) {}

int TWineForm::FieldCount() const { return m_fieldCount; }

bool TWineForm::NamesRacks(std::string_view names) const {
  if (racks().empty()) return true;
  for (int b = 0; b < StoredListEntries(names); ++b) {
    const std::string_view name = StoredListEntry(names, b);
    if (!name.empty() && !rackNamed(name)) return false;
  }
  return true;
}

void TWineForm::SetNumbers(std::vector<long long> numbers) { m_numbers = std::move(numbers); }

void TWineForm::SetTypedDates(bool typed) { m_typedDates = typed; }

bool TWineForm::FieldFits(int k, std::string_view text, bool damaged, bool strict) const {
  if (isTextField(k)) return true;
  return damaged ? StoredFieldDamagedInForm(k, text) : inTheirForm(k, text, strict, m_typedDates);
}

bool TWineForm::WineFits(const TWineFields &wine, bool strict,
                         const std::vector<long long> *numbers, bool withName) const {
  for (int k = 0; k < m_fieldCount; ++k)
    if (!FieldFits(k, wine[k], wine.damaged(k), strict)) return false;
  return (!withName || named(wine)) && numbered(wine, numbers ? *numbers : m_numbers) &&
         bottlesFit(wine, strict);
}

const std::vector<TRackSize> &TWineForm::racks() const {
  if (!m_racks) m_racks = rackSizesOf(m_rackLines);
  return *m_racks;
}

const TRackSize *TWineForm::rackNamed(std::string_view name) const {
  for (const TRackSize &rack : racks())
    if (AnsiSameText(rack.Name, name)) return &rack;
  return nullptr;
}

TWineFields wineOf(const TReadFields &read) {
  TWineFields wine;
  wine.Texts = read.texts;
  wine.Damaged = read.damaged;
  return wine;
}

int listedBottles(const TWineFields &wine, bool strict) {
  int bottles = 0;
  for (const int k : kBottleLists) {
    if (wine[k].empty()) continue;
    const int entries = StoredListEntries(wine[k]);
    if (bottles > 0 && entries != bottles) return -1;
    bottles = entries;
  }
  if (bottles > 0 && strict && !wine.damaged(rfQty)) {
    const std::string_view qty = trimBlanks(wine[rfQty]);
    if (StoredAllDigits(qty) && qty.size() <= 5 && std::stoi(std::string(qty)) > bottles) return -1;
  }
  return bottles;
}

bool TWineForm::bottlesFit(const TWineFields &wine, bool strict) const {
  const int bottles = listedBottles(wine, strict);
  if (bottles < 0) return false;
  // A damaged list's entries cannot be told, but for their count.
  for (const int k : kBottleLists)
    if (wine.damaged(k)) return true;
  if (bottles == 0) return true;
  // A bottle placed in a rack has a column and a row there; one without
  // either may still name its rack.
  const std::string_view names = wine[rfRackNameCsv];
  const std::string_view cols = wine[rfRackColCsv];
  const std::string_view rows = wine[rfRackRowCsv];
  for (int b = 0; b < bottles; ++b) {
    const std::string_view name = StoredListEntry(names, b);
    const std::string_view col = StoredListEntry(cols, b);
    const std::string_view row = StoredListEntry(rows, b);
    if (col.empty() != row.empty() || (!col.empty() && name.empty())) return false;
    if (name.empty()) continue;
    const TRackSize *rack = rackNamed(name);
    // The writer names only the cellar's racks (another writer's line may
    // name one the cellar no longer has).
    if (!rack) {
      if (strict && !racks().empty()) return false;
      continue;
    }
    if (!col.empty() && (!positionIn(col, rack->Cols) || !positionIn(row, rack->Rows)))
      return false;
  }
  return true;
}

TLinePlacer::TLinePlacer(const TWineForm &form) : m_form(form) {}

void TLinePlacer::Begin(std::function<std::vector<TStringList>()> neighbours) {
  m_candidates.clear();
  m_tier = 0;
  m_neighboursOf = std::move(neighbours);
  m_neighbours.reset();
}

void TLinePlacer::AsTheyStand(const TReadFields &read, int rank, bool asItStands, int lines) {
  const int fields = m_form.FieldCount();
  if (read.Count() != fields && read.Count() != fields - 1) return;
  TWineFields wine = wineOf(read);
  if (!m_form.WineFits(pad(wine), true)) return;
  // One field fewer whose last holds damage: the damage may have taken the
  // separator before the guide number, whose digits then read as the
  // rating's. Only an older writer left that field off, so where the wines
  // beside have every field it is a guess more.
  const bool runTogether =
      read.Count() == fields - 1 && read.damaged.back() && !neighbours().empty();
  add(std::move(wine), {read.damages, rank, 0, 0, lines, asItStands, false, runTogether ? 1 : 0},
      {});
}

void TLinePlacer::Cuts(const TReadFields &read, int rank) {
  const int fields = m_form.FieldCount();
  const int count = read.Count();
  if (count != fields - 1) return;
  // The wine's fields from k on are read one place earlier.
  const auto [before, after] = fitting(read, count, fields, -1);
  for (int j = 0; j < count; ++j) {
    if (!before[static_cast<size_t>(j)] || !after[static_cast<size_t>(j) + 2]) continue;
    if (read.damaged[static_cast<size_t>(j)]) continue;
    const std::string &text = read.texts[j];
    if (text.empty()) continue;
    if (isFreeText(j) && isFreeText(j + 1)) {
      // Both parts are free texts: every byte could have been the
      // separator; the likeliest one stands for them all.
      size_t best = 0;
      int bestScore = 0;
      for (size_t c = 0; c < text.size(); ++c) {
        const int score = partingScore(text, c) + neighboursAgree(j, c == 0, c + 1 == text.size());
        if (c == 0 || score > bestScore) {
          best = c;
          bestScore = score;
        }
      }
      // Parting a text in two, where neither part is empty, is a guess.
      tryCut(read, j, best, rank, bestScore, best > 0 && best + 1 < text.size());
      continue;
    }
    for (size_t c = 0; c < text.size(); ++c) {
      if (!isTextField(j) && c > kLongestFormText) break;
      if (!isTextField(j + 1) && text.size() - c - 1 > kLongestFormText) continue;
      const std::string_view part(text);
      if (!m_form.FieldFits(j, part.substr(0, c), false, true) ||
          !m_form.FieldFits(j + 1, part.substr(c + 1), false, true))
        continue;
      tryCut(read, j, c, rank, 0, false);
    }
  }
}

void TLinePlacer::Joins(const TReadFields &read, int rank, int target, int lines) {
  const int count = read.Count();
  const int extra = count - target;
  if (extra < 1 || extra > kMostStraySeparators) return;
  // The wine's fields after the joined one are read `extra` places on.
  const auto [before, after] = fitting(read, target, target, extra);
  for (int j = 0; j < target; ++j) {
    if (!before[static_cast<size_t>(j)] || !after[static_cast<size_t>(j) + 1]) continue;
    const bool damaged = read.anyDamaged(j, j + extra);
    std::string text = read.joined(j, j + extra);
    if (!m_form.FieldFits(j, text, damaged, true)) continue;
    TWineFields wine;
    wine.Texts.Items().reserve(static_cast<size_t>(target));
    for (int k = 0; k < target; ++k) {
      const int from = k < j ? k : k == j ? j : k + extra;
      wine.Texts.Add(k == j ? text : read.texts[from]);
      wine.Damaged.push_back(k == j ? damaged : read.damaged[static_cast<size_t>(from)]);
    }
    if (!m_form.WineFits(pad(wine), true)) continue;
    const auto [inside, between] = read.seams(j, j + extra);
    add(std::move(wine), {read.damages + extra, rank, between, inside, lines, false, false}, {});
  }
}

void TLinePlacer::SetTier(int tier) { m_tier = tier; }

int TLinePlacer::FieldCount() const { return m_form.FieldCount(); }

int TLinePlacer::MostLines() const {
  int most = 0;
  for (const TCandidate &c : m_candidates) most = std::max(most, c.Lines);
  return most;
}

TPlacing TLinePlacer::Decide(int lines) {
  TPlacing placing;
  const int tier = lowestTier(lines);
  const auto taking = [&](const TCandidate &c) {
    return (lines == 0 || c.Lines == lines) && c.Tier == tier;
  };
  std::map<std::string_view, std::tuple<int, int, int>> ways;
  for (const TCandidate &c : m_candidates) {
    if (!taking(c)) continue;
    const auto guesses = std::tuple(c.Damages, c.Seams, c.Quotes);
    const auto [at, added] = ways.emplace(c.Key, guesses);
    if (!added) at->second = std::min(at->second, guesses);
  }
  if (ways.empty()) return placing;
  auto fewest = ways.begin()->second;
  for (const auto &[key, guesses] : ways) fewest = std::min(fewest, guesses);
  for (const auto &[key, guesses] : ways) placing.Classes += guesses == fewest ? 1 : 0;
  // Fields like the neighbours' choose only among several.
  if (m_candidates.size() > 1) {
    for (TCandidate &c : m_candidates)
      if (taking(c)) c.Unlike = unlikeNeighbours(c.Wine, neighbours(), m_form.FieldCount());
  }
  const auto weight = [](const TCandidate &c) {
    return std::tuple(c.Damages, c.Seams, c.Quotes, c.Unlike, c.Rank);
  };
  for (TCandidate &c : m_candidates) {
    if (!taking(c) || ways[c.Key] != fewest) continue;
    if (!placing.Best ||
        std::tuple(weight(c), -c.Score, c.Order) <
            std::tuple(weight(*placing.Best), -placing.Best->Score, placing.Best->Order))
      placing.Best = &c;
  }
  const TCandidate &best = *placing.Best;
  placing.Parted = best.Parted;
  for (const TCandidate &c : m_candidates) {
    if (taking(c) && c.Key == best.Key && weight(c) == weight(best) && c.Score >= best.Score &&
        !(c.Wine.Texts == best.Wine.Texts))
      placing.Parted = true;
  }
  return placing;
}

TWineFields &TLinePlacer::pad(TWineFields &wine) const {
  const int fields = m_form.FieldCount();
  while (wine.Texts.Count() < fields) wine.Texts.Add("");
  wine.Damaged.resize(static_cast<size_t>(fields), 0);
  return wine;
}

std::pair<std::vector<char>, std::vector<char>> TLinePlacer::fitting(const TReadFields &read,
                                                                     int first, int last,
                                                                     int shift) const {
  const auto fits = [&](int k, int from) {
    return m_form.FieldFits(k, read.texts[from], read.damaged[static_cast<size_t>(from)], true);
  };
  std::vector<char> before(static_cast<size_t>(first) + 1, 0);
  before[0] = 1;
  for (int j = 0; j < first; ++j) before[static_cast<size_t>(j) + 1] = before[j] && fits(j, j);
  std::vector<char> after(static_cast<size_t>(last) + 1, 0);
  after[static_cast<size_t>(last)] = 1;
  for (int k = last - 1; k >= 1; --k)
    after[static_cast<size_t>(k)] = after[static_cast<size_t>(k) + 1] && fits(k, k + shift);
  return {std::move(before), std::move(after)};
}

int TLinePlacer::neighboursAgree(int j, bool firstEmpty, bool secondEmpty) {
  int agree = 0;
  for (const TStringList &beside : neighbours()) {
    if (fieldOfLine(beside, j).empty() == firstEmpty) agree += 2;
    if (fieldOfLine(beside, j + 1).empty() == secondEmpty) agree += 2;
  }
  return agree;
}

void TLinePlacer::tryCut(const TReadFields &read, int j, size_t c, int rank, int score,
                         bool parted) {
  const int fields = m_form.FieldCount();
  TWineFields wine;
  wine.Texts.Items().reserve(static_cast<size_t>(fields));
  const std::string &text = read.texts[j];
  for (int k = 0; k < fields; ++k) {
    if (k == j) {
      wine.Texts.Add(text.substr(0, c));
    } else if (k == j + 1) {
      wine.Texts.Add(text.substr(c + 1));
    } else {
      const int from = k < j ? k : k - 1;
      wine.Texts.Add(read.texts[from]);
    }
    const int from = k <= j ? k : k == j + 1 ? j : k - 1;
    wine.Damaged.push_back(k == j || k == j + 1 ? 0 : read.damaged[static_cast<size_t>(from)]);
  }
  if (!m_form.WineFits(wine, true)) return;
  add(std::move(wine), {read.damages + 1, rank, 0, score, 1, false, parted}, {j, text[c]});
}

void TLinePlacer::add(TWineFields wine, const TWeights &weights, TDropped dropped) {
  pad(wine);
  TCandidate candidate;
  candidate.Tier = m_tier + weights.guesses;
  const int fields = m_form.FieldCount();
  for (int k = 0; k < fields; ++k) {
    if (!isFreeText(k)) {
      candidate.Quotes += static_cast<int>(std::count(wine[k].begin(), wine[k].end(), '"'));
      candidate.Key.append(wine[k]);
      candidate.Key.push_back('\x1F');
      continue;
    }
    // A run of free texts: its text, however its fields part it (and
    // whatever blanks beside a separator the split left off, and a line
    // break as the writer escapes it, which a split in its middle leaves).
    for (const char c : wine[k]) {
      if (c == '"') ++candidate.Quotes;
      if (c == '\n') {
        candidate.Key.append("/n");
      } else if (c != ',' && c != '"' && c != ' ' && c != '\r') {
        candidate.Key.push_back(c);
      }
    }
    if (dropped.After == k && k + 1 < fields && isFreeText(k + 1))
      candidate.Key.push_back(dropped.Byte);
    if (k + 1 == fields || !isFreeText(k + 1)) candidate.Key.push_back('\x1E');
  }
  candidate.Wine = std::move(wine);
  candidate.Rank = weights.rank;
  candidate.Damages = weights.damages;
  candidate.Seams = weights.seams;
  candidate.Score = weights.score;
  candidate.Order = static_cast<int>(m_candidates.size());
  candidate.Lines = weights.lines;
  candidate.AsItStands = weights.asItStands;
  candidate.Parted = weights.parted;
  m_candidates.push_back(std::move(candidate));
}

int TLinePlacer::lowestTier(int lines) const {
  int tier = std::numeric_limits<int>::max();
  for (const TCandidate &c : m_candidates)
    if (lines == 0 || c.Lines == lines) tier = std::min(tier, c.Tier);
  return tier;
}

const std::vector<TStringList> &TLinePlacer::neighbours() {
  if (!m_neighbours) m_neighbours = m_neighboursOf ? m_neighboursOf() : std::vector<TStringList>();
  return *m_neighbours;
}

void TLinePlacer::OfferLine(const std::string &text, const TLineShape &shape,
                            const std::vector<TStray> &strays) {
  const int fields = m_form.FieldCount();
  // Far more fields than a wine has (a run of commas): no reading of the
  // line gives a wine's fields, and it is not split.
  if (shape.soundQuotes && shape.fields > fields + kMostStraySeparators + kMostStrayBytes) return;
  TReading line{text, marksOf(strays), 0};
  // A line whose quotes stand where the writer puts none holds a stray
  // one: read as it stands, that is damage too, and every reading of it,
  // as it stands or without one of its quotes, guesses as much.
  const int quoted = shape.soundQuotes ? 0 : 1;
  TReadFields read = readFields(line, m_views);
  read.damages += quoted;
  const int count = read.Count();
  // Older versions left an empty guide number off, so a line of one field
  // fewer that ends in the average rating (which they always wrote) is one
  // of theirs as it stands, wherever its fields are in their forms. A line
  // whose separator a printable byte took ends in its guide number or an
  // empty field: as it stands it is only one guess among the others.
  const bool olderForm = line.marks.empty() && count == fields - 1 &&
                         !trimBlanks(read.texts[count - 1]).empty() &&
                         inTheirForm(rfVLTConsensus, read.texts[count - 1], true);
  const auto tier = [&](int guess) { SetTier(std::max(guess, quoted)); };
  tier(line.marks.empty() && count == fields - 1 && !olderForm ? 1 : 0);
  AsTheyStand(read, 0, true);
  if (line.marks.empty()) {
    // Nothing marks the damage: the fields' forms find it.
    tier(count == fields - 1 ? 1 : 0);
    if (count == fields - 1) Cuts(read, 0);
    if (count > fields) Joins(read, 0, fields);
  } else {
    // A stray byte over a separator or a quote, or a "+" over one, which
    // the file's escape read as the byte after it plus 128: the byte after
    // it is the one the "+" left whole.
    tier(0);
    if (line.marks.size() <= static_cast<size_t>(kMostStrayBytes)) {
      // The fields as they stand tell which stray bytes stand in a per-bottle
      // list, where one may have taken the place of the list's separator.
      std::vector<char> inList;
      for (const TStray &stray : strays) inList.push_back(isBottleList(read.fieldAt(stray.At)));
      for (size_t s = 0; s < strays.size(); ++s) {
        const TStray &stray = strays[s];
        const bool plus = stray.Plus && stray.Byte >= 128 + 32;
        const std::string after = plus ? std::string(1, static_cast<char>(stray.Byte - 128)) : "";
        for (const char took : {',', '"', ';'}) {
          if (took == ';' && !inList[s]) continue;
          const TReading reading = withStrayReplaced(line, stray.At, took + after);
          const TReadFields placed = readFields(reading, m_views);
          AsTheyStand(placed, 1, false);
        }
      }
    }
    if (const std::optional<TReading> burst = withDamageAsCharacters(line)) {
      const TReadFields placed = readFields(*burst, m_views);
      AsTheyStand(placed, burst->rank, false);
      if (placed.Count() > fields) Joins(placed, burst->rank, fields);
    }
  }
  if (quoted) {
    // The writer quotes only whole fields, and never leaves a quote
    // unpaired: a stray one is no part of the text it stands in.
    tier(1);
    int tried = 0;
    for (const size_t at : strayQuotes(line.text, m_views)) {
      if (++tried > kMostStrayQuotes) break;
      const TReading without = withoutByte(line, at, 2);
      const TReadFields placed = readFields(without, m_views);
      AsTheyStand(placed, without.rank, false);
      if (placed.Count() > fields) Joins(placed, without.rank, fields);
    }
  }
}

}  // namespace winelines
