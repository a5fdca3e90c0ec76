#include "ColourEngine.h"

#include <cmath>

namespace kyvsuite
{

// 30: sample-and-hold at a jittered clock with bit reduction, then a smoothing low-pass.
// No shaper and no DC blocker.
void ColourEngine::processCrumbit (Frame& f) noexcept
{
    const float* p = f.p;
    const double rate = static_cast<double> (p[1]);
    sampleClockPhase += (rate < sampleRate ? rate : sampleRate) / sampleRate;
    if (sampleClockPhase >= 1.0)
    {
        const float n = noise();
        sampleClockPhase = (sampleClockPhase - 1.0) + 0.05 * static_cast<double> (n * p[2]);
        const float q = std::exp2 (std::round (p[0]) - 1.0f);
        for (int c = 0; c < 2; ++c)
            held[c] = std::round (f.in[c] * q) / q;
    }

    const float k = pole (poleC, static_cast<double> (p[3]));
    for (int c = 0; c < 2; ++c)
        f.wet[c] = onePole (postC[c], held[c], k);
}

} // namespace kyvsuite
