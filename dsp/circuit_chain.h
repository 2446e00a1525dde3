#pragma once

#include <array>

#include "dsp/first_order_filter.h"
#include "dsp/hiss_generator.h"
#include "dsp/soft_knee_clipper.h"
#include "platform/dsp_filters/biquad_low_pass.h"

// The filter sections and clippers of one channel model, as the audio thread runs them.
struct CircuitChain
{
  FirstOrderFilter inputHighPass;
  FirstOrderFilter dcHighPass;
  FirstOrderFilter lessShrillLowPass;
  FirstOrderFilter toneHighPass;
  FirstOrderFilter toneLowPass;
  DspOld::BiquadLowPass<1> distortionLowPass;
  SoftKneeClipper clipperA;
  SoftKneeClipper clipperB;
};

// The pedal's output mixed with its input on the way: the outputs get in * (1 - wet) as
// the first stage reads the input, and pedal * wet added as the last stage writes. With no
// outputs the pedal's output replaces its input in place.
struct DryWetMix
{
  std::array<double*, 2> outputs{};
  double wet = 1.0;

  // The same mix for the frames from `offset` on.
  DryWetMix From(int offset) const
  {
    return {{outputs[0] ? outputs[0] + offset : nullptr, outputs[1] ? outputs[1] + offset : nullptr}, wet};
  }
};

// One run of the pedal over the blocks of one or two channel models that share the
// chain's shape (analog emulation and hiss on or off alike). Element c belongs to
// channel model c; with one channel only element 0 is read and written.
struct CircuitRun
{
  int channelCount = 1;
  int count = 0;
  // The hiss is drawn slice by slice: in each slice of this many samples (the last may be
  // shorter), the first channel's draws, then the second's.
  int sliceFrames = 0;
  bool analogEmulation = true;
  bool analogHiss = true;
  std::array<CircuitChain*, 2> chains{};
  std::array<double*, 2> samples{};
  DryWetMix mix;
  std::array<double, 2> drive{};
  std::array<double, 2> toneAmount{};
  std::array<double, 2> levelAmount{};
  std::array<double, 2> distAmount{};
  // The draws of the hiss sequence for the run, when the hiss is on: one reservation for
  // both channels, in each slice the first channel's draws, then the second's.
  HissDraws hiss{0};
};
