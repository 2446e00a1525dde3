/*
 * Implements the shared half of a one-object effect: reference counting, interface lookup, the
 * host context and component handler, one fixed audio input and output bus, and the edit
 * controller's parameter list. The host's set-up calls store the arrangements and the process
 * set-up as given, for the plug-in base to read later. Each parameter value sits in its own
 * atomic, so getParamNormalized and setParamNormalized take no lock. initialize takes a reference
 * on the context; terminate drops it together with the handler, and the destructor calls terminate
 * so an object ended without it still releases both.
 */
#include "platform/vst3_sdk/single_component_effect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/vst3_sdk/utf16_text.h"

namespace Steinberg::Vst
{

SingleComponentEffect::~SingleComponentEffect()
{
  // When the host already called terminate this does nothing more, since terminate exchanged each
  // pointer for null.
  terminate();
}

tresult SingleComponentEffect::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  void* found = nullptr;
  // The casts go through IComponent so FUnknown and IPluginBase, which more than one base may
  // carry, always resolve to one pointer: the component's.
  if (SameId(interfaceId, FUnknown::iid.data()))
    found = static_cast<FUnknown*>(static_cast<IComponent*>(this));
  else if (SameId(interfaceId, IPluginBase::iid.data()))
    found = static_cast<IPluginBase*>(static_cast<IComponent*>(this));
  else if (SameId(interfaceId, IComponent::iid.data()))
    found = static_cast<IComponent*>(this);
  else if (SameId(interfaceId, IAudioProcessor::iid.data()))
    found = static_cast<IAudioProcessor*>(this);
  else if (SameId(interfaceId, IEditController::iid.data()))
    found = static_cast<IEditController*>(this);

  *obj = found;
  // *obj is already null here, so a caller that reads it after a refusal finds nothing.
  if (!found)
    return kNoInterface;
  // The caller gets a reference of its own and must release it.
  addRef();
  return kResultOk;
}

uint32 SingleComponentEffect::addRef()
{
  // fetch_add returns the count before the increment, so one is added to report the new count.
  return mReferences.fetch_add(1) + 1;
}

uint32 SingleComponentEffect::release()
{
  // fetch_sub returns the count before the decrement: a count of 1 gives remaining 0 and deletes.
  // The return value comes from the local, never from the deleted object.
  const uint32 remaining = mReferences.fetch_sub(1) - 1;
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult SingleComponentEffect::initialize(FUnknown* context)
{
  // Hosts that treat the object as component and controller initialize it twice; the
  // first context stays.
  if (mInitialized)
    return kResultOk;
  mInitialized = true;
  // The reference keeps the context alive until terminate, whatever the host does with its own.
  mHostContext = context;
  if (mHostContext)
    mHostContext->addRef();
  return kResultOk;
}

tresult SingleComponentEffect::terminate()
{
  // Exchanging with null means a second terminate, or the destructor's, finds nothing to release
  // twice.
  if (IComponentHandler* handler = mComponentHandler.exchange(nullptr))
    handler->release();
  if (FUnknown* context = std::exchange(mHostContext, nullptr))
    context->release();
  mInitialized = false;
  return kResultOk;
}

tresult SingleComponentEffect::getControllerClassId(TUID classId)
{
  // The ID is zeroed so a host that reads it anyway sees no class; kResultFalse says there is no
  // separate controller.
  if (classId)
    std::memset(classId, 0, sizeof(TUID));
  return kResultFalse;
}

tresult SingleComponentEffect::setIoMode(IoMode)
{
  return kNotImplemented;
}

int32 SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
  // One audio input and one audio output; event buses and any other direction count 0.
  return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  if (type != kAudio || index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  bus = {};
  bus.mediaType = kAudio;
  bus.direction = dir;
  // The count follows the stored arrangement: stereo, 0x3, gives 2 and mono gives 1.
  bus.channelCount = SpeakerArr::getChannelCount(dir == kInput ? mInputArrangement : mOutputArrangement);
  CopyUtf8ToUtf16Field(dir == kInput ? "Input" : "Output", bus.name);
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultTrue;
}

tresult SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
  return kNotImplemented;
}

tresult SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool)
{
  // Both buses always carry audio; switching one off changes nothing here.
  if (type != kAudio || index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  return kResultOk;
}

tresult SingleComponentEffect::setActive(TBool)
{
  return kResultOk;
}

tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
  // Exactly one input and one output are accepted; the arrangements are kept as given and drive
  // the channel counts getBusInfo reports.
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
    return kResultFalse;
  mInputArrangement = inputs[0];
  mOutputArrangement = outputs[0];
  return kResultTrue;
}

tresult SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement)
{
  if (index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  arrangement = dir == kInput ? mInputArrangement : mOutputArrangement;
  return kResultOk;
}

tresult SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
  // The copy lets the plug-in base read the last set-up later through getProcessSetup.
  mProcessSetup = setup;
  return kResultOk;
}

tresult SingleComponentEffect::setProcessing(TBool)
{
  return kResultOk;
}

int32 SingleComponentEffect::getParameterCount()
{
  return static_cast<int32>(mParameters.size());
}

tresult SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  // Both ends are checked; the cast is needed because size is unsigned.
  if (paramIndex < 0 || static_cast<size_t>(paramIndex) >= mParameters.size())
    return kInvalidArgument;
  info = mParameters[static_cast<size_t>(paramIndex)]->info;
  return kResultTrue;
}

tresult SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  if (!string || !findParameter(id))
    return kInvalidArgument;
  // "%.6g" with a point, whatever the host's locale.
  char text[32];
  // to_chars writes no terminator; 32 chars hold the longest six-digit general form, such as
  // -1.23457e-308. 0.5 gives "0.5", one third gives "0.333333".
  const auto written = std::to_chars(text, text + sizeof text, valueNormalized, std::chars_format::general, 6);
  // The length comes from written.ptr, since the buffer holds no zero.
  CopyUtf8ToUtf16Field(std::string_view(text, static_cast<size_t>(written.ptr - text)), string, 128);
  return kResultOk;
}

tresult SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  if (!string || !findParameter(id))
    return kInvalidArgument;
  // At most 128 units are read, stopping at the terminator.
  const std::string text = Utf8FromUtf16(string, 128);
  // A number with a point, whatever the host's locale.
  const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  double value = 0.0;
  // from_chars ignores trailing text, so "0.25 dB" reads 0.25; "inf" and "nan" parse but are
  // refused by isfinite.
  if (std::from_chars(text.data() + start, text.data() + text.size(), value).ec != std::errc() || !std::isfinite(value))
    return kResultFalse;
  // Numbers outside the range are held in it: 2 becomes 1, -0.5 becomes 0.
  valueNormalized = std::clamp(value, 0.0, 1.0);
  return kResultOk;
}

ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID, ParamValue valueNormalized)
{
  // Plain and normalized share one scale here, so both directions only clamp.
  return std::clamp(valueNormalized, 0.0, 1.0);
}

ParamValue SingleComponentEffect::plainParamToNormalized(ParamID, ParamValue plainValue)
{
  return std::clamp(plainValue, 0.0, 1.0);
}

ParamValue SingleComponentEffect::getParamNormalized(ParamID id)
{
  const ControllerParameter* parameter = findParameter(id);
  // The atomic load lets one thread read while another writes.
  return parameter ? parameter->normalized.load() : 0.0;
}

tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
{
  ControllerParameter* parameter = findParameter(id);
  // NaN is refused because clamp cannot bring it into range; infinities clamp to 0 or 1.
  if (!parameter || std::isnan(value))
    return kInvalidArgument;
  parameter->normalized.store(std::clamp(value, 0.0, 1.0));
  return kResultOk;
}

tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
{
  // The new handler gets its reference before the swap, so passing the current handler again never
  // drops its count to zero in between.
  if (handler)
    handler->addRef();
  // Passing null clears the handler and releases the previous one.
  if (IComponentHandler* previous = mComponentHandler.exchange(handler))
    previous->release();
  return kResultOk;
}

void SingleComponentEffect::addParameter(const ParameterInfo& info, ParamValue initialNormalized)
{
  // Each parameter has its own allocation, so adding more never moves an atomic that findParameter
  // already handed out.
  auto parameter = std::make_unique<ControllerParameter>();
  parameter->info = info;
  parameter->normalized.store(std::clamp(initialNormalized, 0.0, 1.0));
  mParameters.push_back(std::move(parameter));
}

SingleComponentEffect::ControllerParameter* SingleComponentEffect::findParameter(ParamID id) const
{
  // A linear search by ID; with duplicate IDs the first one added wins.
  for (const auto& parameter : mParameters)
  {
    if (parameter->info.id == id)
      return parameter.get();
  }
  return nullptr;
}

} // namespace Steinberg::Vst
