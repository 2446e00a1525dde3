#pragma once

// What the gain computation of a SoftKneeClipper reads, in one plain record for the
// vector kernels.
struct SoftKneeCurve
{
  double thresholdPos;
  double thresholdNeg;
  double kneeLowPos;
  double kneeHighPos;
  double kneeLowNeg;
  double kneeHighNeg;
  double kneePos;
  double kneeNeg;
  double slope;
  double inputOffset;
};

// Memoryless high-ratio gain stage with a soft knee, with its own threshold and knee
// for each half of the waveform and one ratio for both. Levels, thresholds and knees
// are in dB relative to a sample magnitude of 1.0.
// Holds no state from sample to sample and owns no memory.
class SoftKneeClipper
{
public:
  SoftKneeClipper() = default;

  // Owner's thread, never while another thread processes with the object. Each setter
  // keeps the knee bounds in step, so they may come in any order.
  void SetRatio(double r);
  void SetThresholdPos(double dB);
  void SetThresholdNeg(double dB);
  void SetKneePos(double dB);
  void SetKneeNeg(double dB);

  // Audio thread: linear gain for one sample that already has the input offset removed;
  // the sample times it is Process's result to the bit.
  double ComputeGain(double x) const;

  // Audio thread: applies the stage in place, as ComputeGain on each sample but along the
  // block in vectors; a count of 0 or less does nothing.
  void Process(double* samples, int count) const;

  // Any thread that owns the object: the values the gain computation reads.
  SoftKneeCurve Curve() const;

  // Fast estimate of 20 log10(|x|), within about 0.01 dB, without a log call.
  // A zero input gives about -18.87 dB (zero mantissa), not minus infinity. Any thread.
  static double EstimateLevelDb(double x);

  // Owner's thread: the settings as set.
  double ThresholdPos() const { return thresholdPos; }
  double ThresholdNeg() const { return thresholdNeg; }
  double KneePos() const { return kneePos; }
  double KneeNeg() const { return kneeNeg; }
  double Ratio() const { return ratio; }

  bool operator==(const SoftKneeClipper&) const = default;

private:
  double thresholdPos = 0.0;
  double thresholdNeg = 0.0;
  double kneeLowPos = -3.0;
  double kneeHighPos = 3.0;
  double kneeLowNeg = -3.0;
  double kneeHighNeg = 3.0;
  double kneePos = 6.0;
  double kneeNeg = 6.0;
  double ratio = 1.0;
  // Placeholder until SetRatio: owners always set the ratio before the first sample.
  double slope = 1.0;
  // Subtracted from every input and never added back.
  double inputOffset = 1e-10;
};
