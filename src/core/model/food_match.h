#pragma once
// Food and wine matching from one small built-in table: five food groups, each
// with its preparation styles, and for every style the grape varietals that suit
// it best and those that suit it as an alternative. Varietals are named in the
// table by short codes ("-Mt" Merlot, "-CSBM" Cabernet Sauvignon and the
// Bordeaux blends ...), each standing for a ";" list of varietal names.
//
// TFood keeps no state: callers make one, ask one question and drop it. The
// tables are built on first use and never change afterwards. Texts are
// delimited texts (CsvSplit / CsvJoin).

#include <string>
#include <string_view>

#include "platform/string_list.h"

class TFood {
 public:
  void Clear() {}
  // The food-table columns: 0 food names, 1 styles, 2 best codes, 3 alternate codes.
  int iFood() const { return 0; }
  int iStyle() const { return 1; }

  // The column's text of a group as stored (codes not expanded); blank outside
  // groups 0..4 and columns 0..3.
  std::string MatchAbreviatedStringCSV(int group, int column) const;
  // The same, with every code of columns 2 and 3 expanded to its varietal names.
  std::string MatchStringCSV(int group, int column) const;
  // The eleven food names of groups 0 to 4, sorted ignoring case when asked.
  std::string MatchFoodCSV(bool sorted) const;
  // The food's group; 0 for an unknown food.
  int MatchFoodGroup(std::string_view food) const;
  // The styles of the food's group.
  std::string MatchFoodStyleCSV(std::string_view food) const;
  // The varietals (";" separated) of a food's style in column 2 or 3; for "Any"
  // or a style the group lacks, every varietal of the group's column.
  std::string ToVarietalGroupCSV(std::string_view food, std::string_view style, int column) const;
  std::string MatchBestVarietalCSV(std::string_view food, std::string_view style) const;
  std::string MatchAlternateVarietalCSV(std::string_view food, std::string_view style) const;
  // The code of a varietal name (the last table entry that holds it), or the
  // proper-cased name itself when no entry does.
  std::string MatchVarietalAbbr(std::string_view varietal) const;
  // The foods that suit the varietals of the text, sorted ignoring case.
  std::string VarietalToFoodGroupCSV(std::string_view varietals) const;
  // VarietalToFoodGroupCSV of a single varietal (no comma) or when forced; else blank.
  std::string MatchBestFoodCSV(std::string_view varietals, bool force) const;

  // Collects the style and food pairs that the varietals suit, best or
  // alternate; styles and foods run in parallel, each foods entry a delimited
  // text. Pairs whose style is among excludedStyles with one of the group's
  // foods already among that style's excludedFoods entry are skipped.
  void StyleAndFoodList(TStringList &styles, TStringList &foods, bool alternate,
                        std::string_view varietals, const TStringList *excludedFoods,
                        const TStringList *excludedStyles) const;
  // The pairs for the best columns; with alternate, those of the alternate
  // columns that are not already suggested as best.
  void StyleAndFoodList(TStringList &styles, TStringList &foods, bool alternate,
                        std::string_view varietals) const;
  // Fills the list with one line per style, "Herb Beef,Lamb or Veal", sorted.
  void NotesList(TStringList &list, std::string_view varietals, bool alternate) const;
  std::string NotesCsv(std::string_view varietals, bool alternate) const;
  // The notes lines, each followed by CR LF.
  std::string NotesText(std::string_view varietals, bool alternate) const;
  // The "Suggested Food:" text shown with a wine's varietal notes; falls back
  // on the blend of the wine's type (bits 1, 2, 4, 16) for unknown varietals.
  std::string NotesWithHeading(std::string_view varietals, int wineTypeBits) const;
};

// Builds the food tables; runs once, before the first TFood answers.
void FoodInitTables();
