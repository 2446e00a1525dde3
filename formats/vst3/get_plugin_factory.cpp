/*
 * Hands out the module's plug-in factory under a mutex, reusing the published one while it still
 * holds references and otherwise making a new one that carries the processor class.
 */
#include "formats/vst3/get_plugin_factory.h"

#include <mutex>
#include <new>

#include "formats/vst3/create_processor_instance.h"
#include "formats/vst3/factory_vendor_info.h"
#include "formats/vst3/processor_class_info.h"
#include "platform/vst3_sdk/plugin_factory.h"
#include "plugin/plugin_identity.h"

namespace
{

// Under the factory guard.
bool gProcessorClassInfoFilled = false;

} // namespace

Steinberg::IPluginFactory* GetPluginFactory()
{
  using namespace Steinberg;
  std::lock_guard<std::mutex> guard(PluginFactoryGuard());
  // A factory already going away is not revived; a new one replaces it.
  if (gPluginFactory && gPluginFactory->addRefUnlessReleased())
    return gPluginFactory;

  auto* factory = new (std::nothrow) CPluginFactory(FactoryVendorInfo);
  if (!factory)
    return nullptr;

  // The shared class record is filled once; the flag, like the record, is only touched under the
  // guard.
  if (!gProcessorClassInfoFilled)
  {
    TUID classId;
    ProcessorClassId().toTUID(classId);
    FillProcessorClassInfo(ProcessorClassInfo, classId, PClassInfo::kManyInstances, "Audio Module Class",
                           talvik::kPluginName, kSimpleModeSupported, "Fx|Saturation", nullptr, talvik::kVersionText,
                           "VST 3.7.7");
    gProcessorClassInfoFilled = true;
  }

  // The factory is handed out whether or not it took the class.
  try
  {
    factory->registerClass(&ProcessorClassInfo, CreateProcessorInstance, nullptr);
  }
  catch (const std::bad_alloc&)
  {
  }
  gPluginFactory = factory;
  return factory;
}
