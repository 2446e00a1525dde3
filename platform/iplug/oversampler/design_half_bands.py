#!/usr/bin/env python3
"""Designs the all-pass coefficients of the oversampler's half-band stages.

Each stage is an elliptic half-band low-pass made of two all-pass branches,
H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2, with first-order sections in z^-2.
Coefficients come from the closed-form elliptic half-band design
(nome series for the pole positions); only the standard library is used.

Transition widths are chosen so that every stage rejects at least 100 dB
where its images and aliases can land, and so that the low-frequency group
delays add up, with a short delay at the top rate, to 5 host samples.

Run: python3 design_half_bands.py   (prints the constants for half_band_coefficients.h)
"""
import cmath
import math

# Stage 1 runs at 2x, stage 2 at 4x, and so on. Each entry: section count and
# either a transition width (fraction of the stage's own rate) or the group delay
# at low frequencies (samples at the stage's rate) that the width is tuned to.
# Delays of 3.5 and 3.0 make the 2x and 4x totals whole numbers of top-rate samples.
STAGES = [
    (7, {"delay": 3.5}),
    (5, {"delay": 3.0}),
    (3, {"transition": 0.15}),
    (2, {"transition": 0.20}),
]
TARGET_DELAY = 5.0  # host samples, up and down together


def design(section_count, transition):
    order = 2 * section_count + 1
    k = math.tan((1 - 4 * transition) * math.pi / 4) ** 2
    k_complement = math.sqrt(1 - k * k)
    e = 0.5 * (1 - math.sqrt(k_complement)) / (1 + math.sqrt(k_complement))
    nome = e + 2 * e**5 + 15 * e**9 + 150 * e**13
    coefficients = []
    for i in range(1, section_count + 1):
        numerator = sum((-1) ** m * nome ** (m * (m + 1)) * math.sin((2 * m + 1) * math.pi * i / order)
                        for m in range(20))
        numerator *= 2 * nome ** 0.25
        denominator = 1 + sum(2 * (-1) ** m * nome ** (m * m) * math.cos(2 * m * math.pi * i / order)
                              for m in range(1, 20))
        w = numerator / denominator
        w2 = w * w
        a = math.sqrt((1 - w2 * k) * (1 - w2 / k)) / (1 + w2)
        coefficients.append((1 - a) / (1 + a))
    return sorted(coefficients)


def branch_response(coefficients, z):
    result = 1
    z2 = z ** -2
    for c in coefficients:
        result *= (c + z2) / (1 + c * z2)
    return result


def response(coefficients, frequency):
    z = cmath.exp(2j * math.pi * frequency)
    return 0.5 * (branch_response(coefficients[0::2], z) + z ** -1 * branch_response(coefficients[1::2], z))


def group_delay(coefficients, frequency=1e-5, step=1e-6):
    turn = cmath.phase(response(coefficients, frequency + step) / response(coefficients, frequency - step))
    return -turn / (2 * math.pi * 2 * step)


def stopband_rejection_db(coefficients, start, points=2000):
    worst = max(abs(response(coefficients, start + (0.5 - start) * i / points)) for i in range(points + 1))
    return -20 * math.log10(worst)


def transition_for_delay(section_count, delay):
    # A wider transition lowers the pass edge and so lengthens the delay.
    low, high = 0.001, 0.249
    for _ in range(60):
        middle = 0.5 * (low + high)
        if group_delay(design(section_count, middle)) < delay:
            low = middle
        else:
            high = middle
    return 0.5 * (low + high)


def main():
    transitions = [goal.get("transition") or transition_for_delay(n, goal["delay"]) for n, goal in STAGES]
    designs = [design(n, t) for (n, _), t in zip(STAGES, transitions)]
    for index, (n, transition, coefficients) in enumerate(zip([n for n, _ in STAGES], transitions, designs)):
        print(f"// Stage {index + 1} at {2 ** (index + 1)}x: {n} sections, pass to {0.25 - transition:.4f},"
              f" stop from {0.25 + transition:.4f} of its rate,"
              f" rejection {stopband_rejection_db(coefficients, 0.25 + transition):.1f} dB,"
              f" low-frequency group delay {group_delay(coefficients):.4f} samples")
        print("{" + ", ".join(f"{c:.17g}" for c in coefficients) + "}")
    # The interpolator delays by the stage's group delay; the decimator keeps the
    # odd phase and so delays one sample less, both at the stage's own rate.
    delay = 0.0
    for index, coefficients in enumerate(designs):
        rate = 2 ** (index + 1)
        delay += (2 * group_delay(coefficients) - 1) / rate
        padding = round((TARGET_DELAY - delay) * rate)
        print(f"// {rate}x: stages {delay:.4f}, padding {padding} samples at {rate}x,"
              f" total {delay + padding / rate:.4f} host samples")


if __name__ == "__main__":
    main()
