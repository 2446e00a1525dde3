// talvik-make-example [--] OUTPUT.wav
// Writes the example input of the render: an open E power chord plucked on a clean
// guitar-like string model (Karplus-Strong), let ring, then a few muted chugs, 48 kHz
// stereo, about four seconds.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;

// One plucked string: a noise burst circulating through a delay line with a damped
// two-point average, as a string loses its upper partials.
void PluckString(std::vector<double>& mono, double frequency, double startSeconds, double ringSeconds,
                 double amplitude, double damping, std::mt19937& random)
{
  // The delay length sets the pitch. At 48 kHz, 82.41 Hz gives 48000 / 82.41 ≈ 582.45, rounded to
  // 582 samples, which sounds at about 82.47 Hz.
  const int period = static_cast<int>(std::lround(kSampleRate / frequency));
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  // White noise fills the line as the pluck's excitation. All strings draw from the one shared
  // generator in turn, so the order of calls fixes the output.
  std::vector<double> line(static_cast<size_t>(period));
  for (double& sample : line)
    sample = noise(random);

  const int start = static_cast<int>(startSeconds * kSampleRate);
  const int length = static_cast<int>(ringSeconds * kSampleRate);
  // A 10 ms linear fade (480 samples) ends each note, so cutting off the ring does not click.
  const int fade = kSampleRate / 100;
  size_t position = 0;
  // Stops at the end of the buffer, so a note that rings past it is cut off there.
  for (int i = 0; i < length && start + i < static_cast<int>(mono.size()); ++i)
  {
    const size_t next = (position + 1) % line.size();
    const double out = line[position];
    // Averaging each sample with the next one is a low-pass filter inside the loop. Damping below
    // 1 shortens the decay: 0.990 for the muted chugs against 0.9985 for the ringing chord.
    line[position] = damping * 0.5 * (line[position] + line[next]);
    position = next;
    // The envelope is 1 until the last fade samples, then falls linearly. With length 115200 (2.4
    // s) and fade 480, sample 115000 gets 200 / 480 ≈ 0.42.
    const double envelope = i > length - fade ? static_cast<double>(length - i) / fade : 1.0;
    // Adds into the mix, so the strings of a chord sum.
    mono[static_cast<size_t>(start + i)] += amplitude * out * envelope;
  }
}

} // namespace

constexpr const char* kUsage =
  "usage: talvik-make-example [--] OUTPUT.wav\n"
  "\n"
  "Writes the render's example input to OUTPUT.wav: an open E power chord plucked on a\n"
  "guitar-like string, let ring, then a few muted chugs; 48 kHz stereo, 32-bit float,\n"
  "about four seconds.\n";

int main(int argc, char** argv)
{
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Help is given only when it is the sole argument; otherwise -h falls to the unknown-option
  // check.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
  {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A leading -- lets a file name beginning with - be given, and a lone - is taken as a file name,
  // not an option.
  if (!arguments.empty() && arguments[0] == "--")
    arguments.erase(arguments.begin());
  else if (!arguments.empty() && arguments[0].size() > 1 && arguments[0][0] == '-')
  {
    std::fprintf(stderr, "talvik-make-example: unknown option %s\n\n%s", arguments[0].c_str(), kUsage);
    return 2;
  }
  // Exactly one output path must remain; exit code 2 marks a usage error and 1 a failed write.
  if (arguments.size() != 1)
  {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& outputPath = arguments[0];

  // A fixed seed makes every run write the same samples.
  std::mt19937 random(2026);
  // 4.2 s at 48 kHz is 201600 samples. The last chug starts at 2.5 + 0.27 × 5 + 0.008 = 3.858 s
  // and rings 0.2 s, ending near 4.06 s, inside the buffer.
  std::vector<double> mono(static_cast<size_t>(kSampleRate * 4.2), 0.0);
  const double chord[] = {82.41, 123.47, 164.81};  // E2, B2, E3
  for (int n = 0; n < 3; ++n)
    PluckString(mono, chord[n], 0.01 * n, 2.4, 0.25, 0.9985, random);
  for (int chug = 0; chug < 6; ++chug)
    for (int n = 0; n < 3; ++n)
      PluckString(mono, chord[n], 2.5 + 0.27 * chug + 0.004 * n, 0.2, 0.22, 0.990, random);

  std::vector<float> frames;
  frames.reserve(mono.size() * kChannels);
  for (size_t i = 0; i < mono.size(); ++i)
  {
    // A touch of width: the right side a few samples late.
    const double left = mono[i];
    // The right channel lags by 7 samples (about 0.15 ms), so its first 7 samples are silence.
    const double right = i >= 7 ? mono[i - 7] : 0.0;
    frames.push_back(static_cast<float>(left));
    frames.push_back(static_cast<float>(right));
  }

  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(outputPath.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    std::fprintf(stderr, "talvik-make-example: cannot write %s: %s\n", outputPath.c_str(), sf_strerror(nullptr));
    return 1;
  }
  // sf_writef_float counts frames, not samples, so mono.size() is the frame count of the
  // interleaved stereo buffer.
  const sf_count_t written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(mono.size()));
  sf_close(file);
  // Checked after closing, so the file is closed on both paths.
  if (written != static_cast<sf_count_t>(mono.size()))
  {
    std::fprintf(stderr, "talvik-make-example: writing %s failed\n", outputPath.c_str());
    return 1;
  }
  std::printf("Wrote %s: %.1f s, %d Hz, %d channels\n", outputPath.c_str(), static_cast<double>(mono.size()) / kSampleRate,
              kSampleRate, kChannels);
  return 0;
}
