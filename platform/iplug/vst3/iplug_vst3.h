#pragma once

#include <atomic>
#include <vector>

#include "platform/iplug/iplug_base.h"
#include "platform/iplug/latency_delay_line.h"
#include "platform/iplug/process_gate.h"
#include "platform/iplug/vst3/channel_io.h"
#include "platform/iplug/vst3/page_bridge_access.h"
#include "platform/vst3_sdk/iinfo_listener.h"
#include "platform/vst3_sdk/linux_run_loop.h"
#include "platform/vst3_sdk/single_component_effect.h"

namespace iplug
{

class IPlugVST3View;

// The VST 3 format base: one object is the host's component, audio processor and edit
// controller. Parameter i is the host's parameter ID i; the wrapper adds a bypass
// parameter of its own, which passes the audio through without the plug-in's processing,
// delayed by the reported latency, and which the component state carries after the
// plug-in's bytes.
//
// The host hears of a changed latency (a restart with the latency-changed flag) only
// from the user-interface calls that changed it and from the timer, never from inside
// its own set-up, activation or save calls, and never before it has read a latency.
//
// No call lets an exception out to the host: a failure is the format's error result.
class IPlugVST3 : public IPlugBase, public Steinberg::Vst::SingleComponentEffect
{
public:
  // Far above every parameter index, so it never meets one.
  static constexpr Steinberg::Vst::ParamID kBypassParamId = 0x7FFF0000;
  // Wider channel configurations are not offered to hosts.
  static constexpr int kMaxBusChannels = 8;

  IPlugVST3(const InstanceInfo& info, const PluginConfiguration& config);

  // Host set-up thread: takes the host's name for the host kind and lists the parameters,
  // with the wrapper's bypass last, for the edit controller. A second call before
  // terminate changes nothing.
  Steinberg::tresult initialize(Steinberg::FUnknown* context) override;

  // Host set-up thread: one input and one output bus whose channel counts form a pair of
  // the configuration's channel text; they become the connected channel counts. The
  // speakers do not matter, only how many there are.
  //
  // The set-up calls (this one, setupProcessing, setProcessing and setActive) take turns,
  // whichever threads they come on, and change what blocks use only while no block runs:
  // they wait for a running block to end, and the blocks that come meanwhile are not
  // processed.
  Steinberg::tresult setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                        Steinberg::Vst::SpeakerArrangement* outputs,
                                        Steinberg::int32 numOuts) override;
  // 32-bit and 64-bit samples.
  Steinberg::tresult canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  // Host set-up thread: takes the rate and the largest block, prepares the working
  // buffers, then sends the reset notification. A set-up beyond the processing limits is
  // refused with kInvalidArgument and one that runs out of memory with kOutOfMemory; both
  // leave the previous set-up working.
  Steinberg::tresult setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  // Switching processing off sends the reset notification and forgets the audio the
  // host's bypass delays. User-interface or audio thread.
  Steinberg::tresult setProcessing(Steinberg::TBool state) override;
  // User-interface thread: activation forgets the audio the host's bypass delays.
  Steinberg::tresult setActive(Steinberg::TBool state) override;
  // Audio thread; allocates nothing, never waits. Applies the block's parameter changes,
  // then processes the block (in slices of at most the block size) or, with the host's
  // bypass on, passes it through: 64-bit samples in the host's own buffers, 32-bit ones
  // converted into the wrapper's double buffers and back, held within the range of a
  // float. The host's input buffers are only read. A block that comes while a set-up call
  // runs leaves silence.
  Steinberg::tresult process(Steinberg::Vst::ProcessData& data) override;
  // Any thread, lock-free: the latency of the current settings, which every block from
  // the next one on has, also with the host's bypass on.
  Steinberg::uint32 getLatencySamples() override;
  Steinberg::uint32 getTailSamples() override;

  // A host's edit through the controller, user-interface thread: the plug-in's parameter
  // takes the value and its hooks run at once, so the state, the page and the sound have
  // it before any block; the wrapper's bypass sets the host's bypass. A value that the
  // parameter already holds, as when the host hands back what the plug-in reported,
  // changes nothing. The controller keeps the plug-in's normalized value.
  Steinberg::tresult setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;

  // The parameters' own shapes and texts; any thread but the audio thread.
  Steinberg::Vst::ParamValue normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                    Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                    Steinberg::Vst::ParamValue plainValue) override;
  Steinberg::tresult getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                           Steinberg::Vst::String128 string) override;
  Steinberg::tresult getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                           Steinberg::Vst::ParamValue& valueNormalized) override;

  // The user-interface timer's tick: a latency that differs from what the host last took
  // reaches it as a restart with the latency-changed flag, as a change with the audio
  // does; then the framework's tick. The audio thread never calls the host.
  void OnTimerTick() override;

  // After a preset recall: the controller shows the recalled values and the host is asked
  // to read them again. User-interface thread.
  void InformHostOfPresetChange() override;

  // Whether the host's bypass is on; any thread, lock-free.
  bool IsHostBypassed() const { return mHostBypassed.load(); }

  // Also answers the channel context listener and the page bridge access of stand-in
  // hosts; any thread.
  Steinberg::tresult queryInterface(Steinberg::FIDString interfaceId, void** obj) override;

  // The editor's size as the page or the host last set it; user-interface thread.
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }

  // The plug-in window for the name "editor" when the configuration has an editor, with
  // one reference; null otherwise, while another view of this object exists, and when
  // memory runs out.
  // User-interface thread.
  Steinberg::IPlugView* createView(Steinberg::FIDString name) override;

protected:
  // The component state: the plug-in's state chunk, then the bypass flag as a 4-byte
  // little-endian word. The thread of the host's state call.
  Steinberg::tresult loadComponentState(Steinberg::IBStream* state) override;
  Steinberg::tresult saveComponentState(Steinberg::IBStream* state) override;

  // The page's size becomes the editor's. User-interface thread.
  void EditorResizeFromPage(int width, int height) override;
  // A page request may have changed the latency: the host hears of it. User-interface
  // thread.
  void PageMessageHandled() override;

  // The page's gestures and values reach the host through its component handler as
  // beginEdit, performEdit and endEdit. User-interface thread.
  void InformHostOfParameterChangeFromPage(int paramIdx, double normalizedValue) override;
  void BeginInformHostOfParamChangeFromPage(int paramIdx) override;
  void EndInformHostOfParamChangeFromPage(int paramIdx) override;

private:
  // Applies the state at the stream's start, which the bypass word follows when the host
  // stored one; the position behind it, or kStateRefused with nothing applied.
  int ReadStateInFrontOfTheBypassWord(const IByteChunk& stream);

  // Another interface of this object, kept apart from its own bases: queries and the
  // reference count are the object's.
  template <typename Interface>
  class ForwardingInterface : public Interface
  {
  public:
    explicit ForwardingInterface(IPlugVST3& owner) : mOwner(owner) {}
    Steinberg::tresult queryInterface(Steinberg::FIDString interfaceId, void** obj) override
    {
      return mOwner.queryInterface(interfaceId, obj);
    }
    Steinberg::uint32 addRef() override { return mOwner.addRef(); }
    Steinberg::uint32 release() override { return mOwner.release(); }

  protected:
    ~ForwardingInterface() = default;
    IPlugVST3& mOwner;
  };

  // Forwards a stand-in host's calls to the page bridge.
  class PageBridgeAccess final : public ForwardingInterface<IPageBridgeAccess>
  {
  public:
    using ForwardingInterface::ForwardingInterface;
    void attachWebView(IWebView* view) override { mOwner.AttachWebView(view); }
    void webViewReady() override { mOwner.HandleWebViewReady(); }
    void pageLoaded() override { mOwner.HandlePageLoaded(); }
    void pageMessage(const char* json, Steinberg::uint32 size) override;
    void timerTick() override { mOwner.OnUserInterfaceTimerTick(); }
  };

  // Takes the name of the host's mixer channel as the track name.
  class ChannelContextListener final : public ForwardingInterface<Steinberg::Vst::ChannelContext::IInfoListener>
  {
  public:
    using ForwardingInterface::ForwardingInterface;
    // A context without a name leaves the name as it was. User-interface thread.
    Steinberg::tresult setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;
  };

  // The wrapper's own double buffers for one slice: inputs, then outputs for hosts that
  // hand over 32-bit samples.
  struct WorkingBuffers
  {
    std::vector<double> storage;
    int frames = 0;
    int inputChannels = 0;
    int outputChannels = 0;

    double* Input(int channel) { return storage.data() + static_cast<size_t>(channel) * static_cast<size_t>(frames); }
    double* Output(int channel) { return Input(inputChannels + channel); }
  };

  void ListParametersForController();
  // The latency the host is told and the host's bypass delays by; any thread, lock-free.
  int LatencyForHost() const;
  // User-interface thread, last in the call that changed the settings: a restart with the
  // latency-changed flag when the latency differs from what the host last took.
  void AnnounceLatency();
  // The host's bypass, as the processor uses it and as the controller shows it.
  void SetHostBypass(bool on);
  // The edit controller's values of the plug-in's parameters follow the plug-in's; true
  // when one of them changed.
  bool ShowParameterValuesToController();
  void ApplyParameterChanges(Steinberg::Vst::IParameterChanges& changes);
  WorkingBuffers MakeWorkingBuffers(int frames) const;
  Steinberg::tresult ProcessSlices(Steinberg::Vst::ProcessData& data, int inputCount, int outputCount);

  std::vector<ChannelIoPair> mChannelIoPairs;
  std::atomic<bool> mHostBypassed{false};
  PageBridgeAccess mPageBridgeAccess{*this};
  ChannelContextListener mChannelContextListener{*this};
  int mEditorWidth;
  int mEditorHeight;
  WorkingBuffers mWorking;
  // The latency the host last took, from getLatencySamples or with a restart request;
  // kNoLatencyTaken until the host first reads one.
  static constexpr int kNoLatencyTaken = -1;
  std::atomic<int> mLatencyHostTook{kNoLatencyTaken};
  LatencyDelayLine mBypassDelay;
  ProcessGate mProcessGate;

  // The plug-in window; user-interface thread.
  friend class IPlugVST3View;
  // The user-interface timer's handler on a host's run loop.
  class RunLoopTimer final : public Steinberg::Linux::ITimerHandler
  {
  public:
    explicit RunLoopTimer(IPlugVST3& owner) : mOwner(owner) {}
    Steinberg::tresult queryInterface(Steinberg::FIDString interfaceId, void** obj) override;
    // Part of the plug-in object, which takes it off the run loop before it goes.
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
    void onTimer() override { mOwner.OnTimerTick(); }

  private:
    IPlugVST3& mOwner;
  };
  void ViewDestroyed(IPlugVST3View* view);
  void SetEditorSize(int width, int height);
  // The timer ticks on the run loop the view's frame offers, else on GLib's main context;
  // false when GLib's timer could not start for want of memory, and then nothing ticks
  // until the next frame.
  bool TickOnRunLoopOf(Steinberg::IPlugFrame* frame);
  void LeaveHostRunLoop();

  IPlugVST3View* mView = nullptr;
  RunLoopTimer mRunLoopTimer{*this};
  // The run loop the timer is on, held with a reference.
  Steinberg::Linux::IRunLoop* mHostRunLoop = nullptr;
};

} // namespace iplug
