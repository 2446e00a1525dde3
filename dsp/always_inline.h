#pragma once

// The vector kernels' loops want their steps inlined whole, whatever the compiler's size
// limits say. One spelling for functions (before `inline`) and lambdas (after the
// parameter list).
#define TALVIK_ALWAYS_INLINE __attribute__((always_inline))
