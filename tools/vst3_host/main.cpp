// talvik-vst3-host: loads a VST 3 module as a host does, lists what its factory offers,
// makes an instance, processes a few blocks of a sine and carries its state into a
// second instance; or shows the calls its page would receive; or opens the plug-in
// window.
#include <dlfcn.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/iplug/number_text.h"
#include "platform/vst3_sdk/fuid.h"
#include "platform/vst3_sdk/utf16_text.h"
#include "tools/vst3_host/editor_session.h"
#include "tools/vst3_host/page_calls.h"
#include "tools/vst3_host/vst3_module_host.h"

namespace
{

using namespace Steinberg;
using talvik::vst3host::Vst3Instance;
using talvik::vst3host::Vst3Module;

// The command line's settings, filled by ParseOptions and read by Run. Run overwrites the rate,
// block size and channel count in editorSession with the top-level fields, so only the file names
// in it come from the parse.
struct Options
{
  std::string module;
  std::string hostName = "talvik-vst3-host";
  double sampleRate = 48000.0;
  int blockSize = 512;
  int channels = 2;
  int blocks = 16;
  bool pageCalls = false;
  std::string pageMessages;
  bool editor = false;
  talvik::vst3host::EditorSessionOptions editorSession;
};

// Written to the standard error; main returns 2 after it.
void PrintUsage()
{
  std::fprintf(stderr,
               "usage: talvik-vst3-host [--host NAME] [--rate HZ] [--block FRAMES] [--channels 1|2]\n"
               "                        [--blocks COUNT] MODULE\n"
               "       talvik-vst3-host --page-calls [--page-messages FILE] MODULE\n"
               "       talvik-vst3-host --editor [--input AUDIO] [--snapshot PNG] [--script FILE]\n"
               "                        [--rate HZ] [--block FRAMES] [--channels 1|2] MODULE\n"
               "MODULE is a NAME.vst3 bundle or the module binary itself. --page-calls prints every\n"
               "call the page would receive after loading, then for each line of FILE, a page\n"
               "message as JSON text, what follows it and a timer tick; what the page tells the\n"
               "host is printed in between on lines starting with \"host: \".\n"
               "--editor opens the plug-in window on the X11 display and plays AUDIO (a 220 Hz tone\n"
               "without it) in a loop; --snapshot writes the window once its page has loaded and\n"
               "quits; --script runs the window actions of FILE (wait MS, wait-page, wait-size W H,\n"
               "snapshot PNG, open, close, resize W H, page SCRIPT, quit). Without either it runs\n"
               "until the window is closed.\n");
}

// A flag that takes a value consumes the next argument only when there is one; when such a flag
// ends the line, it falls through to the final else and the parse fails. Only the first argument
// not starting with '-' becomes the module; a second one also fails. The checks after the loop
// refuse combinations that do not fit together.
bool ParseOptions(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    // When LeadingNumber finds no number, the rate becomes 0. A non-numeric block, channel or
    // block count becomes 0 through atoi. The final check refuses each of these zeros except the
    // channel count.
    if (argument == "--host" && hasValue)
      options.hostName = argv[++i];
    else if (argument == "--rate" && hasValue)
      options.sampleRate = iplug::LeadingNumber(argv[++i]).value_or(0.0);
    else if (argument == "--block" && hasValue)
      options.blockSize = std::atoi(argv[++i]);
    else if (argument == "--channels" && hasValue)
      options.channels = std::atoi(argv[++i]);
    else if (argument == "--blocks" && hasValue)
      options.blocks = std::atoi(argv[++i]);
    else if (argument == "--page-calls")
      options.pageCalls = true;
    else if (argument == "--page-messages" && hasValue)
      options.pageMessages = argv[++i];
    else if (argument == "--editor")
      options.editor = true;
    else if (argument == "--input" && hasValue)
      options.editorSession.inputFile = argv[++i];
    else if (argument == "--snapshot" && hasValue)
      options.editorSession.snapshotFile = argv[++i];
    else if (argument == "--script" && hasValue)
      options.editorSession.scriptFile = argv[++i];
    else if (!argument.empty() && argument[0] != '-' && options.module.empty())
      options.module = argument;
    else
      return false;
  }
  // --page-messages only has meaning together with --page-calls.
  if (!options.pageMessages.empty() && !options.pageCalls)
    return false;
  const auto& session = options.editorSession;
  // The input, snapshot and script files belong to the editor mode only.
  if (!options.editor && (!session.inputFile.empty() || !session.snapshotFile.empty() || !session.scriptFile.empty()))
    return false;
  // The channel count is checked here only for the editor mode; in the default mode
  // StartProcessing throws for any count other than 1 or 2.
  if (options.editor && (options.pageCalls || (options.channels != 1 && options.channels != 2)))
    return false;
  // A positive block count is required even in the modes that never process the sine.
  return !options.module.empty() && options.sampleRate > 0.0 && options.blockSize > 0 && options.blocks > 0;
}

// The factory's fixed-size char fields need not end in a terminator; strnlen stops at the field's
// size, so a 64-byte vendor field filled completely gives 64 characters.
std::string Text(const char* field, size_t size)
{
  return {field, strnlen(field, size)};
}

// The result of getFactoryInfo is not checked; the zero-initialized struct then prints empty texts
// and flags 0. Class lines come only through IPluginFactory2: without it, the count is still
// printed but every class is skipped.
void PrintFactory(IPluginFactory& factory)
{
  PFactoryInfo vendor{};
  factory.getFactoryInfo(&vendor);
  std::printf("Factory: vendor \"%s\", web \"%s\", e-mail \"%s\", flags %d\n", Text(vendor.vendor, 64).c_str(),
              Text(vendor.url, 256).c_str(), Text(vendor.email, 128).c_str(), vendor.flags);

  IPluginFactory2* factory2 = QueryInterface<IPluginFactory2>(&factory);
  std::printf("Classes: %d\n", factory.countClasses());
  for (int32 i = 0; i < factory.countClasses(); ++i)
  {
    PClassInfo2 info{};
    if (!factory2 || factory2->getClassInfo2(i, &info) != kResultOk)
      continue;
    // The 16-byte class ID is printed in 8-4-4-4-12 hex groups: the high and low 16 bits of the
    // second and third longs form the middle groups.
    const FUID classId = FUID::fromTUID(info.cid);
    std::printf("  [%d] \"%s\" {%08X-%04X-%04X-%04X-%04X%08X}\n", i, Text(info.name, 64).c_str(), classId.getLong1(),
                classId.getLong2() >> 16, classId.getLong2() & 0xFFFF, classId.getLong3() >> 16,
                classId.getLong3() & 0xFFFF, classId.getLong4());
    std::printf("      category \"%s\", sub-categories \"%s\", cardinality 0x%X, class flags %u\n",
                Text(info.category, 32).c_str(), Text(info.subCategories, 128).c_str(),
                static_cast<unsigned>(info.cardinality), info.classFlags);
    std::printf("      vendor \"%s\", version \"%s\", SDK \"%s\"\n", Text(info.vendor, 64).c_str(),
                Text(info.version, 64).c_str(), Text(info.sdkVersion, 64).c_str());
  }
  if (factory2)
    factory2->release();
}

// Each default is shown as the plain value the edit controller converts it to. Units follow after
// a space only when the parameter has any.
void PrintParameters(const Vst3Instance& instance)
{
  std::printf("Parameters: %zu\n", instance.Parameters().size());
  for (size_t i = 0; i < instance.Parameters().size(); ++i)
  {
    const auto& parameter = instance.Parameters()[i];
    std::printf("  %2zu id %-10u %-18s default %s%s%s%s\n", i, parameter.id, ("\"" + parameter.name + "\"").c_str(),
                iplug::GeneralNumberText(instance.PlainFromNormalized(static_cast<int>(i), parameter.defaultNormalized), 6)
                  .c_str(),
                parameter.units.empty() ? "" : " ", parameter.units.c_str(), parameter.isBypass ? " (host bypass)" : "");
  }
}

// Runs the blocks of a 440 Hz sine at -12 dBFS and gives the output's peak.
double ProcessSine(Vst3Instance& instance, const Options& options)
{
  // One buffer per channel for each direction, and arrays of their pointers in the shape Process
  // takes; output starts as a copy of input only to get the same sizes.
  const auto frames = static_cast<size_t>(options.blockSize);
  std::vector<std::vector<double>> input(static_cast<size_t>(options.channels), std::vector<double>(frames));
  std::vector<std::vector<double>> output = input;
  std::vector<const double*> inputPointers;
  std::vector<double*> outputPointers;
  for (int c = 0; c < options.channels; ++c)
  {
    inputPointers.push_back(input[static_cast<size_t>(c)].data());
    outputPointers.push_back(output[static_cast<size_t>(c)].data());
  }

  double peak = 0.0;
  double phase = 0.0;
  // At 48000 Hz the phase advances 2π·440/48000, about 0.0576 radians a frame. The phase carries
  // over from block to block, so the sine stays continuous across block edges.
  const double step = 2.0 * std::numbers::pi * 440.0 / options.sampleRate;
  for (int block = 0; block < options.blocks; ++block)
  {
    for (size_t n = 0; n < frames; ++n, phase += step)
    {
      for (auto& channel : input)
        channel[n] = 0.25 * std::sin(phase);
    }
    // Process needs StartProcessing first; Run makes that call before this one. The exception ends
    // up in main's handler.
    if (!instance.Process(inputPointers.data(), outputPointers.data(), options.blockSize))
      throw std::runtime_error("the plug-in refused a block");
    // The peak is taken over every channel of every block.
    for (const auto& channel : output)
      for (double sample : channel)
        peak = std::max(peak, std::fabs(sample));
  }
  return peak;
}

// The editor mode's library, next to this program. It brings the toolkit, so only this
// mode loads it, and before the module: the plug-in's timer finds GLib when it is made.
talvik::vst3host::RunEditorSessionFunction LoadEditorSession()
{
  // /proc/self/exe resolves to the running program, so the library is found next to it whatever
  // the working directory is.
  const std::filesystem::path path =
    std::filesystem::read_symlink("/proc/self/exe").parent_path() / "talvik-vst3-host-editor.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library)
    throw std::runtime_error(std::string("no editor mode: ") + dlerror());
  const auto run = reinterpret_cast<talvik::vst3host::RunEditorSessionFunction>(
    dlsym(library, talvik::vst3host::kRunEditorSessionSymbol));
  if (!run)
    throw std::runtime_error("no editor mode in " + path.string());
  return run;
}

// Three modes: the editor window, the page calls, or the default tour of factory, parameters,
// processing and state. In each mode the instance is declared after the module, so it is destroyed
// first, as Vst3Module requires.
int Run(const Options& options)
{
  if (options.editor)
  {
    const auto runEditorSession = LoadEditorSession();
    const Vst3Module module(options.module);
    Vst3Instance instance(module, options.hostName);
    auto session = options.editorSession;
    session.sampleRate = options.sampleRate;
    session.blockSize = options.blockSize;
    session.channels = options.channels;
    return runEditorSession(instance, session);
  }
  const Vst3Module module(options.module);
  if (options.pageCalls)
  {
    Vst3Instance instance(module, options.hostName);
    talvik::vst3host::RunPageCalls(instance, options.pageMessages);
    return EXIT_SUCCESS;
  }
  PrintFactory(*module.Factory());

  // The first instance lives only in this block: it is stopped, terminated and destroyed before
  // the second one is made, so only the saved bytes carry the state across.
  std::vector<uint8_t> state;
  {
    Vst3Instance instance(module, options.hostName);
    std::printf("Instance for host \"%s\"\n", options.hostName.c_str());
    PrintParameters(instance);

    instance.StartProcessing(options.sampleRate, options.blockSize, options.channels);
    const double peak = ProcessSine(instance, options);
    std::printf("Processed %d blocks of %d frames at %s Hz, %d channel(s): output peak %s dBFS\n", options.blocks,
                options.blockSize, iplug::GeneralNumberText(options.sampleRate, 6).c_str(), options.channels,
                iplug::FixedNumberText(20.0 * std::log10(std::max(peak, 1e-12)), 2).c_str());
    std::printf("Latency %d samples, tail %d samples, latency restart requests %d\n", instance.LatencySamples(),
                instance.TailSamples(), instance.LatencyRestartRequests());
    instance.StopProcessing();
    state = instance.GetState();
    std::printf("State saved: %zu bytes\n", state.size());
  }

  Vst3Instance restored(module, options.hostName);
  const bool taken = restored.SetState(state);
  const bool same = restored.GetState() == state;
  std::printf("State restored into a new instance: %s, saved again %s\n", taken ? "taken" : "refused",
              same ? "identical" : "different");
  // Success needs both that the new instance took the bytes and that it saves them back unchanged.
  return taken && same ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

// Exit codes: 2 for a command line that does not parse, EXIT_FAILURE for any thrown error,
// otherwise whatever Run returns.
int main(int argc, char** argv)
{
  // The user's locale, as desktop hosts take it: the plug-in meets a decimal comma here
  // as it would in theirs. The host's own numbers keep a point, for the scripts that read
  // them.
  std::setlocale(LC_ALL, "");
  Options options;
  if (!ParseOptions(argc, argv, options))
  {
    PrintUsage();
    return 2;
  }
  try
  {
    return Run(options);
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "talvik-vst3-host: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
