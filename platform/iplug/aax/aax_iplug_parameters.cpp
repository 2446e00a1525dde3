/*
 * Describes the framework's algorithm component to the host and runs its render callback.
 * DescribeAlgorithm asks the effect descriptor for a component and declares each context field at
 * its AAX_SIPlugRenderInfo member. It then declares the render properties and registers
 * StaticRenderAudio with them. At render time StaticRenderAudio hands each instance's filled
 * record to the plug-in object in its effect-parameters field.
 */
#include "platform/iplug/aax/aax_iplug_parameters.h"

#include <algorithm>
#include <cstddef>

#include "platform/aax_sdk/aax_result_error.h"

namespace iplug
{
namespace
{

AAX_CFieldIndex AdditionalInputMIDINodeField(int node)
{
  // Additional nodes take consecutive indices after the field of mAdditionalInputMIDINodes: node 0
  // gets that field's own index, node 2 that index plus 2.
  return RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mAdditionalInputMIDINodes)) + node;
}

AAX_CFieldIndex AuxOutputStemField(int stem)
{
  return RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mAuxOutputStems)) + stem;
}

void DeclareContext(AAX_IComponentDescriptor& component, const AAX_SetupInfo& setupInfo)
{
  // The four fields every instance needs are declared first and unconditionally. Any failing call
  // throws and leaves the remaining fields undeclared.
  AAX_ThrowOnFailure(component.AddAudioIn(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mAudioInputs))));
  AAX_ThrowOnFailure(component.AddAudioOut(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mAudioOutputs))));
  AAX_ThrowOnFailure(component.AddAudioBufferLength(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mNumSamples))));
  AAX_ThrowOnFailure(
    component.AddEffectParameters(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mEffectParameters))));

  if (setupInfo.mUsesSideChain)
    AAX_ThrowOnFailure(component.AddSideChainIn(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mSideChainChannel))));

  if (setupInfo.mUsesGlobalMIDI)
    AAX_ThrowOnFailure(component.AddMIDINode(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mGlobalMIDINode)),
                                             AAX_eMIDINodeType_Global, setupInfo.mGlobalMIDINodeName,
                                             setupInfo.mGlobalMIDIEventMask));
  if (setupInfo.mUsesInputMIDI)
  {
    AAX_ThrowOnFailure(component.AddMIDINode(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mInputMIDINode)),
                                             AAX_eMIDINodeType_LocalInput, setupInfo.mInputMIDINodeName,
                                             setupInfo.mInputMIDIChannelMask));
    // The count is kept between 0 and kMaxAdditionalMIDINodes: a negative count declares none, a
    // larger one only the maximum. Every additional node reuses the main input node's name and
    // channel mask.
    const int additional = std::clamp(setupInfo.mNumAdditionalInputMIDINodes, 0, kMaxAdditionalMIDINodes);
    for (int node = 0; node < additional; ++node)
      AAX_ThrowOnFailure(component.AddMIDINode(AdditionalInputMIDINodeField(node), AAX_eMIDINodeType_LocalInput,
                                               setupInfo.mInputMIDINodeName, setupInfo.mInputMIDIChannelMask));
  }
  if (setupInfo.mUsesOutputMIDI)
    AAX_ThrowOnFailure(component.AddMIDINode(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mOutputMIDINode)),
                                             AAX_eMIDINodeType_LocalOutput, setupInfo.mOutputMIDINodeName,
                                             setupInfo.mOutputMIDIChannelMask));
  // The transport node always carries this name, whatever the record says.
  if (setupInfo.mUsesTransport)
    AAX_ThrowOnFailure(component.AddMIDINode(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mTransportNode)),
                                             AAX_eMIDINodeType_Transport, "Transport", 0xFFFF));

  // Meters are declared only when there is both a positive count and an ID list.
  if (setupInfo.mNumMeters > 0 && setupInfo.mMeterIDs)
    AAX_ThrowOnFailure(component.AddMeters(RenderInfoField(offsetof(AAX_SIPlugRenderInfo, mMeters)),
                                           setupInfo.mMeterIDs, static_cast<uint32_t>(setupInfo.mNumMeters)));

  // Clamped like the MIDI nodes, so at most kMaxAuxOutputStems entries of the name and format
  // arrays are read. A null name is sent as an empty text.
  const int auxStems = std::clamp(setupInfo.mNumAuxOutputStems, 0, kMaxAuxOutputStems);
  for (int stem = 0; stem < auxStems; ++stem)
  {
    const char* name = setupInfo.mAuxOutputStemNames[static_cast<size_t>(stem)];
    AAX_ThrowOnFailure(component.AddAuxOutputStem(AuxOutputStemField(stem),
                                                  setupInfo.mAuxOutputStemFormats[static_cast<size_t>(stem)],
                                                  name ? name : ""));
  }
}

// For example the stem format AAX_eStemFormat_None, 0xFF9C0000, arrives as a negative value.
void AddProperty(AAX_IPropertyMap& properties, AAX_EProperty property, int64_t value)
{
  // Type IDs and stem formats travel as their 32-bit patterns.
  AAX_ThrowOnFailure(properties.AddProperty(property, static_cast<AAX_CPropertyValue>(value)));
}

void DeclareProperties(AAX_IPropertyMap& properties, const AAX_SetupInfo& setupInfo)
{
  // The three IDs and both main stem formats are always sent. AudioSuite's type ID is sent only
  // when it is not AAX_TypeID_None.
  AddProperty(properties, AAX_eProperty_ManufacturerID, setupInfo.mManufacturerID);
  AddProperty(properties, AAX_eProperty_ProductID, setupInfo.mProductID);
  AddProperty(properties, AAX_eProperty_PlugInID_Native, setupInfo.mNativeTypeID);
  if (setupInfo.mAudioSuiteTypeID != AAX_TypeID_None)
    AddProperty(properties, AAX_eProperty_PlugInID_AudioSuite, setupInfo.mAudioSuiteTypeID);
  AddProperty(properties, AAX_eProperty_InputStemFormat, setupInfo.mInputStemFormat);
  AddProperty(properties, AAX_eProperty_OutputStemFormat, setupInfo.mOutputStemFormat);
  AddProperty(properties, AAX_eProperty_CanBypass, setupInfo.mCanBypass ? 1 : 0);
  AddProperty(properties, AAX_eProperty_LatencyContribution, setupInfo.mLatency);
  if (setupInfo.mUsesTransport)
    AddProperty(properties, AAX_eProperty_UsesTransport, 1);
  // Hybrid formats go only as a pair: if either is AAX_eStemFormat_None, neither is declared.
  if (setupInfo.mHybridInputStemFormat != AAX_eStemFormat_None &&
      setupInfo.mHybridOutputStemFormat != AAX_eStemFormat_None)
  {
    AddProperty(properties, AAX_eProperty_HybridInputStemFormat, setupInfo.mHybridInputStemFormat);
    AddProperty(properties, AAX_eProperty_HybridOutputStemFormat, setupInfo.mHybridOutputStemFormat);
  }
  if (setupInfo.mUsesHostGeneratedGUI)
    AddProperty(properties, AAX_eProperty_UsesClientGUI, 1);
  // The multi-mono constraint is sent only with the value 0, when multi-mono is not supported.
  // Otherwise the property is left out.
  if (!setupInfo.mSupportsMultiMono)
    AddProperty(properties, AAX_eProperty_Constraint_MultiMonoSupport, 0);
}

} // namespace

uint32_t AAX_CIPlugParameters::Release()
{
  // At zero references the object deletes itself, and only the saved count is returned.
  const uint32_t left = mModuleObject.Release();
  if (left == 0)
    delete this;
  return left;
}

AAX_Result AAX_CIPlugParameters::DescribeAlgorithm(AAX_IEffectDescriptor* descriptor,
                                                   const AAX_SetupInfo& setupInfo)
{
  // Errors are raised rather than returned, so the method yields AAX_SUCCESS or throws
  // AAX_ResultError. A null descriptor, component or property map raises AAX_ERROR_NULL_OBJECT.
  if (!descriptor)
    throw AAX_ResultError(AAX_ERROR_NULL_OBJECT);
  AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
  if (!component)
    throw AAX_ResultError(AAX_ERROR_NULL_OBJECT);

  DeclareContext(*component, setupInfo);

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  if (!properties)
    throw AAX_ResultError(AAX_ERROR_NULL_OBJECT);
  DeclareProperties(*properties, setupInfo);

  // The render procedure is attached with its properties before the component goes to the
  // descriptor, so the descriptor only receives a fully described component. A failure before this
  // point leaves it unadded.
  AAX_ThrowOnFailure(component->AddProcessProc(&AAX_CIPlugParameters::StaticRenderAudio, properties));
  AAX_ThrowOnFailure(descriptor->AddComponent(component));
  return AAX_SUCCESS;
}

void AAX_CIPlugParameters::StaticRenderAudio(void* const instances[], const void* instancesEnd)
{
  // Walks the context pointers from instances up to instancesEnd, so an empty range, where both
  // are equal, renders nothing.
  for (void* const* instance = instances; instance < instancesEnd; ++instance)
  {
    // Each context is laid out as the AAX_SIPlugRenderInfo that DeclareContext declared. An
    // instance whose effect-parameters field is null is skipped.
    const auto* renderInfo = static_cast<const AAX_SIPlugRenderInfo*>(*instance);
    // The host fills the field with the object its creation procedure made, which is ours.
    if (auto* plugin = static_cast<AAX_CIPlugParameters*>(renderInfo->mEffectParameters))
      plugin->RenderAudio(*renderInfo);
  }
}

} // namespace iplug
