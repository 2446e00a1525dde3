#pragma once

// One-pole follower: moves toward its input by the rise coefficient when the input is
// above it and by the fall coefficient otherwise. Owned by one thread.
class LevelSmoother
{
public:
  void SetCoefficients(double rise, double fall)
  {
    riseCoef = rise;
    fallCoef = fall;
  }

  void Reset() { state = 0.0; }

  double State() const { return state; }

  double Step(double input)
  {
    const double k = input > state ? riseCoef : fallCoef;
    state = (state - input) * k + input;
    return state;
  }

private:
  double state = 0.0;
  double riseCoef = 0.0;
  double fallCoef = 0.0;
};
