#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_result.h"

// What the host offers every module it loads: its assert service and its trace.
// Called on whichever thread the module's code runs on.
class AAX_IHostServices
{
public:
  virtual ~AAX_IHostServices() = default;
  virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* condition,
                                         int32_t option) = 0;
  virtual AAX_Result Trace(const char* message) = 0;
};

// The services of the host that started the module, or none; any thread, lock-free.
void AAX_SetHostServices(AAX_IHostServices* services);
AAX_IHostServices* AAX_GetHostServices();

// Passes a failed check to the host's assert service when there is one; any thread.
void HostAssert(const char* file, int32_t line, const char* condition, int32_t option);
