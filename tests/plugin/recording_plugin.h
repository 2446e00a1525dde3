#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "plugin/talvik_quorvel.h"
#include "testing/hosted_plugin.h"

namespace talvik::testing
{

// The plug-in with its parameter hooks and latency reports recorded in the order they
// ran; for one thread at a time.
class RecordingPlugin : public HostedPlugin
{
public:
  struct HookCall
  {
    char hook;  // 'P' for HandleParameterChange, 'E' for HandleEditorParameterChange
    int paramIdx;
    iplug::EParamSource source;
    bool operator==(const HookCall&) const = default;
  };

  void ReportLatency(int samples) override
  {
    latencyReports.push_back(samples);
    TalvikQuorvel::ReportLatency(samples);
  }

  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    calls.push_back({'P', paramIdx, source});
    TalvikQuorvel::HandleParameterChange(paramIdx, source, sampleOffset);
  }

  void HandleEditorParameterChange(int paramIdx, iplug::EParamSource source) override
  {
    calls.push_back({'E', paramIdx, source});
    TalvikQuorvel::HandleEditorParameterChange(paramIdx, source);
  }

  // Both hooks once per parameter, in index order, as a state recall runs them.
  static std::vector<HookCall> RecallSequence()
  {
    std::vector<HookCall> sequence;
    for (int i = 0; i < kParameterCount; ++i)
    {
      sequence.push_back({'P', i, iplug::EParamSource::kPresetRecall});
      sequence.push_back({'E', i, iplug::EParamSource::kPresetRecall});
    }
    return sequence;
  }

  std::vector<HookCall> calls;
  // Every latency report, one per full reconfiguration.
  std::vector<int> latencyReports;
};

using ParameterValues = std::array<double, kParameterCount>;

// Every parameter's plain value, in index order.
inline ParameterValues ValuesOf(const TalvikQuorvel& plugin)
{
  ParameterValues values{};
  for (int i = 0; i < kParameterCount; ++i)
    values[static_cast<size_t>(i)] = plugin.GetParam(i)->Value();
  return values;
}

} // namespace talvik::testing
