#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "plugin/talvik_quorvel.h"

// What the fuzz targets check beyond "no crash" after the plug-in has read outside bytes.
namespace talvik::fuzzing
{

using ValueBits = std::array<uint64_t, kParameterCount>;

// Every parameter's plain value, bit for bit.
inline ValueBits ValueBitsOf(const TalvikQuorvel& plugin)
{
  ValueBits bits{};
  for (int i = 0; i < kParameterCount; ++i)
    bits[static_cast<size_t>(i)] = std::bit_cast<uint64_t>(plugin.GetParam(i)->Value());
  return bits;
}

// Ends the run with the reason, so the fuzzer keeps the input that broke the oracle.
[[noreturn]] inline void Fail(const char* oracle)
{
  std::fprintf(stderr, "oracle broken: %s\n", oracle);
  std::abort();
}

inline void Require(bool holds, const char* oracle)
{
  if (!holds)
    Fail(oracle);
}

// Every value is a number inside its parameter's range and on its step: what storing it
// would make of it.
inline void RequireValuesInRange(const TalvikQuorvel& plugin)
{
  for (int i = 0; i < kParameterCount; ++i)
  {
    const iplug::IParam& param = *plugin.GetParam(i);
    const double value = param.Value();
    Require(value >= param.GetMin() && value <= param.GetMax(), "every value lies inside its parameter's range");
    Require(std::bit_cast<uint64_t>(param.Constrain(value)) == std::bit_cast<uint64_t>(value),
            "every value is stored constrained");
  }
}

} // namespace talvik::fuzzing
