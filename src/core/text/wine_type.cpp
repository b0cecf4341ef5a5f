/*
 * Translates between type bits and letters, though not symmetrically: other is written as "F",
 * which reads back as other only through the default case.
 */
#include "core/text/wine_type.h"

std::string WineTypeLetter(int bits) {
  // The first match wins, so red with sparkling (1 + 4 = 5) gives "R".
  if (bits & kWineTypeRed) return "R";
  if (bits & kWineTypeWhite) return "W";
  if (bits & kWineTypeBlush) return "B";
  if (bits & kWineTypeSparkling) return "S";
  if (bits & kWineTypeOther) return "F";
  return "?";
}

int WineTypeFromChar(char c) {
  switch (c) {
    case 'R':
    case 'r':
      return kWineTypeRed;
    case 'W':
    case 'w':
      return kWineTypeWhite;
    // Older files wrote "C" (champagne) for sparkling wines.
    case 'S':
    case 's':
    case 'C':
    case 'c':
      return kWineTypeSparkling;
    case 'B':
    case 'b':
      return kWineTypeBlush;
    default:
      return kWineTypeOther;
  }
}

int WineTypeFromText(std::string_view text) {
  return text.empty() ? kWineTypeOther : WineTypeFromChar(text.front());
}
