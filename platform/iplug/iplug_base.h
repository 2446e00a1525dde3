#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/iplug/byte_chunk.h"
#include "platform/iplug/glib_main_context_timer.h"
#include "platform/iplug/iparam.h"
#include "platform/iplug/iplug_processor.h"
#include "platform/iplug/param_source.h"
#include "platform/iplug/plugin_configuration.h"
#include "platform/iplug/preset_slot.h"
#include "platform/iplug/web_view_editor_delegate.h"

namespace iplug
{

// The core both format bases share: the configuration, the parameter list, the preset
// slots, the state hooks and the editor's start procedure. A plug-in derives from one
// format base and overrides the hooks it needs; the framework's versions of the hooks
// do nothing, or write and read the binary parameter state.
class IPlugBase : public IPlugProcessor, public WebViewEditorDelegate
{
public:
  IPlugBase(const InstanceInfo& info, const PluginConfiguration& config);
  ~IPlugBase() override;

  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  const PluginConfiguration& GetConfig() const { return mConfig; }

  // Parameters; the list is made once and never changes size.
  int NParams() const override { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int paramIdx) override;
  const IParam* GetParam(int paramIdx) const override;
  const char* GetParameterName(int paramIdx) const { return GetParam(paramIdx)->GetName().c_str(); }

  // Hooks. Parameter changes arrive on the thread of their source; the editor hooks and
  // the idle hook on the user-interface thread.
  virtual void HandleParameterChange(int paramIdx, EParamSource source, int sampleOffset);
  virtual void HandleEditorParameterChange(int paramIdx, EParamSource source);
  virtual void HandleParentWindowResized(int width, int height);
  virtual void HandleEditorClosed() {}

  // State hooks: the thread of the host's state call. The framework's versions write
  // and read the binary parameter state. ReadStateChunk gives the position behind what
  // it read, or kStateRefused when it applied nothing and ran no hook; callers report a
  // refusal as a failed restore and change nothing.
  static constexpr int kStateRefused = -2;
  virtual bool WriteStateChunk(IByteChunk& chunk) const;
  virtual int ReadStateChunk(const IByteChunk& chunk, int startPos);

  // The binary parameter state: one little-endian double per parameter, plain values in
  // index order, nothing before or behind them.
  int BinaryStateSize() const { return 8 * NParams(); }
  bool WriteParameterValues(IByteChunk& chunk) const;
  // The values of a binary parameter state that fills the chunk from startPos to its end,
  // when each is a number within its parameter's range, as the writer leaves them;
  // nothing for any other bytes. Applies nothing.
  std::optional<std::vector<double>> FindParameterValues(const IByteChunk& chunk, int startPos) const;
  // Applies the values FindParameterValues finds, runs the hooks for every parameter and
  // gives the position behind them; kStateRefused, with nothing applied, when it finds none.
  int ReadParameterValues(const IByteChunk& chunk, int startPos);

  // Sets every parameter to its default and does nothing else: no hook, nothing to the host
  // or the page. User-interface thread.
  void DefaultParamValues();
  // Runs HandleParameterChange and HandleEditorParameterChange for every parameter.
  void NotifyAllParametersChanged(EParamSource source);

  // Preset slots; user-interface or construction thread.
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  IPreset* GetPreset(int index);
  const IPreset* GetPreset(int index) const;
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  // Fills up to count unfilled slots, in slot order, with the current state under the
  // given name, "Empty" when there is none.
  void FillEmptyPresets(const char* name, int count);
  // Applies the slot's state; on success makes it current and refreshes the page.
  bool RecallPresetByIndex(int index);
  bool RecallPresetByName(const char* name);
  // Values a preset recall changed reach the host's view of the parameters; the format
  // wrapper's part. User-interface thread.
  virtual void InformHostOfPresetChange() {}

  // Preset files in the layout of a VST 2 program file; user-interface thread.
  bool SavePresetFile(const char* path);
  bool LoadPresetFile(const char* path);

  // The name of the host's track, as the format wrapper last received it; empty when the
  // host gave none. Any thread.
  std::string GetTrackName() const;
  void SetTrackName(const std::string& name);

  // The user-interface timer's period.
  static constexpr unsigned kTimerPeriodMilliseconds = 20;

  // One tick of the user-interface timer, which runs from construction to destruction,
  // window open or not: the editor delegate's tick. User-interface thread.
  virtual void OnTimerTick();

protected:
  // The timer on GLib's main context; a format wrapper stops it while a host's run loop
  // drives the ticks. User-interface thread.
  void StartOwnTimer();
  void StopOwnTimer();
  // The page's value: stored, passed on to the host by the format wrapper, then the
  // parameter-change hooks with the page as source. User-interface thread.
  void SetParameterFromPage(int paramIdx, double normalizedValue) override;
  // The format wrapper tells the host of a value the page set.
  virtual void InformHostOfParameterChangeFromPage(int /*paramIdx*/, double /*normalizedValue*/) {}

private:
  PluginConfiguration mConfig;
  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<IPreset> mPresets;
  int mCurrentPresetIdx = 0;
  mutable std::mutex mTrackNameMutex;
  std::string mTrackName;
  // Ticks whenever the host's user-interface thread runs GLib's main context.
  std::unique_ptr<GLibMainContextTimer> mGLibTimer;
};

} // namespace iplug
