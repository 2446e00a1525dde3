#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tools/render/stream_render.h"

class ReplacingFile;

// An audio file read block by block with libsndfile; "-" reads standard input, and a
// pipe works as long as its format can be read without seeking.
class AudioFileReader final : public AudioSource
{
public:
  // Throws RenderFailure naming the path and the reason.
  explicit AudioFileReader(const std::string& path);
  ~AudioFileReader() override;

  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  int SampleRate() const { return mInfo.samplerate; }
  int ChannelCount() const { return mInfo.channels; }
  // The frames the header announces; nothing when it leaves the length open, as a
  // stream written to a pipe does.
  std::optional<int64_t> AnnouncedFrames() const { return mAnnouncedFrames; }
  // The header announces more audio than the file holds: it was cut short.
  bool AnnouncesMoreThanHeld() const { return mAnnouncesMoreThanHeld; }

  int ReadFrames(double* interleaved, int frames) override;

private:
  std::string mPath;
  SF_INFO mInfo{};
  SNDFILE* mFile = nullptr;
  std::optional<int64_t> mAnnouncedFrames;
  int64_t mFramesRead = 0;
  bool mAnnouncesMoreThanHeld = false;
};

// 32-bit float WAV written block by block into a ReplacingFile. RF64 when the audio may
// not fit in a WAV file's 4 GiB; libsndfile writes it as plain WAV if it fits after all.
class AudioFileWriter final : public AudioSink
{
public:
  // Throws RenderFailure.
  AudioFileWriter(ReplacingFile& file, int sampleRate, int channelCount, bool mayExceedWav);
  ~AudioFileWriter() override;

  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  void WriteFrames(const double* interleaved, int frames) override;
  // Completes the header; the file is then ready to be committed. Throws RenderFailure.
  void Finish() override;

  // Whether frames of this many channels can need more than a WAV file holds.
  static bool MayExceedWav(int64_t frames, int channelCount);

private:
  [[noreturn]] void Fail() const;

  std::string mPath;
  SNDFILE* mFile = nullptr;
};
