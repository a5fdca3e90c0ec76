#include "DynamicsEngine.h"

#include <cmath>

namespace kyvsuite
{

// Ids 6 to 8: transient shaper, gate and de-esser, each with one detector linked over both channels.

// Id 6: a fast and a slow follower of the input peak; where the fast one leads, the signal is an
// attack, where the slow one leads, it is sustain. A floor keeps quiet passages unshaped.
void DynamicsEngine::processStavrik (Frame& f) noexcept
{
    const float* p = f.p;
    const float level = f.inputPeak;

    float& fast = envelopes[0];
    const float cf = followerCoefficient (0, level > fast, 0.3f, 20.0f);
    fast = flushTiny (follow (fast, level, cf));

    float& slow = envelopes[1];
    const float cs = followerCoefficient (1, level > slow, 15.0f, p[3]);
    slow = flushTiny (follow (slow, level, cs));

    const float floor = parameterGain (0.25f * p[2] - 55.0f);
    auto unit = [] (float x) noexcept { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    const float a = unit ((fast - slow) / (floor + slow));
    float b = unit ((slow - fast) / (floor + slow));
    const float fade = slow / floor;
    if (fade <= 1.0f)
        b = fade < 0.0f ? 0.0f : b * fade;

    const float d = a * p[0] + b * p[1];
    const float gain = levelGain (d);
    const float trim = outputGain (p[4]);
    dynamicsOutput (f, (gain * f.dryLeft) * trim, (gain * f.dryRight) * trim, 0.01f * p[5], d < 0.0f ? -d : 0.0f);
}

// Id 7: gate with hold and hysteresis; closed, it expands downward by (ratio - 1) dB per dB below
// the threshold, never deeper than the range.
void DynamicsEngine::processSarnet (Frame& f) noexcept
{
    const float* p = f.p;
    const float level = f.inputPeak;
    float& detector = envelopes[0];
    const float cd = followerCoefficient (0, level > detector, 0.1f, 5.0f);
    detector = flushTiny (follow (detector, level, cd));
    const float e = levelDb (detector);

    const auto holdSamples = static_cast<int32_t> (static_cast<double> (p[2]) * sampleRate * 0.001);
    bool open = false;
    if (! (e < p[0]))
    {
        gateOpen = true;
        holdCounter = holdSamples;
        open = true;
    }
    else if (gateOpen)
    {
        if (! (e < p[0] - p[5]))
        {
            holdCounter = holdSamples; // inside the hysteresis band: the hold starts again
            open = true;
        }
        else if (holdCounter > 0)
        {
            --holdCounter;
            open = true;
        }
        else
        {
            gateOpen = false;
        }
    }

    float target = 1.0f;
    if (! open)
    {
        float depth = (p[6] - 1.0f) * (p[0] - e);
        if (! (depth > 0.0f)) depth = 0.0f;
        if (depth > p[1]) depth = p[1];
        target = levelGain (-depth);
    }

    float& gain = gains[0];
    const float cg = followerCoefficient (1, target > gain, p[4], p[3]);
    gain = follow (gain, target, cg);

    // A fully open gate (gain exactly 1) needs no logarithm.
    const float reductionDb = gain == 1.0f ? -0.0f : -levelDb (gain);
    dynamicsOutput (f, f.dryLeft * gain, f.dryRight * gain, 0.01f * p[7], reductionDb);
}

// Id 8: a band-pass copy of the input is detected and subtracted in proportion to the reduction,
// so only the band is turned down; listen plays the band alone.
void DynamicsEngine::processWhisra (Frame& f) noexcept
{
    const float* p = f.p;
    float bandLeft = f.dryLeft, bandRight = f.dryRight;
    processPair (0, FilterKind::BandPass, p[0], p[4], 0.0, bandLeft, bandRight);

    const float al = std::fabs (bandLeft), ar = std::fabs (bandRight);
    const float level = ar > al ? ar : al;
    float& e = envelopes[0];
    const float c = followerCoefficient (0, level > e, 0.25f, p[5]);
    e = flushTiny (follow (e, level, c));

    // 8:1 with a 6 dB soft knee, capped at the range.
    const float over = levelDb (e) - p[1];
    float reductionDb;
    if (over <= -3.0f)
        reductionDb = 0.0f;
    else if (over < 3.0f)
        reductionDb = 0.875f * (over + 3.0f) * (over + 3.0f) / 12.0f;
    else
        reductionDb = 0.875f * over;
    if (reductionDb > p[2]) reductionDb = p[2];

    const float k = 1.0f - levelGain (-reductionDb);
    const float listen = p[3];
    const float processedLeft = f.dryLeft - k * bandLeft;
    const float processedRight = f.dryRight - k * bandRight;
    const float wetLeft = (bandLeft - processedLeft) * listen + processedLeft;
    const float wetRight = (bandRight - processedRight) * listen + processedRight;
    dynamicsOutput (f, wetLeft, wetRight, 0.01f * p[6], reductionDb);
}

} // namespace kyvsuite
