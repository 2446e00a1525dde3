// The VST 3 wrapper's processing calls: set-up, processing on and off, and the block.
#include <algorithm>
#include <cmath>

#include "platform/iplug/vst3/iplug_vst3.h"

namespace iplug
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Whether the host's first bus of this direction brings the channels the plug-in uses.
bool BusCarries(const AudioBusBuffers* buses, int32 busCount, int channels)
{
  if (channels == 0)
    return true;
  if (!buses || busCount < 1 || buses[0].numChannels < channels || !buses[0].channelBuffers64)
    return false;
  return std::all_of(buses[0].channelBuffers64, buses[0].channelBuffers64 + channels,
                     [](const Sample64* buffer) { return buffer != nullptr; });
}

void PassThrough(double* const* inputs, int inputCount, double* const* outputs, int outputCount, int nFrames)
{
  for (int c = 0; c < outputCount; ++c)
  {
    if (c >= inputCount)
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
    else if (outputs[c] != inputs[c])
      std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
  }
}

} // namespace

tresult IPlugVST3::setupProcessing(ProcessSetup& setup)
{
  if (setup.symbolicSampleSize != kSample64 || setup.maxSamplesPerBlock <= 0 ||
      !std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0)
    return kInvalidArgument;
  SingleComponentEffect::setupProcessing(setup);
  SetSampleRate(setup.sampleRate);
  SetBlockSize(setup.maxSamplesPerBlock);
  ReconfigureProcessing();
  return kResultOk;
}

tresult IPlugVST3::setProcessing(TBool state)
{
  if (!state)
    ReconfigureProcessing();
  return kResultOk;
}

void IPlugVST3::ApplyParameterChanges(IParameterChanges& changes)
{
  const int32 queueCount = changes.getParameterCount();
  for (int32 q = 0; q < queueCount; ++q)
  {
    IParamValueQueue* queue = changes.getParameterData(q);
    if (!queue)
      continue;
    const int32 pointCount = queue->getPointCount();
    int32 sampleOffset = 0;
    ParamValue value = 0.0;
    // Only where the parameter ends up in this block counts.
    if (pointCount < 1 || queue->getPoint(pointCount - 1, sampleOffset, value) != kResultOk || !std::isfinite(value))
      continue;

    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId)
    {
      mHostBypassed.store(value > 0.5);
      continue;
    }
    if (id >= static_cast<ParamID>(NParams()))
      continue;
    const int paramIdx = static_cast<int>(id);
    GetParam(paramIdx)->SetNormalized(std::clamp(value, 0.0, 1.0));
    HandleParameterChange(paramIdx, EParamSource::kHost, sampleOffset);
    // The page hears of it at the next timer tick: nothing here may touch the view.
    QueueParameterValueForPage(paramIdx, GetParam(paramIdx)->Value());
  }
}

tresult IPlugVST3::process(ProcessData& data)
{
  if (data.inputParameterChanges)
    ApplyParameterChanges(*data.inputParameterChanges);
  // A call without frames only delivers parameter changes.
  if (data.numSamples <= 0)
    return kResultOk;
  if (data.symbolicSampleSize != kSample64)
    return kInvalidArgument;

  const int inputCount = CountConnectedChannels(ERoute::kInput);
  const int outputCount = CountConnectedChannels(ERoute::kOutput);
  if (inputCount > kMaxBusChannels || outputCount > kMaxBusChannels ||
      !BusCarries(data.inputs, data.numInputs, inputCount) || !BusCarries(data.outputs, data.numOutputs, outputCount))
    return kInvalidArgument;
  if (outputCount > 0)
    data.outputs[0].silenceFlags = 0;

  // The plug-in never sees more frames than the largest block it was prepared for.
  const int sliceLength = std::max(GetBlockSize(), 1);
  double* inputs[kMaxBusChannels] = {};
  double* outputs[kMaxBusChannels] = {};
  for (int start = 0; start < data.numSamples; start += sliceLength)
  {
    const int nFrames = std::min(sliceLength, data.numSamples - start);
    for (int c = 0; c < inputCount; ++c)
      inputs[c] = data.inputs[0].channelBuffers64[c] + start;
    for (int c = 0; c < outputCount; ++c)
      outputs[c] = data.outputs[0].channelBuffers64[c] + start;

    if (mHostBypassed.load())
      PassThrough(inputs, inputCount, outputs, outputCount, nFrames);
    else
      ProcessBlock(inputs, outputs, nFrames);
  }
  return kResultOk;
}

} // namespace iplug
