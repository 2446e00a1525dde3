/*
 * Helpers shared by the render tool's tests: they write and read float WAV files through
 * libsndfile, make a test sine, read a file's bytes, quote a path for a shell command and list a
 * folder's names. Audio keeps its samples interleaved, one frame after another, together with its
 * rate and channel count.
 */
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

// The audio and text files the render tool's tests give it and read back.
namespace talvik::testing
{

struct Audio
{
  int rate = 0;
  int channels = 0;
  std::vector<float> interleaved;
};

inline void WriteWav(const std::filesystem::path& path, const Audio& audio)
{
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = audio.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  // libsndfile counts frames, so the sample count is divided by the channels: 17640 stereo samples
  // are 8820 frames.
  sf_writef_float(file, audio.interleaved.data(), static_cast<sf_count_t>(audio.interleaved.size() / audio.channels));
  sf_close(file);
}

// Nothing when libsndfile cannot read it.
inline Audio ReadWav(const std::filesystem::path& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    return {};
  Audio audio{info.samplerate, info.channels, std::vector<float>(static_cast<size_t>(info.frames * info.channels))};
  sf_readf_float(file, audio.interleaved.data(), info.frames);
  sf_close(file);
  return audio;
}

inline Audio Sine(int rate, int channels, double seconds, double frequency)
{
  Audio audio{rate, channels, {}};
  // The frame count is truncated, so 0.2 s at 44100 Hz gives 8820; every channel of a frame holds
  // the same half-scale sample.
  const int frames = static_cast<int>(seconds * rate);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      audio.interleaved.push_back(static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
  return audio;
}

inline std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

inline std::string Quoted(const std::filesystem::path& path)
{
  return "\"" + path.string() + "\"";
}

// The names in a folder, sorted: shows a partial file left behind.
inline std::vector<std::string> Listing(const std::filesystem::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace talvik::testing
