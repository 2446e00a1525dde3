// Preset files are outside bytes: any of them must load or be refused cleanly. A refused
// one changes nothing: no value, not the preset slot, no hook, nothing on the page; a
// loaded one leaves every value in its range, and saves and loads again with the same
// values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "platform/iplug/preset_file.h"
#include "plugin/plugin_identity.h"
#include "plugin/talvik_quorvel.h"
#include "testing/temporary_data_home.h"
#include "tests/fuzz/observed_plugin.h"
#include "tests/fuzz/parameter_oracles.h"

namespace
{

std::unique_ptr<talvik::testing::TemporaryDataHome> dataHome;
// One object for the whole run: making one per input costs far more than the load.
std::unique_ptr<talvik::fuzzing::ObservedPlugin> plugin;

std::string FileInDataHome(const char* name)
{
  return (dataHome->Path() / name).string();
}

// The slot as a new object has it and the same values, so each input meets the same
// plug-in.
void ResetToConstructionState()
{
  plugin->DefaultParamValues();
  iplug::IPreset* slot = plugin->GetPreset(0);
  slot->name = "Empty";
  slot->chunk.Clear();
  plugin->WriteStateChunk(slot->chunk);
  plugin->SetStartValues();
  plugin->NotifyAllParametersChanged(iplug::EParamSource::kPresetRecall);
}

// The file's state, when it has one, is a text inside the file behind its length, or the
// eleven doubles of a binary parameter state up to the file's end.
bool HoldsAWholeState(const uint8_t* data, size_t size)
{
  iplug::IByteChunk file;
  file.PutBytes(data, static_cast<int>(size));
  const auto parsed = iplug::ParsePresetFile(file, talvik::kUniqueId, kParameterCount);
  const auto* content = std::get_if<iplug::PresetFileContent>(&parsed);
  if (!content)
    return false;
  if (content->stateOffset < 0)
    return true;
  int32_t length = 0;
  const bool text = file.Get(&length, content->stateOffset) != iplug::IByteChunk::kFailedRead && length >= 1 &&
                    file.Contains(content->stateOffset + 4, length);
  return text || file.Size() - content->stateOffset == 8 * kParameterCount;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  dataHome = std::make_unique<talvik::testing::TemporaryDataHome>();
  plugin = std::make_unique<talvik::fuzzing::ObservedPlugin>();
  std::atexit([] {
    plugin.reset();
    dataHome.reset();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace talvik::fuzzing;
  const std::string input = FileInDataHome("input.fxp");
  std::FILE* file = std::fopen(input.c_str(), "wb");
  if (!file)
    Fail("the input file can be written");
  if (size > 0)
    std::fwrite(data, 1, size, file);
  std::fclose(file);

  ResetToConstructionState();
  plugin->ClearRecords();
  const ValueBits before = ValueBitsOf(*plugin);
  const iplug::IPreset slotBefore = *plugin->GetPreset(0);
  if (!plugin->LoadPresetFile(input.c_str()))
  {
    Require(ValueBitsOf(*plugin) == before, "a refused file changes no parameter");
    Require(plugin->GetPreset(0)->name == slotBefore.name && plugin->GetPreset(0)->chunk == slotBefore.chunk,
            "a refused file leaves the preset slot as it was");
    Require(plugin->calls.empty(), "a refused file runs no hook");
    Require(plugin->page.scripts.empty(), "a refused file sends nothing to the page");
    return 0;
  }
  Require(plugin->page.scripts.size() == static_cast<size_t>(kParameterCount),
          "a loaded file sends every value to the page once");
  Require(HoldsAWholeState(data, size), "a loaded file holds a whole state");

  RequireValuesInRange(*plugin);
  const ValueBits loaded = ValueBitsOf(*plugin);
  const std::string copy = FileInDataHome("copy.fxp");
  Require(plugin->SavePresetFile(copy.c_str()), "a loaded preset saves");
  ResetToConstructionState();
  Require(plugin->LoadPresetFile(copy.c_str()), "a saved preset loads");
  Require(ValueBitsOf(*plugin) == loaded, "a saved preset loads with the values it was saved with");
  return 0;
}
