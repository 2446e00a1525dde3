// Built with the compiler flags of its instruction set (see CMakeLists.txt).
#include "dsp/vector_kernels_impl.h"

const VectorKernels& Avx2VectorKernels()
{
  static constexpr VectorKernels kernels = MakeVectorKernels<xsimd::avx2>();
  return kernels;
}
