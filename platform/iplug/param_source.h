#pragma once

namespace iplug
{

// Where a parameter change came from, as the framework tells its hooks.
enum class EParamSource
{
  kReset,
  kHost,
  kPresetRecall,
  kPage,
  kUnknown,
};

} // namespace iplug
