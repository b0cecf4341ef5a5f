#pragma once
// Tests of eight bytes at once, for scans that skip long plain stretches of
// text: a byte equal to c leaves a zero byte in word ^ c, and
// (x - 0x01..) & ~x & 0x80.. is non-zero exactly when x holds a zero byte;
// subtracting limit instead finds a byte below limit (limit <= 128).
#include <cstdint>

inline constexpr uint64_t kWordOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kWordHighs = 0x8080808080808080ULL;

constexpr bool WordHasByteBelow(uint64_t word, unsigned char limit) {
  return ((word - kWordOnes * limit) & ~word & kWordHighs) != 0;
}
constexpr bool WordHasByte(uint64_t word, unsigned char c) {
  return WordHasByteBelow(word ^ (kWordOnes * c), 1);
}
