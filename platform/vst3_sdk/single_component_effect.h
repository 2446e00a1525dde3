#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/vst3_sdk/iaudio_processor.h"
#include "platform/vst3_sdk/icomponent.h"
#include "platform/vst3_sdk/iplugin_base.h"
#include "platform/vst3_sdk/iedit_controller.h"

namespace Steinberg::Vst
{

// IComponent and IEditController both have setState and getState with one signature; a
// class deriving from both would answer both with one function. These two keep the
// component's state calls and the controller's apart.
class ComponentStateCalls : public IComponent
{
public:
  tresult setState(IBStream* state) final { return loadComponentState(state); }
  tresult getState(IBStream* state) final { return saveComponentState(state); }

protected:
  ~ComponentStateCalls() = default;
  // The thread of the host's state call.
  virtual tresult loadComponentState(IBStream* state) = 0;
  virtual tresult saveComponentState(IBStream* state) = 0;
};

class ControllerStateCalls : public IEditController
{
public:
  // The controller half keeps no state of its own: nothing is read or written.
  tresult setState(IBStream*) final { return kResultOk; }
  tresult getState(IBStream*) final { return kResultOk; }

protected:
  ~ControllerStateCalls() = default;
};

// One object that is at once the component, its audio processor and its own edit
// controller, so a module offers one class per plug-in. It holds the reference count, the
// host's context and component handler, one audio input and one audio output bus, the
// process set-up and the edit controller's parameters; a plug-in base derives from it and
// gives the processing and the component state.
class SingleComponentEffect : public ComponentStateCalls, public IAudioProcessor, public ControllerStateCalls
{
public:
  SingleComponentEffect() = default;
  virtual ~SingleComponentEffect();

  SingleComponentEffect(const SingleComponentEffect&) = delete;
  SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

  // FUnknown; any thread. The last release destroys the object.
  tresult queryInterface(FIDString interfaceId, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // IPluginBase; host set-up thread. The context is held until terminate. A second
  // initialize before terminate changes nothing and succeeds; terminate may come twice.
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  // IComponent; host set-up thread. One audio input and one audio output bus, no event
  // buses. The object is its own controller, so there is no controller class to name.
  tresult getControllerClassId(TUID classId) override;
  tresult setIoMode(IoMode mode) override;
  int32 getBusCount(MediaType type, BusDirection dir) override;
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
  tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;

  // IAudioProcessor, as far as every effect shares it; host set-up thread. One input and
  // one output bus; the arrangements are stored as given.
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override;
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) override;
  tresult setupProcessing(ProcessSetup& setup) override;
  tresult setProcessing(TBool state) override;

  // IEditController; user-interface thread. The component state reaches the controller
  // through the component itself, so the controller reads nothing from it.
  tresult setComponentState(IBStream*) override { return kResultOk; }
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  // The normalized value as a number with up to six decimals; a plug-in base gives its
  // parameters' own texts.
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  // Identity conversions, held within 0..1; a plug-in base gives its parameters' shapes.
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  // Any thread, lock-free; an unknown ID reads 0.
  ParamValue getParamNormalized(ParamID id) override;
  // Any thread, lock-free; held within 0..1. An unknown ID or a value that is not a
  // number is refused.
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(IComponentHandler* handler) override;
  // No editor unless a plug-in base makes one.
  IPlugView* createView(FIDString) override { return nullptr; }

protected:
  // The host's context and component handler, or null; held, not handed out with a
  // reference. Any thread.
  FUnknown* getHostContext() const { return mHostContext; }
  bool isInitialized() const { return mInitialized; }
  IComponentHandler* getComponentHandler() const { return mComponentHandler.load(); }

  const ProcessSetup& getProcessSetup() const { return mProcessSetup; }
  // Whether the parameter is one the controller lists.
  bool hasParameter(ParamID id) const { return findParameter(id) != nullptr; }

  // Adds a parameter to the edit controller's list; set-up thread, before the host reads
  // the list.
  void addParameter(const ParameterInfo& info, ParamValue initialNormalized);

private:
  struct ControllerParameter
  {
    ParameterInfo info;
    std::atomic<ParamValue> normalized;
  };

  ControllerParameter* findParameter(ParamID id) const;

  std::atomic<uint32> mReferences{1};
  bool mInitialized = false;
  FUnknown* mHostContext = nullptr;
  std::atomic<IComponentHandler*> mComponentHandler{nullptr};
  SpeakerArrangement mInputArrangement = SpeakerArr::kStereo;
  SpeakerArrangement mOutputArrangement = SpeakerArr::kStereo;
  ProcessSetup mProcessSetup;
  std::vector<std::unique_ptr<ControllerParameter>> mParameters;
};

} // namespace Steinberg::Vst
