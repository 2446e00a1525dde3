/*
 * Answers a plug-in's questions about its host with the sample rate, stem format and host name
 * fixed at construction, and records what the plug-in sends back. Latency reports go into atomics,
 * so the audio thread never waits on a lock; parameter set requests go into a list under a mutex,
 * kept in the order they arrive.
 */
#include "tools/aax_host/stand_in_controller.h"

#include <cstring>

namespace talvik::aax_host
{

StandInController::StandInController(double sampleRate, AAX_EStemFormat stemFormat, std::string hostName)
  : mSampleRate(sampleRate)
  , mStemFormat(stemFormat)
  , mHostName(std::move(hostName))
{
}

AAX_Result StandInController::GetSampleRate(double* sampleRate) const
{
  if (!sampleRate)
    return AAX_ERROR_NULL_OBJECT;
  *sampleRate = mSampleRate;
  return AAX_SUCCESS;
}

AAX_Result StandInController::GetInputStemFormat(AAX_EStemFormat* format) const
{
  if (!format)
    return AAX_ERROR_NULL_OBJECT;
  *format = mStemFormat;
  return AAX_SUCCESS;
}

AAX_Result StandInController::GetOutputStemFormat(AAX_EStemFormat* format) const
{
  return GetInputStemFormat(format);
}

AAX_Result StandInController::GetHostName(char* name, int32_t size) const
{
  if (!name)
    return AAX_ERROR_NULL_OBJECT;
  // There must be room for the terminating null. With the default name "Pro Tools" (9 characters),
  // size must be at least 10; a smaller buffer is left untouched and the call fails.
  if (size <= 0 || mHostName.size() + 1 > static_cast<size_t>(size))
    return AAX_ERROR_INVALID_ARGUMENT;
  std::memcpy(name, mHostName.c_str(), mHostName.size() + 1);
  return AAX_SUCCESS;
}

AAX_Result StandInController::SetSignalLatency(int32_t samples)
{
  // Every call counts as a report, even one that repeats the last latency, so LatencyReports shows
  // how often the plug-in reported.
  mSignalLatency.store(samples);
  mLatencyReports.fetch_add(1);
  return AAX_SUCCESS;
}

AAX_Result StandInController::PostSetValueRequest(const char* parameterID, double normalizedValue)
{
  std::lock_guard<std::mutex> guard(mMutex);
  // A null parameter ID is recorded as an empty string.
  mSetValueRequests.emplace_back(parameterID ? parameterID : "", normalizedValue);
  return AAX_SUCCESS;
}

std::vector<std::pair<std::string, double>> StandInController::SetValueRequests() const
{
  std::lock_guard<std::mutex> guard(mMutex);
  return mSetValueRequests;
}

} // namespace talvik::aax_host
