#pragma once

#include "platform/aax_sdk/aax_types.h"
#include "platform/iplug/aax/aax_setup_info.h"
#include "platform/iplug/aax/channel_configs.h"

namespace talvik::aax
{

// The product's values for the component of one channel configuration; every other field
// keeps the record's defaults. A second input bus becomes the side-chain input and further
// output buses aux output stems. Registration thread.
void FillSetupInfo(const iplug::IOConfig& config, AAX_CTypeID nativeTypeID, AAX_CTypeID audioSuiteTypeID,
                   iplug::AAX_SetupInfo& setupInfo);

} // namespace talvik::aax
