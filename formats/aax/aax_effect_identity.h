#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_types.h"
#include "plugin/plugin_identity.h"

// What AAX hosts are told about the effect before any plug-in object exists.
namespace talvik::aax
{

inline constexpr const char* kNameText = kPluginName;
inline constexpr const char* kEffectID = kBundleIdentifier;
inline constexpr const char* kManufacturerName = kMakerName;
inline constexpr uint32_t kPackageVersion = static_cast<uint32_t>(kPackedVersion);
inline constexpr uint32_t kCategory = 0;
inline constexpr AAX_CTypeID kManufacturerID = static_cast<AAX_CTypeID>(kMakerId);
inline constexpr AAX_CTypeID kProductID = static_cast<AAX_CTypeID>(kUniqueId);
// One of each per channel configuration, in configuration order.
inline constexpr AAX_CTypeID kNativeTypeIDs[] = {AAX_FourCharCode("IEF1"), AAX_FourCharCode("IEF2")};
inline constexpr AAX_CTypeID kAudioSuiteTypeIDs[] = {AAX_FourCharCode("IEA1"), AAX_FourCharCode("IEA2")};
inline constexpr const char* kMidiNodeName = "TalvikQuorvel Midi";
inline constexpr int32_t kLatency = 0;

} // namespace talvik::aax
