#pragma once

#include "platform/vst3_sdk/base_types.h"

extern "C"
{
// Linux hosts call ModuleEntry with the dlopen handle right after loading the module and
// ModuleExit before unloading it; they refuse a module without either. InitDll and
// ExitDll are the same pair under the Windows names. All four count on one count of
// openings, so loads may nest; an exit without a matching entry gives false. Any thread.
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
SMTG_EXPORT_SYMBOL bool ModuleExit();
SMTG_EXPORT_SYMBOL bool InitDll();
SMTG_EXPORT_SYMBOL bool ExitDll();
}
