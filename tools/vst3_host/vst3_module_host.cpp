/*
 * Implements the host classes: Vst3Module opens a module binary, starts it and holds its factory.
 * Vst3Instance makes an instance from that factory, initializes it and lists its parameters.
 * StartProcessing fixes the buses, sample size and block size and sizes the host's buffers, so
 * that Process and FlushParameters only copy and call. Parameter changes queue in one
 * ParameterChanges object that each process call delivers and then clears. The nested
 * ComponentHandler receives the plug-in's edits and restart requests; state moves through memory
 * streams to both the component and the controller.
 */
#include "tools/vst3_host/vst3_module_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/iplug/number_text.h"
#include "platform/vst3_sdk/memory_stream.h"
#include "platform/vst3_sdk/utf16_text.h"

namespace talvik::vst3host
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Room for the changes of one parameter in one block.
constexpr int32 kMaxPointsPerParameter = 16;

using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = IPluginFactory* (*)();

// dlsym gives null for a missing symbol, and the callers test for that null.
template <typename Function>
Function FindEntry(void* handle, const char* name)
{
  return reinterpret_cast<Function>(dlsym(handle, name));
}

std::string FieldText(const char* field, size_t size)
{
  return {field, strnlen(field, size)};
}

} // namespace

// Only a directory with the .vst3 extension counts as a bundle: "/x/Gain.vst3" gives
// "/x/Gain.vst3/Contents/x86_64-linux/Gain.so". A file named .vst3 is loaded as it is.
std::filesystem::path ModuleBinaryPath(const std::filesystem::path& bundleOrBinary)
{
  if (bundleOrBinary.extension() == ".vst3" && std::filesystem::is_directory(bundleOrBinary))
  {
    const std::string name = bundleOrBinary.stem().string();
    return bundleOrBinary / "Contents" / "x86_64-linux" / (name + ".so");
  }
  return bundleOrBinary;
}

Vst3Module::Vst3Module(const std::filesystem::path& bundleOrBinary)
{
  const std::filesystem::path binary = ModuleBinaryPath(bundleOrBinary);
  // As Linux hosts open modules: symbols resolved within the module first.
  mHandle = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
    throw std::runtime_error("cannot load " + binary.string() + ": " + dlerror());

  const auto moduleEntry = FindEntry<ModuleEntryFunction>(mHandle, "ModuleEntry");
  const auto moduleExit = FindEntry<ModuleExitFunction>(mHandle, "ModuleExit");
  const auto getFactory = FindEntry<GetFactoryFunction>(mHandle, "GetPluginFactory");
  // The || chain calls ModuleEntry only once all three symbols are found. When any is missing or
  // the entry fails, the library is closed without ModuleExit.
  if (!moduleEntry || !moduleExit || !getFactory || !moduleEntry(mHandle))
  {
    dlclose(mHandle);
    throw std::runtime_error(binary.string() + " is not a VST 3 module that starts");
  }
  // Adopt takes over the reference GetPluginFactory returns without adding another.
  mFactory = IPtr<IPluginFactory>::Adopt(getFactory());
  if (!mFactory)
  {
    // ModuleEntry has succeeded by now, so ModuleExit is called before closing.
    moduleExit();
    dlclose(mHandle);
    throw std::runtime_error(binary.string() + " gave no factory");
  }
  // Only a factory with IPluginFactory3 gets the host context. mFactoryContext is a member, so it
  // lives as long as the factory does.
  if (IPluginFactory3* factory3 = QueryInterface<IPluginFactory3>(mFactory.get()))
  {
    factory3->setHostContext(&mFactoryContext);
    factory3->release();
  }
}

Vst3Module::~Vst3Module()
{
  // The factory is released before ModuleExit and dlclose, while its code is still loaded.
  mFactory.reset();
  if (const auto moduleExit = FindEntry<ModuleExitFunction>(mHandle, "ModuleExit"))
    moduleExit();
  dlclose(mHandle);
}

// Answers only FUnknown and IComponentHandler. The handler is a member of the instance, and its
// fixed reference counts leave its lifetime to that instance.
tresult Vst3Instance::ComponentHandler::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (SameId(interfaceId, FUnknown::iid.data()) || SameId(interfaceId, IComponentHandler::iid.data()))
  {
    *obj = static_cast<IComponentHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// Each edit callback prints only while a stream is set, and always accepts the edit.
tresult Vst3Instance::ComponentHandler::beginEdit(ParamID id)
{
  if (mEditLog)
    std::fprintf(mEditLog, "host: beginEdit(%u)\n", id);
  return kResultOk;
}

tresult Vst3Instance::ComponentHandler::performEdit(ParamID id, ParamValue value)
{
  if (mEditLog)
    std::fprintf(mEditLog, "host: performEdit(%u, %s)\n", id, iplug::FixedNumberText(value, 6).c_str());
  return kResultOk;
}

tresult Vst3Instance::ComponentHandler::endEdit(ParamID id)
{
  if (mEditLog)
    std::fprintf(mEditLog, "host: endEdit(%u)\n", id);
  return kResultOk;
}

// Only the latency-changed flag is counted; restarts with other flags are accepted and otherwise
// ignored.
tresult Vst3Instance::ComponentHandler::restartComponent(int32 flags)
{
  if (flags & kLatencyChanged)
    ++mLatencyRestarts;
  return kResultOk;
}

// Takes the first class whose category is exactly "Audio Module Class"; the loop ends once
// mProcessor is set. A class that matches but fails to make an instance throws rather than letting
// a later class be tried.
Vst3Instance::Vst3Instance(const Vst3Module& module, const std::string& hostName)
  : mHostApplication(hostName)
{
  IPluginFactory* factory = module.Factory();
  for (int32 i = 0; i < factory->countClasses() && !mProcessor; ++i)
  {
    PClassInfo info{};
    if (factory->getClassInfo(i, &info) != kResultOk ||
        FieldText(info.category, sizeof info.category) != "Audio Module Class")
      continue;
    void* made = nullptr;
    if (factory->createInstance(info.cid, IAudioProcessor::iid.data(), &made) != kResultOk || !made)
      throw std::runtime_error("the module could not make an instance of " + FieldText(info.name, sizeof info.name));
    mProcessor = IPtr<IAudioProcessor>::Adopt(static_cast<IAudioProcessor*>(made));
  }
  if (!mProcessor)
    throw std::runtime_error("the module offers no audio effect class");

  // The component and the controller are queried from the processor object itself, so a plug-in
  // with a separate controller class is refused.
  mComponent = IPtr<IComponent>::Adopt(QueryInterface<IComponent>(mProcessor.get()));
  mController = IPtr<IEditController>::Adopt(QueryInterface<IEditController>(mProcessor.get()));
  if (!mComponent || !mController)
    throw std::runtime_error("the instance is not a single component with its own edit controller");
  if (mComponent->initialize(&mHostApplication) != kResultOk)
    throw std::runtime_error("the instance refused to initialize");
  // The handler is set before the parameters are listed, and before any processing or edits.
  mController->setComponentHandler(&mComponentHandler);
  ListParameters();
  // The changes object has room for every listed parameter, with 16 points each per block.
  mParameterChanges = std::make_unique<ParameterChanges>(static_cast<int32>(mParameters.size()), kMaxPointsPerParameter);
}

// Reverses the set-up: processing stops and the handler is detached before terminate, and all
// three references are released last.
Vst3Instance::~Vst3Instance()
{
  StopProcessing();
  mController->setComponentHandler(nullptr);
  mComponent->terminate();
  mController.reset();
  mComponent.reset();
  mProcessor.reset();
}

// A parameter whose info the controller refuses is skipped, so an index into mParameters can
// differ from the controller's own index.
void Vst3Instance::ListParameters()
{
  const int32 count = mController->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info;
    if (mController->getParameterInfo(i, info) != kResultOk)
      continue;
    mParameters.push_back({info.id, Utf8FromUtf16(info.title, 128), Utf8FromUtf16(info.units, 128), info.stepCount,
                           info.defaultNormalizedValue, (info.flags & ParameterInfo::kIsBypass) != 0,
                           (info.flags & ParameterInfo::kIsList) != 0});
  }
}

// Stops any earlier processing first, so set-up can be repeated with other settings. Each refusal
// throws before any buffer or state field changes; the instance is then left stopped, and Process
// refuses blocks.
void Vst3Instance::StartProcessing(double sampleRate, int maxBlockSize, int channels, int32 symbolicSampleSize)
{
  StopProcessing();
  if (channels != 1 && channels != 2)
    throw std::runtime_error("only mono and stereo are offered");
  const char* const sampleSizeName = symbolicSampleSize == kSample64 ? "64-bit" : "32-bit";
  SpeakerArrangement arrangement = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  SpeakerArrangement outputArrangement = arrangement;
  if (mProcessor->setBusArrangements(&arrangement, 1, &outputArrangement, 1) != kResultTrue)
    throw std::runtime_error("the plug-in refused " + std::to_string(channels) + " channels");
  if (mProcessor->canProcessSampleSize(symbolicSampleSize) != kResultTrue)
    throw std::runtime_error(std::string("the plug-in cannot process ") + sampleSizeName + " samples");
  ProcessSetup setup{kRealtime, symbolicSampleSize, maxBlockSize, sampleRate};
  if (const tresult result = mProcessor->setupProcessing(setup); result != kResultOk)
  {
    throw std::runtime_error("the plug-in refused to process at " + iplug::GeneralNumberText(sampleRate, 10) + " Hz in blocks of up to " +
                             std::to_string(maxBlockSize) + " frames" +
                             (result == kOutOfMemory ? ": it ran out of memory" : ""));
  }

  mSampleSize = symbolicSampleSize;
  mChannels = channels;
  mMaxBlockSize = maxBlockSize;
  // All buffers are sized here to the largest block, so Process and RunProcess never allocate.
  const auto frames = static_cast<size_t>(maxBlockSize);
  mInputCopies.assign(static_cast<size_t>(channels), std::vector<double>(frames));
  mFloatInputs.assign(static_cast<size_t>(channels), std::vector<float>(frames));
  mFloatOutputs.assign(static_cast<size_t>(channels), std::vector<float>(frames));
  mInputPointers.clear();
  mFloatInputPointers.clear();
  mFloatOutputPointers.clear();
  for (int c = 0; c < channels; ++c)
  {
    mInputPointers.push_back(mInputCopies[static_cast<size_t>(c)].data());
    mFloatInputPointers.push_back(mFloatInputs[static_cast<size_t>(c)].data());
    mFloatOutputPointers.push_back(mFloatOutputs[static_cast<size_t>(c)].data());
  }
  // The 64-bit output pointers stay null until Process sets them to the caller's buffers on each
  // call.
  mOutputPointers.assign(static_cast<size_t>(channels), nullptr);

  mComponent->activateBus(kAudio, kInput, 0, true);
  mComponent->activateBus(kAudio, kOutput, 0, true);
  mComponent->setActive(true);
  mProcessor->setProcessing(true);
  mProcessing = true;
}

void Vst3Instance::StopProcessing()
{
  if (!mProcessing)
    return;
  mProcessor->setProcessing(false);
  mComponent->setActive(false);
  mProcessing = false;
}

// A linear search; with duplicate names the first match wins.
int Vst3Instance::FindParameter(const std::string& name) const
{
  const auto found = std::find_if(mParameters.begin(), mParameters.end(),
                                  [&](const ParameterDescription& parameter) { return parameter.name == name; });
  return found == mParameters.end() ? -1 : static_cast<int>(found - mParameters.begin());
}

// at() throws std::out_of_range for an index outside the list, and so do the next two methods.
double Vst3Instance::NormalizedFromPlain(int index, double plainValue) const
{
  return mController->plainParamToNormalized(mParameters.at(static_cast<size_t>(index)).id, plainValue);
}

double Vst3Instance::PlainFromNormalized(int index, double normalized) const
{
  return mController->normalizedParamToPlain(mParameters.at(static_cast<size_t>(index)).id, normalized);
}

std::string Vst3Instance::ValueText(int index, double normalized) const
{
  String128 text{};
  if (mController->getParamStringByValue(mParameters.at(static_cast<size_t>(index)).id, normalized, text) != kResultOk)
    return {};
  return Utf8FromUtf16(text, 128);
}

// The controller is updated only after the queue has taken the point. sampleOffset is not checked
// against the block's length.
bool Vst3Instance::SetParameter(int index, double normalized, int sampleOffset)
{
  if (index < 0 || static_cast<size_t>(index) >= mParameters.size())
    return false;
  const ParamID id = mParameters[static_cast<size_t>(index)].id;
  int32 queueIndex = 0;
  int32 pointIndex = 0;
  IParamValueQueue* queue = mParameterChanges->addParameterData(id, queueIndex);
  if (!queue || queue->addPoint(sampleOffset, normalized, pointIndex) != kResultOk)
    return false;
  mController->setParamNormalized(id, normalized);
  return true;
}

// Uses the first parameter flagged as bypass, with 1.0 for on and 0.0 for off; false when there is
// none.
bool Vst3Instance::SetBypass(bool on)
{
  const auto bypass = std::find_if(mParameters.begin(), mParameters.end(),
                                   [](const ParameterDescription& parameter) { return parameter.isBypass; });
  return bypass != mParameters.end() && SetParameter(static_cast<int>(bypass - mParameters.begin()), on ? 1.0 : 0.0);
}

// For 32 bits the plug-in reads and writes the host's float buffers. For 64 bits it reads the
// input copies and writes straight into the caller's outputs. With 0 frames no bus is passed, so
// only the parameter changes arrive.
bool Vst3Instance::RunProcess(int frames)
{
  const bool floats = mSampleSize == kSample32;
  AudioBusBuffers inputBus;
  AudioBusBuffers outputBus;
  inputBus.numChannels = mChannels;
  outputBus.numChannels = mChannels;
  if (floats)
  {
    inputBus.channelBuffers32 = mFloatInputPointers.data();
    outputBus.channelBuffers32 = mFloatOutputPointers.data();
  }
  else
  {
    inputBus.channelBuffers64 = mInputPointers.data();
    outputBus.channelBuffers64 = mOutputPointers.data();
  }
  ProcessData data;
  data.symbolicSampleSize = mSampleSize;
  data.numSamples = frames;
  data.numInputs = frames > 0 ? 1 : 0;
  data.numOutputs = frames > 0 ? 1 : 0;
  data.inputs = frames > 0 ? &inputBus : nullptr;
  data.outputs = frames > 0 ? &outputBus : nullptr;
  data.inputParameterChanges = mParameterChanges.get();
  const tresult result = mProcessor->process(data);
  // The queue is cleared even when process fails, so each change is delivered, or dropped, exactly
  // once.
  mParameterChanges->clearQueue();
  return result == kResultOk;
}

// The inputs are copied before the plug-in runs, so outputs that alias the inputs never feed back
// into what the plug-in reads.
bool Vst3Instance::Process(const double* const* inputs, double* const* outputs, int frames)
{
  if (!mProcessing || frames < 0 || frames > mMaxBlockSize)
    return false;
  const bool floats = mSampleSize == kSample32;
  for (int c = 0; c < mChannels; ++c)
  {
    const auto channel = static_cast<size_t>(c);
    if (floats)
      std::transform(inputs[c], inputs[c] + frames, mFloatInputs[channel].data(),
                     [](double sample) { return static_cast<float>(sample); });
    else
      std::copy(inputs[c], inputs[c] + frames, mInputCopies[channel].data());
    mOutputPointers[channel] = outputs[c];
  }
  if (!RunProcess(frames))
    return false;
  // The float results reach the caller only when process succeeded.
  if (floats)
  {
    for (int c = 0; c < mChannels; ++c)
      std::copy(mFloatOutputs[static_cast<size_t>(c)].data(), mFloatOutputs[static_cast<size_t>(c)].data() + frames,
                outputs[c]);
  }
  return true;
}

bool Vst3Instance::FlushParameters()
{
  return RunProcess(0);
}

int Vst3Instance::LatencySamples() const
{
  return static_cast<int>(mProcessor->getLatencySamples());
}

int Vst3Instance::TailSamples() const
{
  return static_cast<int>(mProcessor->getTailSamples());
}

// An empty vector also stands for a getState the plug-in refused.
std::vector<uint8_t> Vst3Instance::GetState() const
{
  MemoryStream stream;
  if (mComponent->getState(&stream) != kResultOk)
    return {};
  return stream.bytes();
}

bool Vst3Instance::SetState(const std::vector<uint8_t>& bytes)
{
  // Each side gets its own stream over the same bytes, so both read from the start. The
  // controller's result is ignored; only the component's counts.
  MemoryStream componentStream(bytes);
  const bool taken = mComponent->setState(&componentStream) == kResultOk;
  MemoryStream controllerStream(bytes);
  mController->setComponentState(&controllerStream);

  // The processor learns the host's bypass only through the bypass parameter.
  const auto bypass = std::find_if(mParameters.begin(), mParameters.end(),
                                   [](const ParameterDescription& parameter) { return parameter.isBypass; });
  // The bypass value is read back from the controller after setComponentState, and queued like
  // automation for the next block.
  if (taken && bypass != mParameters.end())
    SetParameter(static_cast<int>(bypass - mParameters.begin()), mController->getParamNormalized(bypass->id));
  return taken;
}

} // namespace talvik::vst3host
