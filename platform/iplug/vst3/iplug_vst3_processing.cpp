// The VST 3 wrapper's processing calls: set-up, processing on and off, and the block.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/iplug/processing_limits.h"
#include "platform/iplug/vst3/iplug_vst3.h"

namespace iplug
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

bool IsSampleSize(int32 symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64;
}

// The host's channel buffers of one bus, whichever sample size the block has.
template <typename Sample>
Sample** ChannelBuffers(const AudioBusBuffers& bus);
template <>
Sample32** ChannelBuffers<Sample32>(const AudioBusBuffers& bus)
{
  return bus.channelBuffers32;
}
template <>
Sample64** ChannelBuffers<Sample64>(const AudioBusBuffers& bus)
{
  return bus.channelBuffers64;
}

// Whether the host's first bus of this direction brings the channels the plug-in uses.
template <typename Sample>
bool BusCarries(const AudioBusBuffers* buses, int32 busCount, int channels)
{
  if (channels == 0)
    return true;
  if (!buses || busCount < 1 || buses[0].numChannels < channels || !ChannelBuffers<Sample>(buses[0]))
    return false;
  Sample** buffers = ChannelBuffers<Sample>(buses[0]);
  return std::all_of(buffers, buffers + channels, [](const Sample* buffer) { return buffer != nullptr; });
}

bool BusesCarry(const ProcessData& data, int inputCount, int outputCount)
{
  if (data.symbolicSampleSize == kSample32)
    return BusCarries<Sample32>(data.inputs, data.numInputs, inputCount) &&
           BusCarries<Sample32>(data.outputs, data.numOutputs, outputCount);
  return BusCarries<Sample64>(data.inputs, data.numInputs, inputCount) &&
         BusCarries<Sample64>(data.outputs, data.numOutputs, outputCount);
}

// A finite sample beyond the largest float, as the input gain makes of the loudest
// floats, leaves as the largest float instead of infinity.
Sample32 FloatSample(double sample)
{
  constexpr double kLargest = std::numeric_limits<Sample32>::max();
  return static_cast<Sample32>(std::clamp(sample, -kLargest, kLargest));
}

// Every output channel the host gave, silent for the block.
void SilenceOutputs(ProcessData& data)
{
  if (!data.outputs || data.numOutputs < 1)
    return;
  AudioBusBuffers& bus = data.outputs[0];
  for (int32 c = 0; c < bus.numChannels; ++c)
  {
    if (data.symbolicSampleSize == kSample32 && bus.channelBuffers32 && bus.channelBuffers32[c])
      std::fill(bus.channelBuffers32[c], bus.channelBuffers32[c] + data.numSamples, 0.0f);
    else if (data.symbolicSampleSize == kSample64 && bus.channelBuffers64 && bus.channelBuffers64[c])
      std::fill(bus.channelBuffers64[c], bus.channelBuffers64[c] + data.numSamples, 0.0);
  }
}

} // namespace

IPlugVST3::WorkingBuffers IPlugVST3::MakeWorkingBuffers(int frames) const
{
  WorkingBuffers buffers;
  for (const ChannelIoPair& pair : mChannelIoPairs)
  {
    buffers.inputChannels = std::max(buffers.inputChannels, std::min(pair.inputs, kMaxBusChannels));
    buffers.outputChannels = std::max(buffers.outputChannels, std::min(pair.outputs, kMaxBusChannels));
  }
  buffers.frames = std::max(frames, 1);
  buffers.storage.assign(
    static_cast<size_t>(buffers.inputChannels + buffers.outputChannels) * static_cast<size_t>(buffers.frames), 0.0);
  return buffers;
}

tresult IPlugVST3::setupProcessing(ProcessSetup& setup)
{
  const bool knownMode = setup.processMode == kRealtime || setup.processMode == kPrefetch ||
                         setup.processMode == kOffline;
  if (!knownMode || !IsSampleSize(setup.symbolicSampleSize) || setup.maxSamplesPerBlock <= 0 ||
      setup.maxSamplesPerBlock > kMaxBlockFrames || !(setup.sampleRate >= kMinSampleRate) ||
      !(setup.sampleRate <= kMaxSampleRate))
    return kInvalidArgument;

  WorkingBuffers working;
  try
  {
    working = MakeWorkingBuffers(setup.maxSamplesPerBlock);
  }
  catch (...)
  {
    return kOutOfMemory;
  }

  const ProcessGate::Closure noBlockRuns(mProcessGate);
  const double previousRate = GetSampleRate();
  const int previousBlockSize = GetBlockSize();
  try
  {
    SetSampleRate(setup.sampleRate);
    SetBlockSize(setup.maxSamplesPerBlock);
    ReconfigureProcessing();
  }
  catch (...)
  {
    // Back to the set-up that worked; the memory it needs is still there.
    SetSampleRate(previousRate);
    SetBlockSize(previousBlockSize);
    try
    {
      ReconfigureProcessing();
    }
    catch (...)
    {
    }
    return kOutOfMemory;
  }
  SingleComponentEffect::setupProcessing(setup);
  mWorking = std::move(working);
  mBypassDelay.Clear();
  return kResultOk;
}

tresult IPlugVST3::setProcessing(TBool state)
{
  if (state)
    return kResultOk;
  try
  {
    const ProcessGate::Closure noBlockRuns(mProcessGate);
    ReconfigureProcessing();
    mBypassDelay.Clear();
    return kResultOk;
  }
  catch (...)
  {
    return kInternalError;
  }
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
    IParam& param = *GetParam(paramIdx);
    // Hosts that play automation send every value with every block; one the parameter
    // already holds changes nothing.
    const double plain = param.PlainOf(value);
    if (plain == param.Value())
      continue;
    param.Set(plain);
    HandleParameterChange(paramIdx, EParamSource::kHost, sampleOffset);
    // The page hears of it at the next timer tick: nothing here may touch the view.
    QueueParameterValueForPage(paramIdx, plain);
  }
}

tresult IPlugVST3::setActive(TBool state)
{
  const ProcessGate::Closure noBlockRuns(mProcessGate);
  // What an earlier activation played must not come out of the bypass.
  if (state)
    mBypassDelay.Clear();
  return SingleComponentEffect::setActive(state);
}

tresult IPlugVST3::process(ProcessData& data)
{
  try
  {
    if (data.inputParameterChanges)
      ApplyParameterChanges(*data.inputParameterChanges);
    // A call without frames only delivers parameter changes.
    if (data.numSamples <= 0)
      return kResultOk;
    if (!IsSampleSize(data.symbolicSampleSize))
      return kInvalidArgument;

    const ProcessGate::Pass pass(mProcessGate);
    if (!pass)
    {
      SilenceOutputs(data);
      return kResultOk;
    }

    const int inputCount = CountConnectedChannels(ERoute::kInput);
    const int outputCount = CountConnectedChannels(ERoute::kOutput);
    if (inputCount > mWorking.inputChannels || outputCount > mWorking.outputChannels ||
        !BusesCarry(data, inputCount, outputCount))
      return kInvalidArgument;
    return ProcessSlices(data, inputCount, outputCount);
  }
  catch (...)
  {
    return kInternalError;
  }
}

tresult IPlugVST3::ProcessSlices(ProcessData& data, int inputCount, int outputCount)
{
  const bool floats = data.symbolicSampleSize == kSample32;
  if (outputCount > 0)
    data.outputs[0].silenceFlags = 0;

  double* inputs[kMaxBusChannels] = {};
  double* outputs[kMaxBusChannels] = {};

  // The plug-in never sees more frames than the largest block it was prepared for.
  const int sliceLength = std::min(mWorking.frames, std::max(GetBlockSize(), 1));
  for (int start = 0; start < data.numSamples; start += sliceLength)
  {
    const int nFrames = std::min(sliceLength, data.numSamples - start);
    // 32-bit samples are converted into the wrapper's own buffers; 64-bit ones are
    // handed on as they are, since a block only reads its inputs.
    for (int c = 0; c < inputCount; ++c)
    {
      if (floats)
      {
        inputs[c] = mWorking.Input(c);
        const Sample32* host = data.inputs[0].channelBuffers32[c] + start;
        std::copy(host, host + nFrames, inputs[c]);
      }
      else
      {
        inputs[c] = data.inputs[0].channelBuffers64[c] + start;
      }
    }
    for (int c = 0; c < outputCount; ++c)
      outputs[c] = floats ? mWorking.Output(c) : data.outputs[0].channelBuffers64[c] + start;

    if (mHostBypassed.load())
    {
      // The host compensates the reported latency, so bypassed audio keeps it.
      mBypassDelay.Delay(inputs, outputs, std::min(inputCount, outputCount), nFrames, LatencyForHost());
      for (int c = inputCount; c < outputCount; ++c)
        std::fill(outputs[c], outputs[c] + nFrames, 0.0);
    }
    else
    {
      mBypassDelay.Remember(inputs, inputCount, nFrames);
      ProcessBlock(inputs, outputs, nFrames);
    }

    if (floats)
    {
      for (int c = 0; c < outputCount; ++c)
        std::transform(outputs[c], outputs[c] + nFrames, data.outputs[0].channelBuffers32[c] + start,
                       [](double sample) { return FloatSample(sample); });
    }
  }
  return kResultOk;
}

} // namespace iplug
