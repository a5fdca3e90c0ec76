// Singra (49), the vocal enhancer, and Boxwell (53), the speaker cabinet.
#include "ColourEngine.h"
#include "engines/shared/InputCeiling.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

void ColourEngine::processSingra (Frame& f) noexcept
{
    // One envelope for both channels: fast attack, slow release of the louder side.
    const float peak = heardLevel (std::max (std::fabs (f.in[0]), std::fabs (f.in[1])));
    const float coefficient = vocalEnvelope < peak ? vocalAttack : vocalRelease;
    vocalEnvelope += coefficient * (peak - vocalEnvelope);

    // Front: up to 3 dB of make-up, and 0.6 dB less per dB above -24 x Front dB, both scaled by Front.
    const float front = f.p[0];
    const float level = 20.0f * std::log10 (std::max (vocalEnvelope, 1.0e-9f));
    const float over = level + 24.0f * front;
    const float frontDb = over > 0.0f ? 3.0f * front - 0.6f * over * front : 3.0f * front;
    const float gain = dbToGain (frontDb);

    const float clarity = cachedGain (gainA, f.p[1]) - 1.0f;
    const float weight = cachedGain (gainB, f.p[2]) - 1.0f;
    const float kBody = pole (poleA, f.p[3]);
    for (int c = 0; c < 2; ++c)
    {
        const float x = f.in[c];
        const float body = onePole (preA[c], x, kBody);
        const float high = x - onePole (preB[c], x, vocalPole3500);
        f.wet[c] = (x + weight * body + clarity * high) * gain;
    }
}

void ColourEngine::processBoxwell (Frame& f) noexcept
{
    const float kLow = pole (poleA, f.p[0]);
    const float kHigh = pole (poleC, f.p[1]);
    const float room = f.p[2];
    float convolved[2];
    cabinet.process (f.in, convolved);
    for (int c = 0; c < 2; ++c)
    {
        const float lowCut = convolved[c] - onePole (preA[c], convolved[c], kLow);
        const float shaped = onePole (postC[c], lowCut, kHigh);

        // Two early reflections that do not feed back: one per side, one shared.
        roomDelay[c][roomWrite] = shaped;
        const float side = fractionalRead (roomDelay[c], roomWrite, sideReflectionDelay[c]);
        const float shared = fractionalRead (roomDelay[c], roomWrite, sharedReflectionDelay);
        f.wet[c] = shaped + room * (0.4f * side + 0.2f * shared);
    }
    if (++roomWrite == roomDelay[0].size())
        roomWrite = 0;
}

} // namespace kyvsuite
