#include "platform/vst3_sdk/single_component_effect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Steinberg::Vst
{

SingleComponentEffect::~SingleComponentEffect()
{
  terminate();
}

tresult SingleComponentEffect::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  void* found = nullptr;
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
  if (!found)
    return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 SingleComponentEffect::addRef()
{
  return mReferences.fetch_add(1) + 1;
}

uint32 SingleComponentEffect::release()
{
  const uint32 remaining = mReferences.fetch_sub(1) - 1;
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult SingleComponentEffect::initialize(FUnknown* context)
{
  if (mHostContext)
    return kResultFalse;
  mHostContext = context;
  if (mHostContext)
    mHostContext->addRef();
  return kResultOk;
}

tresult SingleComponentEffect::terminate()
{
  if (IComponentHandler* handler = mComponentHandler.exchange(nullptr))
    handler->release();
  if (FUnknown* context = std::exchange(mHostContext, nullptr))
    context->release();
  return kResultOk;
}

tresult SingleComponentEffect::setActive(TBool)
{
  return kResultOk;
}

tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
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
  if (paramIndex < 0 || static_cast<size_t>(paramIndex) >= mParameters.size())
    return kInvalidArgument;
  info = mParameters[static_cast<size_t>(paramIndex)]->info;
  return kResultOk;
}

ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID, ParamValue valueNormalized)
{
  return std::clamp(valueNormalized, 0.0, 1.0);
}

ParamValue SingleComponentEffect::plainParamToNormalized(ParamID, ParamValue plainValue)
{
  return std::clamp(plainValue, 0.0, 1.0);
}

ParamValue SingleComponentEffect::getParamNormalized(ParamID id)
{
  const ControllerParameter* parameter = findParameter(id);
  return parameter ? parameter->normalized.load() : 0.0;
}

tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
{
  ControllerParameter* parameter = findParameter(id);
  if (!parameter || std::isnan(value))
    return kInvalidArgument;
  parameter->normalized.store(std::clamp(value, 0.0, 1.0));
  return kResultOk;
}

tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
{
  if (handler)
    handler->addRef();
  if (IComponentHandler* previous = mComponentHandler.exchange(handler))
    previous->release();
  return kResultOk;
}

void SingleComponentEffect::addParameter(const ParameterInfo& info, ParamValue initialNormalized)
{
  auto parameter = std::make_unique<ControllerParameter>();
  parameter->info = info;
  parameter->normalized.store(std::clamp(initialNormalized, 0.0, 1.0));
  mParameters.push_back(std::move(parameter));
}

SingleComponentEffect::ControllerParameter* SingleComponentEffect::findParameter(ParamID id) const
{
  for (const auto& parameter : mParameters)
  {
    if (parameter->info.id == id)
      return parameter.get();
  }
  return nullptr;
}

} // namespace Steinberg::Vst
