#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_host_services.h"

namespace talvik::aax_host
{

// The host's assert service and trace, writing down every call. Any thread.
class RecordingHostServices : public AAX_IHostServices
{
public:
  struct AssertCall
  {
    std::string file;
    int32_t line;
    std::string condition;
    int32_t option;
  };

  AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* condition, int32_t option) override;
  AAX_Result Trace(const char* message) override;

  std::vector<AssertCall> Asserts() const;
  std::vector<std::string> Traces() const;

private:
  // Mutable so the const getters Asserts and Traces can lock it too.
  mutable std::mutex mMutex;
  std::vector<AssertCall> mAsserts;
  std::vector<std::string> mTraces;
};

} // namespace talvik::aax_host
