#pragma once

#include "platform/vst3_sdk/fuid.h"
#include "platform/vst3_sdk/iplugin_factory.h"

// The module's one class, {F2AEE70D-00DE-4F4E-546C-566B7A546D67}: two fixed words, then
// the maker's and the product's four-character codes.
Steinberg::FUID ProcessorClassId();

// The class record registered with every factory of the module: zero until the first
// factory fills it, then unchanged for the module's lifetime. Written and read under the
// factory guard.
extern Steinberg::PClassInfo2 ProcessorClassInfo;

// Zeroes the record, copies the class ID and the two numbers, and copies each text that
// is given into its field, keeping at least one zero byte behind it; a text that is not
// given leaves its field zero. Any thread.
void FillProcessorClassInfo(Steinberg::PClassInfo2& info, const Steinberg::TUID classId,
                            Steinberg::int32 cardinality, const char* category, const char* name,
                            Steinberg::uint32 classFlags, const char* subCategories, const char* vendor,
                            const char* version, const char* sdkVersion);
