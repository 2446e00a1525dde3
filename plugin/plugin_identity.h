#pragma once

#include <cstdint>

#include "platform/iplug/plugin_configuration.h"

// Who the plug-in is, in every place a host, a file or the page sees it.
namespace talvik
{

inline constexpr const char* kPluginName = "TalvikQuorvel";
inline constexpr const char* kMakerName = "Talvik";
inline constexpr const char* kVersionText = "2.0.0";
inline constexpr const char* kCopyrightNotice = "Copyright \u00A9 2026 Talvik. All rights reserved.";
inline constexpr int32_t kPackedVersion = 0x00020000;  // major << 16 | minor << 8 | patch
inline constexpr int32_t kUniqueId = iplug::FourCharCode("zTmg");
inline constexpr int32_t kMakerId = iplug::FourCharCode("TlVk");
inline constexpr const char* kChannelIoText = "1-1 2-2";
inline constexpr const char* kBundleIdentifier = "com.Talvik.aax.TalvikQuorvel";
inline constexpr const char* kAppGroupIdentifier = "group.com.Talvik.TalvikQuorvel";

} // namespace talvik
