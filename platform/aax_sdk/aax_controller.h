#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_result.h"
#include "platform/aax_sdk/aax_stem_format.h"

// The host's side of one effect instance, handed over at initialisation.
class AAX_IController
{
public:
  virtual ~AAX_IController() = default;

  // Any thread.
  virtual AAX_Result GetSampleRate(double* sampleRate) const = 0;
  virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
  // Writes at most size bytes, the terminating zero included.
  virtual AAX_Result GetHostName(char* name, int32_t size) const = 0;
  // Any thread, the audio thread included: never blocks.
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
};

// The host's automation: a module asks through it for a parameter to take a value; the
// host answers, now or later, with the parameter update. Any thread.
class AAX_IAutomationDelegate
{
public:
  virtual ~AAX_IAutomationDelegate() = default;
  virtual AAX_Result PostSetValueRequest(const char* parameterID, double normalizedValue) = 0;
  // A change gesture on the parameter begins (touched) or ends (released); user-interface thread.
  virtual AAX_Result PostTouchRequest(const char* /*parameterID*/) { return AAX_SUCCESS; }
  virtual AAX_Result PostReleaseRequest(const char* /*parameterID*/) { return AAX_SUCCESS; }
};
