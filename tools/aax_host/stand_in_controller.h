#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/aax_sdk/aax_controller.h"

namespace talvik::aax_host
{

// The host's side of one effect instance: a fixed rate, layout and host name, with the
// latency and the automation requests written down.
class StandInController : public AAX_IController, public AAX_IAutomationDelegate
{
public:
  StandInController(double sampleRate, AAX_EStemFormat stemFormat, std::string hostName = "Pro Tools");

  // Any thread.
  AAX_Result GetSampleRate(double* sampleRate) const override;
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result GetHostName(char* name, int32_t size) const override;
  // Any thread, the audio thread included: lock-free.
  AAX_Result SetSignalLatency(int32_t samples) override;
  // Any thread but the audio thread.
  AAX_Result PostSetValueRequest(const char* parameterID, double normalizedValue) override;

  // The last latency the instance reported, -1 before the first; how many reports came.
  int32_t SignalLatency() const { return mSignalLatency.load(); }
  int LatencyReports() const { return mLatencyReports.load(); }
  std::vector<std::pair<std::string, double>> SetValueRequests() const;

private:
  double mSampleRate;
  AAX_EStemFormat mStemFormat;
  std::string mHostName;
  std::atomic<int32_t> mSignalLatency{-1};
  std::atomic<int> mLatencyReports{0};
  mutable std::mutex mMutex;
  std::vector<std::pair<std::string, double>> mSetValueRequests;
};

} // namespace talvik::aax_host
