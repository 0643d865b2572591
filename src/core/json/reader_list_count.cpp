#include "core/json/reader.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvella::json {
namespace {

// Where a list ends, for counting its elements: a string ends at a quote that no backslash escapes (control bytes
// do not matter here), and only the commas outside every bracket opened inside the list count.
struct ListScan {
  bool in_string = false;
  bool escaped = false;
  long long depth = 0;
  std::size_t commas = 0;

  // A bracket or comma outside strings; true at the list's own closing bracket.
  bool structural(unsigned char c) {
    switch (c) {
    case '[':
    case '{':
      ++depth;
      return false;
    case ']':
    case '}':
      return depth-- == 0;
    default:
      if (depth == 0)
        ++commas;
      return false;
    }
  }
  // Any byte; true at the list's own closing bracket.
  bool step(unsigned char c) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      return false;
    }
    if (c == '"') {
      in_string = true;
      return false;
    }
    return (c == ',' || c == '[' || c == ']' || c == '{' || c == '}') && structural(c);
  }
};

#if defined(__SSE2__)
// Bit i of each mask stands for byte i of the 64 at `q`.
struct BlockMasks {
  std::uint64_t quote = 0, backslash = 0, structural = 0;
};

BlockMasks block_masks(const unsigned char* q) {
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), comma = _mm_set1_epi8(',');
  // Clearing bit 0x20 folds '{' onto '[' and '}' onto ']'.
  const __m128i fold = _mm_set1_epi8(static_cast<char>(0xDF));
  const __m128i open = _mm_set1_epi8('['), close = _mm_set1_epi8(']');
  BlockMasks m;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * k));
    const __m128i folded = _mm_and_si128(v, fold);
    const __m128i structural = _mm_or_si128(_mm_cmpeq_epi8(v, comma),
                                            _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close)));
    auto bits = [k](__m128i hit) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
    };
    m.quote |= bits(_mm_cmpeq_epi8(v, quote));
    m.backslash |= bits(_mm_cmpeq_epi8(v, backslash));
    m.structural |= bits(structural);
  }
  return m;
}

// Set from each quote that opens a string up to the one that closes it (not included), for a block without
// escapes that starts outside strings: each bit is the parity of the quotes up to it.
std::uint64_t inside_strings(std::uint64_t quotes) {
  for (int shift = 1; shift < 64; shift *= 2)
    quotes ^= quotes << shift;
  return quotes;
}
#endif

} // namespace

std::size_t Reader::list_size_hint(std::size_t element_size) const {
  // Never more storage than the input has bytes, whatever a hostile list of commas claims.
  const auto left = static_cast<std::size_t>(end_ - p_);
  const std::size_t most = left / element_size;
  // A list that ends within the first bytes looked at is counted; a longer one is taken to go on as densely as it
  // began, with an eighth more (its storage is only reserved, and the caller gives back what stays unused) rather
  // than a second pass over the whole list.
  constexpr std::size_t window = 64 * 1024;
  bool ended = false;
  const std::size_t count = count_elements(p_ + std::min(left, window), ended);
  if (ended)
    return std::min(count, most);
  const std::size_t begun = count - 1; // the last one counted goes on past the window
  const std::size_t estimate = (left / window + 1) * begun;
  return std::min(estimate + estimate / 8, most);
}

std::size_t Reader::count_elements(const unsigned char* stop, bool& ended) const {
  ended = true;
  const unsigned char* q = p_;
  while (q < stop && is_ws(*q))
    ++q;
  if (q == end_ || (q < stop && *q == ']'))
    return 0;
  ListScan scan;
#if defined(__SSE2__)
  for (; stop - q >= 64; q += 64) {
    const BlockMasks m = block_masks(q);
    if (m.backslash != 0 || scan.escaped) {
      for (int i = 0; i < 64; ++i)
        if (scan.step(q[i]))
          return scan.commas + 1;
      continue;
    }
    std::uint64_t inside = inside_strings(m.quote);
    if (scan.in_string)
      inside = ~inside;
    scan.in_string = (inside >> 63) != 0;
    for (std::uint64_t hits = m.structural & ~inside; hits != 0; hits &= hits - 1)
      if (scan.structural(q[std::countr_zero(hits)]))
        return scan.commas + 1;
  }
#endif
  for (; q < stop; ++q)
    if (scan.step(*q))
      return scan.commas + 1;
  ended = stop == end_;
  return scan.commas + 1;
}

} // namespace quorvella::json
