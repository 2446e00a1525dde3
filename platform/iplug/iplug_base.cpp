/*
 * Holds the parameters and preset slots, and turns them into binary state and back, reading all or
 * nothing. A preset is a chunk written by WriteStateChunk and applied through ReadStateChunk; a
 * successful recall also informs the host and refreshes the page. A change from the page is
 * stored, reported to the host and then passed to the hooks, in that order.
 */
#include "platform/iplug/iplug_base.h"

#include <algorithm>
#include <utility>

#include "platform/iplug/page_normalized_value.h"

namespace iplug
{

IPlugBase::IPlugBase(const InstanceInfo&, const PluginConfiguration& config)
  : mConfig(config)
  , mPresets(static_cast<size_t>(std::max(config.presetCount, 0)))
{
  mParams.reserve(static_cast<size_t>(std::max(config.parameterCount, 0)));
  // Each parameter starts with IParam's default fields until the plug-in defines it.
  for (int i = 0; i < config.parameterCount; ++i)
    mParams.push_back(std::make_unique<IParam>());
  SetEditorSizeLimits(config.minEditorWidth, config.maxEditorWidth, config.minEditorHeight, config.maxEditorHeight);
  // Started here so that ticks run from construction on; StopOwnTimer destroys the timer and with
  // it the GLib source.
  StartOwnTimer();
}

void IPlugBase::StartOwnTimer()
{
  if (!mGLibTimer)
    mGLibTimer = std::make_unique<GLibMainContextTimer>(kTimerPeriodMilliseconds, [this] { OnTimerTick(); });
}

void IPlugBase::StopOwnTimer()
{
  mGLibTimer.reset();
}

IPlugBase::~IPlugBase() = default;

void IPlugBase::OnTimerTick()
{
  OnUserInterfaceTimerTick();
}

IParam* IPlugBase::GetParam(int paramIdx)
{
  // at() throws std::out_of_range for an index outside the list.
  return mParams.at(static_cast<size_t>(paramIdx)).get();
}

const IParam* IPlugBase::GetParam(int paramIdx) const
{
  return mParams.at(static_cast<size_t>(paramIdx)).get();
}

void IPlugBase::HandleParameterChange(int, EParamSource, int) {}

void IPlugBase::HandleEditorParameterChange(int, EParamSource) {}

void IPlugBase::HandleParentWindowResized(int, int) {}

bool IPlugBase::WriteStateChunk(IByteChunk& chunk) const
{
  return WriteParameterValues(chunk);
}

int IPlugBase::ReadStateChunk(const IByteChunk& chunk, int startPos)
{
  return ReadParameterValues(chunk, startPos);
}

bool IPlugBase::WriteParameterValues(IByteChunk& chunk) const
{
  for (const auto& param : mParams)
    chunk.Put(param->Value());
  // True when the chunk holds anything afterwards, so with no parameters and an empty chunk it
  // gives false.
  return !chunk.Empty();
}

std::optional<std::vector<double>> IPlugBase::FindParameterValues(const IByteChunk& chunk, int startPos) const
{
  // Only the exact layout: anything shorter or longer is some other, or damaged, state.
  if (startPos < 0 || chunk.Size() - startPos != BinaryStateSize())
    return std::nullopt;
  std::vector<double> values(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
  {
    double& value = values[static_cast<size_t>(i)];
    chunk.Get(&value, startPos + 8 * i);
    const IParam& param = *GetParam(i);
    // Also false for a value that is not a number.
    if (!(value >= param.GetMin() && value <= param.GetMax()))
      return std::nullopt;
  }
  return values;
}

int IPlugBase::ReadParameterValues(const IByteChunk& chunk, int startPos)
{
  const std::optional<std::vector<double>> values = FindParameterValues(chunk, startPos);
  // Every value is checked before any is set, so a bad state leaves all parameters untouched and
  // runs no hooks.
  if (!values)
    return kStateRefused;
  for (int i = 0; i < NParams(); ++i)
    GetParam(i)->Set((*values)[static_cast<size_t>(i)]);
  NotifyAllParametersChanged(EParamSource::kPresetRecall);
  return startPos + BinaryStateSize();
}

void IPlugBase::NotifyAllParametersChanged(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
    HandleParameterChange(i, source, -1);
    HandleEditorParameterChange(i, source);
  }
}

void IPlugBase::DefaultParamValues()
{
  for (auto& param : mParams)
    param->SetToDefault();
}

IPreset* IPlugBase::GetPreset(int index)
{
  // Shares the const version's bounds check; the slot itself is not const.
  return const_cast<IPreset*>(std::as_const(*this).GetPreset(index));
}

const IPreset* IPlugBase::GetPreset(int index) const
{
  if (index < 0 || index >= NPresets())
    return nullptr;
  return &mPresets[static_cast<size_t>(index)];
}

void IPlugBase::FillEmptyPresets(const char* name, int count)
{
  for (int n = 0; n < count; ++n)
  {
    IPreset* slot = nullptr;
    // Searches from the front each round, so filled slots are skipped and filling stops once no
    // empty slot is left.
    for (auto& preset : mPresets)
    {
      if (!preset.initialized)
      {
        slot = &preset;
        break;
      }
    }
    if (!slot)
      return;
    slot->initialized = true;
    slot->name = name ? name : "Empty";
    slot->chunk.Clear();
    WriteStateChunk(slot->chunk);
  }
}

bool IPlugBase::RecallPresetByIndex(int index)
{
  IPreset* slot = GetPreset(index);
  if (!slot)
    return false;
  // Below 1 covers kStateRefused, and also 0, which the framework's read gives when there are no
  // parameters.
  if (ReadStateChunk(slot->chunk, 0) < 1)
    return false;
  // Set only after a successful read, so a refused read leaves the current index unchanged.
  mCurrentPresetIdx = index;
  InformHostOfPresetChange();
  RefreshPageParameters();
  return true;
}

bool IPlugBase::RecallPresetByName(const char* name)
{
  if (!name || !*name)
    return false;
  for (int i = 0; i < NPresets(); ++i)
  {
    // The first slot with that name is recalled; any later slot with the same name is never
    // reached.
    if (mPresets[static_cast<size_t>(i)].name == name)
      return RecallPresetByIndex(i);
  }
  return false;
}

void IPlugBase::SetParameterFromPage(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  // Stored first, so the host and the hooks both see the new value.
  param->Set(PlainValueFromPage(*param, normalizedValue));
  InformHostOfParameterChangeFromPage(paramIdx, normalizedValue);
  HandleParameterChange(paramIdx, EParamSource::kPage, -1);
  HandleEditorParameterChange(paramIdx, EParamSource::kPage);
}

std::string IPlugBase::GetTrackName() const
{
  std::lock_guard<std::mutex> guard(mTrackNameMutex);
  return mTrackName;
}

void IPlugBase::SetTrackName(const std::string& name)
{
  std::lock_guard<std::mutex> guard(mTrackNameMutex);
  mTrackName = name;
}

} // namespace iplug
