#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst3_sdk/host_application.h"
#include "platform/vst3_sdk/iaudio_processor.h"
#include "platform/vst3_sdk/icomponent.h"
#include "platform/vst3_sdk/iedit_controller.h"
#include "platform/vst3_sdk/iplugin_factory.h"
#include "platform/vst3_sdk/iptr.h"
#include "platform/vst3_sdk/parameter_changes.h"

// A small VST 3 host: loads a module, makes an instance of its audio effect class and
// drives it only through the module's entry and the VST 3 interfaces, as a host does.
namespace talvik::vst3host
{

// The binary inside a bundle: "NAME.vst3" gives NAME.vst3/Contents/x86_64-linux/NAME.so;
// any other path is taken as the binary itself.
std::filesystem::path ModuleBinaryPath(const std::filesystem::path& bundleOrBinary);

// A loaded module: opened with dlopen and told with ModuleEntry, its factory held from
// GetPluginFactory and given the host's context; released, told with ModuleExit and
// closed when it goes. Every instance must go before its module. Host main thread.
class Vst3Module
{
public:
  // Throws std::runtime_error naming the path and the reason.
  explicit Vst3Module(const std::filesystem::path& bundleOrBinary);
  ~Vst3Module();

  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  Steinberg::IPluginFactory* Factory() const { return mFactory.get(); }

private:
  void* mHandle = nullptr;
  Steinberg::Vst::HostApplication mFactoryContext{"talvik-vst3-host"};
  Steinberg::IPtr<Steinberg::IPluginFactory> mFactory;
};

// One parameter as the edit controller lists it.
struct ParameterDescription
{
  Steinberg::Vst::ParamID id = 0;
  std::string name;
  std::string units;
  int stepCount = 0;
  double defaultNormalized = 0.0;
  bool isBypass = false;
  // A choice among texts.
  bool isList = false;
};

// One plug-in instance driven as a host drives it. Set-up, parameter and state calls:
// host main thread, never while Process runs. Process: the audio thread.
class Vst3Instance
{
public:
  // Makes an instance of the module's first "Audio Module Class", initializes it as a
  // host of that name and gives it a component handler. Throws std::runtime_error.
  explicit Vst3Instance(const Vst3Module& module, const std::string& hostName = "talvik-vst3-host");
  // Stops processing, terminates the instance and releases it, which destroys it.
  ~Vst3Instance();

  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  // channels (1 or 2) on the input and the output bus, the sample size (kSample32 as most
  // hosts use, or kSample64), the rate and the largest block, then active and processing.
  // Throws std::runtime_error on a refusal.
  void StartProcessing(double sampleRate, int maxBlockSize, int channels,
                       Steinberg::int32 symbolicSampleSize = Steinberg::Vst::kSample32);
  // Processing off, then inactive; nothing when not processing.
  void StopProcessing();

  // The component, for the interfaces a host asks it for.
  Steinberg::Vst::IComponent* Component() const { return mComponent.get(); }
  // The edit controller, for the plug-in window; host main thread.
  Steinberg::Vst::IEditController* Controller() const { return mController.get(); }

  const std::vector<ParameterDescription>& Parameters() const { return mParameters; }
  // The index of the parameter of that exact name, or -1.
  int FindParameter(const std::string& name) const;
  // Conversions through the edit controller, the plain value in the parameter's own units.
  double NormalizedFromPlain(int index, double plainValue) const;
  double PlainFromNormalized(int index, double normalized) const;
  // The plug-in's text for a normalized value, as a host shows it; empty when it gives none.
  std::string ValueText(int index, double normalized) const;

  // As host automation: the value reaches the plug-in with the next Process (or
  // FlushParameters), at sampleOffset in that block; the edit controller shows it at
  // once. False for an unknown index or when the block holds too many changes.
  bool SetParameter(int index, double normalized, int sampleOffset = 0);
  // The host's own bypass of the plug-in, delivered the same way.
  bool SetBypass(bool on);

  // One block of at most the largest block's frames, channels as set up. The inputs are
  // copied first (as floats for 32-bit processing) and left as they are; outputs may be
  // the input buffers. Audio thread: allocates nothing. False when the plug-in refuses
  // the block.
  bool Process(const double* const* inputs, double* const* outputs, int frames);
  // A process call without frames that only delivers the queued changes.
  bool FlushParameters();

  // What the plug-in reports now; any thread.
  int LatencySamples() const;
  int TailSamples() const;
  // How often the plug-in asked for a restart with the latency-changed flag; any thread.
  int LatencyRestartRequests() const { return mComponentHandler.LatencyRestarts(); }

  // From now on each edit the plug-in reports through the component handler is printed on
  // the stream as a line of its own: "host: beginEdit(3)", "host: performEdit(3, 0.750000)",
  // "host: endEdit(3)"; null stops it. Host main thread, where edits arrive.
  void PrintHostEdits(std::FILE* stream) { mComponentHandler.PrintEditsTo(stream); }

  // The component state as a host stores it in a project; empty when the plug-in wrote
  // nothing.
  std::vector<uint8_t> GetState() const;
  // Gives the bytes to the component and the edit controller as a host restoring a
  // project does, then sends the restored host bypass to the processor with the next
  // block. Whether the component took the state.
  bool SetState(const std::vector<uint8_t>& bytes);

private:
  // Takes the plug-in's edits and counts its restart requests; safe from the audio thread.
  class ComponentHandler final : public Steinberg::Vst::IComponentHandler
  {
  public:
    Steinberg::tresult queryInterface(Steinberg::FIDString interfaceId, void** obj) override;
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
    Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult restartComponent(Steinberg::int32 flags) override;
    int LatencyRestarts() const { return mLatencyRestarts.load(); }
    void PrintEditsTo(std::FILE* stream) { mEditLog = stream; }

  private:
    std::atomic<int> mLatencyRestarts{0};
    std::FILE* mEditLog = nullptr;
  };

  void ListParameters();
  bool RunProcess(int frames);

  Steinberg::Vst::HostApplication mHostApplication;
  ComponentHandler mComponentHandler;
  Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
  Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
  Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
  std::vector<ParameterDescription> mParameters;
  std::unique_ptr<Steinberg::Vst::ParameterChanges> mParameterChanges;  // room for every parameter
  bool mProcessing = false;
  Steinberg::int32 mSampleSize = Steinberg::Vst::kSample32;
  int mChannels = 0;
  int mMaxBlockSize = 0;
  // The host's own buffers: input copies of either size, float outputs for 32 bits.
  std::vector<std::vector<double>> mInputCopies;
  std::vector<std::vector<float>> mFloatInputs;
  std::vector<std::vector<float>> mFloatOutputs;
  std::vector<double*> mInputPointers;
  std::vector<double*> mOutputPointers;
  std::vector<float*> mFloatInputPointers;
  std::vector<float*> mFloatOutputPointers;
};

} // namespace talvik::vst3host
