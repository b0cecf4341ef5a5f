#pragma once
// The drinking window of a wine: seven break points between its vintage and the
// end of its life (0 vintage, 1 end of young, 2 start of drinking, 3 peak, 4 end
// of drinking, 5 end of mature, 6 end of the window), the stage the wine is in
// today with its code letter, word and colour, and the maturity index 0..10.
// The wine record's maturity methods and the packed-record routines of the wine
// pages both rest on these routines.
//
// Colours are Windows colour values: red in the low byte.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint32_t kMaturityColorYoung = 0xED9564;
inline constexpr uint32_t kMaturityColorImproving = 0x4CBB17;
inline constexpr uint32_t kMaturityColorDrinkNow = 0x00FF00;
inline constexpr uint32_t kMaturityColorMature = 0x008CFF;
inline constexpr uint32_t kMaturityColorAged = 0x0000FF;
inline constexpr uint32_t kMaturityColorNone = 0xFFFFFF;

inline constexpr uint32_t kWineColorRed = 0x000080;
inline constexpr uint32_t kWineColorWhite = 0xFFFFFF;
inline constexpr uint32_t kWineColorBlush = 0xCCCCFF;
inline constexpr uint32_t kWineColorSparkling = 0x808000;
inline constexpr uint32_t kWineColorOther = 0x800080;

// Break points 0..6 as fractional years.
using TAgeBreaks = std::array<double, 7>;

// A day-number date as a fractional year: date / 365.25 + 1900.
double FractionalYearOfDate(double date);
// A hold-until or drink-by text as a fractional year: a bare year (two digits
// widened) means 1 June of it, any other text is read as a date. 0 when the text
// is no readable date (a text without a digit among them), which callers take
// as "not given". Dates before 2000 are
// the dates they say.
double MaturityDateYear(std::string_view text);

// The stage letter of a wine whose window is known, at the fractional year now:
// "A" past break 5, "M" past break 4, "D" past break 2, "I" past break 1, else
// "Y". A break equal to now is not past.
char MaturityStage(const TAgeBreaks &breaks, double now);
// The maturity index 1.x young .. 5.x mature .. 10 at the fractional year now
// (there is no band from 4 to 5). An empty interval adds nothing, and the last
// band is capped to 0..10.
double MaturityIndex(const TAgeBreaks &breaks, double now);
// "Young", "Improving", "Drink Now", "Mature", "Aged"; blank for "W" and others.
std::string MaturityCodeWord(std::string_view code);
// The colour of a code letter (either case); white for any other text.
uint32_t MaturityCodeColor(std::string_view code);
// The colour of a wine-type bit set: red, white, blush, sparkling by the first
// bit found in that order; other for anything else.
uint32_t WineTypeBitsColor(int bits);
