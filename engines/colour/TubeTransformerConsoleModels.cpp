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
    const auto curve = [g = d.g, root = d.rootG, bias, biasTanh] (float b) { return (tanh (g * b + bias) - biasTanh) / root; };
    const float tilt = p[2];

    for (int c = 0; c < 2; ++c)
    {
        const float y = shape (c, f.in[c], curve);
        const float l = onePole (postC[c], y, pole3000);
        f.wet[c] = dcBlock (c, y + (y - l) * tilt * 0.75f);
    }
}

// 25: transformer: lows lifted before the core saturate first; damping low-pass after it.
void ColourEngine::processFerrolt (Frame& f) noexcept
{
    const float* p = f.p;
    const auto& d = drive (p[0]);
    const auto curve = [g = d.g, root = d.rootG] (float b) { return tanh (g * b) / root; };
    const float emphasis = cachedGain (gainA, p[1]) - 1.0f;
    const float k = pole (poleC, static_cast<double> (p[2]));

    for (int c = 0; c < 2; ++c)
    {
        const float x = f.in[c];
        const float l = onePole (preA[c], x, pole180);
        const float y = shape (c, x + emphasis * l, curve);
        f.wet[c] = dcBlock (c, onePole (postC[c], y, k));
    }
}

// 26: console: input gain, highs above 1500 Hz emphasised into an arctangent core, no de-emphasis.
void ColourEngine::processDesken (Frame& f) noexcept
{
    const float* p = f.p;
    const float input = cachedGain (gainA, p[0]);
    const float tone = cachedGain (gainB, p[1]) - 1.0f;
    const auto& d = drive (p[2]);
    const auto curve = [g = d.g, root = d.rootG] (float b) { return std::atan (g * b) / root; };

    for (int c = 0; c < 2; ++c)
    {
        const float v = f.in[c] * input;
        const float l = onePole (preA[c], v, pole1500);
        const float h = v - l;
        f.wet[c] = dcBlock (c, shape (c, v + tone * h, curve));
    }
}

} // namespace kyvsuite
