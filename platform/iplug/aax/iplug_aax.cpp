/*
 * Implements the AAX effect-parameters calls on the plug-in itself. Host parameter IDs are the
 * decimal texts of index + 1 plus the master bypass ID, mapped back by ParamIdxFromID and
 * IsMasterBypassID. Writes from the host and from the page become requests posted to the
 * automation delegate; UpdateParameterNormalizedValue is where a value reaches the parameter, the
 * change handler and the page. Initialize must run first: it stores the controller and delegate
 * and sizes the bypass delay line that RenderAudio uses.
 */
#include "platform/iplug/aax/iplug_aax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace iplug
{
namespace
{

AAX_Result CopyText(const std::string& text, char* destination, int32_t size)
{
  if (!destination)
    return AAX_ERROR_NULL_OBJECT;
  if (size <= 0)
    return AAX_ERROR_INVALID_ARGUMENT;
  // The text needs room for its terminator: "Gain" fits a size of 5, "Gains" does not. A failing
  // copy still leaves an empty string.
  if (text.size() + 1 > static_cast<size_t>(size))
  {
    destination[0] = '\0';
    return AAX_ERROR_INVALID_ARGUMENT;
  }
  std::memcpy(destination, text.c_str(), text.size() + 1);
  return AAX_SUCCESS;
}

bool IsMasterBypassID(const char* parameterID)
{
  return std::strcmp(parameterID, IPlugAAX::kMasterBypassID) == 0;
}

} // namespace

IPlugAAX::IPlugAAX(const InstanceInfo& info, const PluginConfiguration& config)
  : IPlugBase(info, config)
  , mEditorWidth(config.editorWidth)
  , mEditorHeight(config.editorHeight)
{
}

IPlugAAX::~IPlugAAX() = default;

int IPlugAAX::ParamIdxFromID(const char* parameterID) const
{
  // A first digit of 1 to 9 refuses "0", leading zeros, signs and blanks before from_chars runs,
  // and an out-of-range number fails with an error. With 5 parameters, "3" gives 2 and "6" gives
  // -1.
  if (!parameterID || parameterID[0] < '1' || parameterID[0] > '9')
    return -1;
  const char* end = parameterID + std::strlen(parameterID);
  int number = 0;
  const auto [stop, error] = std::from_chars(parameterID, end, number);
  if (error != std::errc{} || stop != end || number > NParams())
    return -1;
  return number - 1;
}

AAX_Result IPlugAAX::Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation)
{
  if (!controller)
    return AAX_ERROR_NULL_OBJECT;
  mController = controller;
  mAutomation = automation;

  double sampleRate = 0.0;
  // A rate that fails or is not a positive finite number leaves the current rate in place.
  if (controller->GetSampleRate(&sampleRate) == AAX_SUCCESS && std::isfinite(sampleRate) && sampleRate > 0.0)
    SetSampleRate(sampleRate);
  char hostName[128] = {};
  if (controller->GetHostName(hostName, sizeof hostName) == AAX_SUCCESS)
  {
    // Terminated again in case the host filled all 128 bytes without a terminator.
    hostName[sizeof hostName - 1] = '\0';
    SetHost(hostName);
  }
  AAX_EStemFormat inputFormat = AAX_eStemFormat_None;
  if (controller->GetInputStemFormat(&inputFormat) == AAX_SUCCESS)
    SetConnectedChannels(ERoute::kInput, AAX_StemFormatChannelCount(inputFormat));
  AAX_EStemFormat outputFormat = AAX_eStemFormat_None;
  if (controller->GetOutputStemFormat(&outputFormat) == AAX_SUCCESS)
    SetConnectedChannels(ERoute::kOutput, AAX_StemFormatChannelCount(outputFormat));

  // Any exception from reconfiguring or from building the delay line becomes an error result
  // rather than leaving this call.
  try
  {
    ReconfigureProcessing();
    mBypassDelay = LatencyDelayLine(CountConnectedChannels(ERoute::kInput));
  }
  catch (...)
  {
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetNumberOfParameters(int32_t* count) const
{
  if (!count)
    return AAX_ERROR_NULL_OBJECT;
  *count = NParams() + 1;
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetParameterIDFromIndex(int32_t index, char* parameterID, int32_t size) const
{
  if (index >= 0 && index < NParams())
    return CopyText(std::to_string(index + 1), parameterID, size);
  // The master bypass takes the index after the plug-in's own: with 3 parameters, IDs "1" to "3"
  // come first, then kMasterBypassID at index 3.
  if (index == NParams())
    return CopyText(kMasterBypassID, parameterID, size);
  return AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result IPlugAAX::GetParameterName(const char* parameterID, char* name, int32_t size) const
{
  if (!parameterID)
    return AAX_ERROR_NULL_OBJECT;
  if (IsMasterBypassID(parameterID))
    return CopyText(kMasterBypassName, name, size);
  const int paramIdx = ParamIdxFromID(parameterID);
  if (paramIdx < 0)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  return CopyText(GetParam(paramIdx)->GetName(), name, size);
}

AAX_Result IPlugAAX::GetParameterNormalizedValue(const char* parameterID, double* value) const
{
  if (!parameterID || !value)
    return AAX_ERROR_NULL_OBJECT;
  if (IsMasterBypassID(parameterID))
  {
    *value = IsMasterBypassed() ? 1.0 : 0.0;
    return AAX_SUCCESS;
  }
  const int paramIdx = ParamIdxFromID(parameterID);
  if (paramIdx < 0)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  *value = GetParam(paramIdx)->GetNormalized();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::SetParameterNormalizedValue(const char* parameterID, double value)
{
  if (!parameterID)
    return AAX_ERROR_NULL_OBJECT;
  if (!IsMasterBypassID(parameterID) && ParamIdxFromID(parameterID) < 0)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // Nothing is stored here; only the request is posted.
  return mAutomation ? mAutomation->PostSetValueRequest(parameterID, value) : AAX_SUCCESS;
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(const char* parameterID, double value)
{
  if (!parameterID)
    return AAX_ERROR_NULL_OBJECT;
  // NaN and infinities are refused before clamping. The bypass turns on from 0.5 upward, so 0.4 is
  // off and 0.5 is on.
  if (!std::isfinite(value))
    return AAX_ERROR_INVALID_ARGUMENT;
  const double normalized = std::clamp(value, 0.0, 1.0);
  if (IsMasterBypassID(parameterID))
  {
    mMasterBypass.store(normalized >= 0.5);
    return AAX_SUCCESS;
  }
  const int paramIdx = ParamIdxFromID(parameterID);
  if (paramIdx < 0)
    return AAX_ERROR_INVALID_PARAMETER_ID;

  IParam* param = GetParam(paramIdx);
  param->SetNormalized(normalized);
  HandleParameterChange(paramIdx, EParamSource::kHost, -1);
  QueueParameterValueForPage(paramIdx, param->Value());
  return AAX_SUCCESS;
}

void IPlugAAX::ReportLatency(int samples)
{
  IPlugBase::ReportLatency(samples);
  if (mController)
    mController->SetSignalLatency(samples);
}

void IPlugAAX::RenderAudio(const AAX_SIPlugRenderInfo& renderInfo)
{
  if (!renderInfo.mAudioInputs || !renderInfo.mAudioOutputs || !renderInfo.mNumSamples)
    return;
  const int nFrames = *renderInfo.mNumSamples;
  // The block size only grows here, so processing is reconfigured only when a call is longer than
  // every earlier one.
  if (nFrames > GetBlockSize())
  {
    SetBlockSize(nFrames);
    ReconfigureProcessing();
  }
  if (nFrames <= 0)
    return;
  if (IsMasterBypassed())
  {
    // The host compensates the reported latency, so bypassed audio keeps it.
    const int channels = std::min(CountConnectedChannels(ERoute::kInput), CountConnectedChannels(ERoute::kOutput));
    // Only channels present on both sides are passed through: 2 inputs and 1 output pass 1
    // channel.
    mBypassDelay.Delay(renderInfo.mAudioInputs, renderInfo.mAudioOutputs, channels, nFrames, GetLatency());
  }
  else
  {
    // The delay line sees the input of every block, whether bypassed or not.
    mBypassDelay.Remember(renderInfo.mAudioInputs, CountConnectedChannels(ERoute::kInput), nFrames);
    ProcessBlock(renderInfo.mAudioInputs, renderInfo.mAudioOutputs, nFrames);
  }
}

void IPlugAAX::EditorResize(int width, int height)
{
  if (!GetConfig().hasEditor || (width == mEditorWidth && height == mEditorHeight))
    return;
  if (IPlugAAXView_Interface* view = QueryAAXViewInterface())
  {
    if (AAX_IViewContainer* container = view->GetViewContainer())
      container->SetViewSize(static_cast<float>(width), static_cast<float>(height));
  }
  // The size is kept even without a view or container, so a repeated request for the same size is
  // then skipped.
  mEditorWidth = width;
  mEditorHeight = height;
}

AAX_Result IPlugAAX::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size)
{
  if (type == AAX_eNotificationEvent_TrackNameChanged)
    SetTrackName(data ? std::string(static_cast<const char*>(data), size) : std::string());
  return AAX_SUCCESS;
}

void IPlugAAX::InformHostOfParameterChangeFromPage(int paramIdx, double normalizedValue)
{
  // The page's value becomes a host request, not a direct write; parameter index 0 is sent as ID
  // "1".
  SetParameterNormalizedValue(std::to_string(paramIdx + 1).c_str(), normalizedValue);
}

void IPlugAAX::BeginInformHostOfParamChangeFromPage(int paramIdx)
{
  // Without the automation delegate, touches and releases are dropped.
  if (mAutomation)
    mAutomation->PostTouchRequest(std::to_string(paramIdx + 1).c_str());
}

void IPlugAAX::EndInformHostOfParamChangeFromPage(int paramIdx)
{
  if (mAutomation)
    mAutomation->PostReleaseRequest(std::to_string(paramIdx + 1).c_str());
}

} // namespace iplug
