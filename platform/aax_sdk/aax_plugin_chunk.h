#pragma once

#include <cstdint>

#include "platform/aax_sdk/aax_types.h"

// The host's record of one chunk of plug-in state. The host owns the data room and sizes
// it from the module's size query; fSize holds the byte count of the data.
struct AAX_SPlugInChunk
{
  int32_t fSize = 0;
  int32_t fVersion = 0;
  AAX_CTypeID fManID = 0;
  AAX_CTypeID fProdID = 0;
  AAX_CTypeID fPlugID = 0;
  AAX_CTypeID fChunkID = 0;
  char fName[32] = {};
  uint8_t* fData = nullptr;
};
