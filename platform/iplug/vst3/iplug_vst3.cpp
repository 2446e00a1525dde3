/*
 * Presents the framework's plug-in to a VST 3 host as one component with one input and one output
 * bus. Framework parameters are listed to the controller with their index as ID, next to an extra
 * bypass parameter held in an atomic flag; host changes, conversions and texts go through each
 * IParam. Bus changes are accepted only for the parsed channel-io pairs and applied while the
 * process gate is closed, so no block runs on half-changed channel counts. Latency is compared
 * with what the host last took, and a change is announced once through the component handler.
 */
#include "platform/iplug/vst3/iplug_vst3.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/iplug/number_text.h"
#include "platform/vst3_sdk/ihost_application.h"
#include "platform/vst3_sdk/utf16_text.h"

namespace iplug
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Mono has its own arrangement; other counts set the lowest bits, so 2 gives 0b11 and 0 gives an
// empty arrangement.
SpeakerArrangement ArrangementForChannels(int channels)
{
  if (channels == 1)
    return SpeakerArr::kMono;
  return (SpeakerArrangement{1} << channels) - 1;
}

} // namespace

IPlugVST3::IPlugVST3(const InstanceInfo& info, const PluginConfiguration& config)
  : IPlugBase(info, config)
  , mChannelIoPairs(ParseChannelIo(config.channelIoText))
  , mEditorWidth(config.editorWidth)
  , mEditorHeight(config.editorHeight)
{
  // Start on the widest configuration until the host chooses one.
  const auto widest = std::max_element(mChannelIoPairs.begin(), mChannelIoPairs.end(),
                                       [](const ChannelIoPair& a, const ChannelIoPair& b) {
                                         // Pairs compare by total channels; on a tie the first
                                         // listed wins, so "1-2 2-1" starts on 1-2.
                                         return a.inputs + a.outputs < b.inputs + b.outputs;
                                       });
  // A widest pair beyond kMaxBusChannels leaves the arrangement and the connected counts as they
  // were.
  if (widest != mChannelIoPairs.end() && widest->inputs <= kMaxBusChannels && widest->outputs <= kMaxBusChannels)
  {
    SpeakerArrangement input = ArrangementForChannels(widest->inputs);
    SpeakerArrangement output = ArrangementForChannels(widest->outputs);
    SingleComponentEffect::setBusArrangements(&input, 1, &output, 1);
    SetConnectedChannels(ERoute::kInput, widest->inputs);
    SetConnectedChannels(ERoute::kOutput, widest->outputs);
  }
  // A host may process before it sets processing up; the framework's block size serves.
  mWorking = MakeWorkingBuffers(GetBlockSize());
  mBypassDelay = LatencyDelayLine(mWorking.inputChannels);
}

tresult IPlugVST3::initialize(FUnknown* context)
{
  // A second initialize changes nothing and succeeds.
  if (isInitialized())
    return kResultOk;
  try
  {
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk)
      return result;

    if (IHostApplication* host = QueryInterface<IHostApplication>(context))
    {
      String128 name{};
      if (host->getName(name) == kResultOk)
        SetHost(Utf8FromUtf16(name, 128));
      host->release();
    }
    // Parameters are listed only while the controller has none, so no ID is added twice.
    if (getParameterCount() == 0)
      ListParametersForController();
    return kResultOk;
  }
  catch (...)
  {
    // On an exception the base is terminated again before the error is returned.
    SingleComponentEffect::terminate();
    return kOutOfMemory;
  }
}

void IPlugVST3::ListParametersForController()
{
  for (int i = 0; i < NParams(); ++i)
  {
    const IParam& param = *GetParam(i);
    ParameterInfo info;
    info.id = static_cast<ParamID>(i);
    CopyUtf8ToUtf16Field(param.GetName(), info.title);
    CopyUtf8ToUtf16Field(param.GetName(), info.shortTitle);
    CopyUtf8ToUtf16Field(param.GetLabel(), info.units);
    if (param.Stepped() && param.GetStep() > 0.0)
      info.stepCount = static_cast<int32>(std::lround((param.GetMax() - param.GetMin()) / param.GetStep()));
    info.defaultNormalizedValue = param.GetDefaultNormalized();
    info.flags = (param.CanAutomate() ? ParameterInfo::kCanAutomate : 0) |
                 (param.Type() == IParam::kTypeEnum ? ParameterInfo::kIsList : 0);
    addParameter(info, param.GetNormalized());
  }

  ParameterInfo bypass;
  bypass.id = kBypassParamId;
  CopyUtf8ToUtf16Field("Host Bypass", bypass.title);
  CopyUtf8ToUtf16Field("Bypass", bypass.shortTitle);
  bypass.stepCount = 1;
  bypass.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
  // The bypass parameter is listed after the framework parameters, with the current bypass flag.
  addParameter(bypass, mHostBypassed.load() ? 1.0 : 0.0);
}

bool IPlugVST3::ShowParameterValuesToController()
{
  bool changed = false;
  for (int i = 0; i < NParams(); ++i)
  {
    const auto id = static_cast<ParamID>(i);
    const ParamValue normalized = GetParam(i)->GetNormalized();
    // Once a difference is found the comparison is skipped, but every parameter is still set.
    changed = changed || getParamNormalized(id) != normalized;
    SingleComponentEffect::setParamNormalized(id, normalized);
  }
  return changed;
}

void IPlugVST3::SetHostBypass(bool on)
{
  mHostBypassed.store(on);
  SingleComponentEffect::setParamNormalized(kBypassParamId, on ? 1.0 : 0.0);
}

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value)
{
  if (std::isnan(value) || !hasParameter(id))
    return kInvalidArgument;
  const ParamValue normalized = std::clamp(value, 0.0, 1.0);
  // Bypass turns on only above one half: 0.5 itself means off.
  if (id == kBypassParamId)
  {
    SetHostBypass(normalized > 0.5);
    return kResultOk;
  }
  try
  {
    const int paramIdx = static_cast<int>(id);
    IParam& param = *GetParam(paramIdx);
    const double plain = param.PlainOf(normalized);
    // An unchanged plain value skips the hooks and the page message.
    if (plain != param.Value())
    {
      param.Set(plain);
      HandleParameterChange(paramIdx, EParamSource::kHost, -1);
      HandleEditorParameterChange(paramIdx, EParamSource::kHost);
      SendParameterValueToPage(paramIdx, plain, false);
    }
    // The controller gets the parameter's own normalized value, so it shows what PlainOf made of
    // the host's value rather than the value as sent.
    SingleComponentEffect::setParamNormalized(id, param.GetNormalized());
    // Latency is rechecked after every accepted value, changed or not.
    AnnounceLatency();
    return kResultOk;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts)
{
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
    return kResultFalse;
  // Channel counts, not speaker bits, select the pair.
  const ChannelIoPair wanted{SpeakerArr::getChannelCount(inputs[0]), SpeakerArr::getChannelCount(outputs[0])};
  if (wanted.inputs > kMaxBusChannels || wanted.outputs > kMaxBusChannels ||
      std::find(mChannelIoPairs.begin(), mChannelIoPairs.end(), wanted) == mChannelIoPairs.end())
    return kResultFalse;

  // Reported back in the usual speakers for the count, whatever bits the host used.
  SpeakerArrangement input = ArrangementForChannels(wanted.inputs);
  SpeakerArrangement output = ArrangementForChannels(wanted.outputs);
  // Waits for a running block to leave and keeps blocks out until the function returns.
  const ProcessGate::Closure noBlockRuns(mProcessGate);
  SingleComponentEffect::setBusArrangements(&input, 1, &output, 1);
  SetConnectedChannels(ERoute::kInput, wanted.inputs);
  SetConnectedChannels(ERoute::kOutput, wanted.outputs);
  return kResultTrue;
}

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

int IPlugVST3::LatencyForHost() const
{
  // A negative latency is reported as zero.
  return std::max(LatencyOfCurrentSettings(), 0);
}

uint32 IPlugVST3::getLatencySamples()
{
  const int latency = LatencyForHost();
  // Recorded so that AnnounceLatency can tell when the host's figure is out of date.
  mLatencyHostTook.store(latency);
  return static_cast<uint32>(latency);
}

uint32 IPlugVST3::getTailSamples()
{
  return static_cast<uint32>(std::max(GetTailSize(), 0));
}

ParamValue IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  // IDs past the framework parameters and NaN values are left to the base's conversion.
  if (id >= static_cast<ParamID>(NParams()) || std::isnan(valueNormalized))
    return SingleComponentEffect::normalizedParamToPlain(id, valueNormalized);
  const IParam& param = *GetParam(static_cast<int>(id));
  return param.PlainOf(valueNormalized);
}

ParamValue IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  if (id >= static_cast<ParamID>(NParams()) || std::isnan(plainValue))
    return SingleComponentEffect::plainParamToNormalized(id, plainValue);
  const IParam& param = *GetParam(static_cast<int>(id));
  return param.NormalizedOf(plainValue);
}

tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  if (!string || !hasParameter(id) || std::isnan(valueNormalized))
    return kInvalidArgument;
  try
  {
    std::string text;
    if (id == kBypassParamId)
      text = valueNormalized > 0.5 ? "on" : "off";
    else
    {
      const IParam& param = *GetParam(static_cast<int>(id));
      // The text is that of the plain value the normalized value maps to.
      text = param.GetDisplayText(normalizedParamToPlain(id, valueNormalized));
    }
    CopyUtf8ToUtf16Field(text, string, 128);
    return kResultOk;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

tresult IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  if (!string || !hasParameter(id))
    return kInvalidArgument;
  try
  {
    const std::string text = Utf8FromUtf16(string, 128);
    if (id == kBypassParamId)
    {
      if (text != "on" && text != "off")
        return kResultFalse;
      valueNormalized = text == "on" ? 1.0 : 0.0;
      return kResultOk;
    }
    const IParam& param = *GetParam(static_cast<int>(id));
    // A display text that matches exactly wins, before any number is read.
    for (int i = 0; i < param.NumDisplayTexts(); ++i)
    {
      if (param.DisplayTextAt(i).second == text)
      {
        valueNormalized = plainParamToNormalized(id, param.DisplayTextAt(i).first);
        return kResultOk;
      }
    }
    // A point, whatever the host's locale: the texts it reads back have one.
    const std::optional<double> plain = LeadingNumber(text);
    // Text without a leading number, or with an infinite or NaN one, is refused.
    if (!plain || !std::isfinite(*plain))
      return kResultFalse;
    valueNormalized = plainParamToNormalized(id, *plain);
    return kResultOk;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

void IPlugVST3::AnnounceLatency()
{
  // Without a handler the host learns the latency when it asks for it; a host that has
  // not asked yet will.
  IComponentHandler* handler = getComponentHandler();
  if (!handler)
    return;
  const int latency = LatencyForHost();
  int took = mLatencyHostTook.load();
  // The exchange retries while another thread changes the record; it stops when the host has taken
  // nothing yet or the record already matches. With 64 taken and 128 now, the exchange stores 128
  // and the host is told once; a later call finds 128 and stays quiet.
  while (took != kNoLatencyTaken && took != latency && !mLatencyHostTook.compare_exchange_weak(took, latency))
  {
  }
  if (took != kNoLatencyTaken && took != latency)
    handler->restartComponent(kLatencyChanged);
}

void IPlugVST3::OnTimerTick()
{
  // Latency is checked on each tick before the base's tick runs.
  AnnounceLatency();
  IPlugBase::OnTimerTick();
}

// ShowParameterValuesToController runs first and always, so the controller's values are updated
// even without a handler.
void IPlugVST3::InformHostOfPresetChange()
{
  // Without the request a host would keep showing, and could send back, the old values.
  if (IComponentHandler* handler = getComponentHandler(); ShowParameterValuesToController() && handler)
    handler->restartComponent(kParamValuesChanged);
}

void IPlugVST3::PageMessageHandled()
{
  // Latency is rechecked after each handled page message.
  AnnounceLatency();
}

} // namespace iplug
