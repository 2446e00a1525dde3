// Preset files are outside bytes: any of them must load or be refused cleanly, and a
// loaded one must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "plugin/talvik_quorvel.h"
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
  const std::string input = FileInDataHome("input.fxp");
  std::FILE* file = std::fopen(input.c_str(), "wb");
  if (!file)
    __builtin_trap();
  if (size > 0)
    std::fwrite(data, 1, size, file);
  std::fclose(file);

  ResetToConstructionState();
  if (plugin->LoadPresetFile(input.c_str()))
  {
    const std::string copy = FileInDataHome("copy.fxp");
    if (!plugin->SavePresetFile(copy.c_str()) || !plugin->LoadPresetFile(copy.c_str()))
      __builtin_trap();
  }
  return 0;
}
