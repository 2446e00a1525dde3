// The host's state calls: one chunk, the plug-in's own state, under the unique ID.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/iplug/aax/iplug_aax.h"

namespace iplug
{
namespace
{

// The framework's tolerance for a stored value to count as the active one.
constexpr float kCompareTolerance = 0.00001f;

// A negative record size is read as zero bytes, so such a record yields an empty chunk.
IByteChunk ChunkOfRecord(const AAX_SPlugInChunk& record)
{
  IByteChunk chunk;
  chunk.PutBytes(record.fData, std::max(record.fSize, 0));
  return chunk;
}

// A null pointer is an error only when bytes are claimed; a zero-size record with no data passes.
bool RecordDataMissing(const AAX_SPlugInChunk& record)
{
  return record.fSize > 0 && !record.fData;
}

} // namespace

AAX_Result IPlugAAX::GetNumberOfChunks(int32_t* count) const
{
  if (!count)
    return AAX_ERROR_NULL_OBJECT;
  *count = 1;
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const
{
  if (!chunkID)
    return AAX_ERROR_NULL_OBJECT;
  if (index != 0)
  {
    *chunkID = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  *chunkID = static_cast<AAX_CTypeID>(GetConfig().uniqueId);
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size)
{
  if (!size)
    return AAX_ERROR_NULL_OBJECT;
  if (chunkID != static_cast<AAX_CTypeID>(GetConfig().uniqueId))
  {
    *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  IByteChunk state;
  // A state that fails to write is reported as size 0, and the size given becomes the room that
  // GetChunk checks against.
  const int32_t bytes = WriteStateChunk(state) ? state.Size() : 0;
  mChunkRoom.store(bytes);
  *size = static_cast<uint32_t>(bytes);
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
  if (!chunk)
    return AAX_ERROR_NULL_OBJECT;
  if (chunkID != static_cast<AAX_CTypeID>(GetConfig().uniqueId))
    return AAX_ERROR_INVALID_CHUNK_ID;
  // The state is written afresh. mChunkRoom starts at -1, so before any size query every chunk
  // gets the size error.
  IByteChunk state;
  if (!WriteStateChunk(state))
    return AAX_ERROR_INVALID_CHUNK_ID;
  // A value that changed since the size query can lengthen the text beyond the room.
  if (state.Size() > mChunkRoom.load())
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  if (!chunk->fData)
    return AAX_ERROR_NULL_OBJECT;
  // The data pointer is checked only after the size check, so an oversized state gets the size
  // error even without a buffer.
  std::memcpy(chunk->fData, state.GetData(), static_cast<size_t>(state.Size()));
  chunk->fSize = state.Size();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
  if (!chunk)
    return AAX_ERROR_NULL_OBJECT;
  if (chunkID != static_cast<AAX_CTypeID>(GetConfig().uniqueId))
    return AAX_ERROR_INVALID_CHUNK_ID;
  if (RecordDataMissing(*chunk))
    return AAX_ERROR_NULL_OBJECT;

  // The state is read from position 0.
  if (ReadStateChunk(ChunkOfRecord(*chunk), 0) == kStateRefused)
    return AAX_ERROR_INVALID_ARGUMENT;
  // Each parameter's value is posted to the host so the host's record matches the loaded state.
  // The page is then refreshed, and the count that GetNumberOfChanges reports goes up.
  for (int i = 0; i < NParams(); ++i)
    SetParameterNormalizedValue(std::to_string(i + 1).c_str(), GetParam(i)->GetNormalized());
  RefreshPageParameters();
  mChunkChanges.fetch_add(1);
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const
{
  if (!chunk || !isEqual)
    return AAX_ERROR_NULL_OBJECT;
  *isEqual = 1;
  // A chunk under another ID counts as equal, since isEqual is already set.
  if (chunk->fChunkID != static_cast<AAX_CTypeID>(GetConfig().uniqueId))
    return AAX_SUCCESS;
  if (RecordDataMissing(*chunk))
    return AAX_ERROR_NULL_OBJECT;

  const std::vector<std::optional<double>> stored = ReadStoredParameterValues(ChunkOfRecord(*chunk));
  // Only parameters that are both in the stored list and present now are compared, and empty
  // entries are skipped.
  const int count = std::min(static_cast<int>(stored.size()), NParams());
  for (int i = 0; i < count; ++i)
  {
    const std::optional<double>& value = stored[static_cast<size_t>(i)];
    if (!value)
      continue;
    const IParam* param = GetParam(i);
    // Stored values are constrained as the parameter would hold them, then compared in single
    // precision. Because the test is written as a negated <=, a NaN difference counts as unequal.
    // Example: 0.500004 against 0.5 differs by about 0.000004, which counts as equal.
    const float storedValue = static_cast<float>(param->Constrain(*value));
    const float activeValue = static_cast<float>(param->Value());
    if (!(std::fabs(storedValue - activeValue) <= kCompareTolerance))
    {
      *isEqual = 0;
      break;
    }
  }
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetNumberOfChanges(int32_t* count) const
{
  if (!count)
    return AAX_ERROR_NULL_OBJECT;
  *count = mChunkChanges.load();
  return AAX_SUCCESS;
}

std::vector<std::optional<double>> IPlugAAX::ReadStoredParameterValues(const IByteChunk& chunk) const
{
  std::vector<std::optional<double>> values(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
  {
    double value = 0.0;
    // Each parameter's value is read as a double at byte offset 8 * i. The first failed read stops
    // the loop, leaving that entry and later ones empty.
    if (chunk.Get(&value, 8 * i) == IByteChunk::kFailedRead)
      break;
    values[static_cast<size_t>(i)] = value;
  }
  return values;
}

} // namespace iplug
