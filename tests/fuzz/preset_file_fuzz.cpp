// Preset files are outside bytes: any of them must load or be refused cleanly. A refused
// one changes nothing; a loaded one leaves every value in its range, and saves and loads
// again with the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "plugin/talvik_quorvel.h"
#include "tests/fuzz/parameter_oracles.h"
#include "tests/support/temporary_data_home.h"

namespace
{

std::unique_ptr<talvik::testing::TemporaryDataHome> dataHome;
// One object for the whole run: making one per input costs far more than the load.
std::unique_ptr<TalvikQuorvel> plugin;

std::string FileInDataHome(const char* name)
{
  return (dataHome->Path() / name).string();
}

// Every value and the slot as a new object has them, so each input meets the same plug-in.
void ResetToConstructionState()
{
  plugin->DefaultParamValues();
  plugin->NotifyAllParametersChanged(iplug::EParamSource::kPresetRecall);
  iplug::IPreset* slot = plugin->GetPreset(0);
  slot->name = "Empty";
  slot->chunk.Clear();
  plugin->WriteStateChunk(slot->chunk);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  dataHome = std::make_unique<talvik::testing::TemporaryDataHome>();
  plugin = std::make_unique<TalvikQuorvel>(iplug::InstanceInfo{});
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
  const ValueBits before = ValueBitsOf(*plugin);
  const iplug::IPreset slotBefore = *plugin->GetPreset(0);
  if (!plugin->LoadPresetFile(input.c_str()))
  {
    Require(ValueBitsOf(*plugin) == before, "a refused file changes no parameter");
    Require(plugin->GetPreset(0)->name == slotBefore.name && plugin->GetPreset(0)->chunk == slotBefore.chunk,
            "a refused file leaves the preset slot as it was");
    return 0;
  }

  RequireValuesInRange(*plugin);
  const ValueBits loaded = ValueBitsOf(*plugin);
  const std::string copy = FileInDataHome("copy.fxp");
  Require(plugin->SavePresetFile(copy.c_str()), "a loaded preset saves");
  ResetToConstructionState();
  Require(plugin->LoadPresetFile(copy.c_str()), "a saved preset loads");
  Require(ValueBitsOf(*plugin) == loaded, "a saved preset loads with the values it was saved with");
  return 0;
}
