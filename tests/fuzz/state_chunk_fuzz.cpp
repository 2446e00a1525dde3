// Host state is outside bytes: whatever a project file holds, reading it must neither
// crash nor read past the chunk, from any start position.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"
#include "tests/support/temporary_data_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static talvik::testing::TemporaryDataHome dataHome;
  static std::unique_ptr<TalvikQuorvel> plugin(CreatePluginInstance(iplug::InstanceInfo{}));

  // The first byte picks the start position, the rest is the chunk.
  const int startPos = size > 0 ? static_cast<int>(data[0] % 16) - 4 : 0;
  iplug::IByteChunk chunk;
  if (size > 1)
    chunk.PutBytes(data + 1, static_cast<int>(size - 1));
  const int result = plugin->ReadStateChunk(chunk, startPos);
  if (result > chunk.Size())
    __builtin_trap();
  return 0;
}
