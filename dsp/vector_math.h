#pragma once

#include <cstdint>

#include <xsimd/xsimd.hpp>

#include "dsp/always_inline.h"
#include "dsp/soft_knee_gain.h"

// Element-wise math on xsimd batches for the clippers' vector kernels (and, in one lane,
// the scalar clipper's exponential). Each function is
// a template on the instruction set, so the baseline and the wider builds of it are
// separate functions. Every operation is written out in the order the output depends
// on: build without floating-point contraction (-ffp-contract=off) and fast-math.
namespace vector_math
{

template <class Arch>
using Doubles = xsimd::batch<double, Arch>;
template <class Arch>
using Bits = xsimd::batch<std::uint64_t, Arch>;

inline constexpr std::uint64_t kMagnitudeMask = 0x7FFFFFFFFFFFFFFFULL;
inline constexpr std::uint64_t kMantissaMask = 0x000FFFFFFFFFFFFFULL;
// The exponent field of a number in [0.5, 1).
inline constexpr std::uint64_t kHalfExponentBits = 0x3FE0000000000000ULL;
inline constexpr std::uint64_t kOneBits = 0x3FF0000000000000ULL;
// 2^52: a whole number below 2^52 placed in the mantissa bits of 2^52 reads as 2^52 plus it.
inline constexpr std::uint64_t kTwoPower52Bits = 0x4330000000000000ULL;
inline constexpr double kTwoPower52 = 0x1p52;

// A mantissa in [0.5, 1) and the exponent as a double, as std::frexp splits |x|.
template <class Arch>
struct Split
{
  Doubles<Arch> mantissa;
  Doubles<Arch> exponent;
};

// Lanes of a where mask holds, of b elsewhere; the mask comes from integer tests, so
// the choice never depends on how the processor compares subnormal numbers.
template <class Arch>
TALVIK_ALWAYS_INLINE inline Doubles<Arch> SelectWhere(const xsimd::batch_bool<std::uint64_t, Arch>& mask,
                                                      const Doubles<Arch>& a, const Doubles<Arch>& b)
{
  using U = Bits<Arch>;
  return xsimd::bitwise_cast<Doubles<Arch>>(
      xsimd::select(mask, xsimd::bitwise_cast<U>(a), xsimd::bitwise_cast<U>(b)));
}

// std::frexp of a normal or zero magnitude from its bits; subnormals come out with the
// exponent field's -1022 instead of their own exponent.
template <class Arch>
TALVIK_ALWAYS_INLINE inline Split<Arch> SplitNormal(const Bits<Arch>& magnitudeBits)
{
  using D = Doubles<Arch>;
  using U = Bits<Arch>;
  const auto zero = magnitudeBits == U(0);
  const D mantissa = xsimd::bitwise_cast<D>((magnitudeBits & U(kMantissaMask)) | U(kHalfExponentBits));
  const D exponentField = xsimd::bitwise_cast<D>((magnitudeBits >> 52) | U(kTwoPower52Bits)) - D(kTwoPower52);
  return {SelectWhere<Arch>(zero, D(0.0), mantissa), SelectWhere<Arch>(zero, D(0.0), exponentField - D(1022.0))};
}

// std::frexp of |x| for every finite x, from the bits and without a branch per lane:
// the same mantissa and exponent, also for zero (0 and 0) and subnormal numbers.
template <class Arch>
TALVIK_ALWAYS_INLINE inline Split<Arch> SplitMagnitude(const Doubles<Arch>& x)
{
  using D = Doubles<Arch>;
  using U = Bits<Arch>;
  const U magnitudeBits = xsimd::bitwise_cast<U>(x) & U(kMagnitudeMask);
  Split<Arch> split = SplitNormal<Arch>(magnitudeBits);
  const auto subnormal = ((magnitudeBits >> 52) == U(0)) && (magnitudeBits != U(0));
  if (xsimd::any(subnormal))
  {
    // The subnormal's mantissa bits over 2^52, an exact normal number, split again;
    // the number itself is that times 2^-1022.
    const D scaled = xsimd::bitwise_cast<D>((magnitudeBits & U(kMantissaMask)) | U(kOneBits)) - D(1.0);
    const Split<Arch> inner = SplitNormal<Arch>(xsimd::bitwise_cast<U>(scaled));
    split.mantissa = SelectWhere<Arch>(subnormal, inner.mantissa, split.mantissa);
    split.exponent = SelectWhere<Arch>(subnormal, inner.exponent - D(1022.0), split.exponent);
  }
  return split;
}

// The clippers' level estimate, 20 log10(|x|) within 0.008 dB: the scalar estimate's
// formula on the same split, so the same result to the bit.
template <class Arch>
TALVIK_ALWAYS_INLINE inline Doubles<Arch> EstimateLevelDb(const Doubles<Arch>& x)
{
  const Split<Arch> split = SplitMagnitude<Arch>(x);
  return LevelDbOfSplit(split.mantissa, split.exponent);
}

// 2^k for whole k in -1022..1023, given as a double.
template <class Arch>
TALVIK_ALWAYS_INLINE inline Doubles<Arch> PowerOfTwo(const Doubles<Arch>& k)
{
  using D = Doubles<Arch>;
  using U = Bits<Arch>;
  // k + 1023 lands in the low mantissa bits of 2^52; shifted up it is the exponent field.
  return xsimd::bitwise_cast<D>(xsimd::bitwise_cast<U>(k + D(kTwoPower52 + 1023.0)) << 52);
}

// e^a within about one unit in the last place for every a, without a table: a = k ln 2 + r
// with |r| <= ln(2) / 2, e^r from its Taylor series to r^13 (truncation below 1e-17),
// summed smallest terms first,
// scaled by 2^k in two exact halves so that results down to the subnormal range round
// once. Underflows to 0 below about -745 and overflows to infinity above about 709.8.
template <class Arch>
TALVIK_ALWAYS_INLINE inline Doubles<Arch> Exp(const Doubles<Arch>& a)
{
  using D = Doubles<Arch>;
  // Beyond these e^a is 0 or infinity, and k stays small enough for exact halves.
  const D clamped = xsimd::select(a < D(-746.0), D(-746.0), xsimd::select(a > D(710.0), D(710.0), a));
  // Round to nearest by the magic-number addition: exact for |k| < 2^51.
  constexpr double kRoundingMagic = 0x1.8p52;
  const D k = (clamped * D(0x1.71547652b82fep+0) + D(kRoundingMagic)) - D(kRoundingMagic);
  // ln 2 in two parts; the high part's 32 bits make k times it exact.
  const D r = (clamped - k * D(0x1.62e42feep-1)) - k * D(0x1.a39ef35793c76p-33);

  // The series in Estrin's grouping: pairs of terms, then pairs of pairs, so that a block
  // of one or two samples waits on a short chain of operations.
  const D r2 = r * r;
  const D r4 = r2 * r2;
  const D r8 = r4 * r4;
  const D q1 = D(1.0 / 2.0) + r * D(1.0 / 6.0);
  const D q2 = D(1.0 / 24.0) + r * D(1.0 / 120.0);
  const D q3 = D(1.0 / 720.0) + r * D(1.0 / 5040.0);
  const D q4 = D(1.0 / 40320.0) + r * D(1.0 / 362880.0);
  const D q5 = D(1.0 / 3628800.0) + r * D(1.0 / 39916800.0);
  const D q6 = D(1.0 / 479001600.0) + r * D(1.0 / 6227020800.0);
  const D fromSquare = ((q1 + r2 * q2) + r4 * (q3 + r2 * q4)) + r8 * (q5 + r2 * q6);
  const D p = D(1.0) + (r + r2 * fromSquare);

  // Two halves of k, each a normal power of two; only the second product can round.
  constexpr double kHalvingMagic = 0x1.8p52;
  const D firstHalf = (k * D(0.5) + D(kHalvingMagic)) - D(kHalvingMagic);
  return (p * PowerOfTwo<Arch>(firstHalf)) * PowerOfTwo<Arch>(k - firstHalf);
}

} // namespace vector_math
