#pragma once
// The wine type as a small bit set: red 1, white 2, sparkling 4, other 8,
// blush 16, and the letters that stand for those bits.

#include <array>
#include <string>
#include <string_view>

inline constexpr int kWineTypeRed = 1;
inline constexpr int kWineTypeWhite = 2;
inline constexpr int kWineTypeSparkling = 4;
inline constexpr int kWineTypeOther = 8;
inline constexpr int kWineTypeBlush = 16;

// The type buttons of the Cellar and Add Wine pages in the order they show
// them: the word on each (and at the end of its name) and its bit.
struct TWineTypeButton {
  const char *Word;
  int Bit;
};
inline constexpr std::array<TWineTypeButton, 5> kWineTypeButtons = {
    {{"Red", kWineTypeRed},
     {"White", kWineTypeWhite},
     {"Sparkling", kWineTypeSparkling},
     {"Blush", kWineTypeBlush},
     {"Other", kWineTypeOther}}};

// The letter of the first bit set, in the order red, white, blush, sparkling,
// other; "?" when none is set.
std::string WineTypeLetter(int bits);
// Bit of the text's first character, either letter case ("C" reads as
// sparkling); other for any other character and for an empty text.
int WineTypeFromText(std::string_view text);
int WineTypeFromChar(char c);
