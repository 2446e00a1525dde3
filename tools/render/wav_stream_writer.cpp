/*
 * Writes a 32-bit float WAV front to back. The constructor records where the header starts and
 * writes a 44-byte header whose two lengths are all ones. Each block of doubles is narrowed to
 * float and written as little-endian bytes. Short writes are looped and EINTR is retried. Finish
 * then patches the RIFF and data lengths with pwrite, but only for a regular, non-appending
 * descriptor whose total fits in 32 bits.
 */
#include "tools/render/wav_stream_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/render/render_failure.h"

namespace
{

constexpr uint32_t kOpenLength = 0xFFFFFFFFu;
constexpr uint16_t kIeeeFloatFormat = 3;

// Copies the four letters without their terminating NUL. The array type only accepts four-letter
// literals.
void PutText(uint8_t* at, const char (&text)[5])
{
  std::memcpy(at, text, 4);
}

// Little-endian, as RIFF stores every number; Put32 does the same over four bytes.
void Put16(uint8_t* at, uint16_t value)
{
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Only a regular file written at its own position can take the lengths afterwards: an
// appending descriptor would add them at the end instead.
int64_t HeaderOffset(int descriptor)
{
  struct stat status{};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    return -1;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0)
    return -1;
  // Taken before the header is written, so this is where the header begins: a file already holding
  // 100 bytes gives 100. lseek's -1 on failure also marks the descriptor as unable to seek.
  return lseek(descriptor, 0, SEEK_CUR);
}

} // namespace

WavStreamWriter::WavStreamWriter(int descriptor, std::string name, int sampleRate, int channelCount)
  : mDescriptor(descriptor)
  , mName(std::move(name))
  , mChannelCount(channelCount)
  , mHeaderOffset(HeaderOffset(descriptor))
{
  uint8_t header[kHeaderBytes] = {};
  const uint16_t frameBytes = static_cast<uint16_t>(4 * channelCount);
  PutText(header, "RIFF");
  Put32(header + 4, kOpenLength);
  PutText(header + 8, "WAVE");
  PutText(header + 12, "fmt ");
  Put32(header + 16, 16);
  Put16(header + 20, kIeeeFloatFormat);
  Put16(header + 22, static_cast<uint16_t>(channelCount));
  Put32(header + 24, static_cast<uint32_t>(sampleRate));
  // Byte rate and block align come from the frame size: 48000 Hz stereo gives frameBytes 8 and
  // 384000 bytes per second.
  Put32(header + 28, static_cast<uint32_t>(sampleRate) * frameBytes);
  Put16(header + 32, frameBytes);
  Put16(header + 34, 32);
  PutText(header + 36, "data");
  Put32(header + 40, kOpenLength);
  WriteAll(header, sizeof header);
}

void WavStreamWriter::WriteFrames(const double* interleaved, int frames)
{
  // The buffer is reused across blocks, sized at four bytes per sample: 512 frames of stereo take
  // 4096 bytes.
  const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(mChannelCount);
  mBytes.resize(4 * samples);
  for (size_t i = 0; i < samples; ++i)
  {
    const float sample = static_cast<float>(interleaved[i]);
    uint32_t bits = 0;
    std::memcpy(&bits, &sample, sizeof bits);
    Put32(mBytes.data() + 4 * i, bits);
  }
  WriteAll(mBytes.data(), mBytes.size());
  mDataBytes += mBytes.size();
}

void WavStreamWriter::Finish()
{
  // Beyond 4 GiB the lengths stay open, which readers of streams take as they are.
  if (mHeaderOffset < 0 || mDataBytes > kOpenLength - (kHeaderBytes - 8))
    return;
  uint8_t length[4];
  auto fill = [&](int64_t at, uint64_t value) {
    Put32(length, static_cast<uint32_t>(value));
    if (pwrite(mDescriptor, length, sizeof length, mHeaderOffset + at) != static_cast<ssize_t>(sizeof length))
      throw RenderFailure("writing " + mName + " failed: " + SystemReason(errno));
  };
  // The RIFF length counts everything after its own eight bytes: 1000 data bytes give 1036 there
  // and 1000 in the data chunk. pwrite leaves the write position where it was.
  fill(4, mDataBytes + (kHeaderBytes - 8));
  fill(40, mDataBytes);
}

void WavStreamWriter::WriteAll(const uint8_t* bytes, size_t count)
{
  size_t done = 0;
  while (done < count)
  {
    const ssize_t written = write(mDescriptor, bytes + done, count - done);
    if (written < 0 && errno == EINTR)
      continue;
    // A write of zero bytes is reported as ENOSPC, so the loop cannot spin without progress.
    if (written <= 0)
      throw RenderFailure("writing " + mName + " failed: " + SystemReason(written < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(written);
  }
}
