#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/vst3_sdk/iplugin_factory.h"

namespace Steinberg
{

class CPluginFactory;

// The module's published factory: the one the module entry hands out while hosts hold
// references to it. Read and written only under PluginFactoryGuard(); the module keeps no
// reference of its own.
extern CPluginFactory* gPluginFactory;

// The process-wide guard of the published factory. A factory's last release clears the
// pointer under it, so a caller holding it never takes a reference to a dying factory.
std::mutex& PluginFactoryGuard();

// The factory behind IPluginFactory: the vendor record, the registered classes and
// instance creation. Reference counted; any thread.
class CPluginFactory final : public IPluginFactory3
{
public:
  // Makes an object and gives it with one reference; the context is the one given at
  // registration. Null when no object could be made.
  using CreateFunction = FUnknown* (*)(void* context);

  // Holds a copy of the vendor record and one reference.
  explicit CPluginFactory(const PFactoryInfo& info);

  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Copies the record, makes the UTF-16 form of its texts and keeps the function and the
  // context. False without a record or a function. Before the factory is published.
  bool registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context = nullptr);

  // One more reference, unless the last one is already gone. Under PluginFactoryGuard().
  bool addRefUnlessReleased();

  // FUnknown
  tresult queryInterface(FIDString interfaceId, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // IPluginFactory, IPluginFactory2, IPluginFactory3
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString classId, FIDString interfaceId, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  // Holds the context, with a reference, until the next call or the factory's end.
  tresult setHostContext(FUnknown* context) override;

  // The context the host gave, or null; the host's user-interface thread.
  FUnknown* hostContext() const { return mHostContext; }

private:
  struct RegisteredClass
  {
    PClassInfo2 info;
    PClassInfoW unicodeInfo;
    CreateFunction create;
    void* context;
  };

  // Only the last release destroys the factory.
  ~CPluginFactory();

  const RegisteredClass* classAt(int32 index) const;

  std::atomic<uint32> mReferences{1};
  PFactoryInfo mFactoryInfo;
  std::vector<RegisteredClass> mClasses;
  FUnknown* mHostContext = nullptr;
};

} // namespace Steinberg
