// talvik-aax-host: loads an AAX module as a host does, registers it with a recording
// collection and prints, in order, everything it declared; with --process it also makes
// an instance through the registered procedure 0 and renders one block through it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_effect_gui.h"
#include "platform/aax_sdk/aax_effect_parameters.h"
#include "platform/aax_sdk/aax_module_entries.h"
#include "tools/aax_host/recording_collection.h"
#include "tools/aax_host/recording_host_services.h"
#include "tools/aax_host/stand_in_controller.h"

namespace
{

using talvik::aax_host::RecordingCollection;
using talvik::aax_host::RecordingComponentDescriptor;
using talvik::aax_host::RecordingHostServices;
using talvik::aax_host::StandInController;

// Holds the five entry points that main resolves with dlsym before calling any of them; each
// pointer type is taken from the SDK's own declaration.
struct ModuleEntries
{
  decltype(&ACFStartup) startup;
  decltype(&ACFShutdown) shutdown;
  decltype(&ACFRegisterPlugin) registerPlugin;
  decltype(&ACFCanUnloadNow) canUnloadNow;
  decltype(&ACFGetSDKVersion) getSDKVersion;
};

// Builds the module path beside this executable by taking /proc/self/exe, dropping everything
// after its last '/' and appending the bundle's library path. If readlink fails, the fallback
// "./x" leaves the folder "./".
std::string DefaultModulePath()
{
  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = length > 0 ? std::string(self, static_cast<size_t>(length)) : std::string("./x");
  folder.erase(folder.rfind('/') + 1);
  return folder + "TalvikQuorvel.aaxplugin/Contents/x86_64-linux/TalvikQuorvel.so";
}

template <typename Entry>
bool FindEntry(void* module, const char* name, Entry& entry)
{
  // dlsym returns a data pointer, which is cast here to the entry's function type; null means the
  // symbol is absent.
  entry = reinterpret_cast<Entry>(dlsym(module, name));
  if (!entry)
    std::fprintf(stderr, "talvik-aax-host: the module has no entry %s\n", name);
  return entry != nullptr;
}

// Gives the peak absolute sample in dBFS. The floor of 1e-12 turns silence into -240 dB instead of
// the infinity that log10(0) gives, and the 0.5-amplitude test tone comes out close to -6.02.
double PeakDecibels(const std::vector<double>& samples)
{
  double peak = 0.0;
  for (double sample : samples)
    peak = std::max(peak, std::fabs(sample));
  return 20.0 * std::log10(std::max(peak, 1e-12));
}

// Returns the first component whose process procedure's property map declares stereo input, or
// null if none does; that component's render procedure and field layout drive the render.
const RecordingComponentDescriptor* StereoComponent(const RecordingCollection::Effect& effect)
{
  for (const RecordingComponentDescriptor* component : effect.descriptor->components)
  {
    const auto& properties = component->renderProperties->properties;
    const auto input = properties.find(AAX_eProperty_InputStemFormat);
    if (input != properties.end() && static_cast<uint32_t>(input->second) == AAX_eStemFormat_Stereo)
      return component;
  }
  return nullptr;
}

// Drives one instance the way a host does: it creates the parameters object through the registered
// procedure, initializes it and lists its parameters. Then it fills a context block at the field
// indices the component declared and calls the render procedure on 512 frames. An editor, if one
// is registered, is made and released before the instance.
bool ProcessOneBlock(const RecordingCollection::Effect& effect)
{
  const RecordingComponentDescriptor* component = StereoComponent(effect);
  const auto createParameters = effect.descriptor->procedures.find(AAX_eProcPtrID_CreateEffectParameters);
  if (!component || !component->renderProc || createParameters == effect.descriptor->procedures.end())
  {
    std::fprintf(stderr, "talvik-aax-host: the effect declares no stereo component or no procedure 0\n");
    return false;
  }

  auto create = reinterpret_cast<AAX_IEffectParameters* (*)()>(createParameters->second);
  AAX_IEffectParameters* instance = create();
  if (!instance)
  {
    std::fprintf(stderr, "talvik-aax-host: procedure 0 made no instance\n");
    return false;
  }
  StandInController controller(48000.0, AAX_eStemFormat_Stereo);
  // The same controller object is passed as both Initialize arguments.
  std::printf("\ninstance: Initialize at 48000 Hz, stereo -> %d\n", instance->Initialize(&controller, &controller));

  int32_t parameterCount = 0;
  instance->GetNumberOfParameters(&parameterCount);
  std::printf("parameters: %d\n", parameterCount);
  for (int32_t index = 0; index < parameterCount; ++index)
  {
    char id[64] = {};
    char name[64] = {};
    double value = 0.0;
    instance->GetParameterIDFromIndex(index, id, sizeof id);
    instance->GetParameterName(id, name, sizeof name);
    instance->GetParameterNormalizedValue(id, &value);
    std::printf("  \"%s\" \"%s\" %.6f\n", id, name, value);
  }

  constexpr int kFrames = 512;
  std::vector<double> inputs[2];
  std::vector<double> outputs[2];
  for (int c = 0; c < 2; ++c)
  {
    inputs[c].resize(kFrames);
    outputs[c].assign(kFrames, 0.0);
    for (int i = 0; i < kFrames; ++i)
      inputs[c][static_cast<size_t>(i)] = 0.5 * std::sin(2.0 * std::numbers::pi * 997.0 * i / 48000.0);
  }
  const double inputPeak = PeakDecibels(inputs[0]);
  double* inputChannels[2] = {inputs[0].data(), inputs[1].data()};
  double* outputChannels[2] = {outputs[0].data(), outputs[1].data()};
  int32_t frames = kFrames;

  // contextSlots is the highest declared field index plus one. Slots for fields the component
  // never declared stay null, because fill skips any kind the component did not declare.
  std::vector<void*> context(static_cast<size_t>(component->contextSlots), nullptr);
  const auto fill = [&](const char* kind, void* pointer) {
    if (const auto field = component->fields.find(kind); field != component->fields.end())
      context[static_cast<size_t>(field->second)] = pointer;
  };
  fill("AudioIn", inputChannels);
  fill("AudioOut", outputChannels);
  fill("AudioBufferLength", &frames);
  fill("EffectParameters", instance);
  // The render procedure takes a begin/end range of context pointers; this range holds exactly one
  // instance.
  void* const instances[] = {context.data()};
  component->renderProc(instances, instances + 1);
  std::printf("rendered %d frames: peak in %.2f dBFS, peak out %.2f dBFS, latency reported %d\n", kFrames,
              inputPeak, std::max(PeakDecibels(outputs[0]), PeakDecibels(outputs[1])), controller.SignalLatency());

  // The editor procedure is optional, and its absence skips this part without failing.
  if (const auto createGUI = effect.descriptor->procedures.find(AAX_eProcPtrID_CreateEffectGUI);
      createGUI != effect.descriptor->procedures.end())
  {
    AAX_IEffectGUI* gui = reinterpret_cast<AAX_IEffectGUI* (*)()>(createGUI->second)();
    if (gui)
    {
      std::printf("editor: procedure 1 made an editor object, Initialize -> %d\n", gui->Initialize(instance));
      gui->Release();
    }
    else
    {
      std::printf("editor: procedure 1 made no editor object\n");
    }
  }
  instance->Release();
  return true;
}

} // namespace

// Loads the module and resolves every entry before calling one, then follows the host order: SDK
// version, startup with the recording services, registration, and printing of recorded lines,
// asserts and traces. After that come optional processing of the first effect, the unload query,
// shutdown and dlclose. Exits 0 only when registration and any processing succeeded.
int main(int argc, char** argv)
{
  bool process = false;
  std::string modulePath;
  // Of several plain arguments, the last becomes the module path; --help exits 0 and any other
  // dash argument exits 2 after printing usage.
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--process") == 0)
      process = true;
    else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-')
    {
      std::fprintf(stderr, "usage: talvik-aax-host [--process] [MODULE]\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
    else
      modulePath = argv[i];
  }
  if (modulePath.empty())
    modulePath = DefaultModulePath();

  // RTLD_NOW resolves all of the module's symbols at load, so an unresolved dependency fails here;
  // RTLD_LOCAL keeps them out of the global namespace.
  void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
  {
    std::fprintf(stderr, "talvik-aax-host: cannot load %s: %s\n", modulePath.c_str(), dlerror());
    return 1;
  }
  ModuleEntries entries{};
  if (!FindEntry(module, "ACFStartup", entries.startup) || !FindEntry(module, "ACFShutdown", entries.shutdown) ||
      !FindEntry(module, "ACFRegisterPlugin", entries.registerPlugin) ||
      !FindEntry(module, "ACFCanUnloadNow", entries.canUnloadNow) ||
      !FindEntry(module, "ACFGetSDKVersion", entries.getSDKVersion))
    return 1;

  RecordingHostServices services;
  RecordingCollection collection;
  uint64_t sdkVersion = 0;
  entries.getSDKVersion(&sdkVersion);
  std::printf("module: %s\nSDK version: 0x%016llx\n", modulePath.c_str(), static_cast<unsigned long long>(sdkVersion));
  entries.startup(&services);
  const AAX_Result registration = entries.registerPlugin(&collection);

  std::printf("\ndeclared, in order:\n");
  for (const std::string& line : collection.Lines())
    std::printf("  %s\n", line.c_str());
  std::printf("\nregistration result: %d\n", registration);
  for (const auto& assertCall : services.Asserts())
    std::printf("host assert: %s:%d \"%s\" option %d\n", assertCall.file.c_str(), assertCall.line,
                assertCall.condition.c_str(), assertCall.option);
  for (const std::string& trace : services.Traces())
    std::printf("trace: %s\n", trace.c_str());

  bool processed = true;
  // With --process but no registered effect, nothing runs and processed stays true.
  if (process && !collection.Effects().empty())
    processed = ProcessOneBlock(collection.Effects().front());
  std::printf("\nACFCanUnloadNow: %d\n", entries.canUnloadNow());
  entries.shutdown();
  dlclose(module);
  return registration == AAX_SUCCESS && processed ? 0 : 1;
}
