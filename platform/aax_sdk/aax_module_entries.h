#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_collection.h"
#include "platform/aax_sdk/aax_host_services.h"
#include "platform/aax_sdk/aax_result.h"

#define AAX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The version of this SDK, reported by ACFGetSDKVersion.
inline constexpr uint64_t AAX_SDK_VERSION = 0x0001000000000000ull;

// The product's effect description, called by every registration; the product defines it.
// Registration thread.
AAX_Result DescribeEffect(AAX_ICollection* collection);

// Registers the module's effects into the host's collection; a failure, by result or by a
// raised result error, is traced through the host and answered with its result.
// Registration thread; never throws.
AAX_Result AAXRegisterPlugin(AAX_ICollection* collection);

// The module's entry points, the only symbols it exports. Host thread; never throw.
AAX_MODULE_EXPORT AAX_Result ACFStartup(AAX_IHostServices* services);
AAX_MODULE_EXPORT AAX_Result ACFShutdown();
AAX_MODULE_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
AAX_MODULE_EXPORT AAX_Result ACFRegisterComponent(int32_t index);
AAX_MODULE_EXPORT AAX_Result ACFGetClassFactory(const char* classID, void** factory);
AAX_MODULE_EXPORT AAX_Result ACFCanUnloadNow();
AAX_MODULE_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version);
