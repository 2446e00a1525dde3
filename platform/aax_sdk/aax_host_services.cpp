/*
 * Keeps the host's services in one atomic pointer, set at module start-up and cleared at shutdown,
 * so any thread can reach them without a lock.
 */
#include "platform/aax_sdk/aax_host_services.h"

#include <atomic>

namespace
{

std::atomic<AAX_IHostServices*> gHostServices{nullptr};

} // namespace

void AAX_SetHostServices(AAX_IHostServices* services)
{
  gHostServices.store(services);
}

AAX_IHostServices* AAX_GetHostServices()
{
  return gHostServices.load();
}

void HostAssert(const char* file, int32_t line, const char* condition, int32_t option)
{
  if (AAX_IHostServices* services = AAX_GetHostServices())
    services->HandleAssertFailure(file, line, condition, option);
}
