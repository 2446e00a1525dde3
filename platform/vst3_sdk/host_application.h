#pragma once

#include <string>

#include "platform/vst3_sdk/ihost_application.h"

namespace Steinberg::Vst
{

// A host's context object with its name. Owned by the host, not reference counted;
// any thread.
class HostApplication final : public IHostApplication
{
public:
  explicit HostApplication(std::string name) : mName(std::move(name)) {}

  tresult queryInterface(FIDString interfaceId, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  // As much of the name as fits in 127 units.
  tresult getName(String128 name) override;
  // Makes no objects for plug-ins.
  tresult createInstance(TUID classId, TUID interfaceId, void** obj) override;

private:
  std::string mName;
};

} // namespace Steinberg::Vst
