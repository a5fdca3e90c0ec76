#include "reference/colour/ColourReading.h"

namespace kyvreference
{

void ColourReading::clipperFuzzFolder (Frame& f)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        float y = shape (ch, f.in[ch]);
        if (id != 29)
            y = clampedLowPass (postC[ch], y, p (2));
        f.wet[ch] = dcBlock (ch, y);
    }
}

// A sample clock of its own, with a jittered period, holds quantised input between its ticks.
void ColourReading::loFi (Frame& f)
{
    sampleClockPhase += std::min (rate, p (1)) / rate;
    if (sampleClockPhase >= 1.0)
    {
        const float n = nextNoise();
        sampleClockPhase = (sampleClockPhase - 1.0) + 0.05 * (double) (n * (float) p (2));
        const double q = std::pow (2.0, std::round (p (0)) - 1.0);
        for (int ch = 0; ch < 2; ++ch)
            held[ch] = (float) (std::round (f.in[ch] * q) / q);
    }
    for (int ch = 0; ch < 2; ++ch)
        f.wet[ch] = clampedLowPass (postC[ch], held[ch], p (3));
}

void ColourReading::preamps (Frame& f)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float x = f.in[ch];
        const float l = fixedLowPass (preA[ch], x, id == 52 ? 180.0 : 120.0);
        const float m = fixedLowPass (preB[ch], x, 2200.0);
        // Single precision, as the audio is: at high gain the shaper magnifies the stack's last bit.
        const float stack = gainOf (p (1)) * l + gainOf (p (2)) * (m - l) + gainOf (p (3)) * (x - m);
        float y = shape (ch, stack);
        if (id == 52)
            y = clampedLowPass (postC[ch], y, 5000.0 * p (4) + 4500.0);
        f.wet[ch] = dcBlock (ch, y);
    }
}

} // namespace kyvreference
