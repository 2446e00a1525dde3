/*
 * Records every declaration an AAX module makes during registration. Each call goes through
 * RecordingCollection::Record, which counts calls by name, returns a failure result set with
 * FailCall for a chosen occurrence, and appends one line to a single ordered list. That list is
 * shared by the collection, its effect descriptors, their components and their property maps. Only
 * on success does an object also keep what was declared (properties, field indices, render
 * procedure, procedures, effects), which the host later reads to create instances and build a
 * render context. Descriptors and maps are owned through unique_ptr by the object that made them,
 * so pointers handed to the module live as long as their creator.
 */
#include "tools/aax_host/recording_collection.h"

#include <algorithm>
#include <cstdio>

namespace talvik::aax_host
{
namespace
{

std::string Quoted(const char* text)
{
  // A null name prints as (null).
  return text ? "\"" + std::string(text) + "\"" : "(null)";
}

std::string Hex(uint32_t value)
{
  char text[16];
  // "0x%08X" gives ten characters for any 32-bit value, so 2 prints as 0x00000002, which fits the
  // 16-byte buffer.
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string FourChar(uint32_t code)
{
  std::string text = "'";
  // Goes highest byte first, so 0x41424344 prints as 'ABCD'.
  for (int shift = 24; shift >= 0; shift -= 8)
    text += static_cast<char>((code >> shift) & 0xFF);
  return text + "'";
}

const char* MidiNodeTypeName(AAX_EMIDINodeType type)
{
  switch (type)
  {
  case AAX_eMIDINodeType_LocalInput: return "LocalInput";
  case AAX_eMIDINodeType_LocalOutput: return "LocalOutput";
  case AAX_eMIDINodeType_Global: return "Global";
  case AAX_eMIDINodeType_Transport: return "Transport";
  }
  // Values outside the four handled types print as "?".
  return "?";
}

// Identifier properties print as four characters, stem formats in hex, and flags and counts in
// decimal; any other property prints its number and raw value.
std::string PropertyText(AAX_EProperty property, AAX_CPropertyValue value)
{
  const auto bits = static_cast<uint32_t>(value);
  switch (property)
  {
  case AAX_eProperty_ManufacturerID: return "ManufacturerID " + FourChar(bits);
  case AAX_eProperty_ProductID: return "ProductID " + FourChar(bits);
  case AAX_eProperty_PlugInID_Native: return "PlugInID_Native " + FourChar(bits);
  case AAX_eProperty_PlugInID_AudioSuite: return "PlugInID_AudioSuite " + FourChar(bits);
  case AAX_eProperty_InputStemFormat: return "InputStemFormat " + Hex(bits);
  case AAX_eProperty_OutputStemFormat: return "OutputStemFormat " + Hex(bits);
  case AAX_eProperty_CanBypass: return "CanBypass " + std::to_string(value);
  case AAX_eProperty_LatencyContribution: return "LatencyContribution " + std::to_string(value);
  case AAX_eProperty_UsesTransport: return "UsesTransport " + std::to_string(value);
  case AAX_eProperty_HybridInputStemFormat: return "HybridInputStemFormat " + Hex(bits);
  case AAX_eProperty_HybridOutputStemFormat: return "HybridOutputStemFormat " + Hex(bits);
  case AAX_eProperty_UsesClientGUI: return "UsesClientGUI " + std::to_string(value);
  case AAX_eProperty_Constraint_MultiMonoSupport: return "Constraint_MultiMonoSupport " + std::to_string(value);
  }
  return "property " + std::to_string(static_cast<int>(property)) + " " + std::to_string(value);
}

} // namespace

AAX_Result RecordingPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value)
{
  const AAX_Result result = mCollection.Record("AddProperty", "  AddProperty " + PropertyText(property, value));
  // The value is stored only on success, and a repeated property replaces the earlier value.
  if (result == AAX_SUCCESS)
    properties[property] = value;
  return result;
}

// Shared tail of the Add* field calls, which evaluate Record first and pass its result in. On
// success the kind maps to the field index and contextSlots grows to cover it, so fields 0, 1 and
// 4 give 5 slots. A repeated kind keeps the later index.
AAX_Result RecordingComponentDescriptor::AddField(const std::string& kind, AAX_CFieldIndex field, AAX_Result result)
{
  if (result == AAX_SUCCESS)
  {
    fields[kind] = field;
    contextSlots = std::max(contextSlots, field + 1);
  }
  return result;
}

AAX_Result RecordingComponentDescriptor::AddAudioIn(AAX_CFieldIndex field)
{
  return AddField("AudioIn", field, mCollection.Record("AddAudioIn", "  AddAudioIn " + std::to_string(field)));
}

AAX_Result RecordingComponentDescriptor::AddAudioOut(AAX_CFieldIndex field)
{
  return AddField("AudioOut", field, mCollection.Record("AddAudioOut", "  AddAudioOut " + std::to_string(field)));
}

AAX_Result RecordingComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field)
{
  return AddField("AudioBufferLength", field,
                  mCollection.Record("AddAudioBufferLength", "  AddAudioBufferLength " + std::to_string(field)));
}

AAX_Result RecordingComponentDescriptor::AddEffectParameters(AAX_CFieldIndex field)
{
  return AddField("EffectParameters", field,
                  mCollection.Record("AddEffectParameters", "  AddEffectParameters " + std::to_string(field)));
}

AAX_Result RecordingComponentDescriptor::AddSideChainIn(AAX_CFieldIndex field)
{
  return AddField("SideChainIn", field, mCollection.Record("AddSideChainIn", "  AddSideChainIn " + std::to_string(field)));
}

AAX_Result RecordingComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                                     uint32_t channelMask)
{
  const std::string line = "  AddMIDINode " + std::to_string(field) + " " + MidiNodeTypeName(type) + " " +
                           Quoted(name) + " " + Hex(channelMask);
  // The key includes the node type, so nodes of different types are kept apart.
  return AddField(std::string("MIDINode ") + MidiNodeTypeName(type), field, mCollection.Record("AddMIDINode", line));
}

AAX_Result RecordingComponentDescriptor::AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count)
{
  std::string line = "  AddMeters " + std::to_string(field);
  // A null meterIDs lists no IDs.
  for (uint32_t i = 0; meterIDs && i < count; ++i)
    line += " " + FourChar(meterIDs[i]);
  return AddField("Meters", field, mCollection.Record("AddMeters", line));
}

AAX_Result RecordingComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format,
                                                          const char* name)
{
  const std::string line = "  AddAuxOutputStem " + std::to_string(field) + " " + Hex(format) + " " + Quoted(name);
  // The key includes the field index, so each aux stem gets its own entry.
  return AddField("AuxOutputStem " + std::to_string(field), field, mCollection.Record("AddAuxOutputStem", line));
}

AAX_IPropertyMap* RecordingComponentDescriptor::NewPropertyMap()
{
  // A failure set for this call returns null and creates no map.
  if (mCollection.Record("NewPropertyMap", "  NewPropertyMap") != AAX_SUCCESS)
    return nullptr;
  mPropertyMaps.push_back(std::make_unique<RecordingPropertyMap>(mCollection));
  return mPropertyMaps.back().get();
}

AAX_Result RecordingComponentDescriptor::AddProcessProc(AAX_CRenderProc proc, AAX_IPropertyMap* properties)
{
  const AAX_Result result = mCollection.Record("AddProcessProc", "  AddProcessProc");
  if (result == AAX_SUCCESS)
  {
    renderProc = proc;
    // The cast relies on properties coming from NewPropertyMap; a null map leaves renderProperties
    // null.
    renderProperties = static_cast<const RecordingPropertyMap*>(properties);
  }
  return result;
}

AAX_Result RecordingEffectDescriptor::AddName(const char* name)
{
  return mCollection.Record("AddName", "AddName " + Quoted(name));
}

AAX_Result RecordingEffectDescriptor::AddCategory(uint32_t category)
{
  return mCollection.Record("AddCategory", "AddCategory " + Hex(category));
}

AAX_IComponentDescriptor* RecordingEffectDescriptor::NewComponentDescriptor()
{
  if (mCollection.Record("NewComponentDescriptor", "NewComponentDescriptor") != AAX_SUCCESS)
    return nullptr;
  mComponentDescriptors.push_back(std::make_unique<RecordingComponentDescriptor>(mCollection));
  return mComponentDescriptors.back().get();
}

AAX_Result RecordingEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component)
{
  const AAX_Result result = mCollection.Record("AddComponent", "AddComponent");
  // The same cast rule applies, here for components made by NewComponentDescriptor.
  if (result == AAX_SUCCESS)
    components.push_back(static_cast<const RecordingComponentDescriptor*>(component));
  return result;
}

AAX_Result RecordingEffectDescriptor::AddProcPtr(AAX_CProcPtr procedure, AAX_CProcPtrID procedureID)
{
  const AAX_Result result = mCollection.Record("AddProcPtr", "AddProcPtr " + std::to_string(procedureID));
  // Procedures are keyed by ID, so a repeated ID keeps the later procedure.
  if (result == AAX_SUCCESS)
    procedures[procedureID] = procedure;
  return result;
}

void RecordingCollection::FailCall(const std::string& call, AAX_Result result, int occurrence)
{
  // Keeps one failure rule per call name, replacing any earlier one. Occurrence 0 fails every
  // call; otherwise only the nth call fails, counting from 1.
  mFailures[call] = {result, occurrence};
}

AAX_Result RecordingCollection::Record(const std::string& call, const std::string& line)
{
  // Calls are counted whether or not they fail. With FailCall("AddEffect", r, 2), the first
  // AddEffect succeeds, the second returns r and is logged with " -> " and that number, and the
  // third succeeds.
  const int occurrence = ++mCallCounts[call];
  AAX_Result result = AAX_SUCCESS;
  if (const auto failure = mFailures.find(call); failure != mFailures.end())
  {
    if (failure->second.occurrence == 0 || failure->second.occurrence == occurrence)
      result = failure->second.result;
  }
  mLines.push_back(result == AAX_SUCCESS ? line : line + " -> " + std::to_string(result));
  return result;
}

AAX_IEffectDescriptor* RecordingCollection::NewDescriptor()
{
  // A failed call returns null without creating a descriptor.
  if (Record("NewDescriptor", "NewDescriptor") != AAX_SUCCESS)
    return nullptr;
  mDescriptors.push_back(std::make_unique<RecordingEffectDescriptor>(*this));
  return mDescriptors.back().get();
}

AAX_Result RecordingCollection::AddPackageName(const char* name)
{
  return Record("AddPackageName", "AddPackageName " + Quoted(name));
}

AAX_Result RecordingCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor)
{
  const AAX_Result result = Record("AddEffect", "AddEffect " + Quoted(effectID));
  // A null effectID is kept as an empty string.
  if (result == AAX_SUCCESS)
    mEffects.push_back({effectID ? effectID : "", static_cast<const RecordingEffectDescriptor*>(descriptor)});
  return result;
}

AAX_Result RecordingCollection::SetManufacturerName(const char* name)
{
  return Record("SetManufacturerName", "SetManufacturerName " + Quoted(name));
}

AAX_Result RecordingCollection::SetPackageVersion(uint32_t version)
{
  return Record("SetPackageVersion", "SetPackageVersion " + Hex(version));
}

} // namespace talvik::aax_host
