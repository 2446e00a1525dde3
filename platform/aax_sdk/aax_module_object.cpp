/*
 * Counts live AAX_CModuleObject instances in one atomic counter that ACFCanUnloadNow reads.
 */
#include "platform/aax_sdk/aax_module_object.h"

namespace
{

std::atomic<int> gLiveObjects{0};

} // namespace

AAX_CModuleObject::AAX_CModuleObject()
{
  gLiveObjects.fetch_add(1);
}

AAX_CModuleObject::~AAX_CModuleObject()
{
  gLiveObjects.fetch_sub(1);
}

int AAX_CModuleObject::LiveCount()
{
  return gLiveObjects.load();
}
