// The transient shaper, gate, de-esser, lookahead limiter and three-band compressor (ids 6 to 10).
#include "reference/dynamics/DynamicsReading.h"

#include <algorithm>
#include <cmath>

namespace kyvreference
{

// Compares a fast and a slow follower of the same peak. While fast leads, a is positive and p[0]
// sets the gain in dB; while slow leads, b is positive and p[1] does. The two are never positive
// together.
WetFrame DynamicsReading::stavrik (float l, float r, float peak, const float* p)
{
    float& fast = envelopes[0];
    float& slow = envelopes[1];
    fast = flushed (follow (fast, peak, coefficient (peak > fast ? 0.3f : 20.0f)));
    slow = flushed (follow (slow, peak, coefficient (peak > slow ? 15.0f : p[3])));
    // k is a level floor running from -55 dB at p[2] = 0 to -30 dB at 100. Added to the divisors,
    // it avoids dividing by zero and makes the shaper less sensitive to quiet signals.
    const float k = dbToGain (0.25f * p[2] - 55.0f);
    const float a = std::clamp ((fast - slow) / (k + slow), 0.0f, 1.0f);
    float b = std::clamp ((slow - fast) / (k + slow), 0.0f, 1.0f);
    // Below the floor the sustain part fades with the level, so slow at half of k halves b and the
    // gain does not stay raised into silence.
    const float quotient = slow / k;
    if (quotient < 0.0f)
        b = 0.0f;
    else if (quotient <= 1.0f)
        b *= quotient;
    const float d = a * p[0] + b * p[1];
    const float gain = dbToGain (d);
    return { (gain * l) * dbToGain (p[4]), (gain * r) * dbToGain (p[4]), 0.01f * p[5], d < 0.0f ? -d : 0.0f, true };
}

WetFrame DynamicsReading::sarnet (float l, float r, float peak, const float* p)
{
    float& detector = envelopes[0];
    detector = flushed (follow (detector, peak, coefficient (peak > detector ? 0.1f : 5.0f)));
    const float e = levelDb (detector);
    // Milliseconds to whole frames: 10 ms at 48000 Hz is 480.
    const int holdSamples = (int) ((double) p[2] * sampleRate * 0.001);
    bool closed = false;
    // The gate opens at p[0] but starts to close only below p[0] - p[5]. Between the two an open
    // gate keeps its hold refilled, and a closed one stays closed. Below both, the hold counts
    // down to 0 before gateOpen drops.
    if (! (e < p[0]))
    {
        gateOpen = true;
        holdCounter = holdSamples;
    }
    else if (gateOpen)
    {
        if (! (e < p[0] - p[5]))
            holdCounter = holdSamples;
        else if (holdCounter > 0)
            --holdCounter;
        else
        {
            gateOpen = false;
            closed = true;
        }
    }
    else
        closed = true;

    float target = 1.0f;
    if (closed)
    {
        // Closed means downward expansion, not a mute. With p[6] = 3, a level 10 dB under the
        // threshold asks for 20 dB of reduction, and p[1] caps it. The negated test that follows
        // also turns a NaN depth into 0.
        float depth = (p[6] - 1.0f) * (p[0] - e);
        if (! (depth > 0.0f))
            depth = 0.0f;
        depth = std::min (depth, p[1]);
        target = std::pow (10.0f, depth * -0.05f);
    }
    float& gain = gains[0];
    gain = follow (gain, target, coefficient (target > gain ? p[4] : p[3]));
    return { l * gain, r * gain, 0.01f * p[7], -levelDb (gain), true };
}

WetFrame DynamicsReading::whisra (float l, float r, const float* p)
{
    float bl = l, br = r;
    processPair (0, Kind::bandPass, p[0], p[4], 0.0, bl, br);
    const float level = std::max (std::fabs (br), std::fabs (bl));
    float& detector = envelopes[0];
    detector = flushed (follow (detector, level, coefficient (level > detector ? 0.25f : p[5])));
    const float over = levelDb (detector) - p[1];
    float reductionDb = 0.0f;
    // A knee 6 dB wide leading to a slope of 7/8. The pieces meet: at over = 3 both the square and
    // the line give 2.625 dB, and at over = 0 the reduction is about 0.66 dB.
    if (over <= -3.0f)
        reductionDb = 0.0f;
    else if (over < 3.0f)
        reductionDb = 0.875f * (over + 3.0f) * (over + 3.0f) / 12.0f;
    else
        reductionDb = 0.875f * over;
    reductionDb = std::min (reductionDb, p[2]);
    // k is the share of the band to remove, so subtracting k * band leaves the band at its reduced
    // gain and the rest of the signal unchanged. In split, p[3] = 1 returns the band alone.
    const float k = 1.0f - std::pow (10.0f, reductionDb * -0.05f);
    auto split = [&] (float sample, float band)
    {
        const float processed = sample - k * band;
        return (band - processed) * p[3] + processed;
    };
    return { split (l, bl), split (r, br), 0.01f * p[6], reductionDb, true };
}

void DynamicsReading::bastrel (float& l, float& r, float peak, const float* p)
{
    const float ceiling = dbToGain (p[0]);
    // With no lookahead frames there is nothing to delay, so the input is only clipped to the
    // ceiling, and the modulo by the ring's size is never reached.
    if (ring.empty())
    {
        l = std::clamp (l, -ceiling, ceiling);
        r = std::clamp (r, -ceiling, ceiling);
        return;
    }
    const size_t size = ring.size();
    const size_t i = (size_t) (frameCounter % size);
    ring[i] = { l, r };
    ringPeaks[i] = peak;
    // The slot after the newest holds the oldest frame, so the delay is size - 1 frames: with size
    // 4 and i = 2, slot 3 was written three frames ago.
    const size_t o = (i + 1) % size;
    const auto delayed = ring[o];

    long window = std::lround ((double) p[1] * sampleRate * 0.001);
    window = std::clamp (window, 1L, (long) latencySamples);
    float loudest = 0.0f;
    // The scan starts at the frame about to leave and runs towards newer ones, so the gain already
    // answers a peak up to window frames before it is heard.
    for (long k = 0; k <= window; ++k)
        loudest = std::max (loudest, ringPeaks[(o + (size_t) k) % size]);

    const float gIn = dbToGain (p[3]);
    float x = loudest * gIn;
    if (! (x > 1e-20f))
        x = 1e-20f;
    // With a ceiling of 0.5, a peak of 0.8 and an input gain of 1.25, x is 1 and the target 0.5.
    const float target = std::min (ceiling / x, 1.0f);
    float& gain = gains[0];
    // The gain drops to a lower target in a single frame and recovers through follow over p[2]
    // milliseconds.
    gain = gain > target ? target : follow (gain, target, coefficient (p[2]));

    float out[2];
    for (int c = 0; c < 2; ++c)
    {
        const float wet = (gIn * delayed[(size_t) c]) * gain;
        // The dry part is the delayed frame, which keeps it aligned with the wet one. The clamp
        // comes after the blend because that dry part has had no gain reduction.
        const float blended = delayed[(size_t) c] + (wet - delayed[(size_t) c]) * (0.01f * p[4]);
        out[c] = std::clamp (blended, -ceiling, ceiling);
    }
    l = out[0];
    r = out[1];
    const float db = 20.0f * std::log10 (gain);
    reduction = gain < 1e-12f ? 240.0f : (db < 0.0f ? -db : 0.0f);
    ++frameCounter;
}

WetFrame DynamicsReading::morvane (float l, float r, const float* p)
{
    const float a1 = (float) (1.0 - std::exp ((double) p[0] * -6.283185307179586 / sampleRate));
    const float a2 = (float) (1.0 - std::exp ((double) p[1] * -6.283185307179586 / sampleRate));
    float bands[3][2];
    const float in[2] = { l, r };
    for (int c = 0; c < 2; ++c)
    {
        float& low = crossover[(size_t) (2 * c)];
        float& mid = crossover[(size_t) (2 * c + 1)];
        low = (in[c] - low) * a1 + low;
        // Each split keeps what its low-pass left over, so the three bands add back to the input
        // apart from rounding, and equal band gains colour nothing.
        const float rest = in[c] - low;
        mid = (rest - mid) * a2 + mid;
        bands[0][c] = low;
        bands[1][c] = mid;
        bands[2][c] = rest - mid;
    }
    const float attack[3] = { 20.0f, 3.0f, 3.0f }, release[3] = { 200.0f, 80.0f, 80.0f };
    float bandGain[3], deepest = 0.0f;
    for (int b = 0; b < 3; ++b)
    {
        const float level = std::max (std::fabs (bands[b][1]), std::fabs (bands[b][0]));
        float& follower = envelopes[(size_t) b];
        follower = flushed (follow (follower, level, coefficient (level > follower ? attack[b] : release[b])));
        // Thresholds are per band in p[2] to p[4], while the ratio p[5] is shared: a ratio of 4
        // gives a slope of 0.75.
        const float reductionDb = kneeReduction (levelDb (follower) - p[2 + b], 1.0f - 1.0f / p[5], 6.0f);
        bandGain[b] = dbToGain (-reductionDb);
        deepest = std::max (deepest, reductionDb);
    }
    float out[2];
    for (int c = 0; c < 2; ++c)
        out[c] = (((0.0f + bands[0][c] * bandGain[0]) + bands[1][c] * bandGain[1]) + bands[2][c] * bandGain[2]) * dbToGain (p[6]);
    return { out[0], out[1], 0.01f * p[7], deepest, true };
}

} // namespace kyvreference
