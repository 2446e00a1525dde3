/*
 * Builds the per-channel input and output buffers for one render call, along with the
 * AAX_SIPlugRenderInfo that points at them. A test can render one instance with Render, or put
 * several contexts' info into a single StaticRenderAudio call. Inputs hold a nonzero ramp, so
 * channels, samples and pass-through differ from processed or silent output.
 */
#pragma once

#include <vector>

#include "platform/iplug/aax/aax_iplug_parameters.h"

namespace talvik::testing
{

// Stereo or mono buffers of one render call, with the context a host hands the
// framework's render procedure.
struct RenderContext
{
  // numSamples is a member because info holds a pointer to it.
  RenderContext(AAX_IEffectParameters* instance, int channels, int frames) : numSamples(frames)
  {
    for (int c = 0; c < channels; ++c)
    {
      inputs.emplace_back(static_cast<size_t>(frames));
      outputs.emplace_back(static_cast<size_t>(frames), 0.0);
      for (int i = 0; i < frames; ++i)
        inputs.back()[static_cast<size_t>(i)] = 0.001 * (i + 1) * (c + 1);
      // When the outer vector grows, the inner vectors move with their buffers, so pointers taken
      // earlier stay valid.
      inputPointers.push_back(inputs.back().data());
      outputPointers.push_back(outputs.back().data());
    }
    info.mAudioInputs = inputPointers.data();
    info.mAudioOutputs = outputPointers.data();
    info.mNumSamples = &numSamples;
    info.mEffectParameters = instance;
  }

  // Copies are deleted because info points into this object's own members.
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  void Render()
  {
    void* const instances[] = {&info};
    iplug::AAX_CIPlugParameters::StaticRenderAudio(instances, instances + 1);
  }

  int32_t numSamples;
  std::vector<std::vector<double>> inputs;
  std::vector<std::vector<double>> outputs;
  std::vector<double*> inputPointers;
  std::vector<double*> outputPointers;
  // Value-initialized, so fields the constructor does not set are zero.
  iplug::AAX_SIPlugRenderInfo info{};
};

} // namespace talvik::testing
