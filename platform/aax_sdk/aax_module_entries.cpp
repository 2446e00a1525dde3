/*
 * Implements the exported entry points. Start-up and shutdown store and clear the host services
 * that registration failures are traced through. Registration runs the product's DescribeEffect
 * and turns every escaping exception into a result. Unloading is agreed to only while no module
 * object lives.
 */
#include "platform/aax_sdk/aax_module_entries.h"

#include <cstdio>
#include <exception>

#include "platform/aax_sdk/aax_module_object.h"
#include "platform/aax_sdk/aax_result_error.h"

namespace
{

void TraceRegistrationFailure(const char* what)
{
  if (AAX_IHostServices* services = AAX_GetHostServices())
  {
    char message[512];
    // snprintf cuts a longer text to 511 characters plus the terminating zero.
    std::snprintf(message, sizeof message, "AAXRegisterPlugin exception caught: %s", what);
    services->Trace(message);
  }
}

} // namespace

AAX_Result AAXRegisterPlugin(AAX_ICollection* collection)
{
  try
  {
    // A null collection is raised like any failing result, so it too is traced and answered with
    // AAX_ERROR_NULL_OBJECT.
    AAX_ThrowOnFailure(collection ? DescribeEffect(collection) : AAX_ERROR_NULL_OBJECT);
    return AAX_SUCCESS;
  }
  catch (const AAX_ResultError& error)
  {
    // AAX_ResultError derives from std::runtime_error, so this handler must stay ahead of the
    // std::exception one, or its result would be lost.
    TraceRegistrationFailure(error.what());
    return error.Result();
  }
  catch (const std::exception& error)
  {
    TraceRegistrationFailure(error.what());
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
  catch (...)
  {
    TraceRegistrationFailure("unknown exception");
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}

AAX_Result ACFStartup(AAX_IHostServices* services)
{
  AAX_SetHostServices(services);
  return AAX_SUCCESS;
}

AAX_Result ACFShutdown()
{
  AAX_SetHostServices(nullptr);
  return AAX_SUCCESS;
}

AAX_Result ACFRegisterPlugin(AAX_ICollection* collection)
{
  return AAXRegisterPlugin(collection);
}

AAX_Result ACFRegisterComponent(int32_t)
{
  // The module registers effects only, never components of their own.
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result ACFGetClassFactory(const char*, void** factory)
{
  if (factory)
    *factory = nullptr;
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result ACFCanUnloadNow()
{
  return AAX_CModuleObject::LiveCount() == 0 ? AAX_SUCCESS : AAX_ERROR_MODULE_IN_USE;
}

AAX_Result ACFGetSDKVersion(uint64_t* version)
{
  if (!version)
    return AAX_ERROR_NULL_OBJECT;
  *version = AAX_SDK_VERSION;
  return AAX_SUCCESS;
}
