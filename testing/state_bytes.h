#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

// The pieces the state and preset tests build damaged states from: what hosts, files and
// disks do to saved bytes.
namespace talvik::testing
{

// `bytes` with `replacement` written over them from `offset`; the size stays.
inline std::vector<uint8_t> WithBytesAt(std::vector<uint8_t> bytes, size_t offset,
                                        const std::vector<uint8_t>& replacement)
{
  std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

// The first `size` of `bytes`.
inline std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
  bytes.resize(size);
  return bytes;
}

// Noise from a seeded generator: the same bytes on every run and every machine.
inline std::vector<uint8_t> RandomBytes(size_t size, std::mt19937::result_type seed)
{
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(generator());
  return bytes;
}

// The binary parameter state: one little-endian double per value.
inline std::vector<uint8_t> BinaryParameterState(std::span<const double> values)
{
  std::vector<uint8_t> bytes;
  for (double value : values)
  {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
      bytes.push_back(static_cast<uint8_t>(bits >> shift));
  }
  return bytes;
}

// `values` with the one at `index` replaced.
template <typename Values>
Values With(Values values, size_t index, double value)
{
  values[index] = value;
  return values;
}

} // namespace talvik::testing
