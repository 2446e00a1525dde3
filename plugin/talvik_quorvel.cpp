/*
 * Builds an instance: parameters, meter channels, the editor loader and the stored theme, then the
 * factory preset. The other hooks here do nothing.
 */
#include "plugin/talvik_quorvel.h"

#include "plugin/dark_preference.h"
#include "plugin/plugin_configuration.h"

TalvikQuorvel::TalvikQuorvel(const iplug::InstanceInfo& info)
  : TalvikQuorvelBase(info, MakePluginConfiguration())
{
  levelMeter.SetChannelCount(kMaxChannels);
  DefineParameters();
  // The page is decoded only when the framework runs this callback, not at construction.
  EditorInitCallback = [this] { LoadEditorPage(); };
  uiMode = ReadDarkPreference();
  // Last, so the factory slot holds every default.
  FillEmptyPresets(nullptr, 1);
}

TalvikQuorvel::~TalvikQuorvel() = default;

void TalvikQuorvel::HandleParentWindowResized(int, int) {}

void TalvikQuorvel::HandleEditorClosed() {}

void TalvikQuorvel::HandleEditorParameterChange(int, iplug::EParamSource) {}

#if defined(IPLUG_FORMAT_AAX)
iplug::IPlugAAXView_Interface* TalvikQuorvel::QueryAAXViewInterface()
{
  return &aaxViewInterface;
}
#endif
