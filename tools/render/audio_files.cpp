/*
 * Wraps libsndfile for the render. The reader opens a path or standard input, refuses folders and
 * files that are neither mono nor stereo, and uses the header and libsndfile's log to tell whether
 * the length is known and whether the file was cut short. The writer puts 32-bit float WAV or RF64
 * onto a ReplacingFile's descriptor. Every error becomes a RenderFailure naming the path. Finish
 * closes the writer and checks the result; the destructor closes only a writer that was never
 * finished.
 */
#include "tools/render/audio_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "tools/render/render_failure.h"
#include "tools/render/replacing_file.h"

namespace
{

constexpr std::string_view kUnknownLength = "4294967295";

// libsndfile cuts a data chunk that runs past the end of the file to what is there and
// says so only in its log, as "data : 1612800 (should be 499912)". A length of all ones
// is a stream's mark for "unknown", not a claim.
bool LogShowsCutDataChunk(SNDFILE* file)
{
  // Zero-filled, so the text is null-terminated whatever libsndfile copies in.
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  std::string_view text(log);
  while (!text.empty())
  {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Both WAV data chunks and AIFF SSND chunks count. A "should be" note showing the all-ones
    // length is a stream's open length, not a cut.
    if ((line.starts_with("data :") || line.starts_with("SSND :")) &&
        line.find("(should be") != std::string_view::npos && line.find(kUnknownLength) == std::string_view::npos)
      return true;
  }
  return false;
}

bool LogShowsUnknownLength(SNDFILE* file)
{
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  return std::string_view(log).find(std::string("data : ").append(kUnknownLength)) != std::string_view::npos;
}

} // namespace

AudioFileReader::AudioFileReader(const std::string& path)
  : mPath(path)
{
  struct stat status{};
  // A folder is refused here with a plain reason. "-" means standard input and is never checked
  // with stat.
  if (path != "-" && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    throw RenderFailure("cannot read " + path + ": it is a folder");
  // errno is cleared so that an error left over from an earlier call is not taken as the cause of
  // a failed open.
  errno = 0;
  mFile = sf_open(path.c_str(), SFM_READ, &mInfo);
  if (!mFile)
  {
    const int error = errno;
    std::string reason = sf_strerror(nullptr);
    // The system's reason replaces libsndfile's text only for a system error with errno set.
    if (sf_error(nullptr) == SF_ERR_SYSTEM && error != 0)
      reason = SystemReason(error);
    throw RenderFailure("cannot read " + path + ": " + reason);
  }
  if (mInfo.channels != 1 && mInfo.channels != 2)
  {
    sf_close(mFile);
    throw RenderFailure(path + " has " + std::to_string(mInfo.channels) +
                        " channels; only mono and stereo can be rendered");
  }
  // SF_COUNT_MAX, or an all-ones data length in the log, both mean the header left the length
  // open.
  if (mInfo.frames != SF_COUNT_MAX && !LogShowsUnknownLength(mFile))
    mAnnouncedFrames = mInfo.frames;
  mAnnouncesMoreThanHeld = LogShowsCutDataChunk(mFile);
}

AudioFileReader::~AudioFileReader()
{
  sf_close(mFile);
}

int AudioFileReader::ReadFrames(double* interleaved, int frames)
{
  const sf_count_t read = sf_readf_double(mFile, interleaved, frames);
  // A short read is an error only when libsndfile reports one; otherwise it is the end of the
  // audio.
  if (read < frames && sf_error(mFile) != SF_ERR_NO_ERROR)
    throw RenderFailure("reading " + mPath + " failed: " + sf_strerror(mFile));
  mFramesRead += read;
  // A short read before the announced count also marks the file as cut. For example, the header
  // announces 1000 frames and the reads stop at 600.
  if (mAnnouncedFrames && read < frames && mFramesRead < *mAnnouncedFrames)
    mAnnouncesMoreThanHeld = true;
  return static_cast<int>(read);
}

AudioFileWriter::AudioFileWriter(ReplacingFile& file, int sampleRate, int channelCount, bool mayExceedWav)
  : mPath(file.Path())
{
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channelCount;
  info.format = (mayExceedWav ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_FLOAT;
  // SF_FALSE tells libsndfile not to close the descriptor, which stays owned by the ReplacingFile.
  mFile = sf_open_fd(file.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (!mFile)
    throw RenderFailure("cannot write " + mPath + ": " + sf_strerror(nullptr));
  if (mayExceedWav)
    sf_command(mFile, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter()
{
  if (mFile)
    sf_close(mFile);
}

bool AudioFileWriter::MayExceedWav(int64_t frames, int channelCount)
{
  // Room for the header and its chunks besides the samples.
  constexpr int64_t kWavDataLimit = 0xFFFFFFFFLL - 65536;
  // Each sample is a 4-byte float. For stereo the limit is 4294901759 / 8 ≈ 536.9 million frames,
  // about 3.1 hours at 48 kHz.
  return frames > kWavDataLimit / (4 * channelCount);
}

void AudioFileWriter::WriteFrames(const double* interleaved, int frames)
{
  if (sf_writef_double(mFile, interleaved, frames) != frames)
    Fail();
}

void AudioFileWriter::Finish()
{
  SNDFILE* file = mFile;
  // Cleared before closing, so the destructor does not close the handle a second time even when
  // this throws.
  mFile = nullptr;
  if (const int error = sf_close(file); error != 0)
    throw RenderFailure("writing " + mPath + " failed: " + sf_error_number(error));
}

void AudioFileWriter::Fail() const
{
  throw RenderFailure("writing " + mPath + " failed: " + sf_strerror(mFile));
}
