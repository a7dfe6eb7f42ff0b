// Bit counts: the popcnt instruction wherever the processor has it. A build for the
// baseline x86-64 may not emit it (std::popcount then is a call into libgcc, which costs
// more than the count in the calendar's hot paths), so there the processor is asked once
// and the instruction written out, the plain count kept for the few that lack it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__POPCNT__)
#define HV_POPCNT_ASKED 1
#endif

namespace hv::core {

#if HV_POPCNT_ASKED
// Whether the processor counts bits in one instruction; false until asked, so that a count
// made before (during another file's static start-up) takes the plain way.
inline const bool kCpuHasPopcnt = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt") != 0;
}();
#endif

// Set bits of each byte of x, in that byte.
inline uint64_t ByteCounts(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
}

inline unsigned PopCount(uint64_t x) {
#if HV_POPCNT_ASKED
  if (kCpuHasPopcnt) [[likely]] {
    uint64_t n;
    asm("popcntq %1, %0" : "=r"(n) : "r"(x));
    return static_cast<unsigned>(n);
  }
  return static_cast<unsigned>((ByteCounts(x) * 0x0101010101010101ULL) >> 56);
#elif defined(__POPCNT__) || defined(__aarch64__)
  return static_cast<unsigned>(std::popcount(x));
#else
  return static_cast<unsigned>((ByteCounts(x) * 0x0101010101010101ULL) >> 56);
#endif
}

// Whether HwPopCount counts: the processor has the instruction (or the build counts
// plainly anyway). A hot path that asks this once uses HwPopCount without a second test.
inline bool HasHwPopCount() {
#if HV_POPCNT_ASKED
  return kCpuHasPopcnt;
#else
  return true;
#endif
}

// PopCount without asking the processor: only where HasHwPopCount.
inline unsigned HwPopCount(uint64_t x) {
#if HV_POPCNT_ASKED
  uint64_t n;
  asm("popcntq %1, %0" : "=r"(n) : "r"(x));
  return static_cast<unsigned>(n);
#else
  return PopCount(x);
#endif
}

// kSelectInByte[b][j]: the position of the set bit of rank j in the byte b.
inline constexpr auto kSelectInByte = [] {
  std::array<std::array<uint8_t, 8>, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned j = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((b >> i) & 1u) t[b][j++] = static_cast<uint8_t>(i);
    }
  }
  return t;
}();

// The position of the set bit of rank k (0-based) in word; k < PopCount(word). Without
// branches: random inputs would mispredict them.
inline unsigned SelectInWord(uint64_t word, unsigned k) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const uint64_t upTo = ByteCounts(word) * kOnes;  // byte i: the set bits of bytes 0..i
  // Bytes whose count up to them is at most k: they come before the bit's byte. No byte
  // borrows from the next, for every count is at most 64.
  const uint64_t atMostK = ((k * kOnes) | kHighs) - upTo;
  const unsigned byte = static_cast<unsigned>((((atMostK & kHighs) >> 7) * kOnes) >> 56);
  const unsigned before = static_cast<unsigned>(((upTo << 8) >> (byte * 8)) & 0xFF);
  const unsigned bits = static_cast<unsigned>((word >> (byte * 8)) & 0xFF);
  return byte * 8 + kSelectInByte[bits][k - before];
}

}  // namespace hv::core
