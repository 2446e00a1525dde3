// Arbitrary bytes handed back as the plug-in's VST 3 component state. The first byte
// picks the host: bit 0 WaveLab (whose failed reads still count), bit 1 a stream whose
// short reads report failure; the rest is the state. Whatever happens, every value stays
// in its range, and the state written afterwards restores the same values. A restore
// that fails changes nothing (no value, nothing shown to the host's controller or the
// page), unless it applied a state whose bypass word was missing: then the same bytes
// with a word behind them restore with success to the same values.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/vst3_sdk/host_application.h"
#include "platform/vst3_sdk/memory_stream.h"
#include "plugin/create_plugin_instance.h"
#include "plugin/talvik_quorvel.h"
#include "testing/temporary_data_home.h"
#include "tests/fuzz/parameter_oracles.h"
#include "testing/recording_web_view.h"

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

// One plug-in per kind of host, and one to replay a state on, made once in a temporary
// data home, each with a page attached.
class FuzzedPlugins
{
public:
  FuzzedPlugins()
  {
    mPlugins[0] = Make(mOtherHost, mPages[0]);
    mPlugins[1] = Make(mWaveLab, mPages[1]);
    mPlugins[2] = Make(mOtherHost, mPages[2]);
  }
  ~FuzzedPlugins()
  {
    for (TalvikQuorvel* plugin : mPlugins)
    {
      plugin->AttachWebView(nullptr);
      static_cast<Vst::IComponent*>(plugin)->terminate();
      plugin->release();
    }
  }

  Vst::IComponent* Component(bool waveLab) const { return mPlugins[waveLab ? 1 : 0]; }
  TalvikQuorvel& Plugin(bool waveLab) const { return *mPlugins[waveLab ? 1 : 0]; }
  talvik::testing::RecordingWebView& Page(bool waveLab) { return mPages[waveLab ? 1 : 0]; }
  TalvikQuorvel& Replay() const { return *mPlugins[2]; }

private:
  static TalvikQuorvel* Make(Vst::HostApplication& host, talvik::testing::RecordingWebView& page)
  {
    TalvikQuorvel* plugin = CreatePluginInstance(iplug::InstanceInfo{});
    static_cast<Vst::IComponent*>(plugin)->initialize(&host);
    plugin->AttachWebView(&page);
    return plugin;
  }

  talvik::testing::TemporaryDataHome mDataHome;
  Vst::HostApplication mOtherHost{"Fuzz Host"};
  Vst::HostApplication mWaveLab{"WaveLab Pro 12"};
  talvik::testing::RecordingWebView mPages[3];
  TalvikQuorvel* mPlugins[3] = {};
};

// What the host's controller shows: every parameter, then the host's bypass.
std::vector<Vst::ParamValue> ControllerValues(TalvikQuorvel& plugin)
{
  Vst::IEditController* controller = &plugin;
  std::vector<Vst::ParamValue> values;
  for (int i = 0; i < kParameterCount; ++i)
    values.push_back(controller->getParamNormalized(static_cast<Vst::ParamID>(i)));
  values.push_back(controller->getParamNormalized(iplug::IPlugVST3::kBypassParamId));
  return values;
}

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

  TalvikQuorvel& plugin = plugins.Plugin(waveLab);
  plugins.Page(waveLab).scripts.clear();
  const ValueBits before = ValueBitsOf(plugin);
  const std::vector<Vst::ParamValue> controllerBefore = ControllerValues(plugin);

  tresult result = kResultOk;
  if (host & 2)
  {
    ShortReadFailingStream stream(data + 1, size - 1);
    result = component->setState(&stream);
  }
  else
  {
    MemoryStream stream(std::vector<uint8>(data + 1, data + size));
    result = component->setState(&stream);
  }
  // Applied, or refused: every value stays usable.
  RequireValuesInRange(plugin);

  const bool unchanged = ValueBitsOf(plugin) == before && ControllerValues(plugin) == controllerBefore &&
                         plugins.Page(waveLab).scripts.empty();
  if (result != kResultOk && !unchanged)
  {
    TalvikQuorvel& replay = plugins.Replay();
    for (int i = 0; i < kParameterCount; ++i)
      replay.GetParam(i)->Set(std::bit_cast<double>(before[static_cast<size_t>(i)]));
    std::vector<uint8> withWord(data + 1, data + size);
    withWord.insert(withWord.end(), 4, 0);
    MemoryStream stream(withWord);
    Require(static_cast<Vst::IComponent&>(replay).setState(&stream) == kResultOk,
            "a failed restore changes nothing, unless only its bypass word was missing");
    Require(ValueBitsOf(replay) == ValueBitsOf(plugin), "a state missing its bypass word applies its values");
  }

  // Whatever was applied must write a state again, which restores the same values.
  MemoryStream saved;
  Require(component->getState(&saved) == kResultOk, "the state is written again");
  const ValueBits applied = ValueBitsOf(plugin);
  MemoryStream restored(saved.bytes());
  Require(component->setState(&restored) == kResultOk, "a written state is restored");
  Require(ValueBitsOf(plugin) == applied, "a written state restores the same values");
  return 0;
}
