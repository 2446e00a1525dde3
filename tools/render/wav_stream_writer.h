#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/stream_render.h"

// 32-bit float WAV written front to back into a descriptor that may not seek, such as a
// pipe: the header leaves the lengths open (all ones), the mark that readers of streams
// take as "read to the end". When the descriptor is a file that can be written at its
// header again, Finish fills in the lengths. The descriptor stays open. One thread.
class WavStreamWriter final : public AudioSink
{
public:
  // name: how messages call the destination ("standard output"). Writes the header at
  // once. Throws RenderFailure.
  WavStreamWriter(int descriptor, std::string name, int sampleRate, int channelCount);

  WavStreamWriter(const WavStreamWriter&) = delete;
  WavStreamWriter& operator=(const WavStreamWriter&) = delete;

  void WriteFrames(const double* interleaved, int frames) override;
  // Fills in the lengths where the descriptor allows it. Throws RenderFailure.
  void Finish() override;

  // The RIFF head, the format chunk and the data chunk's head.
  static constexpr int kHeaderBytes = 44;

private:
  void WriteAll(const uint8_t* bytes, size_t count);

  int mDescriptor;
  std::string mName;
  int mChannelCount;
  uint64_t mDataBytes = 0;
  // Where the header starts when the descriptor can seek; -1 when it cannot.
  int64_t mHeaderOffset = -1;
  std::vector<uint8_t> mBytes;
};
