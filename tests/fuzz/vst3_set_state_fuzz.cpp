// Arbitrary bytes handed back as the plug-in's VST 3 component state. The first byte
// picks the host: bit 0 WaveLab (whose failed reads still count), bit 1 a stream whose
// short reads report failure; the rest is the state. Whatever happens, every value stays
// in its range, and the state written afterwards restores the same values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/vst3_sdk/host_application.h"
#include "platform/vst3_sdk/memory_stream.h"
#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"
#include "tests/fuzz/parameter_oracles.h"
#include "tests/support/temporary_data_home.h"

namespace
{

using namespace Steinberg;

// A memory stream that reports failure for a read that comes up short, as some hosts do.
class ShortReadFailingStream final : public IBStream
{
public:
  ShortReadFailingStream(const uint8_t* data, size_t size) : mStream(std::vector<uint8>(data, data + size)) {}

  tresult queryInterface(FIDString, void** obj) override
  {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    int32 delivered = 0;
    mStream.read(buffer, numBytes, &delivered);
    if (numBytesRead)
      *numBytesRead = delivered;
    return delivered < numBytes ? kResultFalse : kResultOk;
  }
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    return mStream.write(buffer, numBytes, numBytesWritten);
  }
  tresult seek(int64 pos, int32 mode, int64* result) override { return mStream.seek(pos, mode, result); }
  tresult tell(int64* pos) override { return mStream.tell(pos); }

private:
  MemoryStream mStream;
};

// One plug-in per kind of host, made once in a temporary data home.
class FuzzedPlugins
{
public:
  FuzzedPlugins()
  {
    mPlugins[0] = Make(mOtherHost);
    mPlugins[1] = Make(mWaveLab);
  }
  ~FuzzedPlugins()
  {
    for (TalvikQuorvel* plugin : mPlugins)
    {
      static_cast<Vst::IComponent*>(plugin)->terminate();
      plugin->release();
    }
  }

  Vst::IComponent* Component(bool waveLab) const { return mPlugins[waveLab ? 1 : 0]; }
  const TalvikQuorvel& Plugin(bool waveLab) const { return *mPlugins[waveLab ? 1 : 0]; }

private:
  static TalvikQuorvel* Make(Vst::HostApplication& host)
  {
    TalvikQuorvel* plugin = CreatePluginInstance(iplug::InstanceInfo{});
    static_cast<Vst::IComponent*>(plugin)->initialize(&host);
    return plugin;
  }

  talvik::testing::TemporaryDataHome mDataHome;
  Vst::HostApplication mOtherHost{"Fuzz Host"};
  Vst::HostApplication mWaveLab{"WaveLab Pro 12"};
  TalvikQuorvel* mPlugins[2] = {};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace talvik::fuzzing;
  static FuzzedPlugins plugins;
  if (size == 0)
    return 0;
  const uint8_t host = data[0];
  const bool waveLab = (host & 1) != 0;
  Vst::IComponent* component = plugins.Component(waveLab);

  if (host & 2)
  {
    ShortReadFailingStream stream(data + 1, size - 1);
    component->setState(&stream);
  }
  else
  {
    MemoryStream stream(std::vector<uint8>(data + 1, data + size));
    component->setState(&stream);
  }
  // Applied in part or whole, or refused: every value stays usable.
  const TalvikQuorvel& plugin = plugins.Plugin(waveLab);
  RequireValuesInRange(plugin);

  // Whatever was applied must write a state again, which restores the same values.
  MemoryStream saved;
  Require(component->getState(&saved) == kResultOk, "the state is written again");
  const ValueBits applied = ValueBitsOf(plugin);
  MemoryStream restored(saved.bytes());
  Require(component->setState(&restored) == kResultOk, "a written state is restored");
  Require(ValueBitsOf(plugin) == applied, "a written state restores the same values");
  return 0;
}
