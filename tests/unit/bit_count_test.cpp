// The calendar's bit counts and select against bit-by-bit loops, on random words.
#include <gtest/gtest.h>

#include <random>

#include "core/bit_count.h"
#include "core/day_bits.h"

namespace hv::core {
namespace {

TEST(BitCount, PopCountAndSelectInWord) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t word = rng();
    if (i % 3 == 1) word &= rng();  // sparser
    if (i % 3 == 2) word |= rng();  // denser
    unsigned count = 0;
    for (unsigned b = 0; b < 64; ++b) {
      if ((word >> b) & 1u) {
        EXPECT_EQ(SelectInWord(word, count), b) << std::hex << word;
        ++count;
      }
    }
    EXPECT_EQ(PopCount(word), count) << std::hex << word;
  }
  EXPECT_EQ(SelectInWord(~uint64_t{0}, 63), 63u);
}

TEST(BitCount, SelectWithAnyGuess) {
  std::mt19937_64 rng(8);
  DayBits bits(1000);
  for (size_t i = 0; i < 1000; ++i) {
    if (rng() % 3) bits.Set(i);
  }
  bits.Seal();
  for (uint32_t k = 0; k < bits.Total(); k += 7) {
    const size_t at = *bits.Select(k);
    EXPECT_EQ(bits.Rank(at), k);
    EXPECT_TRUE(bits.Test(at));
    for (size_t guess : {size_t{0}, at, at + 200, size_t{999}, size_t{5000}}) {
      EXPECT_EQ(bits.Select(k, guess), at) << k << " near " << guess;
    }
  }
  EXPECT_FALSE(bits.Select(static_cast<uint32_t>(bits.Total())).has_value());
}

}  // namespace
}  // namespace hv::core
