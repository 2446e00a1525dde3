// Preset files: saving and loading in the layout of a VST 2 program file.
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/iplug/iplug_base.h"
#include "platform/iplug/program_file_layout.h"
#include "platform/iplug/whole_file.h"

namespace iplug
{
namespace
{

using namespace program_file;

// Far beyond any state a plug-in writes; keeps a device or a stray large file from
// filling memory and keeps every position inside a chunk's 32-bit range.
constexpr int kMaxPresetFileBytes = 16 * 1024 * 1024;

} // namespace

bool IPlugBase::SavePresetFile(const char* path)
{
  if (!path || !*path)
    return false;

  IByteChunk stateBlock;
  PutFourCharacters(stateBlock, kStateMarker);
  stateBlock.Put(kFrameworkStateVersion);
  WriteStateChunk(stateBlock);

  const IPreset* slot = GetPreset(mCurrentPresetIdx);
  const std::string programName = FittedProgramName(slot ? slot->name : std::string());
  const uint8_t zeros[kProgramNameSize] = {};

  IByteChunk file;
  PutFourCharacters(file, kMagic);
  PutBigEndian32(file, static_cast<uint32_t>(kStateBlockOffset + stateBlock.Size()));
  PutFourCharacters(file, kOpaqueStateKind);
  PutBigEndian32(file, kFormatVersion);
  PutBigEndian32(file, static_cast<uint32_t>(mConfig.uniqueId));
  PutBigEndian32(file, static_cast<uint32_t>(DecimalVersion(mConfig.vendorVersion)));
  PutBigEndian32(file, static_cast<uint32_t>(NParams()));
  file.PutBytes(programName.data(), static_cast<int>(programName.size()));
  file.PutBytes(zeros, kProgramNameSize - static_cast<int>(programName.size()));
  PutBigEndian32(file, static_cast<uint32_t>(stateBlock.Size()));
  file.PutBytes(stateBlock.GetData(), stateBlock.Size());

  return ReplaceWholeFile(path, file);
}

bool IPlugBase::LoadPresetFile(const char* path)
{
  if (!path || !*path)
    return false;
  IByteChunk file;
  if (!ReadWholeFile(path, kMaxPresetFileBytes, file))
    return false;

  if (file.Size() < kMinimumFileSize || !HasFourCharacters(file, kMagicOffset, kMagic) ||
      GetBigEndian32(file, kFormatVersionOffset) != static_cast<uint32_t>(kFormatVersion) ||
      GetBigEndian32(file, kPluginIdOffset) != static_cast<uint32_t>(mConfig.uniqueId))
    return false;

  if (HasFourCharacters(file, kKindOffset, kOpaqueStateKind))
  {
    const int stateOffset =
      HasFourCharacters(file, kStateBlockOffset, kStateMarker) ? kMarkedStateOffset : kStateBlockOffset;
    if (file.Size() < stateOffset)
      return false;
    // Whatever the state block holds, the reader and its fallback make something of it.
    ReadStateChunk(file, stateOffset);
  }
  else if (HasFourCharacters(file, kKindOffset, kValueListKind))
  {
    if (!file.Contains(kValuesOffset, 4 * NParams()))
      return false;
    for (int i = 0; i < NParams(); ++i)
    {
      const uint32_t bits = *GetBigEndian32(file, kValuesOffset + 4 * i);
      GetParam(i)->SetNormalized(static_cast<double>(std::bit_cast<float>(bits)));
    }
  }
  else
  {
    return false;
  }

  if (IPreset* slot = GetPreset(mCurrentPresetIdx))
  {
    slot->chunk.Clear();
    WriteStateChunk(slot->chunk);
    if (const std::optional<std::string> name = GetProgramName(file); name && !name->empty())
      slot->name = *name;
  }
  RecallPresetByIndex(mCurrentPresetIdx);
  return true;
}

} // namespace iplug
