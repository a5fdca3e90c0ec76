#include "DynamicsEngine.h"
#include "PeakTree.h"

#include <cmath>

namespace kyvsuite
{

// Id 9: lookahead sample-peak limiter. The dry frame goes into a ring of D + 1 frames and comes
// out D frames later; the gain drops at once to what the loudest peak in the next w frames
// allows, so the delayed signal never passes the ceiling. The latency is D whatever w is.
void DynamicsEngine::processBastrel (Frame& f) noexcept
{
    const float* p = f.p;
    const float ceiling = outputGain (p[0]);

    const int32_t size = latencySamples + 1;
    const auto i = static_cast<int32_t> (frameCounter % static_cast<uint64_t> (size));
    frameRing[2 * static_cast<size_t> (i)] = f.dryLeft;
    frameRing[2 * static_cast<size_t> (i) + 1] = f.dryRight;
    peaktree::set (peakTree, treeLeaves, i, f.inputPeak);

    const int32_t o = i + 1 == size ? 0 : i + 1;
    const float delayedLeft = frameRing[2 * static_cast<size_t> (o)];
    const float delayedRight = frameRing[2 * static_cast<size_t> (o) + 1];

    auto w = static_cast<int32_t> (std::round (static_cast<double> (p[1]) * sampleRate * 0.001));
    if (w < 1) w = 1;
    if (w > latencySamples) w = latencySamples;

    float m;
    if (o + w < size)
    {
        m = peaktree::maximum (peakTree, treeLeaves, o, o + w);
    }
    else
    {
        const float a = peaktree::maximum (peakTree, treeLeaves, o, size - 1);
        const float b = peaktree::maximum (peakTree, treeLeaves, 0, o + w - size);
        m = a > b ? a : b;
    }

    const float inGain = inputGain (p[3]);
    float x = m * inGain;
    if (! (x > 1e-20f)) x = 1e-20f;
    const float q = ceiling / x;
    const float target = q < 1.0f ? q : 1.0f;

    float& gain = gains[0];
    if (gain > target)
        gain = target;
    else
        gain = follow (gain, target, releaseCoefficients[0] (p[2], sampleRate));

    const float wetLeft = (inGain * delayedLeft) * gain;
    const float wetRight = (inGain * delayedRight) * gain;
    float outLeft = delayedLeft + (wetLeft - delayedLeft) * 0.01f * p[4];
    float outRight = delayedRight + (wetRight - delayedRight) * 0.01f * p[4];
    outLeft = outLeft < -ceiling ? -ceiling : (outLeft > ceiling ? ceiling : outLeft);
    outRight = outRight < -ceiling ? -ceiling : (outRight > ceiling ? ceiling : outRight);
    f.left = outLeft;
    f.right = outRight;

    if (gain < 1e-12f)
    {
        reduction = 240.0f;
    }
    else
    {
        // log10 (1) is exactly 0, so a gain at rest needs no logarithm.
        const float db = gain == 1.0f ? 0.0f : 20.0f * std::log10 (gain);
        reduction = db < 0.0f ? -db : 0.0f;
    }

    ++frameCounter;
}

// Id 10: three bands from two one-pole splits (low, rest -> mid, high), each compressed by its own
// follower, summed back. Unity band gains give the input back within rounding.
void DynamicsEngine::processMorvane (Frame& f) noexcept
{
    const float* p = f.p;
    const float a1 = static_cast<float> (1.0 - std::exp (static_cast<double> (p[0]) * -6.283185307179586 / sampleRate));
    const float a2 = static_cast<float> (1.0 - std::exp (static_cast<double> (p[1]) * -6.283185307179586 / sampleRate));

    float bandLeft[3], bandRight[3];
    // Samples near the largest float overflow the differences; a state that once held infinity
    // would turn NaN on the next frame and stay so, hence the guards on what is kept.
    auto split = [a1, a2] (float x, float& low, float& mid, float* bands) noexcept
    {
        low = finiteOrZero ((x - low) * a1 + low);
        const float rest = finiteOrZero (x - low);
        mid = finiteOrZero ((rest - mid) * a2 + mid);
        bands[0] = low;
        bands[1] = mid;
        bands[2] = rest - mid;
    };
    split (f.dryLeft, crossover[0], crossover[1], bandLeft);
    split (f.dryRight, crossover[2], crossover[3], bandRight);

    static constexpr float attackMs[3] = { 20.0f, 3.0f, 3.0f };
    static constexpr float releaseMs[3] = { 200.0f, 80.0f, 80.0f };
    const float slope = 1.0f - 1.0f / p[5];
    float bandGain[3];
    float deepest = 0.0f;
    for (int b = 0; b < 3; ++b)
    {
        const float l = std::fabs (bandLeft[b]);
        const float r = std::fabs (bandRight[b]);
        const float level = heardLevel (r > l ? r : l);
        float& e = envelopes[b];
        const float c = followerCoefficient (b, level > e, attackMs[b], releaseMs[b]);
        e = flushTiny (follow (e, level, c));
        const float over = levelDb (e) - p[2 + b];
        const float bandReduction = kneeReduction (over, slope, 6.0f);
        bandGain[b] = bandReduction == 0.0f ? 1.0f : dbToGain (-bandReduction);
        if (bandReduction > deepest) deepest = bandReduction;
    }

    const float makeup = outputGain (p[6]);
    const float wetLeft = (((0.0f + bandLeft[0] * bandGain[0]) + bandLeft[1] * bandGain[1]) + bandLeft[2] * bandGain[2]) * makeup;
    const float wetRight = (((0.0f + bandRight[0] * bandGain[0]) + bandRight[1] * bandGain[1]) + bandRight[2] * bandGain[2]) * makeup;
    dynamicsOutput (f, wetLeft, wetRight, 0.01f * p[7], deepest);
}

} // namespace kyvsuite
