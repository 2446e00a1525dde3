#pragma once

#include "platform/vst3_sdk/funknown.h"

// The class's creation function: makes one plug-in object and gives its audio processor
// interface with the one reference the object carries; null when the object cannot be
// made. The context is not used. Any thread; constructions are serialized.
Steinberg::FUnknown* CreateProcessorInstance(void* context);
