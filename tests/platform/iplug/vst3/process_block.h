/*
 * Builds the buffers for one VST 3 process call. Each channel has its own input and output vector,
 * and a pointer array per direction points at those vectors. One input bus and one output bus take
 * those pointer arrays, and the ProcessData points at both buses. The sample type picks the 32- or
 * 64-bit buffer fields and the symbolic sample size. The buses and the ProcessData point into this
 * object's own members, so the object must stay where it was built while a processor uses them.
 */
#pragma once

#include <type_traits>
#include <vector>

#include "platform/vst3_sdk/iaudio_processor.h"

namespace talvik::testing
{

// One process call's buffers: a ramp in, -99 out, channels on one bus each way, in the
// host's sample type (double for 64-bit processing, float for 32-bit).
template <typename Sample>
struct ProcessBlockOf
{
  ProcessBlockOf(int frames, int channels)
    : inputs(static_cast<size_t>(channels), std::vector<Sample>(static_cast<size_t>(frames)))
    , outputs(static_cast<size_t>(channels), std::vector<Sample>(static_cast<size_t>(frames), Sample(-99)))
  {
    for (int c = 0; c < channels; ++c)
    {
      // The ramp is 0.001 × (frame + 1) × (channel + 1), so no input sample is zero; channel 1,
      // frame 2 gives 0.001 × 3 × 2 = 0.006.
      for (int n = 0; n < frames; ++n)
        inputs[static_cast<size_t>(c)][static_cast<size_t>(n)] = static_cast<Sample>(0.001 * (n + 1) * (c + 1));
      // The inner vectors are never resized after construction, so these data pointers stay valid.
      inputPointers.push_back(inputs[static_cast<size_t>(c)].data());
      outputPointers.push_back(outputs[static_cast<size_t>(c)].data());
    }
    inputBus.numChannels = channels;
    outputBus.numChannels = channels;
    // All 64 silence bits start set on the output bus.
    outputBus.silenceFlags = ~Steinberg::uint64{0};
    if constexpr (std::is_same_v<Sample, float>)
    {
      inputBus.channelBuffers32 = inputPointers.data();
      outputBus.channelBuffers32 = outputPointers.data();
      data.symbolicSampleSize = Steinberg::Vst::kSample32;
    }
    else
    {
      inputBus.channelBuffers64 = inputPointers.data();
      outputBus.channelBuffers64 = outputPointers.data();
      data.symbolicSampleSize = Steinberg::Vst::kSample64;
    }
    data.numSamples = frames;
    // Exactly one bus goes each way, holding every channel.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
  }

  std::vector<std::vector<Sample>> inputs;
  std::vector<std::vector<Sample>> outputs;
  std::vector<Sample*> inputPointers;
  std::vector<Sample*> outputPointers;
  Steinberg::Vst::AudioBusBuffers inputBus;
  Steinberg::Vst::AudioBusBuffers outputBus;
  Steinberg::Vst::ProcessData data;
};

using ProcessBlock = ProcessBlockOf<double>;
using FloatProcessBlock = ProcessBlockOf<float>;

} // namespace talvik::testing
