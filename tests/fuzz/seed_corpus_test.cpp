// The checked-in seeds are what the fuzz runs start from: each must still be a state or
// preset file the plug-in takes whole, or the runs start from refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"

namespace
{

namespace fs = std::filesystem;

const fs::path kCorpus = TALVIK_FUZZ_CORPUS;

std::vector<uint8_t> ReadSeed(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

iplug::IByteChunk ChunkOf(const std::vector<uint8_t>& bytes, size_t from, size_t end)
{
  iplug::IByteChunk chunk;
  chunk.PutBytes(bytes.data() + from, static_cast<int>(end - from));
  return chunk;
}

std::vector<fs::path> Seeds(const char* target)
{
  std::vector<fs::path> seeds;
  for (const auto& entry : fs::directory_iterator(kCorpus / target))
    seeds.push_back(entry.path());
  return seeds;
}

TEST(SeedCorpusTest, StateSeedsAreReadToTheirEnd)
{
  auto plugin = std::unique_ptr<TalvikQuorvel>(CreatePluginInstance(iplug::InstanceInfo{}));
  // The state reader's target: a start-position byte, then the chunk.
  ASSERT_FALSE(Seeds("state_chunk").empty());
  for (const fs::path& seed : Seeds("state_chunk"))
  {
    SCOPED_TRACE(seed.filename().string());
    const std::vector<uint8_t> bytes = ReadSeed(seed);
    ASSERT_GE(bytes.size(), 2u);
    const iplug::IByteChunk chunk = ChunkOf(bytes, 1, bytes.size());
    EXPECT_EQ(plugin->ReadStateChunk(chunk, bytes[0] % 16 - 4), chunk.Size());
  }
  // The VST 3 target: a host byte, the state chunk, then the bypass word.
  ASSERT_FALSE(Seeds("vst3_set_state").empty());
  for (const fs::path& seed : Seeds("vst3_set_state"))
  {
    SCOPED_TRACE(seed.filename().string());
    const std::vector<uint8_t> bytes = ReadSeed(seed);
    ASSERT_GE(bytes.size(), 5u);
    const iplug::IByteChunk state = ChunkOf(bytes, 1, bytes.size() - 4);
    EXPECT_EQ(plugin->ReadStateChunk(state, 0), state.Size());
  }
}

TEST(SeedCorpusTest, PresetSeedsLoad)
{
  auto plugin = std::unique_ptr<TalvikQuorvel>(CreatePluginInstance(iplug::InstanceInfo{}));
  ASSERT_FALSE(Seeds("preset_file").empty());
  for (const fs::path& seed : Seeds("preset_file"))
  {
    SCOPED_TRACE(seed.filename().string());
    EXPECT_TRUE(plugin->LoadPresetFile(seed.c_str()));
  }
}

} // namespace
