#pragma once

#include "tests/plugin/recording_plugin.h"
#include "testing/recording_web_view.h"

namespace talvik::fuzzing
{

// The plug-in with a page attached and its parameter hooks written down, so that a
// refusal can be shown to have told nobody.
class ObservedPlugin : public talvik::testing::RecordingPlugin
{
public:
  ObservedPlugin() { AttachWebView(&page); }
  ~ObservedPlugin() override { AttachWebView(nullptr); }

  // Values away from the defaults, so that a reader falling back to them, or applying a
  // state in part, shows. Runs no hook.
  void SetStartValues()
  {
    constexpr double kStartValues[kParameterCount] = {-4.5, 0.125, 0.875, 0.25, 0, 0, 1, 1, 1, 2, 60};
    for (int i = 0; i < kParameterCount; ++i)
      GetParam(i)->Set(kStartValues[i]);
  }

  // Forgets what was recorded so far.
  void ClearRecords()
  {
    calls.clear();
    latencyReports.clear();
    page.scripts.clear();
  }

  // Both hooks for every parameter, once each, in index order: what applying a state does.
  bool RanTheHooksOnceEach() const { return calls == RecallSequence(); }

  talvik::testing::RecordingWebView page;
};

} // namespace talvik::fuzzing
