#pragma once

// Saturating curve of the analog emulation: odd, slope 0.968754 at zero, held at
// exactly +-1 once the rational curve passes it (inputs beyond about 4.414365).
// Any thread; pure.
inline double SoftClip(double v)
{
  const double s = 0.1071000671 * v + v / (0.37011709966 * v * v + 1.1605589854);
  if (s > 1.0)
  {
    return 1.0;
  }
  if (s < -1.0)
  {
    return -1.0;
  }
  return s;
}
