// talvik-render: renders an audio file through the plug-in as a host would.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "tools/render/render_options.h"
#include "tools/render/render_plugin.h"

namespace
{

struct Audio
{
  int sampleRate = 0;
  int channelCount = 0;
  // One vector per channel.
  std::vector<std::vector<double>> channels;

  int64_t Frames() const { return channels.empty() ? 0 : static_cast<int64_t>(channels[0].size()); }
};

[[noreturn]] void Fail(const std::string& message)
{
  std::fprintf(stderr, "talvik-render: %s\n", message.c_str());
  std::exit(1);
}

Audio ReadAudio(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    Fail("cannot read " + path + ": " + sf_strerror(nullptr));
  if (info.channels != 1 && info.channels != 2)
  {
    sf_close(file);
    Fail(path + " has " + std::to_string(info.channels) + " channels; only mono and stereo can be rendered");
  }
  std::vector<double> interleaved(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  if (read != info.frames)
    Fail("reading " + path + " ended early");

  Audio audio;
  audio.sampleRate = info.samplerate;
  audio.channelCount = info.channels;
  audio.channels.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(info.frames)));
  for (sf_count_t i = 0; i < info.frames; ++i)
    for (int c = 0; c < info.channels; ++c)
      audio.channels[static_cast<size_t>(c)][static_cast<size_t>(i)] =
        interleaved[static_cast<size_t>(i * info.channels + c)];
  return audio;
}

void WriteAudio(const std::string& path, const Audio& audio)
{
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channelCount;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    Fail("cannot write " + path + ": " + sf_strerror(nullptr));
  std::vector<double> interleaved(static_cast<size_t>(audio.Frames() * audio.channelCount));
  for (int64_t i = 0; i < audio.Frames(); ++i)
    for (int c = 0; c < audio.channelCount; ++c)
      interleaved[static_cast<size_t>(i * audio.channelCount + c)] =
        audio.channels[static_cast<size_t>(c)][static_cast<size_t>(i)];
  const sf_count_t written = sf_writef_double(file, interleaved.data(), audio.Frames());
  const int closed = sf_close(file);
  if (written != audio.Frames() || closed != 0)
    Fail("writing " + path + " failed");
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    Fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file)
    Fail("writing " + path + " failed");
}

struct Levels
{
  double peakDb;
  double rmsDb;
};

Levels MeasureLevels(const Audio& audio)
{
  double peak = 0.0;
  double sumOfSquares = 0.0;
  for (const auto& channel : audio.channels)
    for (double sample : channel)
    {
      peak = std::max(peak, std::fabs(sample));
      sumOfSquares += sample * sample;
    }
  const double count = static_cast<double>(std::max<int64_t>(audio.Frames() * audio.channelCount, 1));
  return {20.0 * std::log10(peak), 10.0 * std::log10(sumOfSquares / count)};
}

void ApplySettings(RenderPlugin& plugin, const RenderOptions& options)
{
  for (const auto& [name, valueText] : options.settings)
  {
    int index = -1;
    for (int i = 0; i < plugin.ParameterCount(); ++i)
      if (plugin.ParameterName(i) == name)
        index = i;
    char* end = nullptr;
    const double value = std::strtod(valueText.c_str(), &end);
    const bool isNumber = !valueText.empty() && *end == '\0' && std::isfinite(value);
    if (index < 0 || !isNumber)
    {
      std::string names;
      for (int i = 0; i < plugin.ParameterCount(); ++i)
        names += "\n  \"" + plugin.ParameterName(i) + "\"";
      Fail((index < 0 ? "no parameter is named \"" + name + "\"" : "\"" + valueText + "\" is not a number") +
           "; the parameters are:" + names);
    }
    plugin.SetParameter(index, value);
  }
}

} // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end())
  {
    std::fputs(kRenderUsage, stdout);
    return 0;
  }
  const auto parsed = ParseRenderOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed))
  {
    std::fprintf(stderr, "talvik-render: %s\n\n%s", error->c_str(), kRenderUsage);
    return 2;
  }
  const RenderOptions& options = std::get<RenderOptions>(parsed);

  std::error_code ignored;
  if (std::filesystem::exists(options.outputPath, ignored) &&
      std::filesystem::equivalent(options.inputPath, options.outputPath, ignored))
    Fail("refusing to write over the input " + options.inputPath);

  const Audio input = ReadAudio(options.inputPath);

  std::string error;
  std::unique_ptr<RenderPlugin> plugin = LoadRenderPlugin(error);
  if (!plugin)
    Fail("cannot load the plug-in: " + error);
  plugin->Prepare(input.sampleRate, options.blockSize, input.channelCount);
  // A project's state first, then a preset over it, then single settings over both.
  if (options.stateInPath && !plugin->RestoreState(ReadBytes(*options.stateInPath), error))
    Fail("cannot restore the state in " + *options.stateInPath + ": " + error);
  if (options.presetPath && !plugin->LoadPreset(*options.presetPath, error))
    Fail("cannot apply the preset " + *options.presetPath + ": " + error);
  ApplySettings(*plugin, options);

  // Whole blocks; the first block brings the plug-in up to date, so its latency is known
  // only after it.
  Audio output{input.sampleRate, input.channelCount,
               std::vector<std::vector<double>>(static_cast<size_t>(input.channelCount))};
  std::vector<std::vector<double>> blockIn(static_cast<size_t>(input.channelCount),
                                           std::vector<double>(static_cast<size_t>(options.blockSize)));
  std::vector<std::vector<double>> blockOut = blockIn;
  std::vector<double*> inPointers;
  std::vector<double*> outPointers;
  for (int c = 0; c < input.channelCount; ++c)
  {
    inPointers.push_back(blockIn[static_cast<size_t>(c)].data());
    outPointers.push_back(blockOut[static_cast<size_t>(c)].data());
  }

  const bool showProgress = isatty(STDERR_FILENO) && input.Frames() > 10 * input.sampleRate;
  const auto started = std::chrono::steady_clock::now();
  int64_t rendered = 0;
  int64_t wanted = input.Frames();
  int latency = 0;
  bool latencyKnown = false;
  while (rendered < wanted)
  {
    const int frames = static_cast<int>(std::min<int64_t>(options.blockSize, wanted - rendered));
    for (int c = 0; c < input.channelCount; ++c)
      for (int i = 0; i < frames; ++i)
      {
        const int64_t at = rendered + i;
        blockIn[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          at < input.Frames() ? input.channels[static_cast<size_t>(c)][static_cast<size_t>(at)] : 0.0;
      }
    plugin->Process(inPointers.data(), outPointers.data(), frames);
    if (!latencyKnown)
    {
      latency = plugin->Latency();
      latencyKnown = true;
      // Render the latency and the tail behind the input, so nothing is cut.
      wanted = input.Frames() + latency + std::min(plugin->TailSamples(), 10 * input.sampleRate);
    }
    for (int c = 0; c < input.channelCount; ++c)
      output.channels[static_cast<size_t>(c)].insert(output.channels[static_cast<size_t>(c)].end(),
                                                       blockOut[static_cast<size_t>(c)].begin(),
                                                       blockOut[static_cast<size_t>(c)].begin() + frames);
    rendered += frames;
    if (showProgress && (rendered / options.blockSize) % 256 == 0)
      std::fprintf(stderr, "\rrendering %3d%%", static_cast<int>(100 * rendered / wanted));
  }
  if (showProgress)
    std::fprintf(stderr, "\rrendering 100%%\n");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  if (options.compensateLatency && latency > 0)
    for (auto& channel : output.channels)
      channel.erase(channel.begin(), channel.begin() + std::min<int64_t>(latency, static_cast<int64_t>(channel.size())));
  if (options.compensateLatency)
    for (auto& channel : output.channels)
      channel.resize(static_cast<size_t>(wanted - latency));

  WriteAudio(options.outputPath, output);
  if (options.stateOutPath)
    WriteBytes(*options.stateOutPath, plugin->SaveState());

  const Levels in = MeasureLevels(input);
  const Levels out = MeasureLevels(output);
  const double audioSeconds = static_cast<double>(input.Frames()) / input.sampleRate;
  std::printf("%s -> %s\n", options.inputPath.c_str(), options.outputPath.c_str());
  std::printf("  %d Hz, %d channel%s, %.2f s, blocks of %d frames\n", input.sampleRate, input.channelCount,
              input.channelCount == 1 ? "" : "s", audioSeconds, options.blockSize);
  std::printf("  reported latency: %d samples (%s)\n", latency,
              options.compensateLatency ? "removed from the output" : "kept in the output");
  std::printf("  input:  peak %7.2f dBFS, RMS %7.2f dBFS\n", in.peakDb, in.rmsDb);
  std::printf("  output: peak %7.2f dBFS, RMS %7.2f dBFS\n", out.peakDb, out.rmsDb);
  std::printf("  real-time factor: %.1fx (%.3f s to render)\n", seconds > 0 ? audioSeconds / seconds : 0.0,
              seconds);
  return 0;
}
