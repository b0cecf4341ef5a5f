/*
 * Keeps past sort requests as CSV lines in one list of the ini globals and turns an entry back
 * into a menu caption or a sort. Entries are known by their place in that list, so dropping the
 * oldest one moves the later ones down by one.
 */
#include "core/commands/sort_request.h"

#include "core/storage/record_sort.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"

std::string SortMenuCaption(int n) {
  const TStringList &list = Ini().inisReSortList;
  if (n < 0 || n >= list.Count()) return {};
  const TStringList items = CsvSplit(list[n]);
  std::string result;
  // Item 0 is the apply mode, so the pairs start at 1. Stopping before the last item keeps items[i
  // + 1] in range when a name has no direction after it.
  for (int i = 1; i < items.Count() - 1; i += 2) {
    if (items[i].empty()) continue;
    if (!result.empty()) result += ", ";
    result += items[i] + (items[i + 1] == "Down" ? " (Down)" : " (Up)");
  }
  if (trimBlanks(result).empty()) return {};
  return "&" + std::to_string(n + 1) + " " + result;
}

void SortAddToReSortList(const TStringList &request) {
  TStringList &list = Ini().inisReSortList;
  const std::string line = CsvJoin(request);
  for (const std::string &entry : list)
    if (entry == line) return;
  // A request already listed is kept where it is; only a new one pushes out
  // the oldest of a full list.
  while (list.Count() >= kReSortListMax) list.Delete(0);
  list.Add(line);
}

void SortByReSortEntry(int n) {
  const TStringList &list = Ini().inisReSortList;
  if (n < 0 || n >= list.Count()) return;
  SortDoTheSort("Y", CsvSplit(list[n]));
}

void DoMainClearReSortCellarList1Click() {
  Ini().inisReSortList.Clear();
  Ini().inisReSortAddToList = "Y";
}
