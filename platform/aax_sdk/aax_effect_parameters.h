#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_controller.h"
#include "platform/aax_sdk/aax_plugin_chunk.h"
#include "platform/aax_sdk/aax_result.h"
#include "platform/aax_sdk/aax_types.h"
#include "platform/aax_sdk/aax_unknown.h"

// The data model of one effect instance: its parameters and its state, as the host sees
// them. Made by the creation procedure registered as AAX_eProcPtrID_CreateEffectParameters.
class AAX_IEffectParameters : public AAX_IUnknown
{
public:
  // Host set-up thread, once, before any render call.
  virtual AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation) = 0;

  // Parameters by ID text. Texts are written with their terminating zero into at most
  // size bytes. Any thread.
  virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* parameterID, int32_t size) const = 0;
  virtual AAX_Result GetParameterName(const char* parameterID, char* name, int32_t size) const = 0;
  virtual AAX_Result GetParameterNormalizedValue(const char* parameterID, double* value) const = 0;
  // Asks the host, through its automation, to give the parameter the value.
  virtual AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) = 0;
  // The host's update of a parameter: automation or its own controls. Host parameter thread.
  virtual AAX_Result UpdateParameterNormalizedValue(const char* parameterID, double value) = 0;

  // State chunks. Thread of the host's state calls.
  virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const = 0;
  virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) = 0;
  virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const = 0;
  virtual AAX_Result GetNumberOfChanges(int32_t* count) const = 0;

  // A notification from the host, its data laid out as the type says; those an effect does
  // not know it ignores. Host thread.
  virtual AAX_Result NotificationReceived(AAX_CTypeID /*type*/, const void* /*data*/, uint32_t /*size*/)
  {
    return AAX_SUCCESS;
  }
};
