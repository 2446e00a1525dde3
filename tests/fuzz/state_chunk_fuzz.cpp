// Host state is outside bytes: whatever a project file holds, reading it from any start
// position must neither crash nor read past the chunk. A refused state changes no value
// and tells neither the hooks nor the page; an applied one is a state document or a
// binary parameter state that fills the chunk, runs the hooks once each, leaves every
// value in its range, and writes a state that reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"
#include "testing/temporary_data_home.h"
#include "tests/fuzz/observed_plugin.h"
#include "tests/fuzz/parameter_oracles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace talvik::fuzzing;
  static talvik::testing::TemporaryDataHome dataHome;
  static auto plugin = std::make_unique<ObservedPlugin>();
  static std::unique_ptr<TalvikQuorvel> mirror(CreatePluginInstance(iplug::InstanceInfo{}));

  // The first byte picks the start position, the rest is the chunk.
  const int startPos = size > 0 ? static_cast<int>(data[0] % 16) - 4 : 0;
  iplug::IByteChunk chunk;
  if (size > 1)
    chunk.PutBytes(data + 1, static_cast<int>(size - 1));

  plugin->SetStartValues();
  plugin->ClearRecords();
  const ValueBits before = ValueBitsOf(*plugin);
  const int result = plugin->ReadStateChunk(chunk, startPos);
  Require(result <= chunk.Size(), "the reader ends inside the chunk");
  if (result == iplug::IPlugBase::kStateRefused)
  {
    Require(ValueBitsOf(*plugin) == before, "a refused state changes no parameter");
    Require(plugin->calls.empty(), "a refused state runs no hook");
    Require(plugin->page.scripts.empty(), "a refused state sends nothing to the page");
    return 0;
  }
  int32_t length = 0;
  const bool document = chunk.Get(&length, startPos) != iplug::IByteChunk::kFailedRead &&
                        static_cast<int64_t>(startPos) + 4 + length == result;
  const bool binaryState = startPos >= 0 && result == chunk.Size() && chunk.Size() - startPos == 8 * kParameterCount;
  Require(document || binaryState, "an applied state is a state document or a whole binary parameter state");
  Require(plugin->RanTheHooksOnceEach(), "an applied state runs the hooks once for each parameter");
  RequireValuesInRange(*plugin);

  iplug::IByteChunk written;
  Require(plugin->WriteStateChunk(written), "an applied state is written again");
  for (int i = 0; i < kParameterCount; ++i)
    mirror->GetParam(i)->SetToDefault();
  Require(mirror->ReadStateChunk(written, 0) == written.Size(), "a written state is read to its end");
  Require(ValueBitsOf(*mirror) == ValueBitsOf(*plugin), "a written state reads back to the same values");
  return 0;
}
