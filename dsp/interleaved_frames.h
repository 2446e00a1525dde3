#pragma once

// Batches of frames of two channels, interleaved: lane 2k holds the first channel's
// sample of frame k, lane 2k + 1 the second's. The pedal's memoryless stages and the
// feed-forward halves of its filter sections run along such batches with the widest
// vectors; the feedback halves take one frame (a pair of lanes) at a time. Included by
// each instruction set's kernel file, with internal linkage like it.

#include <cstdint>
#include <type_traits>

#include <xsimd/xsimd.hpp>

#include "dsp/always_inline.h"

namespace
{

template <class Arch>
using FrameBatch = xsimd::batch<double, Arch>;

// The two channels' values alternating along a batch.
template <class Arch>
TALVIK_ALWAYS_INLINE inline FrameBatch<Arch> Alternating(double first, double second)
{
  using D = FrameBatch<Arch>;
  const D firsts(first);
  const D seconds(second);
  if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
    return D(_mm512_unpacklo_pd(firsts, seconds));
  else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
    return D(_mm256_unpacklo_pd(firsts, seconds));
  else
    return D(_mm_unpacklo_pd(firsts, seconds));
}

// Lane indices of a permutation, lane 0 first.
template <class Arch, class... Indices>
TALVIK_ALWAYS_INLINE inline xsimd::batch<std::int64_t, Arch> Lanes(Indices... indices)
{
  alignas(64) const std::int64_t lanes[] = {static_cast<std::int64_t>(indices)...};
  return xsimd::batch<std::int64_t, Arch>::load_aligned(lanes);
}

// The frames of one channel's batch `first` and the other's `second`, interleaved over
// two batches: `low` the earlier frames, `high` the later.
template <class Arch>
struct InterleavedPair
{
  FrameBatch<Arch> low;
  FrameBatch<Arch> high;
};

template <class Arch>
TALVIK_ALWAYS_INLINE inline InterleavedPair<Arch> Interleave(const FrameBatch<Arch>& first,
                                                               const FrameBatch<Arch>& second)
{
  using D = FrameBatch<Arch>;
  if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
  {
    return {D(_mm512_permutex2var_pd(first, Lanes<Arch>(0, 8, 1, 9, 2, 10, 3, 11), second)),
            D(_mm512_permutex2var_pd(first, Lanes<Arch>(4, 12, 5, 13, 6, 14, 7, 15), second))};
  }
  else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
  {
    const auto even = _mm256_unpacklo_pd(first, second);
    const auto odd = _mm256_unpackhi_pd(first, second);
    return {D(_mm256_permute2f128_pd(even, odd, 0x20)), D(_mm256_permute2f128_pd(even, odd, 0x31))};
  }
  else
  {
    static_assert(std::is_same_v<Arch, xsimd::sse2>);
    return {D(_mm_unpacklo_pd(first, second)), D(_mm_unpackhi_pd(first, second))};
  }
}

// Interleave undone: the first channel's frames, then the second's.
template <class Arch>
TALVIK_ALWAYS_INLINE inline InterleavedPair<Arch> Deinterleave(const FrameBatch<Arch>& low,
                                                                 const FrameBatch<Arch>& high)
{
  using D = FrameBatch<Arch>;
  if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
  {
    return {D(_mm512_permutex2var_pd(low, Lanes<Arch>(0, 2, 4, 6, 8, 10, 12, 14), high)),
            D(_mm512_permutex2var_pd(low, Lanes<Arch>(1, 3, 5, 7, 9, 11, 13, 15), high))};
  }
  else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
  {
    const auto even = _mm256_permute2f128_pd(low, high, 0x20);
    const auto odd = _mm256_permute2f128_pd(low, high, 0x31);
    return {D(_mm256_unpacklo_pd(even, odd)), D(_mm256_unpackhi_pd(even, odd))};
  }
  else
  {
    static_assert(std::is_same_v<Arch, xsimd::sse2>);
    return {D(_mm_unpacklo_pd(low, high)), D(_mm_unpackhi_pd(low, high))};
  }
}

// The frames of `current` one earlier: the last frame of `previous` in front. (SSE2
// holds one frame per batch: that is `previous` itself.)
template <class Arch>
TALVIK_ALWAYS_INLINE inline FrameBatch<Arch> OneFrameEarlier(const FrameBatch<Arch>& previous,
                                                               const FrameBatch<Arch>& current)
{
  using D = FrameBatch<Arch>;
  if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
    return D(_mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(current), _mm512_castpd_si512(previous), 6)));
  else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
    return D(_mm256_permute2f128_pd(previous, current, 0x21));
  else
    return previous;
}

// The frames of `current` two earlier, `beforePrevious` the batch before `previous`.
template <class Arch>
TALVIK_ALWAYS_INLINE inline FrameBatch<Arch> TwoFramesEarlier(const FrameBatch<Arch>& beforePrevious,
                                                                const FrameBatch<Arch>& previous,
                                                                const FrameBatch<Arch>& current)
{
  using D = FrameBatch<Arch>;
  if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
    return D(_mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(current), _mm512_castpd_si512(previous), 4)));
  else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
    return previous;
  else
    return beforePrevious;
}

} // namespace
