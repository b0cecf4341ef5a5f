#pragma once
// How the reader of a cellar file's wine lines places the fields of a damaged
// one: the form a kept wine must have (each field in the form the writer
// gives it, a name, the record number in sequence, its bottles in places its
// racks have), and the placer, which is offered the ways of placing the
// fields that each reading of the line gives and decides which is certain.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/list_record.h"
#include "core/model/stored_field_forms.h"
#include "core/storage/wine_line_readings.h"
#include "platform/string_list.h"

namespace winelines {

// Stray separators looked for in one damaged line. A line with more fields
// too many than that (a run of commas) is not taken apart field by field.
constexpr int kMostStraySeparators = 8;
// The longest text a field of a form of its own holds (a barcode).
constexpr size_t kLongestFormText = 64;

// ---- The form of each field, as the program writes it ----

// True when field k holds text in its form, of two strengths: the writer's
// own (strict), which every wine line this program writes meets, and a
// lenient one for the short lines of another writer that leaves empty fields
// off, which only a line without any sign of damage is read by.
bool inTheirForm(int k, std::string_view text, bool strict, bool typedDates = false);

inline bool isTextField(int k) { return StoredFieldIsText(k); }

// Texts that may part anywhere: neighbouring ones of them tell no place of
// a lost or stray separator. The racks' names are no such texts: each names
// a rack of the cellar.
inline bool isFreeText(int k) { return isTextField(k) && k != rfRackNameCsv; }

// The size of each rack of the cellar, by name.
struct TRackSize {
  std::string Name;
  int Cols = 0;
  int Rows = 0;
};

// A wine's fields as one way of placing them gives them: field k's text, and
// whether damage stands in it (a stray byte, a line end that took a byte's
// place), whose form can then not be told.
struct TWineFields {
  TStringList Texts;
  std::vector<char> Damaged;
  std::string_view operator[](int k) const { return fieldOfLine(Texts, k); }
  bool damaged(int k) const {
    return static_cast<size_t>(k) < Damaged.size() && Damaged[static_cast<size_t>(k)] != 0;
  }
};

// A wine's fields as a reading of its line gives them.
TWineFields wineOf(const TReadFields &read);

// The per-bottle lists: each lists the wine's bottles, one entry a bottle.
inline bool isBottleList(int k) { return k >= rfTagCsv && k <= rfRackRowCsv; }

// The bottles a wine's per-bottle lists list alike (0: none lists any), at
// least one for each bottle in stock (strict: where the stock can be told);
// -1 where they differ. A stray byte in a list leaves its count as it was,
// unless it took the place of a separator.
int listedBottles(const TWineFields &wine, bool strict);

// What a wine must be to be kept from a damaged line: each field with a form
// of its own in it, a name, the record number the wine should have, and its
// bottles listed alike in every per-bottle list, in places its racks have.
class TWineForm {
 public:
  TWineForm(int fieldCount, const TStringList *rackLines);

  int FieldCount() const;
  // True when every name of a list of racks' names names a rack of the
  // cellar (any does, where the cellar has none).
  bool NamesRacks(std::string_view names) const;
  // The record numbers the wine may have.
  void SetNumbers(std::vector<long long> numbers);
  // Dates from now on may be as a user types them (see StoredFieldInForm).
  void SetTypedDates(bool typed);

  // Field k alone. Damaged, its form cannot be told, but the characters
  // beside the damage are still those of its form.
  bool FieldFits(int k, std::string_view text, bool damaged, bool strict) const;
  // The whole wine. numbers: the record numbers it may have, when not those
  // set. A wine placed again has a name; a line read as it stands may lack
  // one, which the opening's check then removes as a wine without a name.
  bool WineFits(const TWineFields &wine, bool strict,
                const std::vector<long long> *numbers = nullptr, bool withName = true) const;

 private:
  // The racks are read only for a damaged wine's bottles.
  const std::vector<TRackSize> &racks() const;
  const TRackSize *rackNamed(std::string_view name) const;

  // The places of a wine's bottles are listed together, its tags with them:
  // as many of each, at least one for each bottle in stock, and a bottle with
  // a rack has a column and a row there.
  bool bottlesFit(const TWineFields &wine, bool strict) const;

  int m_fieldCount;
  const TStringList *m_rackLines;
  mutable std::optional<std::vector<TRackSize>> m_racks;
  std::vector<long long> m_numbers;
  bool m_typedDates = false;
};

// One way of placing a damaged line's fields that gives every field with a
// form of its own a value of that form.
struct TCandidate {
  TWineFields Wine;  // exactly a wine's fields
  // The fields of a form of their own as placed, and the text of each run of
  // neighbouring free texts without its separators, quotes and blanks: two
  // placements with the same key differ only in where neighbouring free
  // texts part.
  std::string Key;
  // How much it guesses beyond the damage seen: only where nothing fits
  // with less are more guesses weighed.
  int Tier = 0;
  int Rank = 0;  // the reading's
  // The damage it takes the line to hold: the fewer, the likelier.
  int Damages = 0;
  // Texts joined into one field where they look like two (see
  // TReadFields::seams): a stray separator among empty fields, or inside a
  // text, joins none such.
  int Seams = 0;
  // Quotes its fields hold: the writer leaves none unpaired, so a reading
  // that keeps a stray one as a character guesses against it.
  int Quotes = 0;
  int Score = 0;   // how likely its partings of free texts are
  int Unlike = 0;  // fields unlike the neighbours'
  int Order = 0;
  int Lines = 1;  // the file's lines it takes
  bool AsItStands = false;
  // Two free texts parted by a likeness alone (a printable byte took the
  // separator between them).
  bool Parted = false;
};

// A byte of the line that the placement takes for a lost separator, between
// field After and the next: it belongs to their text.
struct TDropped {
  int After = -1;
  char Byte = 0;
};

// What a placement decided, for the placements taking that many lines.
struct TPlacing {
  int Classes = 0;  // ways of placing that differ in more than free texts' partings
  TCandidate *Best = nullptr;
  // The best one's free texts may part elsewhere: another placement of its
  // kind, as likely, parts them otherwise.
  bool Parted = false;
};

class TLinePlacer {
 public:
  explicit TLinePlacer(const TWineForm &form);

  // A new line to place; the wines beside it (worked out when asked for)
  // tell, among placements that differ only in their free texts, which the
  // cellar's wines are like.
  void Begin(std::function<std::vector<TStringList>()> neighbours);

  // The fields as they stand: a wine's, or one fewer (an older writer left
  // an empty last field off).
  void AsTheyStand(const TReadFields &read, int rank, bool asItStands, int lines = 1);

  // One field fewer than a wine has: a printable byte took a separator's
  // place, at any byte of any field.
  void Cuts(const TReadFields &read, int rank);

  // More fields than target: stray separators within one field, whose
  // fields are joined again into it.
  void Joins(const TReadFields &read, int rank, int target, int lines = 1);

  // Offers the ways of placing a line's fields by itself: as it stands, and
  // each reading of its damage.
  void OfferLine(const std::string &text, const TLineShape &shape,
                 const std::vector<TStray> &strays);

  // The placements offered from now on guess that much more (see TCandidate).
  void SetTier(int tier);

  int FieldCount() const;
  int MostLines() const;

  // What the placements taking that many lines (0: any) decide. Of the
  // fewest guesses, each way of placing the fields counts by its likeliest
  // placement: the least damage the line then holds, the fewest texts joined
  // that look like two, the fewest stray quotes kept. Where one way is
  // likelier so than every other, it is certain; where several are as likely,
  // none is. Among the placements of the way taken, which differ only in
  // where neighbouring free texts part, the likeliest is also the one with
  // its fields most like the neighbours', the line as it stands before a
  // reading of its bytes, and its partings looking most like the inside of
  // a text.
  TPlacing Decide(int lines = 0);

 private:
  // What add() needs to know of a placement beside its fields.
  struct TWeights {
    int damages = 0;
    int rank = 0;
    int seams = 0;
    int score = 0;
    int lines = 1;
    bool asItStands = false;
    bool parted = false;
    int guesses = 0;  // beyond the tier's
  };

  TWineFields &pad(TWineFields &wine) const;

  // Which of the wine's fields fit their forms as read: before[j] when each
  // field before j (j up to first) fits as read in its own place, after[k]
  // when each from k on (up to last) fits as read `shift` places on.
  std::pair<std::vector<char>, std::vector<char>> fitting(const TReadFields &read, int first,
                                                          int last, int shift) const;

  // Points for a parting of the free texts j and j + 1 that leaves them
  // empty where the wines beside have them empty.
  int neighboursAgree(int j, bool firstEmpty, bool secondEmpty);

  void tryCut(const TReadFields &read, int j, size_t c, int rank, int score, bool parted);

  void add(TWineFields wine, const TWeights &weights, TDropped dropped);

  int lowestTier(int lines) const;

  const std::vector<TStringList> &neighbours();

  const TWineForm &m_form;
  std::function<std::vector<TStringList>()> m_neighboursOf;
  std::optional<std::vector<TStringList>> m_neighbours;
  std::vector<TCandidate> m_candidates;
  int m_tier = 0;
  std::vector<TCsvFieldView> m_views;
};

}  // namespace winelines
