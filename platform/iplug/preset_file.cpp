/*
 * Writes the plug-in's current state as a program file of kind "FPCh" and loads either kind back.
 * Saving builds the state block first, since the header carries its length, then writes the
 * header, the zero-padded name and the block. Loading reads the bytes, parses and checks them, and
 * applies the state or the per-parameter values. It then stores the resulting state in the current
 * preset slot and recalls that slot.
 */
#include "platform/iplug/preset_file.h"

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
  // The size field holds the 60 header bytes plus the state block's length.
  PutBigEndian32(file, static_cast<uint32_t>(kStateBlockOffset + stateBlock.Size()));
  PutFourCharacters(file, kOpaqueStateKind);
  PutBigEndian32(file, kFormatVersion);
  PutBigEndian32(file, static_cast<uint32_t>(mConfig.uniqueId));
  // A packed 0x00010203 is written as 10203.
  PutBigEndian32(file, static_cast<uint32_t>(DecimalVersion(mConfig.vendorVersion)));
  PutBigEndian32(file, static_cast<uint32_t>(NParams()));
  file.PutBytes(programName.data(), static_cast<int>(programName.size()));
  // The name field is always 28 bytes: the fitted name holds at most 27, so a 10-byte name is
  // followed by 18 zeros and a zero always ends it.
  file.PutBytes(zeros, kProgramNameSize - static_cast<int>(programName.size()));
  PutBigEndian32(file, static_cast<uint32_t>(stateBlock.Size()));
  file.PutBytes(stateBlock.GetData(), stateBlock.Size());

  return ReplaceWholeFile(path, file);
}

bool IPlugBase::LoadPresetFile(const char* path)
{
  if (!path || !*path)
    return false;
  const auto bytes = ReadPresetFileBytes(path);
  if (!std::holds_alternative<IByteChunk>(bytes))
    return false;
  const IByteChunk& file = std::get<IByteChunk>(bytes);
  const auto parsed = ParsePresetFile(file, mConfig.uniqueId, NParams());
  if (!std::holds_alternative<PresetFileContent>(parsed))
    return false;
  const PresetFileContent& content = std::get<PresetFileContent>(parsed);

  if (content.stateOffset >= 0)
  {
    // The state block is the file's last part: a state without a length of its own
    // ends where the file ends. A refused state has changed nothing.
    if (ReadStateChunk(file, content.stateOffset) == kStateRefused)
      return false;
  }
  else
  {
    // The parse was given NParams(), so there is one value per parameter.
    for (int i = 0; i < NParams(); ++i)
      GetParam(i)->SetNormalized(content.normalizedValues[static_cast<size_t>(i)]);
  }

  // The slot takes the state just applied; its name changes only when the file carried one.
  if (IPreset* slot = GetPreset(mCurrentPresetIdx))
  {
    slot->chunk.Clear();
    WriteStateChunk(slot->chunk);
    if (!content.programName.empty())
      slot->name = content.programName;
  }
  RecallPresetByIndex(mCurrentPresetIdx);
  return true;
}

std::variant<IByteChunk, std::string> ReadPresetFileBytes(const std::string& path)
{
  IByteChunk file;
  if (path.empty() || !ReadWholeFile(path.c_str(), kMaxPresetFileBytes, file))
    return "cannot be read, or is larger than 16 MiB";
  return file;
}

std::variant<PresetFileContent, std::string> ParsePresetFile(const IByteChunk& file, int32_t uniqueId,
                                                             int parameterCount)
{
  if (file.Size() < kMinimumFileSize)
    return "is " + std::to_string(file.Size()) + " bytes long, too short for a preset file";
  if (!HasFourCharacters(file, kMagicOffset, kMagic))
    return "does not begin with \"CcnK\"";
  if (GetBigEndian32(file, kFormatVersionOffset) != static_cast<uint32_t>(kFormatVersion))
    return "has a format version other than 1";
  if (GetBigEndian32(file, kPluginIdOffset) != static_cast<uint32_t>(uniqueId))
    return "belongs to another plug-in";

  PresetFileContent content;
  content.programName = GetProgramName(file).value_or("");
  if (HasFourCharacters(file, kKindOffset, kOpaqueStateKind))
  {
    // A block that starts with "tffp" has its plug-in state 8 bytes further on, at 68, behind the
    // marker and the framework state version; otherwise the state starts at 60.
    content.stateOffset =
      HasFourCharacters(file, kStateBlockOffset, kStateMarker) ? kMarkedStateOffset : kStateBlockOffset;
    if (file.Size() < content.stateOffset)
      return "ends before its state block";
  }
  else if (HasFourCharacters(file, kKindOffset, kValueListKind))
  {
    // Three parameters need bytes 56 to 67.
    if (!file.Contains(kValuesOffset, 4 * parameterCount))
      return "ends before the value of every parameter";
    for (int i = 0; i < parameterCount; ++i)
    {
      // Each read lies inside the range checked above, so the optional holds a value.
      const uint32_t bits = *GetBigEndian32(file, kValuesOffset + 4 * i);
      // The 32 bits are taken as a float, not converted from an integer.
      content.normalizedValues.push_back(static_cast<double>(std::bit_cast<float>(bits)));
    }
  }
  else
  {
    return "is of a kind other than \"FPCh\" and \"FxCk\"";
  }
  return content;
}

} // namespace iplug
