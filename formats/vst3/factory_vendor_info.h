#pragma once

#include "platform/vst3_sdk/iplugin_factory.h"

// The maker's record that every factory of the module copies: vendor, web address,
// contact e-mail and the Unicode flag.
extern const Steinberg::PFactoryInfo FactoryVendorInfo;
