#pragma once

#include <vector>

#include "platform/vst3_sdk/iaudio_processor.h"

namespace talvik::testing
{

// One process call's buffers: a ramp in, silence out, channels on one bus each way.
struct ProcessBlock
{
  ProcessBlock(int frames, int channels)
    : inputs(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames)))
    , outputs(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames), -99.0))
  {
    for (int c = 0; c < channels; ++c)
    {
      for (int n = 0; n < frames; ++n)
        inputs[static_cast<size_t>(c)][static_cast<size_t>(n)] = 0.001 * (n + 1) * (c + 1);
      inputPointers.push_back(inputs[static_cast<size_t>(c)].data());
      outputPointers.push_back(outputs[static_cast<size_t>(c)].data());
    }
    inputBus = {channels, 0, inputPointers.data()};
    outputBus = {channels, ~Steinberg::uint64{0}, outputPointers.data()};
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
  }

  std::vector<std::vector<double>> inputs;
  std::vector<std::vector<double>> outputs;
  std::vector<double*> inputPointers;
  std::vector<double*> outputPointers;
  Steinberg::Vst::AudioBusBuffers inputBus;
  Steinberg::Vst::AudioBusBuffers outputBus;
  Steinberg::Vst::ProcessData data;
};

} // namespace talvik::testing
