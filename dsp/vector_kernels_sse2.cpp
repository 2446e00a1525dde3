// Built with the compiler flags of its instruction set (see CMakeLists.txt).
#include "dsp/vector_kernels_impl.h"

const VectorKernels& Sse2VectorKernels()
{
  static constexpr VectorKernels kernels = MakeVectorKernels<xsimd::sse2>();
  return kernels;
}
