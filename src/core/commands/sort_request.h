#pragma once
// Sort requests as the sort dialog edits them and the re-sort list that keeps
// up to nine of them for the "Re-Sort Cellar by" menu. A request is the apply
// mode ("Always", "On startup or opening a cellar", or empty for "Now") and
// six pairs of field name and "Up" or "Down".

#include <string>

#include "platform/string_list.h"

// The re-sort list holds at most this many requests.
inline constexpr int kReSortListMax = 9;

// The caption of re-sort entry n (0-based): "&1 Winery (Up), Vintage (Down)";
// empty when the entry names no field.
std::string SortMenuCaption(int n);
// Keeps the request in the re-sort list (oldest first, no line twice, at most
// nine); a request already listed stays where it is.
void SortAddToReSortList(const TStringList &request);
// Sorts the cellar by re-sort entry n (0-based) at once.
void SortByReSortEntry(int n);
// Empties the re-sort list; new requests are added again.
void DoMainClearReSortCellarList1Click();
