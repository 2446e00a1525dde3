#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vst3_sdk/ibstream.h"

namespace talvik::testing
{

// A host's stream over fixed bytes that keeps the size of every read it is asked for.
// Hosts differ in which reads they report as failures, in where the plug-in's bytes
// start (a host may hand over its project file standing at them) and in whether their
// streams can seek.
class ScriptedStream final : public Steinberg::IBStream
{
public:
  enum FailureRule
  {
    kNeverFails,        // as a memory stream: short and empty reads succeed
    kFailsShortReads,   // fewer bytes than asked, even some, is a failure
    kFailsEmptyReads,   // only a read that delivers nothing is a failure
  };

  enum Seeking
  {
    kSeeks,
    kCannotSeek,
  };

  // The stream stands at `start` when it is handed over.
  ScriptedStream(std::vector<Steinberg::uint8> bytes, FailureRule rule, Steinberg::int64 start = 0,
                 Seeking seeking = kSeeks)
    : mBytes(std::move(bytes)), mRule(rule), mSeeking(seeking), mPosition(start)
  {
  }

  Steinberg::tresult queryInterface(Steinberg::FIDString, void** obj) override
  {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 addRef() override { return 1; }
  Steinberg::uint32 release() override { return 1; }

  Steinberg::tresult read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
  {
    requestedReads.push_back(numBytes);
    const auto available = static_cast<Steinberg::int64>(mBytes.size()) - mPosition;
    const auto count = static_cast<Steinberg::int32>(std::clamp<Steinberg::int64>(available, 0, numBytes));
    if (count > 0)
      std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(count));
    mPosition += count;
    if (numBytesRead)
      *numBytesRead = count;
    const bool fails = (mRule == kFailsShortReads && count < numBytes) || (mRule == kFailsEmptyReads && count == 0);
    return fails ? Steinberg::kResultFalse : Steinberg::kResultOk;
  }
  Steinberg::tresult write(void*, Steinberg::int32, Steinberg::int32* numBytesWritten) override
  {
    if (numBytesWritten)
      *numBytesWritten = 0;
    ++writes;
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
  {
    if (mSeeking == kCannotSeek)
      return Steinberg::kNotImplemented;
    if (mode != kIBSeekSet || pos < 0)
      return Steinberg::kInvalidArgument;
    mPosition = pos;
    seeks.push_back(pos);
    if (result)
      *result = pos;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult tell(Steinberg::int64* pos) override
  {
    *pos = mPosition;
    return Steinberg::kResultOk;
  }

  std::vector<Steinberg::int32> requestedReads;
  std::vector<Steinberg::int64> seeks;
  int writes = 0;

private:
  std::vector<Steinberg::uint8> mBytes;
  FailureRule mRule;
  Seeking mSeeking;
  Steinberg::int64 mPosition;
};

} // namespace talvik::testing
