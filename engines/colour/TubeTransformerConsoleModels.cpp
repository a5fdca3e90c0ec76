/*
 * Three saturation models of one shape: a per-frame step prepares both channels, a curve bends
 * them, and a last step blocks DC. They differ in where the tone filter sits: after the curve for
 * the tube, before it for the console, on both sides for the transformer.
 */
#include "ColourEngine.h"

#include <cmath>

namespace kyvsuite
{

// 24: asymmetric tube stage; the offset's own tanh is taken away so that silence stays silence.
void ColourEngine::processGlowick (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float bias = p[1];
    const float biasTanh = offsetTanh (bias, [] (float b) { return tanh (b); });
    const float tilt = p[2];

    shaperRun (f, count, inputAsIs, biasedTanh (d, bias, biasTanh),
               [&] (Frame& frame, const float* y)
               {
                   for (int c = 0; c < 2; ++c)
                   {
                       const float l = onePole (postC[c], y[c], pole3000);
                       // y - l holds the highs, so a tilt of 1 raises them towards 1.75 times
                       // while lows, where l follows y, stay put.
                       frame.wet[c] = dcBlock (c, y[c] + (y[c] - l) * tilt * 0.75f);
                   }
               });
}

// 25: transformer: lows lifted before the core saturate first; damping low-pass after it.
void ColourEngine::processFerrolt (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    // Less 1 because the lows are added on top of x: a gain of 2 gives 1 and doubles them, a gain
    // of 1 gives 0 and leaves x alone.
    const float emphasis = cachedGain (gainA, p[1]) - 1.0f;
    const float k = pole (poleC, static_cast<double> (p[2]));

    shaperRun (
        f, count,
        [&] (const Frame& frame, float* lifted)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float x = frame.in[c];
                const float l = onePole (preA[c], x, pole180);
                lifted[c] = x + emphasis * l;
            }
        },
        scaledTanh (d.g, 1.0f, d.rootG), [&] (Frame& frame, const float* y) { lowPassedAndBlocked (frame, y, k); });
}

// 26: console: input gain, highs above 1500 Hz emphasised into an arctangent core, no de-emphasis.
void ColourEngine::processDesken (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const float input = cachedGain (gainA, p[0]);
    const float tone = cachedGain (gainB, p[1]) - 1.0f;
    const auto& d = drive (p[2]);
    // With g = 4 and root = 2, small inputs come out doubled and large ones level off near 1.571 /
    // 2 = 0.785.
    const auto curve = [g = d.g, root = d.rootG] (float b) { return std::atan (g * b) / root; };

    shaperRun (
        f, count,
        [&] (const Frame& frame, float* emphasised)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float v = frame.in[c] * input;
                const float l = onePole (preA[c], v, pole1500);
                const float h = v - l;
                emphasised[c] = v + tone * h;
            }
        },
        eachLane (curve), [&] (Frame& frame, const float* y) { blocked (frame, y); });
}

} // namespace kyvsuite
