// The render's plug-in, made in-process.
#include <memory>

#include "plugin/talvik_quorvel.h"
#include "tools/render/render_plugin.h"

namespace
{

// Makes the processor's rate, block-size and channel setters callable from DirectRenderPlugin,
// which configures the plug-in as a host wrapper would.
class InProcessPlugin final : public TalvikQuorvel
{
public:
  InProcessPlugin() : TalvikQuorvel(iplug::InstanceInfo{}) {}
  using iplug::IPlugProcessor::SetBlockSize;
  using iplug::IPlugProcessor::SetConnectedChannels;
  using iplug::IPlugProcessor::SetSampleRate;
};

class DirectRenderPlugin final : public RenderPlugin
{
public:
  int ParameterCount() const override { return plugin.NParams(); }
  std::string ParameterName(int index) const override { return plugin.GetParam(index)->GetName(); }

  void SetParameter(int index, double plainValue) override
  {
    plugin.GetParam(index)->Set(plainValue);
    // After the value is set, the change handler is called with the host as the source, as host
    // automation would trigger it.
    plugin.HandleParameterChange(index, iplug::EParamSource::kHost, 0);
  }

  void Prepare(double sampleRate, int maxBlockSize, int channelCount) override
  {
    plugin.SetSampleRate(sampleRate);
    plugin.SetBlockSize(maxBlockSize);
    plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kInput, channelCount);
    plugin.SetConnectedChannels(iplug::IPlugProcessor::ERoute::kOutput, channelCount);
    // Called after all four settings, so the plug-in reconfigures once for the final rate, block
    // size and channel count.
    plugin.ReconfigureProcessing();
  }

  void Process(double** inputs, double** outputs, int frames) override { plugin.ProcessBlock(inputs, outputs, frames); }
  int Latency() const override { return plugin.GetLatency(); }
  int TailSamples() const override { return plugin.GetTailSize(); }

  bool LoadPreset(const std::string& path, std::string& error) override
  {
    // Every failure of LoadPresetFile gets this one message.
    if (plugin.LoadPresetFile(path.c_str()))
      return true;
    error = "not a preset file of this plug-in";
    return false;
  }

  std::vector<uint8_t> SaveState() override
  {
    iplug::IByteChunk chunk;
    plugin.WriteStateChunk(chunk);
    chunk.Put(int32_t{0});
    return {chunk.GetData(), chunk.GetData() + chunk.Size()};
  }

  bool RestoreState(const std::vector<uint8_t>& state, std::string&) override
  {
    iplug::IByteChunk chunk;
    chunk.PutBytes(state.data(), static_cast<int>(state.size()));
    plugin.ReadStateChunk(chunk, 0);
    // This always reports success, so the error text is never written.
    return true;
  }

private:
  InProcessPlugin plugin;
};

} // namespace

std::unique_ptr<RenderPlugin> LoadRenderPlugin(std::string&)
{
  // Making the plug-in in-process has no failure path here, so the error text stays untouched.
  return std::make_unique<DirectRenderPlugin>();
}
