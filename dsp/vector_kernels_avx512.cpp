// Built with the compiler flags of its instruction set (see CMakeLists.txt).
#include "dsp/vector_kernels_impl.h"

const VectorKernels& Avx512VectorKernels()
{
  static constexpr VectorKernels kernels = MakeVectorKernels<xsimd::avx512f>();
  return kernels;
}
