// The render's plug-in: the VST 3 module next to the tool, loaded and driven as a host
// drives it.

#include <filesystem>
#include <stdexcept>
#include <variant>

#include "platform/iplug/preset_file.h"
#include "plugin/plugin_identity.h"
#include "tools/render/render_plugin.h"
#include "tools/vst3_host/vst3_module_host.h"

namespace
{

namespace vst3host = talvik::vst3host;

// Finds the executable's folder through the /proc/self/exe link. If that link cannot be read, it
// falls back to the current working directory, and the module is then looked for there.
std::filesystem::path ToolFolder()
{
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

class Vst3RenderPlugin final : public RenderPlugin
{
public:
  // The module is declared before the instance, so it is loaded first and the instance is built on
  // it. Anything thrown here reaches LoadRenderPlugin. The loop drops the host bypass from the
  // list, so host parameters [gain, bypass, mix] become parameterIndexes [0, 2].
  Vst3RenderPlugin()
    : module(ToolFolder() / "TalvikQuorvel.vst3")
    , instance(module, "talvik-render")
  {
    for (int i = 0; i < static_cast<int>(instance.Parameters().size()); ++i)
      if (!instance.Parameters()[static_cast<size_t>(i)].isBypass)
        parameterIndexes.push_back(i);
  }

  int ParameterCount() const override { return static_cast<int>(parameterIndexes.size()); }

  RenderParameter DescribeParameter(int index) const override
  {
    // index counts only the plug-in's own parameters. It is turned into the host's index before
    // anything is asked of the instance.
    const int hostIndex = parameterIndexes[static_cast<size_t>(index)];
    const vst3host::ParameterDescription& description = instance.Parameters()[static_cast<size_t>(hostIndex)];
    // Minimum, maximum and default are the plain values at normalized 0, 1 and the default. A list
    // with stepCount 2 gets texts at 0, 0.5 and 1, which makes three items.
    RenderParameter parameter{description.name,
                              description.units,
                              instance.PlainFromNormalized(hostIndex, 0.0),
                              instance.PlainFromNormalized(hostIndex, 1.0),
                              instance.PlainFromNormalized(hostIndex, description.defaultNormalized),
                              {}};
    // Choices and switches answer to their texts too.
    if (description.stepCount > 0 && (description.isList || description.stepCount == 1))
      for (int step = 0; step <= description.stepCount; ++step)
        parameter.itemTexts.push_back(
          instance.ValueText(hostIndex, static_cast<double>(step) / static_cast<double>(description.stepCount)));
    return parameter;
  }

  void SetParameter(int index, double plainValue) override
  {
    const int hostIndex = parameterIndexes[static_cast<size_t>(index)];
    // The plain value is converted back to normalized, since the instance only takes normalized
    // values.
    instance.SetParameter(hostIndex, instance.NormalizedFromPlain(hostIndex, plainValue));
  }

  void Prepare(double sampleRate, int maxBlockSize, int channelCount, int sampleSize) override
  {
    // A sample size of 64 asks for double processing. Any other value asks for 32-bit float.
    instance.StartProcessing(sampleRate, maxBlockSize, channelCount,
                             sampleSize == 64 ? Steinberg::Vst::kSample64 : Steinberg::Vst::kSample32);
  }

  bool Process(double** inputs, double** outputs, int frames) override
  {
    return instance.Process(inputs, outputs, frames);
  }
  int Latency() const override { return instance.LatencySamples(); }
  int TailSamples() const override { return instance.TailSamples(); }

  // A host reads the program file itself: its state goes to the component as a project
  // state would, its values as automation.
  bool LoadPreset(const std::string& path, std::string& error) override
  {
    const auto bytes = iplug::ReadPresetFileBytes(path);
    if (const auto* reason = std::get_if<std::string>(&bytes))
      return Refuse(*reason, error);
    const iplug::IByteChunk& file = std::get<iplug::IByteChunk>(bytes);
    // The file is checked against the plug-in's id and against the count without the bypass, so
    // its values line up with parameterIndexes.
    const auto parsed = iplug::ParsePresetFile(file, talvik::kUniqueId, ParameterCount());
    if (const auto* reason = std::get_if<std::string>(&parsed))
      return Refuse(*reason, error);
    const iplug::PresetFileContent& content = std::get<iplug::PresetFileContent>(parsed);

    // A non-negative stateOffset means the file carries a state from that offset to its end. That
    // state replaces the values, and they are not applied.
    if (content.stateOffset >= 0)
    {
      std::vector<uint8_t> state(file.GetData() + content.stateOffset, file.GetData() + file.Size());
      state.insert(state.end(), 4, 0);  // the host's bypass stays off
      if (!instance.SetState(state))
        return Refuse("holds a state the plug-in refused", error);
      return true;
    }
    // normalizedValues follows the plug-in's own order. Mapping each entry to its host index means
    // the bypass is never set.
    for (int i = 0; i < ParameterCount(); ++i)
      instance.SetParameter(parameterIndexes[static_cast<size_t>(i)], content.normalizedValues[static_cast<size_t>(i)]);
    return true;
  }

  // The bytes come back in the same form that RestoreState passes to SetState.
  std::vector<uint8_t> SaveState() override { return instance.GetState(); }

  bool RestoreState(const std::vector<uint8_t>& state, std::string& error) override
  {
    if (!instance.SetState(state))
      return Refuse("the plug-in refused it", error);
    return true;
  }

private:
  // Sets the message and returns false, so each failing path can end with a single return.
  static bool Refuse(const std::string& reason, std::string& error)
  {
    error = reason;
    return false;
  }

  vst3host::Vst3Module module;
  vst3host::Vst3Instance instance;
  // The plug-in's own parameters among the host's, without the host bypass.
  std::vector<int> parameterIndexes;
};

} // namespace

// Any std::exception thrown while loading the module or making the instance becomes a null result,
// with its message in error.
std::unique_ptr<RenderPlugin> LoadRenderPlugin(std::string& error)
{
  try
  {
    return std::make_unique<Vst3RenderPlugin>();
  }
  catch (const std::exception& failure)
  {
    error = failure.what();
    return nullptr;
  }
}
