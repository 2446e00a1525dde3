#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_collection.h"

namespace talvik::aax_host
{

class RecordingCollection;

// The properties of one render procedure, as declared.
class RecordingPropertyMap : public AAX_IPropertyMap
{
public:
  explicit RecordingPropertyMap(RecordingCollection& collection) : mCollection(collection) {}
  AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;

  std::map<AAX_EProperty, AAX_CPropertyValue> properties;

private:
  RecordingCollection& mCollection;
};

// One algorithm component: its fields, render procedure and properties, as declared.
class RecordingComponentDescriptor : public AAX_IComponentDescriptor
{
public:
  explicit RecordingComponentDescriptor(RecordingCollection& collection) : mCollection(collection) {}

  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddEffectParameters(AAX_CFieldIndex field) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                         uint32_t channelMask) override;
  AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc(AAX_CRenderProc renderProc, AAX_IPropertyMap* properties) override;

  // The declared fields by kind ("AudioIn", "AudioOut", "AudioBufferLength", "EffectParameters").
  std::map<std::string, AAX_CFieldIndex> fields;
  // One more than the highest declared field: the slots of a context.
  int contextSlots = 0;
  AAX_CRenderProc renderProc = nullptr;
  const RecordingPropertyMap* renderProperties = nullptr;

private:
  AAX_Result AddField(const std::string& kind, AAX_CFieldIndex field, AAX_Result result);

  RecordingCollection& mCollection;
  std::vector<std::unique_ptr<RecordingPropertyMap>> mPropertyMaps;
};

// One effect: its components and creation procedures, as declared.
class RecordingEffectDescriptor : public AAX_IEffectDescriptor
{
public:
  explicit RecordingEffectDescriptor(RecordingCollection& collection) : mCollection(collection) {}

  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(uint32_t category) override;
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddProcPtr(AAX_CProcPtr procedure, AAX_CProcPtrID procedureID) override;

  std::vector<const RecordingComponentDescriptor*> components;
  std::map<AAX_CProcPtrID, AAX_CProcPtr> procedures;

private:
  RecordingCollection& mCollection;
  std::vector<std::unique_ptr<RecordingComponentDescriptor>> mComponentDescriptors;
};

// A host collection that writes down every declaration a module makes, in order, one
// line each ("AddName \"TalvikQuorvel\""; calls on components indented by two blanks; a
// failed call followed by " -> <result>"), and keeps what a host needs to make and run
// the declared effects. Calls can be made to fail. Registration thread.
class RecordingCollection : public AAX_ICollection
{
public:
  struct Effect
  {
    std::string effectID;
    const RecordingEffectDescriptor* descriptor;
  };

  // Every later call of that name answers the result; with occurrence n > 0 only the n-th.
  // A failing New... call gives no object.
  void FailCall(const std::string& call, AAX_Result result, int occurrence = 0);

  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;

  const std::vector<std::string>& Lines() const { return mLines; }
  const std::vector<Effect>& Effects() const { return mEffects; }

  // Writes the line, with the result when the call is made to fail, and gives the result.
  AAX_Result Record(const std::string& call, const std::string& line);

private:
  struct Failure
  {
    AAX_Result result;
    int occurrence;
  };

  std::map<std::string, Failure> mFailures;
  std::map<std::string, int> mCallCounts;
  std::vector<std::string> mLines;
  std::vector<Effect> mEffects;
  std::vector<std::unique_ptr<RecordingEffectDescriptor>> mDescriptors;
};

} // namespace talvik::aax_host
