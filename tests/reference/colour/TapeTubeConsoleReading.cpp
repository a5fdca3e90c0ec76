/*
 * Turns each input frame into the wet signal of the tape, tube, transformer and console models.
 * Every path goes through the shared shape step, with one-pole filters before or after it for
 * tone, and ends in dcBlock, because an asymmetric curve can leave an offset. Filter states are
 * per channel, while the tape's write position is shared and moves on only after both channels are
 * done.
 */
#include "reference/colour/ColourReading.h"

namespace kyvreference
{

// Both tape models read their tape a little late, the wow swinging the delay around the latency,
// and give the dry path the same latency.
void ColourReading::tapeModels (Frame& f)
{
    const double depth = id == 21 ? p (3) : (p (1) + 0.3) * p (3);
    // The sum stays within 1.15, so at 48 kHz and depth 1 the swing is at most about 55 samples
    // around the latency of 192.
    const float m = std::sin ((float) (2.0 * pi * 0.8 * clock)) + 0.15f * std::sin ((float) (2.0 * pi * 7.3 * clock));
    const float swing = (float) (0.001 * rate) * (float) depth * m;
    for (int ch = 0; ch < 2; ++ch)
    {
        tapeLine[ch][(size_t) tapeWrite] = f.in[ch];
        f.dry[ch] = readFractional (tapeLine[ch], tapeWrite, latencySamples);
        const float tape = readFractional (tapeLine[ch], tapeWrite, latencySamples + (double) swing);
        const float y = shape (ch, tape);
        float out;
        if (id == 21)
        {
            const float l = clampedLowPass (postC[ch], y, 250.0 * p (1) + 7000.0);
            // Adds back part of what the low-pass removed. At 0 dB the factor is 0 and only l
            // remains; near 6 dB it is about 1 and y returns almost whole.
            out = (float) (l + (gainOf (p (4)) - 1.0) * ((double) y - l));
        }
        else
        {
            const float l = clampedLowPass (postC[ch], y, (1.0 - 0.4 * p (1)) * p (4));
            // One noise draw per channel, left first.
            out = (float) (l + nextNoise() * p (2) * 0.003);
        }
        f.wet[ch] = dcBlock (ch, out);
    }
    tapeWrite = (tapeWrite + 1) % tapeLine[0].size();
}

void ColourReading::tubeTransformerConsole (Frame& f)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float x = f.in[ch];
        float out = 0.0f;
        switch (id)
        {
            case 22:
            {
                const float y = shape (ch, x);
                const float z = fixedLowPass (preA[ch], y, 90.0);
                const float l = fixedLowPass (postC[ch], y, 6500.0);
                // Both tone terms vanish at 0 dB, leaving y; otherwise they scale the part above
                // 6.5 kHz and the part below 90 Hz.
                out = (float) (y + (gainOf (p (2)) - 1.0) * ((double) y - l) + (gainOf (p (1)) - 1.0) * z);
                break;
            }
            case 24:
            {
                const float y = shape (ch, x);
                const float l = fixedLowPass (postC[ch], y, 3000.0);
                out = (float) (y + ((double) y - l) * p (2) * 0.75);
                break;
            }
            case 25:
            {
                const float l = fixedLowPass (preA[ch], x, 180.0);
                // The lows are raised before the curve, so they also push it harder into
                // saturation.
                const float y = shape (ch, (float) (x + (gainOf (p (1)) - 1.0) * l));
                out = clampedLowPass (postC[ch], y, p (2));
                break;
            }
            default: // 26
            {
                // p (0) is applied here, ahead of the split at 1500 Hz, so the treble boost and
                // the curve both see the raised level.
                const float v = (float) (x * (double) gainOf (p (0)));
                const float l = fixedLowPass (preA[ch], v, 1500.0);
                const float h = (float) ((double) v - l);
                out = shape (ch, (float) (v + (gainOf (p (1)) - 1.0) * h));
                break;
            }
        }
        f.wet[ch] = dcBlock (ch, out);
    }
}

} // namespace kyvreference
