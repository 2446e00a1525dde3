/*
 * Measures BlockOversampler with sine tones, each run through RunMono, which builds a fresh mono
 * oversampler and drives it in 512-frame blocks with a given callback. Delay and passband gain
 * come from a least-squares sine fit (FitTone) of the output once the filters have settled. Images
 * come from a radix-2 transform of the last host period of what the callback was handed. Aliases
 * come from the energy at the host-rate output when the callback writes its own tone over silent
 * input. The tones for the spectral measurements sit on whole bins of a 1024-frame period, so no
 * window is needed.
 */
#include "platform/iplug/oversampler/oversampler_measurement.h"

#include "platform/iplug/oversampler/block_oversampler.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <fstream>
#include <numbers>

namespace iplug::oversampler_measurement
{
namespace
{
// The last block may be shorter; 2048 + 4096 frames make exactly 12 blocks, and 2048 + 1024 make
// 6.
constexpr int kBlockSize = 512;
// Long enough for every stage's tail to fall far below the levels measured.
constexpr int kSettlingFrames = 2048;
constexpr int kFittedFrames = 4096;
// Tones sit on bins of this many host frames, so a plain transform of one period shows no leakage.
constexpr int kPeriodFrames = 1024;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Keeps log10 finite for a zero amplitude: ToDb(0) gives 20 * log10(1e-300), which is -6000 dB.
constexpr double kFloor = 1e-300;

double ToDb(double amplitude) { return 20.0 * std::log10(std::max(amplitude, kFloor)); }

// For example, 0.1 cycles per sample at index 25 is 2.5 cycles, reduced to 0.5, giving sin(pi).
double SineAt(double cyclesPerSample, long index)
{
  // The whole cycles are dropped first, so long runs keep their phase accuracy.
  const double cycles = cyclesPerSample * static_cast<double>(index);
  return std::sin(kTwoPi * (cycles - std::floor(cycles)));
}

std::vector<double> MakeSine(double cyclesPerSample, int count)
{
  std::vector<double> samples(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index)
    samples[static_cast<std::size_t>(index)] = SineAt(cyclesPerSample, index);
  return samples;
}

// Runs input through a fresh mono oversampler in blocks of kBlockSize frames.
template <typename Callback>
std::vector<double> RunMono(int factorIndex, std::vector<double> input, Callback&& callback)
{
  // input is taken by value so that its data can be handed out as the non-const pointers
  // ProcessOversampled takes.
  BlockOversampler oversampler;
  oversampler.SetOversamplingFactor(factorIndex);
  oversampler.ResetOversampler(kBlockSize);
  std::vector<double> output(input.size(), 0.0);
  for (std::size_t start = 0; start < input.size(); start += kBlockSize)
  {
    const int frames = static_cast<int>(std::min<std::size_t>(kBlockSize, input.size() - start));
    double* inputs[] = {input.data() + start};
    double* outputs[] = {output.data() + start};
    oversampler.ProcessOversampled(inputs, outputs, frames, 1, 1, callback);
  }
  return output;
}

// The callback passes samples through unchanged, so the output shows only the filters on the way
// up and down.
void CopyInputToOutput(double** in, double** out, int n) { std::copy(in[0], in[0] + n, out[0]); }

// Phase delay in samples of a unit sine at cyclesPerSample, wrapped into one period.
double PhaseDelayOfTone(int factorIndex, double cyclesPerSample)
{
  const int total = kSettlingFrames + kFittedFrames;
  const std::vector<double> output = RunMono(factorIndex, MakeSine(cyclesPerSample, total), CopyInputToOutput);
  // firstIndex is kSettlingFrames so the fitted phase is measured against the input's own sample
  // indices.
  const ToneFit fit = FitTone(output.data() + kSettlingFrames, kFittedFrames, cyclesPerSample, kSettlingFrames);
  const double radiansPerSample = kTwoPi * cyclesPerSample;
  // The fit gives sin(omega n + phase), so the delay is -phase / omega; for example, 0.01 cycles
  // and a phase of -0.05 rad give about 0.796 samples. A negative result is moved up by one period
  // of 1 / cyclesPerSample.
  double delay = -fit.phase / radiansPerSample;
  if (delay < 0.0)
    delay += 1.0 / cyclesPerSample;
  return delay;
}

// In-place iterative radix-2 transform with a negative exponent: a bit-reversal reorder, then
// butterflies of doubling length. The size must be a power of two.
void TransformInPlace(std::vector<std::complex<double>>& values)
{
  const std::size_t size = values.size();
  // reversed counts upward in bit-reversed order: it clears high set bits until it meets a clear
  // bit, which it sets.
  for (std::size_t index = 1, reversed = 0; index < size; ++index)
  {
    std::size_t bit = size >> 1;
    for (; reversed & bit; bit >>= 1)
      reversed ^= bit;
    reversed ^= bit;
    // Swapping only when index < reversed exchanges each pair once.
    if (index < reversed)
      std::swap(values[index], values[reversed]);
  }
  for (std::size_t length = 2; length <= size; length <<= 1)
  {
    const double angle = -kTwoPi / static_cast<double>(length);
    for (std::size_t start = 0; start < size; start += length)
      for (std::size_t offset = 0; offset < length / 2; ++offset)
      {
        const std::complex<double> twiddle = std::polar(1.0, angle * static_cast<double>(offset));
        const std::complex<double> even = values[start + offset];
        const std::complex<double> odd = values[start + offset + length / 2] * twiddle;
        values[start + offset] = even + odd;
        values[start + offset + length / 2] = even - odd;
      }
  }
}

// toneCount whole numbers spread evenly over [first, last].
std::vector<int> SpreadBins(int first, int last, int toneCount)
{
  std::vector<int> bins;
  // The count is clamped to the whole numbers available, and to at least 1; for example, 1..511
  // with 3 tones gives 1, 256 and 511.
  const int count = std::max(std::min(toneCount, last - first + 1), 1);
  for (int tone = 0; tone < count; ++tone)
    bins.push_back(count == 1 ? first
                              : first + static_cast<int>(std::lround(static_cast<double>(tone) * (last - first) /
                                                                     static_cast<double>(count - 1))));
  return bins;
}

} // namespace

ToneFit FitTone(const double* samples, int count, double cyclesPerSample, long firstIndex)
{
  // Solves the 2x2 normal equations for samples ≈ a·cos + b·sin. Since a·cos + b·sin = A·sin(angle
  // + phase), with A·sin(phase) = a and A·cos(phase) = b, the amplitude is hypot(a, b) and the
  // phase is atan2(a, b).
  double cosCos = 0.0, sinSin = 0.0, cosSin = 0.0, valueCos = 0.0, valueSin = 0.0;
  for (int index = 0; index < count; ++index)
  {
    // Reduced the same way as SineAt, so the basis matches the generated tone sample for sample.
    const double cycles = cyclesPerSample * static_cast<double>(firstIndex + index);
    const double angle = kTwoPi * (cycles - std::floor(cycles));
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    cosCos += c * c;
    sinSin += s * s;
    cosSin += c * s;
    valueCos += samples[index] * c;
    valueSin += samples[index] * s;
  }
  const double determinant = cosCos * sinSin - cosSin * cosSin;
  const double cosWeight = (valueCos * sinSin - valueSin * cosSin) / determinant;
  const double sinWeight = (valueSin * cosCos - valueCos * cosSin) / determinant;
  return {std::hypot(cosWeight, sinWeight), std::atan2(cosWeight, sinWeight)};
}

double MeasurePhaseDelay(int factorIndex, double sampleRate, double frequency)
{
  return PhaseDelayOfTone(factorIndex, frequency / sampleRate);
}

double MeasureGroupDelay(int factorIndex, double sampleRate, double frequency)
{
  const double spacing = 5.0;
  const double lower = (frequency - spacing) / sampleRate;
  const double upper = (frequency + spacing) / sampleRate;
  // frequency times phase delay is each tone's phase lag in cycles, and the slope of lag over
  // frequency is the group delay. For example, a steady delay of 5 samples gives lags of 5·lower
  // and 5·upper, and a slope of 5.
  const double lowerTurn = lower * PhaseDelayOfTone(factorIndex, lower);
  const double upperTurn = upper * PhaseDelayOfTone(factorIndex, upper);
  return (upperTurn - lowerTurn) / (upper - lower);
}

std::vector<LevelAtFrequency> MeasurePassband(int factorIndex, double sampleRate, double upToFraction,
                                              int toneCount)
{
  std::vector<LevelAtFrequency> levels;
  const int total = kSettlingFrames + kFittedFrames;
  for (int tone = 1; tone <= toneCount; ++tone)
  {
    // Tone k is at upToFraction·k/toneCount, so the lowest tone is above zero and the last is
    // exactly upToFraction; for example, 0.4 with 4 tones gives 0.1, 0.2, 0.3 and 0.4.
    const double cyclesPerSample = upToFraction * tone / toneCount;
    const std::vector<double> output = RunMono(factorIndex, MakeSine(cyclesPerSample, total), CopyInputToOutput);
    const ToneFit fit = FitTone(output.data() + kSettlingFrames, kFittedFrames, cyclesPerSample, kSettlingFrames);
    levels.push_back({cyclesPerSample * sampleRate, ToDb(fit.amplitude)});
  }
  return levels;
}

std::vector<LevelAtFrequency> MeasureImages(int factorIndex, double sampleRate, double fromFraction, int toneCount)
{
  const int ratio = 1 << factorIndex;
  const std::size_t periodLength = static_cast<std::size_t>(kPeriodFrames * ratio);
  // The transform spans one host period of 1024 frames, so bin k is k/1024 of the host rate at
  // every ratio. Bins therefore run up to periodLength/2, which is the oversampled Nyquist; for
  // example, factorIndex 3 gives a length of 8192.
  const int firstImageBin = static_cast<int>(std::ceil(fromFraction * kPeriodFrames));
  std::vector<LevelAtFrequency> levels;
  std::vector<double> oversampled;
  oversampled.reserve(static_cast<std::size_t>(kSettlingFrames + kPeriodFrames) * static_cast<std::size_t>(ratio));
  for (const int bin : SpreadBins(1, kPeriodFrames / 2 - 1, toneCount))
  {
    const double cyclesPerSample = static_cast<double>(bin) / kPeriodFrames;
    oversampled.clear();
    // Records the upsampled signal as the callback receives it, then passes it through.
    RunMono(factorIndex, MakeSine(cyclesPerSample, kSettlingFrames + kPeriodFrames), [&](double** in, double** out, int n) {
      oversampled.insert(oversampled.end(), in[0], in[0] + n);
      CopyInputToOutput(in, out, n);
    });
    // The last periodLength samples hold exactly one host period after settling, so the on-bin
    // tone lands in a single bin.
    std::vector<std::complex<double>> spectrum(oversampled.end() - static_cast<std::ptrdiff_t>(periodLength),
                                               oversampled.end());
    TransformInPlace(spectrum);
    double loudest = 0.0;
    for (std::size_t index = static_cast<std::size_t>(firstImageBin); index <= periodLength / 2; ++index)
      loudest = std::max(loudest, 2.0 * std::abs(spectrum[index]) / static_cast<double>(periodLength));
    levels.push_back({cyclesPerSample * sampleRate, ToDb(loudest)});
  }
  return levels;
}

std::vector<LevelAtFrequency> MeasureAliases(int factorIndex, double sampleRate, double fromFraction, int toneCount)
{
  const int ratio = 1 << factorIndex;
  const int oversampledPeriod = kPeriodFrames * ratio;
  const int firstBin = static_cast<int>(std::ceil(fromFraction * kPeriodFrames));
  std::vector<LevelAtFrequency> levels;
  for (const int bin : SpreadBins(firstBin, oversampledPeriod / 2 - 1, toneCount))
  {
    // For example, at ratio 2, bin 700 is 700/2048 cycles per oversampled sample, which is 0.684
    // of the host rate and above the host Nyquist.
    const double cyclesPerOversampledSample = static_cast<double>(bin) / oversampledPeriod;
    // Carried across callback calls so the tone stays continuous over block boundaries.
    long oversampledIndex = 0;
    const std::vector<double> output =
        RunMono(factorIndex, std::vector<double>(kSettlingFrames + kPeriodFrames, 0.0), [&](double**, double** out, int n) {
          for (int index = 0; index < n; ++index)
            out[0][index] = SineAt(cyclesPerOversampledSample, oversampledIndex++);
        });
    double energy = 0.0;
    for (int index = kSettlingFrames; index < kSettlingFrames + kPeriodFrames; ++index)
      energy += output[static_cast<std::size_t>(index)] * output[static_cast<std::size_t>(index)];
    // An RMS over one whole period, times sqrt(2): a unit sine has a mean square of 0.5, which
    // gives 1.
    const double amplitude = std::sqrt(2.0 * energy / kPeriodFrames);
    levels.push_back({static_cast<double>(bin) * sampleRate / kPeriodFrames, ToDb(amplitude)});
  }
  return levels;
}

LevelAtFrequency Loudest(const std::vector<LevelAtFrequency>& levels)
{
  return *std::max_element(levels.begin(), levels.end(),
                           [](const auto& a, const auto& b) { return a.levelDb < b.levelDb; });
}

LevelAtFrequency FurthestFromUnity(const std::vector<LevelAtFrequency>& levels)
{
  return *std::max_element(levels.begin(), levels.end(), [](const auto& a, const auto& b) {
    return std::abs(a.levelDb) < std::abs(b.levelDb);
  });
}

bool WriteCsv(const std::vector<LevelAtFrequency>& levels, const char* path)
{
  std::ofstream file(path);
  // Writes 10 significant digits; the return value is the stream's state after the last write.
  file << "frequency,level_db\n";
  file.precision(10);
  for (const LevelAtFrequency& level : levels)
    file << level.frequency << ',' << level.levelDb << '\n';
  return static_cast<bool>(file);
}

} // namespace iplug::oversampler_measurement
