/*
 * Runs the guitar and bass preamps through one template whose Id fixes the low split and the drive
 * curve at compile time. Two one-pole low-passes per channel split the input at 180 or 120 Hz and
 * at 2200 Hz, and the weighted bands are summed into the waveshaper. Only the guitar gets a
 * presence low-pass after it.
 */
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
    // 0.07982977 is tanh(0.08), so zero input gives zero output despite the offset that makes the
    // curve asymmetric.
    const auto stages = [inner] (float b) { return 0.55f * tanh (1.5f * (tanh (2.0f * tanh (inner * b) + 0.08f) - 0.07982977f)); };
    const auto plain = [g = d.g, root = d.rootG] (float b) { return tanh (g * b) / root; };

    for (int c = 0; c < 2; ++c)
    {
        const float x = f.in[c];
        const float l = onePole (preA[c], x, lowPole);
        const float m = onePole (preB[c], x, pole2200);
        const float stack = low * l + mid * (m - l) + high * (x - m);
        float y;
        if constexpr (Id == 52)
            y = onePole (postC[c], shape (c, stack, stages), presence);
        else
            y = shape (c, stack, plain);
        f.wet[c] = dcBlock (c, y);
    }
}

void ColourEngine::processStackel (Frame& f) noexcept { preamp<52> (f); }
void ColourEngine::processGrowlan (Frame& f) noexcept { preamp<54> (f); }

} // namespace kyvsuite
