#pragma once

// HissDraws::Next for a batch of consecutive draws at once, one per lane, with the same
// integer steps and the same single rounding to single precision. Included by each
// instruction set's kernel file, with internal linkage like it.

#include <cstdint>
#include <type_traits>

#include <xsimd/xsimd.hpp>

#include "dsp/always_inline.h"

#include "dsp/hiss_generator.h"

namespace
{

template <class Arch>
using CounterBatch = xsimd::batch<std::uint64_t, Arch>;

// The low 64 bits of a * c, from 32-bit halves (no 64-bit lane multiply below AVX-512DQ).
template <class Arch>
TALVIK_ALWAYS_INLINE inline CounterBatch<Arch> TimesConstant(const CounterBatch<Arch>& a, std::uint64_t c)
{
  using U = CounterBatch<Arch>;
  const U low(c & 0xFFFFFFFFULL);
  const U high(c >> 32);
  const auto wide = [](const U& x, const U& y) {
    if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
      return U(_mm512_mul_epu32(x, y));
    else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
      return U(_mm256_mul_epu32(x, y));
    else
      return U(_mm_mul_epu32(x, y));
  };
  return wide(a, low) + ((wide(a >> 32, low) + wide(a, high)) << 32);
}

// Each lane's double rounded to single precision and back.
template <class Arch>
TALVIK_ALWAYS_INLINE inline xsimd::batch<double, Arch> ToSingleAndBack(const xsimd::batch<double, Arch>& x)
{
  using D = xsimd::batch<double, Arch>;
  if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
    return D(_mm512_cvtps_pd(_mm512_cvtpd_ps(x)));
  else if constexpr (std::is_same_v<Arch, xsimd::avx2>)
    return D(_mm256_cvtps_pd(_mm256_cvtpd_ps(x)));
  else
    return D(_mm_cvtps_pd(_mm_cvtpd_ps(x)));
}

// The draws that follow `counter` (a draw's counter before its step), `scale` times each.
template <class Arch>
struct HissLanes
{
  using D = xsimd::batch<double, Arch>;
  using U = CounterBatch<Arch>;
  static constexpr int kLanes = static_cast<int>(D::size);

  U counters;

  explicit HissLanes(std::uint64_t counter)
  {
    alignas(64) std::uint64_t lanes[kLanes];
    for (int k = 0; k < kLanes; ++k)
      lanes[k] = counter + static_cast<std::uint64_t>(k + 1) * HissDraws::kCounterIncrement;
    counters = U::load_aligned(lanes);
  }

  // The next kLanes draws, times `scale`.
  TALVIK_ALWAYS_INLINE D Next(double scale)
  {
    U z = counters;
    counters = counters + U(static_cast<std::uint64_t>(kLanes) * HissDraws::kCounterIncrement);
    z = TimesConstant<Arch>(z ^ (z >> 30), 0xBF58476D1CE4E5B9ULL);
    z = TimesConstant<Arch>(z ^ (z >> 27), 0x94D049BB133111EBULL);
    z = z ^ (z >> 31);
    // 31 random bits, exact as a double through the mantissa of 2^52; less 2^30, once
    // rounded to single precision, times 2^-30 (exact).
    const D r = xsimd::bitwise_cast<D>((z >> 33) | U(0x4330000000000000ULL)) - D(0x1p52);
    return D(scale) * (ToSingleAndBack<Arch>(r - D(0x1p30)) * D(0x1p-30));
  }
};

} // namespace
