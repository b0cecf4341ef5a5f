#pragma once
// The names of a wine's parts as the pages and messages show them, and the
// Cellar page's caption: the open cellar's name with its read-only and
// protected marks.

#include <string>

#include "core/model/packed_record.h"

// The vintage year as text, blank when the wine has none.
std::string CellarVintageText(const TCellar &record);
// The stored texts of the wine's names.
std::string CellarWinery(const TCellar &record);
std::string CellarLabel(const TCellar &record);
std::string CellarVariety(const TCellar &record);

inline constexpr const char *kCaptionReadOnlyMark = "  [Read Only]";
inline constexpr const char *kCaptionProtectedMark = "  [Protected]";

// The open cellar's file name without folder, proper-cased, without its
// extension, then "  [Read Only]" when the cellar is read-only and
// "  [Protected]" when an access password is set.
std::string CellarCaptionText();
// Once the main window exists: the Cellar tab takes CellarCaptionText, or
// "The Cellar is Closed" with no cellar open. Answers CellarCaptionText
// (blank before the window exists).
std::string CellarCaption();
