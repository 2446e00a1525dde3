// talvik-render: renders an audio file through the plug-in as a host would.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/render/audio_files.h"
#include "tools/render/parameter_settings.h"
#include "tools/render/render_failure.h"
#include "tools/render/render_options.h"
#include "tools/render/render_plugin.h"
#include "tools/render/replacing_file.h"
#include "tools/render/stream_render.h"
#include "tools/render/wav_stream_writer.h"

namespace
{

// The VST 3 wrapper reads no larger component state.
constexpr int64_t kMaxStateBytes = 64 * 1024 * 1024;

// Reads the whole file in 64 KiB chunks and refuses folders, and any file over kMaxStateBytes
// before all of it is in memory. Each failure closes the descriptor before throwing a
// RenderFailure naming the path.
std::vector<uint8_t> ReadStateFile(const std::string& path)
{
  auto fail = [&](const std::string& reason) -> RenderFailure { return RenderFailure("cannot read " + path + ": " + reason); };
  // O_CLOEXEC keeps the descriptor out of any child process.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    throw fail(SystemReason(errno));
  struct stat status{};
  // A folder can be opened read-only but holds no state, so it is refused by name.
  if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
  {
    close(descriptor);
    throw fail("it is a folder");
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;)
  {
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
    {
      const int error = errno;
      close(descriptor);
      throw fail(SystemReason(error));
    }
    if (count == 0)
      break;
    // Checked before appending: with 64 MiB already held, even one more byte is refused.
    if (static_cast<int64_t>(bytes.size()) + count > kMaxStateBytes)
    {
      close(descriptor);
      throw fail("it holds more than the 64 MiB a component state may have");
    }
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  close(descriptor);
  return bytes;
}

void WriteAll(ReplacingFile& file, const std::vector<uint8_t>& bytes)
{
  size_t done = 0;
  // Loops because write may take fewer bytes than asked.
  while (done < bytes.size())
  {
    const ssize_t written = write(file.Descriptor(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    // A write of zero bytes makes no progress, so it is reported as no space rather than retried
    // forever.
    if (written <= 0)
      throw RenderFailure("writing " + file.Path() + " failed: " + SystemReason(written < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(written);
  }
}

std::vector<RenderParameter> DescribeAll(const RenderPlugin& plugin)
{
  std::vector<RenderParameter> parameters;
  for (int i = 0; i < plugin.ParameterCount(); ++i)
    parameters.push_back(plugin.DescribeParameter(i));
  return parameters;
}

// Settings apply in the order given, so a later --set of the same parameter wins. The first one
// that cannot be resolved stops the render with its reason.
void ApplySettings(RenderPlugin& plugin, const RenderOptions& options)
{
  const std::vector<RenderParameter> parameters = DescribeAll(plugin);
  for (const auto& [name, valueText] : options.settings)
  {
    const auto resolved = ResolveSetting(parameters, name, valueText);
    if (const auto* reason = std::get_if<std::string>(&resolved))
      throw RenderFailure(*reason);
    const ParameterSetting& setting = std::get<ParameterSetting>(resolved);
    plugin.SetParameter(setting.index, setting.plainValue);
  }
}

bool SameFile(const std::string& a, const std::string& b)
{
  std::error_code ignored;
  // Existence is checked first because equivalent fails for a missing path. Any error counts as
  // different files.
  return std::filesystem::exists(b, ignored) && std::filesystem::equivalent(a, b, ignored);
}

void Warn(const std::string& message)
{
  std::fprintf(stderr, "talvik-render: warning: %s\n", message.c_str());
}

// The parameters come from the plug-in itself, so the list is the one --set resolves.
int ShowHelp()
{
  // The usage is printed before the plug-in is loaded, so it shows even when loading fails.
  std::fputs(kRenderUsage, stdout);
  std::string error;
  const std::unique_ptr<RenderPlugin> plugin = LoadRenderPlugin(error);
  if (!plugin)
  {
    // Flushed so the usage comes out before the error when both streams go to one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "talvik-render: cannot list the parameters: cannot load the plug-in: %s\n", error.c_str());
    return 1;
  }
  std::printf("\nThe parameters, by name, what they take and their defaults:\n%s",
              DescribeParameters(DescribeAll(*plugin)).c_str());
  return 0;
}

// A stream of audio bytes on a terminal helps nobody; a closed one cannot take it.
void CheckStandardOutput()
{
  // F_GETFL fails when descriptor 1 is not open.
  if (fcntl(STDOUT_FILENO, F_GETFL) < 0)
    throw RenderFailure("cannot write to standard output: it is closed");
  if (isatty(STDOUT_FILENO))
    throw RenderFailure("OUTPUT - writes the audio to standard output, which is a terminal here; send it to a file "
                        "or a program (> out.wav, | aplay) or give OUTPUT a file name");
}

int Render(const RenderOptions& options)
{
  const bool toStandardOutput = options.outputPath == kStandardStream;
  if (toStandardOutput)
    CheckStandardOutput();
  else if (SameFile(options.inputPath, options.outputPath))
    throw RenderFailure("refusing to write over the input " + options.inputPath);
  // The state file must differ from the input and, for file output, from the audio output.
  // Comparing the path text as well catches an output that does not exist yet, which SameFile
  // cannot find.
  if (options.stateOutPath &&
      (SameFile(options.inputPath, *options.stateOutPath) ||
       (!toStandardOutput &&
        (SameFile(options.outputPath, *options.stateOutPath) || *options.stateOutPath == options.outputPath))))
    throw RenderFailure("--state-out must name a file of its own, not " + *options.stateOutPath);

  // Opened first, because its rate and channel count decide how the plug-in and the writer are set
  // up.
  AudioFileReader input(options.inputPath);
  const int sampleRate = input.SampleRate();
  const int channelCount = input.ChannelCount();
  const std::vector<uint8_t> stateIn = options.stateInPath ? ReadStateFile(*options.stateInPath) : std::vector<uint8_t>();
  // Made before the render, so that a folder that cannot take them stops it at once.
  std::unique_ptr<ReplacingFile> outputFile =
    toStandardOutput ? nullptr : std::make_unique<ReplacingFile>(options.outputPath);
  std::unique_ptr<ReplacingFile> stateOutFile =
    options.stateOutPath ? std::make_unique<ReplacingFile>(*options.stateOutPath) : nullptr;

  std::string error;
  std::unique_ptr<RenderPlugin> plugin = LoadRenderPlugin(error);
  if (!plugin)
    throw RenderFailure("cannot load the plug-in: " + error);
  try
  {
    // An exception thrown here is rethrown with the rate and block size named.
    plugin->Prepare(sampleRate, options.blockSize, channelCount, options.sampleSize);
  }
  catch (const std::exception& refusal)
  {
    throw RenderFailure("the plug-in cannot run at " + std::to_string(sampleRate) + " Hz in blocks of " +
                        std::to_string(options.blockSize) + " frames: " + refusal.what());
  }
  // A project's state first, then a preset over it, then single settings over both.
  if (options.stateInPath && !plugin->RestoreState(stateIn, error))
    throw RenderFailure("cannot restore the state in " + *options.stateInPath + ": " + error);
  if (options.presetPath && !plugin->LoadPreset(*options.presetPath, error))
    throw RenderFailure("cannot apply the preset " + *options.presetPath + ", which " + error);
  // Settings are applied after the state and the preset, so they override both.
  ApplySettings(*plugin, options);

  // The tail is cut at ten seconds whatever the plug-in reports.
  const int64_t maxTailFrames = 10 * static_cast<int64_t>(sampleRate);
  // Without an announced length, the writer must allow for RF64.
  const std::optional<int64_t> announced = input.AnnouncedFrames();
  std::optional<AudioFileWriter> fileOutput;
  std::optional<WavStreamWriter> streamOutput;
  // The size estimate adds the ten-second tail cap and 65536 more frames to the announced frames.
  // At 48 kHz stereo, RF64 is chosen above about 536.3 million announced frames.
  if (outputFile)
    fileOutput.emplace(*outputFile, sampleRate, channelCount,
                       !announced || AudioFileWriter::MayExceedWav(*announced + maxTailFrames + 65536, channelCount));
  else
    streamOutput.emplace(STDOUT_FILENO, "standard output", sampleRate, channelCount);
  // The render gets one sink reference, whichever writer was made.
  AudioSink& output = fileOutput ? static_cast<AudioSink&>(*fileOutput) : *streamOutput;

  // Progress goes only to a terminal, and only for input of unknown length or longer than ten
  // seconds.
  const bool showProgress = isatty(STDERR_FILENO) && (!announced || *announced > 10 * static_cast<int64_t>(sampleRate));
  int64_t lastShown = 0;
  auto progress = [&](int64_t rendered) {
    // Prints at most once every 256 blocks. With blocks of 512 frames that is every 131072 frames,
    // about 2.7 s at 48 kHz.
    if (!showProgress || rendered - lastShown < 256 * static_cast<int64_t>(options.blockSize))
      return;
    lastShown = rendered;
    // A percentage needs a positive announced length and is capped at 100; otherwise the seconds
    // rendered are shown.
    if (announced && *announced > 0)
      std::fprintf(stderr, "\rrendering %3d%%", static_cast<int>(std::min<int64_t>(100, 100 * rendered / *announced)));
    else
      std::fprintf(stderr, "\rrendering %.0f s", static_cast<double>(rendered) / sampleRate);
  };
  const StreamSettings settings{channelCount, options.blockSize, options.compensateLatency, maxTailFrames};
  const auto started = std::chrono::steady_clock::now();
  const StreamReport report = RenderStream(input, *plugin, output, settings, progress);
  if (showProgress)
    std::fprintf(stderr, "\rrendering done\n");
  // The timing ends before the files are finished, so the real-time factor covers only reading,
  // processing and writing blocks.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The audio is finished and the state written before anything is committed, so a failure in
  // either throws before any Commit runs.
  output.Finish();
  if (stateOutFile)
    WriteAll(*stateOutFile, plugin->SaveState());
  if (outputFile)
    outputFile->Commit();
  if (stateOutFile)
    stateOutFile->Commit();

  // The warnings come after the commits and do not throw, so they never stop a finished render.
  if (input.AnnouncesMoreThanHeld())
    Warn(options.inputPath + " announces more audio than it holds (is it cut short?); rendered the " +
         std::to_string(report.inputFrames) + " frames it holds");
  if (report.input.NonFiniteCount() > 0)
    Warn(options.inputPath + " holds " + std::to_string(report.input.NonFiniteCount()) +
         " non-finite samples, which the plug-in takes as silence");

  // Standard output carries the audio then, so the report goes beside the warnings.
  FILE* const out = toStandardOutput ? stderr : stdout;
  // Counts input frames only, without the tail: 441000 frames at 44100 Hz reads 10.00 s.
  const double audioSeconds = static_cast<double>(report.inputFrames) / sampleRate;
  std::fprintf(out, "%s -> %s\n", options.inputPath.c_str(),
               toStandardOutput ? "standard output" : options.outputPath.c_str());
  std::fprintf(out, "  %d Hz, %d channel%s, %.2f s, blocks of %d frames, %d-bit samples\n", sampleRate, channelCount,
               channelCount == 1 ? "" : "s", audioSeconds, options.blockSize, options.sampleSize);
  std::fprintf(out, "  reported latency: %d samples (%s)\n", report.latency,
               options.compensateLatency ? "removed from the output" : "kept in the output");
  std::fprintf(out, "  input:  %s\n", report.input.Describe().c_str());
  std::fprintf(out, "  output: %s\n", report.output.Describe().c_str());
  // A zero duration prints 0.0x instead of dividing by zero. For example, 10 s of audio rendered
  // in 0.5 s shows 20.0x.
  std::fprintf(out, "  real-time factor: %.1fx (%.3f s to render)\n", seconds > 0 ? audioSeconds / seconds : 0.0,
               seconds);
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  // A file size limit then fails the write with a reason instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // Installed before any ReplacingFile is made.
  ReplacingFile::RemoveNewFilesOnSignals();
  try
  {
    const auto parsed = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<std::string>(&parsed))
    {
      std::fprintf(stderr, "talvik-render: %s\n\n%s", error->c_str(), kRenderUsage);
      // Exit code 2 marks a usage error, 1 a failed render and 0 success.
      return 2;
    }
    const RenderOptions& options = std::get<RenderOptions>(parsed);
    if (options.helpWanted)
      return ShowHelp();
    return Render(options);
  }
  catch (const std::bad_alloc&)
  {
    // Caught before std::exception, from which bad_alloc derives, so running out of memory gets
    // its own message.
    std::fprintf(stderr, "talvik-render: out of memory\n");
  }
  catch (const std::exception& failure)
  {
    std::fprintf(stderr, "talvik-render: %s\n", failure.what());
  }
  return 1;
}
