#pragma once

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

  // Audio thread. The framework's version passes the connected channels through.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);

  // The framework's reset notification: host set-up thread, or the audio thread when a
  // render call triggers it.
  virtual void ReconfigureProcessing() {}

  // Host facts; any thread, written only by the format wrapper while no block runs.
  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int GetLatency() const { return mLatency; }
  int GetTailSize() const { return mTailSize; }
  int CountConnectedChannels(ERoute direction) const;
  EHost GetHost() const { return mHost; }
  const std::string& GetHostName() const { return mHostName; }

  // Thread of the caller; format wrappers add the host notification.
  virtual void ReportLatency(int samples) { mLatency = samples; }
  void SetTailSize(int samples) { mTailSize = samples; }

protected:
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  void SetConnectedChannels(ERoute direction, int count);
  void SetHost(const std::string& hostName)
  {
    mHostName = hostName;
    mHost = HostKindFromName(hostName);
  }

private:
  double mSampleRate = 44100.0;
  int mBlockSize = 512;
  int mLatency = 0;
  int mTailSize = 0;
  int mConnectedInputs = 2;
  int mConnectedOutputs = 2;
  std::string mHostName;
  EHost mHost = kHostUninit;
};

} // namespace iplug
