/*
 * Splits each channel into three bands with two one-pole low-passes, weights and sums them, drives
 * the sum through a tanh-based curve and blocks DC. One template serves both models and picks the
 * low corner, the curve and any closing low-pass at compile time. Parameters come from the first
 * frame and hold for the whole run.
 */
#include "ColourEngine.h"

#include <cmath>

namespace kyvsuite
{

// Guitar (52) and bass (54) preamps: a three-band tone stack before the drive; at 0 dB the
// bands add up to the input again.
template <int Id>
void ColourEngine::preamp (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float low = cachedGain (gainA, p[1]);
    const float mid = cachedGain (gainB, p[2]);
    const float high = cachedGain (gainC, p[3]);
    const float lowPole = Id == 52 ? pole180 : pole120;
    const float presence = Id == 52 ? pole (poleC, static_cast<double> (5000.0f * p[4] + 4500.0f)) : 0.0f;
    const float inner = 0.4f * d.g;
    // 52: 0.55 tanh (1.5 (tanh (2 tanh (inner b) + 0.08) - 0.07982977)); 54: tanh (g b) / sqrt g.
    using S = LaneStep;
    // 0.07982977 is tanh (0.08), the second tanh's output at zero input, so subtracting it keeps
    // silence at zero.
    const auto stages = chainCurve ({ { { S::mulMul, inner, 1.0f }, { S::mulAdd, 2.0f, 0.08f }, { S::subMul, 1.5f, 0.07982977f }, { S::mulMul, 0.55f, 1.0f } }, 3 });

    const auto toneStack = [&] (const Frame& frame, float* stack)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float x = frame.in[c];
            const float l = onePole (preA[c], x, lowPole);
            const float m = onePole (preB[c], x, pole2200);
            // Each gain scales only its own band: with low = 2 and the others 1 the sum is x + l.
            stack[c] = low * l + mid * (m - l) + high * (x - m);
        }
    };
    const auto after = [&] (Frame& frame, const float* y)
    {
        for (int c = 0; c < 2; ++c)
            frame.wet[c] = dcBlock (c, Id == 52 ? onePole (postC[c], y[c], presence) : y[c]);
    };
    if constexpr (Id == 52)
        shaperRun (f, count, toneStack, stages, after);
    else
        shaperRun (f, count, toneStack, scaledTanh (d.g, 1.0f, d.rootG), after);
}

void ColourEngine::processStackel (Frame* f, int count) noexcept { preamp<52> (f, count); }
void ColourEngine::processGrowlan (Frame* f, int count) noexcept { preamp<54> (f, count); }

} // namespace kyvsuite
