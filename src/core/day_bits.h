// One bit per day of a span, with counts before every 64 days: the number of set days in
// any range is two lookups and two popcounts.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/bit_count.h"

namespace hv::core {

class DayBits {
 public:
  DayBits() = default;
  explicit DayBits(size_t size) : size_(size), words_((size + 63) / 64, 0) {}

  size_t size() const { return size_; }
  bool Test(size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
  void Set(size_t i) { words_[i >> 6] |= uint64_t{1} << (i & 63); }
  std::vector<uint64_t>& Words() { return words_; }
  const std::vector<uint64_t>& Words() const { return words_; }

  // Builds the counts; call once the bits are set.
  void Seal() {
    ranks_.assign(words_.size() + 1, 0);
    for (size_t w = 0; w < words_.size(); ++w) {
      ranks_[w + 1] = ranks_[w] + PopCount(words_[w]);
    }
    spacing_ = ranks_.back() ? (uint64_t{size_} << 16) / ranks_.back() : 0;
  }

  // Set days in [0, i).
  uint32_t Rank(size_t i) const {
    const size_t w = i >> 6, b = i & 63;
    uint32_t r = ranks_[w];
    if (b) r += PopCount(words_[w] & ((uint64_t{1} << b) - 1));
    return r;
  }
  // Set days in [0, i) and in [0, i], for i inside the span: without a branch (random days
  // would mispredict one), over the words and counts as plain arrays.
  static uint32_t RankBefore(const uint64_t* words, const uint32_t* ranks, size_t i) {
    return ranks[i >> 6] + PopCount(words[i >> 6] & ((uint64_t{1} << (i & 63)) - 1));
  }
  static uint32_t RankThrough(const uint64_t* words, const uint32_t* ranks, size_t i) {
    // Bits 0 .. i & 63: for 63 the shift leaves 0, and 0 - 1 is every bit.
    return ranks[i >> 6] + PopCount(words[i >> 6] & ((uint64_t{2} << (i & 63)) - 1));
  }
  const uint64_t* WordData() const { return words_.data(); }
  const uint32_t* RankData() const { return ranks_.data(); }
  // Set days in all.
  int64_t Total() const { return ranks_.empty() ? 0 : ranks_.back(); }
  // Set days in [first, last], both included.
  int64_t Count(size_t first, size_t last) const {
    return int64_t{RankThrough(words_.data(), ranks_.data(), last)} -
           RankBefore(words_.data(), ranks_.data(), first);
  }

  // The first set day at or after i, the last at or before i.
  std::optional<size_t> NextSet(size_t i) const {
    if (i >= size_) return std::nullopt;
    size_t w = i >> 6;
    uint64_t word = words_[w] & (~uint64_t{0} << (i & 63));
    while (!word) {
      if (++w == words_.size()) return std::nullopt;
      word = words_[w];
    }
    const size_t at = (w << 6) + static_cast<size_t>(std::countr_zero(word));
    return at < size_ ? std::optional<size_t>(at) : std::nullopt;
  }
  std::optional<size_t> PrevSet(size_t i) const {
    if (size_ == 0) return std::nullopt;
    if (i >= size_) i = size_ - 1;
    size_t w = i >> 6;
    const unsigned b = i & 63;
    uint64_t word = words_[w] & (b == 63 ? ~uint64_t{0} : ((uint64_t{1} << (b + 1)) - 1));
    while (!word) {
      if (w == 0) return std::nullopt;
      word = words_[--w];
    }
    return (w << 6) + 63 - static_cast<size_t>(std::countl_zero(word));
  }

  // Where the set day k set days on from day i (back for k < 0) is likely to lie, by the
  // mean spacing of the set days: a guess for Select.
  size_t Near(size_t i, int64_t k) const {
    const int64_t d = static_cast<int64_t>(i) + ((k * static_cast<int64_t>(spacing_)) >> 16);
    return static_cast<size_t>(std::clamp<int64_t>(d, 0, static_cast<int64_t>(size_)));
  }

  // The set day with rank k (0-based): Rank(result) == k. `nearDay` is a guess of where
  // it lies (Near): the five words around it are counted without branches (random inputs would
  // mispredict them) before a binary search.
  std::optional<size_t> Select(uint32_t k, size_t nearDay = 0) const {
    if (ranks_.empty() || k >= ranks_.back()) return std::nullopt;
    return SelectBelowTotal(k, nearDay);
  }
  // The same for k < Total(), as a plain number: an optional returned through memory
  // costs a stalled load on the hot path.
  [[gnu::always_inline]] size_t SelectBelowTotal(uint32_t k, size_t nearDay = 0) const {
    const size_t words = words_.size();
    const size_t guess = nearDay >> 6;
    // Five words around the guess, kept inside the span.
    const size_t lo = std::min(guess >= 2 ? guess - 2 : 0, words >= 5 ? words - 5 : 0);
    size_t w;  // ranks_[w] <= k < ranks_[w + 1]
    if (lo + 5 <= words && ranks_[lo] <= k && k < ranks_[lo + 5]) {
      w = lo + (ranks_[lo + 1] <= k) + (ranks_[lo + 2] <= k) + (ranks_[lo + 3] <= k) +
          (ranks_[lo + 4] <= k);
    } else {
      size_t a = 0, b = words;  // ranks_[a] <= k < ranks_[b]
      while (b - a > 1) {
        const size_t mid = (a + b) / 2;
        if (ranks_[mid] <= k) a = mid; else b = mid;
      }
      w = a;
    }
    return (w << 6) + SelectInWord(words_[w], k - ranks_[w]);
  }

  size_t MemoryBytes() const { return words_.capacity() * 8 + ranks_.capacity() * 4; }

 private:
  size_t size_ = 0;
  std::vector<uint64_t> words_;
  std::vector<uint32_t> ranks_;
  uint64_t spacing_ = 0;  // days per set day, in 1/65536
};

}  // namespace hv::core
