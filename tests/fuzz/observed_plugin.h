#pragma once

#include <vector>

#include "plugin/talvik_quorvel.h"
#include "tests/support/recording_web_view.h"

namespace talvik::fuzzing
{

// The plug-in with a page attached and its parameter hooks written down, so that a
// refusal can be shown to have told nobody.
class ObservedPlugin : public TalvikQuorvel
{
public:
  ObservedPlugin() : TalvikQuorvel(iplug::InstanceInfo{}) { AttachWebView(&page); }
  ~ObservedPlugin() override { AttachWebView(nullptr); }

  void HandleParameterChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    hookCalls.push_back(paramIdx);
    TalvikQuorvel::HandleParameterChange(paramIdx, source, sampleOffset);
  }
  void HandleEditorParameterChange(int paramIdx, iplug::EParamSource source) override
  {
    hookCalls.push_back(~paramIdx);
    TalvikQuorvel::HandleEditorParameterChange(paramIdx, source);
  }

  // Forgets what was recorded so far.
  void ClearRecords()
  {
    hookCalls.clear();
    page.scripts.clear();
  }

  // Both hooks for every parameter, once each, in index order: what applying a state does.
  bool RanTheHooksOnceEach() const
  {
    if (hookCalls.size() != 2 * static_cast<size_t>(kParameterCount))
      return false;
    for (int i = 0; i < kParameterCount; ++i)
      if (hookCalls[2 * static_cast<size_t>(i)] != i || hookCalls[2 * static_cast<size_t>(i) + 1] != ~i)
        return false;
    return true;
  }

  // Parameter index for HandleParameterChange, its complement for HandleEditorParameterChange.
  std::vector<int> hookCalls;
  talvik::testing::RecordingWebView page;
};

} // namespace talvik::fuzzing
