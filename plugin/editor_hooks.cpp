// What the plug-in sends its page: everything after a page load, and the meter on every tick.
#include <cmath>

#include <nlohmann/json.hpp>

#include "plugin/message_tags.h"
#include "plugin/page_json.h"
#include "plugin/plugin_identity.h"
#include "plugin/talvik_quorvel.h"

namespace
{

// The compiler's date, "Apr 23 2024", a blank before a single-digit day.
constexpr const char* kBuildDate = __DATE__;

// The meter's reading before the first block. A level without a finite value (digital
// silence reads minus infinity) would print as text the page cannot evaluate.
constexpr double kMeterFloorDb = -120.0;

void SendText(TalvikQuorvel& plugin, int msgTag, const std::string& text)
{
  plugin.SendMessageToPage(msgTag, static_cast<int>(text.size()), text.data());
}

} // namespace

std::string TalvikQuorvel::PlugInfoJson() const
{
  nlohmann::json factoryPresets = nlohmann::json::array();
  for (int i = 0; i < NPresets(); ++i)
    factoryPresets.push_back(GetPreset(i)->name);
  // An object's members are written sorted by name.
  const nlohmann::json plugInfo = {
    {"buildDate", kBuildDate},
    {"copyright", talvik::kCopyrightNotice},
    {"dark", uiMode},
    {"factoryPresets", factoryPresets},
    {"height", GetConfig().editorHeight},
    {"manufacturer", talvik::kMakerName},
    {"name", talvik::kPluginName},
    {"trackname", GetTrackName()},
    {"version", talvik::kVersionText},
    {"width", GetConfig().editorWidth},
  };
  return PageJsonText(plugInfo);
}

std::string TalvikQuorvel::UserPresetListJson() const
{
  return PageJsonText(nlohmann::json(UserPresetList));
}

void TalvikQuorvel::HandleEditorOpened()
{
  RefreshPageParameters();
  // The page reads the factory preset names from this record when the list arrives.
  SendText(*this, kMsgTagPlugInfo, PlugInfoJson());
  ScanUserPresets();
  SendText(*this, kMsgTagUserPresets, UserPresetListJson());
}

void TalvikQuorvel::HandleIdle()
{
  const double level = levelMeter.GetLevel();
  SendControlValueToPage(kCtrlTagVU, std::isfinite(level) ? level : kMeterFloorDb);
}
