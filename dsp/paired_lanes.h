#pragma once

// Two channels side by side in one SSE2 register: lane 0 the first, lane 1 the second.
// The recursive sections of the pedal run along time, so their two channels are the
// only parallel work they offer. Included by each instruction set's kernel file;
// everything here has internal linkage, so no build of it for a wider instruction set
// can stand in for the baseline one at link time.

#include <emmintrin.h>

namespace
{

struct Pair
{
  __m128d lanes;

  Pair() = default;
  explicit Pair(double both) : lanes(_mm_set1_pd(both)) {}
  Pair(double first, double second) : lanes(_mm_set_pd(second, first)) {}
  explicit Pair(__m128d values) : lanes(values) {}

  double First() const { return _mm_cvtsd_f64(lanes); }
  double Second() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes)); }

  friend Pair operator+(const Pair& a, const Pair& b) { return Pair(_mm_add_pd(a.lanes, b.lanes)); }
  friend Pair operator-(const Pair& a, const Pair& b) { return Pair(_mm_sub_pd(a.lanes, b.lanes)); }
  friend Pair operator*(const Pair& a, const Pair& b) { return Pair(_mm_mul_pd(a.lanes, b.lanes)); }
  friend Pair operator/(const Pair& a, const Pair& b) { return Pair(_mm_div_pd(a.lanes, b.lanes)); }
};

// Lanes of a where a > b holds, of c elsewhere (also where either is NaN).
inline Pair WhereGreater(const Pair& a, const Pair& b, const Pair& whenGreater, const Pair& otherwise)
{
  const __m128d mask = _mm_cmpgt_pd(a.lanes, b.lanes);
  return Pair(_mm_or_pd(_mm_and_pd(mask, whenGreater.lanes), _mm_andnot_pd(mask, otherwise.lanes)));
}

} // namespace
