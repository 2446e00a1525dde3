// The fast chain against the plain chain with the same vector path's clippers, to the
// bit: host block lengths around every vector width and the chain's chunk of frames, each
// design of the chain on its own and as the product chooses by length,
// stereo and mono, mixed or not, with and without the analog emulation and the hiss.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/circuit_channel.h"
#include "dsp/vector_kernels.h"
#include "tests/dsp/reference_circuit.h"

namespace
{

using talvik::testing::ReferenceCircuit;

// One configuration: count is the host block length per call, channels is 1 or 2, and mix sends
// the result to separate output buffers.
struct Case
{
  int count;
  int channels;
  bool mix;
  bool emulation;
  // Slices of the hiss within each call; 0 for one slice.
  int sliceFrames;
  bool hiss = true;
};

void PrintTo(const Case& c, std::ostream* out)
{
  *out << "blocks of " << c.count << ", " << c.channels << " channels, mix " << c.mix << ", emulation "
       << c.emulation << ", slices of " << c.sliceFrames << ", hiss " << c.hiss;
}

// Loud enough for every clipper region, then quiet, then silent; each channel its own.
std::vector<double> Signal(int length, int channel)
{
  std::vector<double> signal(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i)
  {
    // t runs from 0 to 1 over the signal; with length 96 the full envelope covers samples 0–57,
    // 0.001 covers 58–76 and 77–95 are zero.
    const double t = static_cast<double>(i) / length;
    const double envelope = t < 0.6 ? 1.0 : (t < 0.8 ? 0.001 : 0.0);
    // The channel number shifts the sine's frequency so the two channels differ; the second term
    // adds content that is not periodic over the block.
    signal[static_cast<size_t>(i)] = envelope * (1.2 * std::sin(2.0 * std::numbers::pi * (3.0 + channel) * t * 9.0)
                                                 + 0.2 * std::sin(0.77 * i));
  }
  return signal;
}

CircuitSettings SettingsOf(const Case& c, int channel)
{
  CircuitSettings settings;
  // Channel 0 gets Ultra and heavier settings and channel 1 Standard, so a pair runs two different
  // voicings at the shared rate of 384000.
  settings.modType = channel == 0 ? kModTypeUltra : kModTypeStandard;
  settings.distAmount = channel == 0 ? 0.9 : 0.4;
  settings.toneAmount = channel == 0 ? 0.65 : 0.3;
  settings.levelAmount = 0.8;
  settings.analogEmulation = c.emulation;
  settings.analogHiss = c.hiss;
  settings.sampleRate = 384000;
  return settings;
}

// Used by both the fast chain's mix and the reference's mix formula below.
constexpr double kWet = 0.37;

class CircuitChainExactTest : public testing::TestWithParam<std::tuple<SimdPath, ChainDesign, Case>>
{
protected:
  void SetUp() override
  {
    // Paths wider than WidestSimdPath reports are skipped rather than run on instructions the
    // processor lacks.
    if (std::get<0>(GetParam()) > WidestSimdPath())
      GTEST_SKIP() << "this processor does not run that vector path";
  }
};

TEST_P(CircuitChainExactTest, FastChainGivesThePlainChainsSamplesToTheBit)
{
  const auto& [path, design, c] = GetParam();
  // At least 96 frames and at least three calls' worth: a count of 512 gives 1536 frames, a count
  // of 1 gives 96 single-frame calls.
  const int length = std::max(3 * c.count, 96);
  std::vector<std::vector<double>> fast;
  std::vector<std::vector<double>> fastMixed;
  CircuitChannel channels[2];
  for (int ch = 0; ch < c.channels; ++ch)
  {
    const CircuitSettings settings = SettingsOf(c, ch);
    channels[ch].SetModType(settings.modType);
    channels[ch].SetDist(settings.distAmount);
    channels[ch].SetTone(settings.toneAmount);
    channels[ch].SetLevel(settings.levelAmount);
    channels[ch].SetAnalogEmulation(settings.analogEmulation);
    channels[ch].SetAnalogHiss(settings.analogHiss);
    channels[ch].SetSampleRate(settings.sampleRate);
    fast.push_back(Signal(length, ch));
    fastMixed.emplace_back(static_cast<size_t>(length), 0.0);
  }
  // The path and design are global; the active path is saved here and restored after the fast run,
  // and the design is set back to kByRunLength so later tests see the by-length choice.
  const SimdPath widest = ActiveSimdPath();
  UseSimdPath(path);
  UseChainDesign(design);
  // Both runs reseed with the same value so the fast chain and the reference draw the same hiss
  // sequence.
  HissGenerator::Reseed(31);
  for (int start = 0; start < length; start += c.count)
  {
    // The last call may be shorter: with length 192 and count 63 the calls are 63, 63, 63 and 3
    // frames.
    const int count = std::min(c.count, length - start);
    // A fresh mix per call; when mixing, each channel's output points into fastMixed at this
    // call's offset.
    DryWetMix mix;
    if (c.mix)
      for (int ch = 0; ch < c.channels; ++ch)
        mix.outputs[static_cast<size_t>(ch)] = fastMixed[static_cast<size_t>(ch)].data() + start;
    mix.wet = kWet;
    if (c.channels == 2)
      CircuitChannel::ProcessPair(channels[0], channels[1], fast[0].data() + start, fast[1].data() + start, count,
                                  c.sliceFrames, mix);
    else
      channels[0].Process(fast[0].data() + start, count, mix);
  }
  UseSimdPath(widest);
  UseChainDesign(ChainDesign::kByRunLength);

  std::vector<ReferenceCircuit> references;
  std::vector<std::vector<double>> expected;
  for (int ch = 0; ch < c.channels; ++ch)
  {
    // The reference uses the same vector kernels as the tested path, so its clippers compute
    // identical values and a bitwise comparison is possible.
    references.emplace_back(SettingsOf(c, ch), &VectorKernelsFor(path));
    expected.push_back(Signal(length, ch));
  }
  HissGenerator::Reseed(31);
  for (int start = 0; start < length; start += c.count)
  {
    const int count = std::min(c.count, length - start);
    // A slice of 0 means the whole call is one slice; within each slice channel 0 reserves its
    // hiss before channel 1, the draw order the fast pair must follow.
    const int slice = c.sliceFrames > 0 ? c.sliceFrames : count;
    for (int sliceStart = start; sliceStart < start + count; sliceStart += slice)
    {
      const int frames = std::min(slice, start + count - sliceStart);
      for (int ch = 0; ch < c.channels; ++ch)
      {
        std::vector<double>& samples = expected[static_cast<size_t>(ch)];
        HissDraws hiss = HissGenerator::Reserve(frames);
        for (int i = sliceStart; i < sliceStart + frames; ++i)
        {
          const double input = samples[static_cast<size_t>(i)];
          double output = input;
          // The plain chain processes one sample at a time with the slice's reserved draws.
          references[static_cast<size_t>(ch)].Process(&output, 1, hiss);
          samples[static_cast<size_t>(i)] = c.mix ? input * (1.0 - kWet) + output * kWet : output;
        }
      }
    }
  }

  for (int ch = 0; ch < c.channels; ++ch)
  {
    // Mixed runs are checked in the separate mixed buffers, unmixed runs in the processed input;
    // ASSERT_EQ stops at the first differing sample.
    const std::vector<double>& got = c.mix ? fastMixed[static_cast<size_t>(ch)] : fast[static_cast<size_t>(ch)];
    for (int i = 0; i < length; ++i)
      ASSERT_EQ(got[static_cast<size_t>(i)], expected[static_cast<size_t>(ch)][static_cast<size_t>(i)])
          << "channel " << ch << " sample " << i;
  }
}

std::vector<Case> EveryCase()
{
  std::vector<Case> cases;
  // 18 counts times 2 channel counts, 2 mix states and 2 emulation states gives 144 cases, all
  // with hiss in a single slice.
  for (int count : {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 255, 256, 257, 511, 512, 513})
    for (int channels : {2, 1})
      for (bool mix : {false, true})
        for (bool emulation : {true, false})
          cases.push_back({count, channels, mix, emulation, 0});
  // Runs of slices, also across the chain's chunks of frames.
  for (const auto& [count, slice] : {std::pair{24, 8}, std::pair{512, 64}, std::pair{512, 100}, std::pair{300, 7}})
    for (bool mix : {false, true})
      cases.push_back({count, 2, mix, true, slice});
  // Without the hiss: the fused loops, and the pipeline over one and more chunks.
  for (int count : {1, 16, 64, 65, 512, 513})
    for (int channels : {2, 1})
      for (bool emulation : {true, false})
        cases.push_back({count, channels, false, emulation, 0, false});
  return cases;
}

// Each design on its own, over one chunk and more, stereo and mono, mixed or not.
std::vector<Case> DesignCases()
{
  std::vector<Case> cases;
  for (int count : {7, 64, 65, 512})
    for (int channels : {2, 1})
      for (bool mix : {false, true})
        cases.push_back({count, channels, mix, true, 0});
  // Adds one stereo case without emulation and one with slices of 100, whose last slice is 12
  // frames.
  cases.push_back({512, 2, false, false, 0});
  cases.push_back({512, 2, false, true, 100});
  return cases;
}

std::string NameOf(const testing::TestParamInfo<std::tuple<SimdPath, ChainDesign, Case>>& info)
{
  const auto& [path, design, c] = info.param;
  // By-length cases get no design prefix in their names; the other two designs get "fused_" or
  // "pipeline_".
  const char* pathName = path == SimdPath::kSse2 ? "SSE2" : (path == SimdPath::kAvx2 ? "AVX2" : "AVX512");
  const char* designName =
      design == ChainDesign::kByRunLength ? "" : (design == ChainDesign::kFusedLoops ? "fused_" : "pipeline_");
  return std::string(pathName) + "_" + designName + std::to_string(c.count) + "frames_"
         + std::to_string(c.channels) + "ch"
         + (c.mix ? "_mixed" : "") + (c.emulation ? "" : "_noEmulation")
         + (c.sliceFrames ? "_slices" + std::to_string(c.sliceFrames) : "") + (c.hiss ? "" : "_noHiss");
}

// Every case runs on all three paths with the by-length design, while the fused and pipeline
// designs run on AVX2 and AVX512 only.
INSTANTIATE_TEST_SUITE_P(EveryCount, CircuitChainExactTest,
                         testing::Combine(testing::Values(SimdPath::kSse2, SimdPath::kAvx2, SimdPath::kAvx512),
                                          testing::Values(ChainDesign::kByRunLength), testing::ValuesIn(EveryCase())),
                         NameOf);

INSTANTIATE_TEST_SUITE_P(EachDesign, CircuitChainExactTest,
                         testing::Combine(testing::Values(SimdPath::kAvx2, SimdPath::kAvx512),
                                          testing::Values(ChainDesign::kFusedLoops, ChainDesign::kChunkPipeline),
                                          testing::ValuesIn(DesignCases())),
                         NameOf);

} // namespace
