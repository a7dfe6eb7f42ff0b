// One bit per day of a span, with counts before every 64 days: the number of set days in
// any range is two lookups and two popcounts.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace hv::core {

// Set bits of a word. The portable build has no popcount instruction, and the library's
// call for it costs more than these few operations, inline.
inline uint32_t BitCount(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
}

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
      ranks_[w + 1] = ranks_[w] + BitCount(words_[w]);
    }
  }

  // Set days in [0, i).
  uint32_t Rank(size_t i) const {
    const size_t w = i >> 6, b = i & 63;
    uint32_t r = ranks_[w];
    if (b) r += BitCount(words_[w] & ((uint64_t{1} << b) - 1));
    return r;
  }
  // Set days in [first, last], both included.
  int64_t Count(size_t first, size_t last) const { return int64_t{Rank(last + 1)} - Rank(first); }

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

  // The set day with rank k (0-based): Rank(result) == k.
  std::optional<size_t> Select(uint32_t k) const {
    if (ranks_.empty() || k >= ranks_.back()) return std::nullopt;
    size_t lo = 0, hi = words_.size();  // ranks_[lo] <= k < ranks_[hi]
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      if (ranks_[mid] <= k) lo = mid; else hi = mid;
    }
    uint64_t word = words_[lo];
    for (uint32_t skip = k - ranks_[lo]; skip > 0; --skip) word &= word - 1;
    return (lo << 6) + static_cast<size_t>(std::countr_zero(word));
  }

  size_t MemoryBytes() const { return words_.capacity() * 8 + ranks_.capacity() * 4; }

 private:
  size_t size_ = 0;
  std::vector<uint64_t> words_;
  std::vector<uint32_t> ranks_;
};

}  // namespace hv::core
