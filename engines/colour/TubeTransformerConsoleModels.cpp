#include "ColourEngine.h"

#include <cmath>

namespace kyvsuite
{

// 24: asymmetric tube stage; the offset's own tanh is taken away so that silence stays silence.
void ColourEngine::processGlowick (Frame& f) noexcept
{
    const float* p = f.p;
    const auto& d = drive (p[0]);
    const float bias = p[1];
    const float biasTanh = offsetTanh (bias, [] (float b) { return tanh (b); });
    const float tilt = p[2];

    float y[2];
    shapePair (f.in, y, biasedTanh (d, bias, biasTanh));
    for (int c = 0; c < 2; ++c)
    {
        const float l = onePole (postC[c], y[c], pole3000);
        f.wet[c] = dcBlock (c, y[c] + (y[c] - l) * tilt * 0.75f);
    }
}

// 25: transformer: lows lifted before the core saturate first; damping low-pass after it.
void ColourEngine::processFerrolt (Frame& f) noexcept
{
    const float* p = f.p;
    const auto& d = drive (p[0]);
    const float emphasis = cachedGain (gainA, p[1]) - 1.0f;
    const float k = pole (poleC, static_cast<double> (p[2]));

    float lifted[2], y[2];
    for (int c = 0; c < 2; ++c)
    {
        const float x = f.in[c];
        const float l = onePole (preA[c], x, pole180);
        lifted[c] = x + emphasis * l;
    }
    shapePair (lifted, y, scaledTanh (d.g, 1.0f, d.rootG));
    for (int c = 0; c < 2; ++c)
        f.wet[c] = dcBlock (c, onePole (postC[c], y[c], k));
}

// 26: console: input gain, highs above 1500 Hz emphasised into an arctangent core, no de-emphasis.
void ColourEngine::processDesken (Frame& f) noexcept
{
    const float* p = f.p;
    const float input = cachedGain (gainA, p[0]);
    const float tone = cachedGain (gainB, p[1]) - 1.0f;
    const auto& d = drive (p[2]);
    const auto curve = [g = d.g, root = d.rootG] (float b) { return std::atan (g * b) / root; };

    float emphasised[2], y[2];
    for (int c = 0; c < 2; ++c)
    {
        const float v = f.in[c] * input;
        const float l = onePole (preA[c], v, pole1500);
        const float h = v - l;
        emphasised[c] = v + tone * h;
    }
    shapePair (emphasised, y, eachLane (curve));
    for (int c = 0; c < 2; ++c)
        f.wet[c] = dcBlock (c, y[c]);
}

} // namespace kyvsuite
