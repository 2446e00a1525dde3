#pragma once

#include "platform/vst3_sdk/funknown.h"
#include "platform/vst3_sdk/iparameter_changes.h"
#include "platform/vst3_sdk/vst_types.h"

namespace Steinberg::Vst
{

// What the host will process with: the sample size, the largest block and the rate.
struct ProcessSetup
{
  int32 symbolicSampleSize = kSample64;
  int32 maxSamplesPerBlock = 0;
  SampleRate sampleRate = 0.0;
};

// The channels of one bus, each a buffer of the block's frames.
struct AudioBusBuffers
{
  int32 numChannels = 0;
  uint64 silenceFlags = 0;
  Sample64** channelBuffers64 = nullptr;
};

// One process call: the buses' buffers and the parameter changes for the block.
struct ProcessData
{
  int32 symbolicSampleSize = kSample64;
  int32 numSamples = 0;
  int32 numInputs = 0;
  int32 numOutputs = 0;
  AudioBusBuffers* inputs = nullptr;
  AudioBusBuffers* outputs = nullptr;
  IParameterChanges* inputParameterChanges = nullptr;
};

// The audio side of a component. Set-up calls come on the host's set-up thread while
// processing is off; process comes on the audio thread.
class IAudioProcessor : public FUnknown
{
public:
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                     SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x7A1C0012, 0x54510000, 0x00000000, 0x41507263);

protected:
  ~IAudioProcessor() = default;
};

} // namespace Steinberg::Vst
