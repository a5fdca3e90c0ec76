#include "ColourEngine.h"

#include <cmath>

namespace kyvsuite
{

// Guitar (52) and bass (54) preamps: a three-band tone stack before the drive; at 0 dB the
// bands add up to the input again.
template <int Id>
void ColourEngine::preamp (Frame& f) noexcept
{
    const float* p = f.p;
    const auto& d = drive (p[0]);
    const float low = cachedGain (gainA, p[1]);
    const float mid = cachedGain (gainB, p[2]);
    const float high = cachedGain (gainC, p[3]);
    const float lowPole = Id == 52 ? pole180 : pole120;
    const float presence = Id == 52 ? pole (poleC, static_cast<double> (5000.0f * p[4] + 4500.0f)) : 0.0f;
    const float inner = 0.4f * d.g;
    // 52: 0.55 tanh (1.5 (tanh (2 tanh (inner b) + 0.08) - 0.07982977)); 54: tanh (g b) / sqrt g.
    using S = LaneStep;
    const auto stages = chainCurve ({ { { S::mulMul, inner, 1.0f }, { S::mulAdd, 2.0f, 0.08f }, { S::subMul, 1.5f, 0.07982977f }, { S::mulMul, 0.55f, 1.0f } }, 3 });

    float stack[2], y[2];
    for (int c = 0; c < 2; ++c)
    {
        const float x = f.in[c];
        const float l = onePole (preA[c], x, lowPole);
        const float m = onePole (preB[c], x, pole2200);
        stack[c] = low * l + mid * (m - l) + high * (x - m);
    }
    if constexpr (Id == 52)
        shapePair (stack, y, stages);
    else
        shapePair (stack, y, scaledTanh (d.g, 1.0f, d.rootG));
    for (int c = 0; c < 2; ++c)
        f.wet[c] = dcBlock (c, Id == 52 ? onePole (postC[c], y[c], presence) : y[c]);
}

void ColourEngine::processStackel (Frame& f) noexcept { preamp<52> (f); }
void ColourEngine::processGrowlan (Frame& f) noexcept { preamp<54> (f); }

} // namespace kyvsuite
