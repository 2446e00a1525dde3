#pragma once

// Names a module entry that the host finds by its plain name; everything else in a module
// stays hidden.
#define SMTG_EXPORT_SYMBOL __attribute__((visibility("default")))

extern "C"
{
// The host calls InitDll once after it has loaded the module and ExitDll once before it
// unloads it; the calls may nest when the module is loaded more than once. ExitDll
// without a matching InitDll gives false. Any thread.
SMTG_EXPORT_SYMBOL bool InitDll();
SMTG_EXPORT_SYMBOL bool ExitDll();
}
