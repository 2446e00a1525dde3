#pragma once

#include <xmmintrin.h>

// Flush-to-zero and denormals-are-zero for as long as the object lives, and the caller's
// setting back afterwards. Recursive filters settling toward silence otherwise crawl
// through subnormal numbers, each far dearer than a normal one; the flushed values lie
// below 2.3e-308, beneath anything that reaches a 32-bit or 64-bit output sample.
// The thread that made it; never handed to another thread.
class DenormalFlushScope
{
public:
  DenormalFlushScope() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
  ~DenormalFlushScope() { _mm_setcsr(saved); }

  DenormalFlushScope(const DenormalFlushScope&) = delete;
  DenormalFlushScope& operator=(const DenormalFlushScope&) = delete;

private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

  unsigned saved;
};
