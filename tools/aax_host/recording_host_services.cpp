/*
 * Keeps each assert failure and trace message the plug-in sends in lists guarded by one mutex, so
 * calls from any thread append in turn. Every call answers success, and the getters return copies
 * taken under the lock.
 */
#include "tools/aax_host/recording_host_services.h"

namespace talvik::aax_host
{

AAX_Result RecordingHostServices::HandleAssertFailure(const char* file, int32_t line, const char* condition,
                                                      int32_t option)
{
  std::lock_guard<std::mutex> guard(mMutex);
  // A null file or condition is stored as an empty string, so the record holds no null pointer.
  mAsserts.push_back({file ? file : "", line, condition ? condition : "", option});
  return AAX_SUCCESS;
}

AAX_Result RecordingHostServices::Trace(const char* message)
{
  std::lock_guard<std::mutex> guard(mMutex);
  mTraces.emplace_back(message ? message : "");
  return AAX_SUCCESS;
}

std::vector<RecordingHostServices::AssertCall> RecordingHostServices::Asserts() const
{
  std::lock_guard<std::mutex> guard(mMutex);
  return mAsserts;
}

std::vector<std::string> RecordingHostServices::Traces() const
{
  std::lock_guard<std::mutex> guard(mMutex);
  return mTraces;
}

} // namespace talvik::aax_host
