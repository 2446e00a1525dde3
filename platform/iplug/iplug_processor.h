#pragma once

#include <atomic>
#include <string>

#include "platform/iplug/host_kind.h"

namespace iplug
{

// The audio side of the framework: the host's rate and block size, the connected
// channels and the latency and tail the plug-in reports. The format wrappers set the
// host facts before they call the hooks.
class IPlugProcessor
{
public:
  enum class ERoute
  {
    kInput,
    kOutput,
  };

  virtual ~IPlugProcessor() = default;

  // Audio thread. The inputs may be the host's own buffers, and a host working in place
  // passes one buffer as a channel's input and output: a block reads its inputs and
  // writes only its outputs. The framework's version passes the connected channels through.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);

  // The framework's reset notification: host set-up thread, or the audio thread when a
  // render call triggers it.
  virtual void ReconfigureProcessing() {}

  // Host facts; any thread, written only by the format wrapper while no block runs.
  double GetSampleRate() const { return mSampleRate.load(); }
  int GetBlockSize() const { return mBlockSize.load(); }
  // Any thread, lock-free: the audio thread may report them while the host reads them.
  int GetLatency() const { return mLatency.load(); }
  int GetTailSize() const { return mTailSize.load(); }
  int CountConnectedChannels(ERoute direction) const;
  EHost GetHost() const { return mHost; }
  const std::string& GetHostName() const { return mHostName; }

  // Thread of the caller; format wrappers add the host notification.
  virtual void ReportLatency(int samples) { mLatency.store(samples); }
  // The latency that the current settings give once processing is reconfigured for them,
  // which a host expects at once after a change on its user-interface thread. Any thread,
  // lock-free; the framework's version is the latency last reported.
  virtual int LatencyOfCurrentSettings() const { return GetLatency(); }
  void SetTailSize(int samples) { mTailSize.store(samples); }

protected:
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate); }
  void SetBlockSize(int blockSize) { mBlockSize.store(blockSize); }
  void SetConnectedChannels(ERoute direction, int count);
  void SetHost(const std::string& hostName)
  {
    mHostName = hostName;
    mHost = HostKindFromName(hostName);
  }

private:
  std::atomic<double> mSampleRate{44100.0};
  std::atomic<int> mBlockSize{512};
  std::atomic<int> mLatency{0};
  std::atomic<int> mTailSize{0};
  int mConnectedInputs = 2;
  int mConnectedOutputs = 2;
  std::string mHostName;
  EHost mHost = kHostUninit;
};

} // namespace iplug
