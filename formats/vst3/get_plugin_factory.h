#pragma once

#include "platform/vst3_sdk/iplugin_factory.h"
#include "platform/vst3_sdk/module_entry.h"

extern "C"
{
// The module's entry: the published factory with one more reference, or a new factory
// holding the module's one class with one reference for the caller. Any thread; calls
// at the same time get the same factory. Null only when memory runs out.
SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* GetPluginFactory();
}
