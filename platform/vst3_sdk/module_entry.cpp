/*
 * Keeps one atomic count of module openings: each entry adds one, and an exit takes one away only
 * while the count is above zero.
 */
#include "platform/vst3_sdk/module_entry.h"

#include <atomic>

namespace
{

std::atomic<int> gModuleOpenCount{0};

} // namespace

bool ModuleEntry(void*)
{
  return InitDll();
}

bool ModuleExit()
{
  return ExitDll();
}

bool InitDll()
{
  ++gModuleOpenCount;
  return true;
}

bool ExitDll()
{
  int count = gModuleOpenCount.load();
  while (count > 0)
  {
    if (gModuleOpenCount.compare_exchange_weak(count, count - 1))
      return true;
  }
  return false;
}
