#pragma once

// Tags of the messages between the plug-in and its page, and of the page's controls.
enum MessageTag
{
  kMsgTagResize = -99,
  kMsgTagPlugInfo = -2,
  kMsgTagParameterInfo = -1,
  kMsgTagLoadFactoryPreset = 100,
  kMsgTagLoadUserPreset = 101,
  kMsgTagSaveUserPreset = 102,
  kMsgTagUserPresets = 200,
  kMsgTagPreferences = 999,
};

enum ControlTag
{
  kCtrlTagVU = 1,
};
