#pragma once
// Filter criteria: the one language in which grids, searches, rules, reports and
// tag printing select wines. A criterion is a delimited line of four fields:
// field name, operator, value and conjunction ("And" or "Or"), e.g.
// "Winery,Contains,Oak,And". The lines are taken strictly left to right, with
// no precedence and no grouping.
//
// A set of lines whose first line's field 0 is "FoodMatch" is not a list of
// field tests but one food-match request ("And,Food,=,Beef",
// "And,FoodStyle,=,Roasted", optionally "And,ShowAlternates,=,T").
//
// TListFilter parses a set of criteria once and then tests many wine records
// (TListRecord); packed_filter.h tests the same lines on the packed record.
// Testing a wine never changes it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/list_record.h"
#include "platform/string_list.h"

struct TWineFilter;

// Compare modes of a criterion.
inline constexpr char kCompareText = 'A';
inline constexpr char kCompareNumber = 'N';
inline constexpr char kCompareDate = 'D';
inline constexpr char kCompareBottle = 'B';

// The field identifiers that filters compare as dates and as numbers (the main
// window's field drop-downs read the date list too).
extern const std::array<int, 7> DateFieldIDs;
extern const std::array<int, 12> NumberFieldIDs;
bool isDateFieldID(int xID);
bool isNumberFieldID(int xID);
// Record field indices tested bottle by bottle: the joined tag list, one
// bottle's tag, rack name, rack column and rack row.
bool isBottleRecordField(int recordField);

// The value-range fraction of "InRange" and the value tests: the setting
// "Value Range", 0.2 while it is not set.
float filterValueRange();

// The single-condition test shared by every evaluator. The operator may be a
// code or a word. A value starting with a digit compares as a number under the
// codes "#", "]", "[" and "~" (in range); every other operator compares texts.
bool CellarTestCondition(std::string_view op, std::string_view value, std::string_view text);
// The code of an operator given as a code or a word (any letter case); 0 when
// it is neither.
char recognisedOperatorCode(std::string_view op);
// The comparing codes "=", "#", ">", "<", "]" and "[".
bool isOrderingCode(char code);
// The comparing codes applied to two texts (bytes), numbers or dates; true
// for any other code.
template <typename T>
bool compareByCode(char code, const T &left, const T &right) {
  switch (code) {
    case '=':
      return left == right;
    case '#':
      return left != right;
    case '>':
      return left > right;
    case '<':
      return left < right;
    case ']':
      return !(left < right);
    case '[':
      return !(left > right);
    default:
      return true;
  }
}

// ---- The shared food-match varietals ----
// The upper-cased varietal names the current food-match request suggests,
// without duplicates, sorted; absent until the first food match builds it.
// One process-wide list, user-interface thread only.
const std::optional<TStringList> &FoodMatchVarietals();
void dropFoodMatchVarietals();
// The list for that request, built when absent or when it was built for
// another request (writes the "Foodmatch" debug line when it builds).
const TStringList &foodMatchVarietalsFor(std::string_view food, std::string_view style,
                                         bool alternates);

// What a set of food-match lines asks for.
struct TFoodMatchRequest {
  std::string food;
  std::string style;
  bool alternates = false;
};
TFoodMatchRequest foodMatchRequestOf(const TStringList &lines);
// The food tests once the wine's own food fields and its variety are known:
// its food field (when it has one) equals the food and its style field equals
// the style or is empty; else its upper-cased variety equals a suggested
// varietal, or with alternates contains one.
bool foodMatchOf(const TFoodMatchRequest &request, bool hasFoodField, std::string_view wineFood,
                 std::string_view wineStyle, std::string_view upperVariety);

class TListFilter {
 public:
  TListFilter();
  ~TListFilter();
  TListFilter(const TListFilter &) = delete;
  TListFilter &operator=(const TListFilter &) = delete;

  void Clear();
  int Count() const { return static_cast<int>(m_criteria.size()); }
  // Appends a criterion; an empty conjunction adds nothing. The value is
  // escaped, upper-cased and "[Last-Tag-Printed]" replaced by the setting
  // "Previous Printed Tag" as it stands now.
  void Add(std::string_view fieldName, std::string_view value, std::string_view op,
           std::string_view conjunction);
  // Add(name of the identifier, value, "C", "And") for a non-empty value.
  void AddIfNonBlank(int xID, std::string_view value);
  // Add(name of the identifier, value, "]", "And") for a value above 0.
  void AddIfNonZero(int xID, std::string_view value);
  // Inserts before position (appends through Add at or beyond Count); the
  // value is only upper-cased.
  void Insert(int position, std::string_view fieldName, std::string_view value, std::string_view op,
              std::string_view conjunction);
  // Criterion i as a criteria line with its operator word; blank beyond Count.
  std::string CriteriaCSV(int position) const;
  // Replaces every criterion by those of the old fixed filter record.
  void FromOldFilter(const TWineFilter &filter);

  bool IsMatch(TListRecord &record);
  // Drops the shared varietals, then IsFastFoodMatch.
  bool IsFoodMatch(TListRecord &record, const TStringList &lines);
  bool IsFastFoodMatch(TListRecord &record, const TStringList &lines);
  void ClearFoodMatch();

  // Operator word or code to its code: unknown operators (and "Contains")
  // become "C".
  static char OperatorCode(std::string_view op);
  static char CompareMode(std::string_view value, char code, int xID);

  // Column access for callers that show the criteria.
  const std::string &FieldName(int i) const { return m_criteria.at(i).fieldName; }
  const std::string &Value(int i) const { return m_criteria.at(i).value; }
  char Code(int i) const { return m_criteria.at(i).code; }
  char Mode(int i) const { return m_criteria.at(i).mode; }
  int FieldID(int i) const { return m_criteria.at(i).xID; }
  int RecordField(int i) const { return m_criteria.at(i).recordField; }
  const std::string &Conjunction(int i) const { return m_criteria.at(i).conjunction; }

  // The bottle that the last bottle-by-bottle match found. Every record's
  // bottle search starts afresh at bottle 0.
  uint16_t iAccessBottleIndex = 0;
  // Free for callers; the filter neither reads nor writes it.
  uint8_t bAccessControl = 0;

 private:
  struct Criterion {
    std::string fieldName;
    std::string value;  // as stored: escaped (by Add) and upper-cased
    char code = 'C';
    char mode = kCompareText;
    int xID = -1;
    int recordField = -1;
    std::string conjunction;
    // Worked out once so that testing a record only reads them.
    double number = 0.0;
    double date = 0.0;
    bool isAnd = false;
  };
  Criterion makeCriterion(std::string_view fieldName, std::string value, std::string_view op,
                          std::string_view conjunction) const;
  bool outcomeOf(const Criterion &c, const std::string &text) const;
  bool bottleOutcome(const Criterion &c, TListRecord &record);
  bool bottlePasses(TListRecord &record, int bottle);

  std::vector<Criterion> m_criteria;
};
