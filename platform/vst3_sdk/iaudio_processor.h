#pragma once

#include <cstddef>

#include "platform/vst3_sdk/funknown.h"
#include "platform/vst3_sdk/iparameter_changes.h"
#include "platform/vst3_sdk/process_context.h"
#include "platform/vst3_sdk/vst_types.h"

namespace Steinberg::Vst
{

// Note and data events; an effect without event buses only tolerates the pointer.
class IEventList;

// What the host will process with: 24 bytes.
struct ProcessSetup
{
  int32 processMode = kRealtime;
  int32 symbolicSampleSize = kSample32;
  int32 maxSamplesPerBlock = 0;  // the largest numSamples process will see
  SampleRate sampleRate = 0.0;
};
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);

// The channels of one bus, each a buffer of the block's frames: 24 bytes. The block's
// sample size says which pointer array is meant. Input and output may share buffers.
struct AudioBusBuffers
{
  int32 numChannels = 0;
  uint64 silenceFlags = 0;  // bit n: channel n is all zeros
  union
  {
    Sample32** channelBuffers32 = nullptr;
    Sample64** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers64) == 16);

// One process call: 80 bytes. Every pointer may be null; a call without frames and buses
// only delivers parameter changes.
struct ProcessData
{
  int32 processMode = kRealtime;
  int32 symbolicSampleSize = kSample32;
  int32 numSamples = 0;
  int32 numInputs = 0;
  int32 numOutputs = 0;
  AudioBusBuffers* inputs = nullptr;
  AudioBusBuffers* outputs = nullptr;
  IParameterChanges* inputParameterChanges = nullptr;
  IParameterChanges* outputParameterChanges = nullptr;
  IEventList* inputEvents = nullptr;
  IEventList* outputEvents = nullptr;
  ProcessContext* processContext = nullptr;
};
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, processContext) == 72);

// The audio side of a component, reached by queryInterface on it. Set-up calls come on
// the host's user-interface thread while processing is off; setProcessing may come on
// either thread; process comes on the audio thread.
class IAudioProcessor : public FUnknown
{
public:
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
  ~IAudioProcessor() = default;
};

} // namespace Steinberg::Vst
