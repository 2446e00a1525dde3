#pragma once

#include <cstdint>

// Four-character type IDs put their first character in the most significant byte.
using AAX_CTypeID = uint32_t;

constexpr AAX_CTypeID AAX_FourCharCode(const char (&code)[5])
{
  return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[3]));
}

// The type ID that stands for "not given".
inline constexpr AAX_CTypeID AAX_TypeID_None = AAX_FourCharCode("none");

using AAX_CBoolean = uint8_t;

// Host notifications. The track's new name comes as its UTF-8 bytes, without terminator.
inline constexpr AAX_CTypeID AAX_eNotificationEvent_TrackNameChanged = AAX_FourCharCode("ptTN");

// A field of an algorithm's context: its position counted in pointer-sized slots.
using AAX_CFieldIndex = int32_t;

// The value of a component property.
using AAX_CPropertyValue = int32_t;

// What a creation procedure makes; the host casts the procedure back by this ID.
enum AAX_CProcPtrID : int32_t
{
  AAX_eProcPtrID_CreateEffectParameters = 0,
  AAX_eProcPtrID_CreateEffectGUI = 1,
};

// A creation procedure, as the effect descriptor stores it.
using AAX_CProcPtr = void (*)();

// The render procedure: one context per instance in [instances, instancesEnd).
using AAX_CRenderProc = void (*)(void* const instances[], const void* instancesEnd);

enum AAX_EMIDINodeType : int32_t
{
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_LocalOutput = 1,
  AAX_eMIDINodeType_Global = 2,
  AAX_eMIDINodeType_Transport = 3,
};

// The properties a component declares about its render procedure.
enum AAX_EProperty : int32_t
{
  AAX_eProperty_ManufacturerID = 1,
  AAX_eProperty_ProductID = 2,
  AAX_eProperty_PlugInID_Native = 3,
  AAX_eProperty_PlugInID_AudioSuite = 4,
  AAX_eProperty_InputStemFormat = 5,
  AAX_eProperty_OutputStemFormat = 6,
  AAX_eProperty_CanBypass = 7,
  AAX_eProperty_LatencyContribution = 8,
  AAX_eProperty_UsesTransport = 9,
  AAX_eProperty_HybridInputStemFormat = 10,
  AAX_eProperty_HybridOutputStemFormat = 11,
  AAX_eProperty_UsesClientGUI = 12,
  AAX_eProperty_Constraint_MultiMonoSupport = 13,
};
