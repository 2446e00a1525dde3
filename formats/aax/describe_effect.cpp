/*
 * Registers the effect with an AAX host. It builds one descriptor with names, category, one
 * algorithm per channel configuration and the two creation procedures, then adds it to the
 * collection only if every step succeeded.
 */
#include "formats/aax/describe_effect.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "formats/aax/aax_effect_identity.h"
#include "formats/aax/create_effect_parameters.h"
#include "formats/aax/fill_setup_info.h"
#include "platform/aax_sdk/aax_host_services.h"
#include "platform/aax_sdk/aax_module_entries.h"
#include "platform/iplug/aax/aax_effect_gui_iplug.h"
#include "platform/iplug/aax/aax_iplug_parameters.h"
#include "platform/iplug/aax/channel_configs.h"

namespace talvik::aax
{
namespace
{

void AssertSuccess(AAX_Result err, int line)
{
  if (err != AAX_SUCCESS)
    HostAssert(__FILE__, line, "err == AAX_SUCCESS", 1);
}

} // namespace

AAX_Result DescribeEffectWithNameText(AAX_ICollection* collection, const char* nameText)
{
  AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
  if (!descriptor)
    return AAX_ERROR_NULL_OBJECT;

  // Results are combined with bitwise or, so err only tells whether any step failed, not which.
  AAX_Result err = AAX_SUCCESS;
  // A null name text is read as empty, so no name is added.
  const std::string names = nameText ? nameText : "";
  for (size_t start = 0; start < names.size();)
  {
    const size_t end = std::min(names.find('\n', start), names.size());
    // An empty line ends the names: for "A\nB" both are added, for "A\n\nB" only A; a trailing
    // newline leaves start at the end and the loop stops.
    if (end == start)
      break;
    const std::string line = names.substr(start, end - start);
    err |= descriptor->AddName(line.c_str());
    collection->AddPackageName(line.c_str());
    start = end + 1;
  }

  err |= descriptor->AddCategory(kCategory);

  // Only as many configurations as there are type-ID pairs are described; further ones are
  // skipped.
  const iplug::ChannelConfigs channelConfigs = iplug::ParseChannelConfigs(kChannelIoText);
  // Every configuration has one input bus, so each is described as it stands.
  for (size_t i = 0; i < channelConfigs.configs.size() && i < std::size(kNativeTypeIDs); ++i)
  {
    iplug::AAX_SetupInfo setupInfo;
    FillSetupInfo(channelConfigs.configs[i], kNativeTypeIDs[i], kAudioSuiteTypeIDs[i], setupInfo);
    err |= iplug::AAX_CIPlugParameters::DescribeAlgorithm(descriptor, setupInfo);
    AssertSuccess(err, __LINE__);
  }

  err |= descriptor->AddProcPtr(reinterpret_cast<AAX_CProcPtr>(&CreateEffectParameters),
                                AAX_eProcPtrID_CreateEffectParameters);
  err |= descriptor->AddProcPtr(reinterpret_cast<AAX_CProcPtr>(&iplug::AAX_CEffectGUI_IPLUG::Create),
                                AAX_eProcPtrID_CreateEffectGUI);

  if (err != AAX_SUCCESS)
  {
    AssertSuccess(err, __LINE__);
  }
  else
  {
    err = collection->AddEffect(kEffectID, descriptor);
    AssertSuccess(err, __LINE__);
  }

  // The manufacturer and version are set even when the effect was not added.
  collection->SetManufacturerName(kManufacturerName);
  collection->SetPackageVersion(kPackageVersion);
  return err;
}

} // namespace talvik::aax

AAX_Result DescribeEffect(AAX_ICollection* collection)
{
  return talvik::aax::DescribeEffectWithNameText(collection, talvik::aax::kNameText);
}
