/*
 * Runs one stereo dynamics or EQ model, chosen by id at construction, over single frames or whole
 * blocks. The constructor copies the parameter ranges, prepare sets the rate and clears the state,
 * and only then does audio pass. Both process calls clamp the values and hand frames to
 * processClamped, which bounds the input and dispatches to the model branch. The branches keep
 * their state in shared member slots, so one instance must not process two streams.
 */
#include "DynamicsEngine.h"

#include "DynamicsCatalogue.h"

#include <cmath>

namespace kyvsuite
{

DynamicsEngine::DynamicsEngine (int id) noexcept : modelId (id)
{
    fillDynamicsDescriptor (descriptor, id);
    for (int k = 0; k < descriptor.count; ++k)
    {
        minimums[k] = descriptor.params[k].minimum;
        maximums[k] = descriptor.params[k].maximum;
        defaults[k] = descriptor.params[k].defaultValue;
    }
}

// The gain, coefficient and ladder caches are left alone: each is keyed on its inputs, including
// the rate where it matters, so an old entry stays valid.
void DynamicsEngine::resetState() noexcept
{
    lfoPhase = 0.0;
    latencySamples = 0;
    holdCounter = 0;
    gateOpen = false;
    frameCounter = 0;
    reduction = 0.0f;
    feedbackLevel = 0.0f;
    for (auto& b : bandValues) b = 0.0f;
    for (auto& s : sections) s = BiquadSection {};
    // Must be cleared together with the sections. A request does not record the sample rate, so a
    // stale match would skip the design and leave a fresh section passing audio unfiltered.
    for (auto& r : pairRequests) r = PairRequest {};
    for (auto& e : envelopes) e = 0.0f;
    for (auto& g : gains) g = 1.0f;
    for (auto& c : crossover) c = 0.0f;
    for (auto& channel : ladderStates)
        for (auto& s : channel) s = 0.0;
    previousInput[0] = previousInput[1] = 0.0f;
    smoothers[0] = smoothers[1] = 0.0;
    treeLeaves = 1;
}

void DynamicsEngine::prepare (double rate, int)
{
    // NaN, infinite and sub-8 kHz rates fall back to 44.1 kHz.
    sampleRate = (std::isfinite (rate) && rate >= 8000.0) ? rate : 44100.0;
    // Has to run before the model 9 setup, since it zeroes latencySamples and sets treeLeaves to
    // 1.
    resetState();

    if (modelId == 9)
    {
        const auto d = static_cast<int32_t> (std::ceil (sampleRate * 0.01));
        latencySamples = d;
        frameRing.assign (2 * static_cast<size_t> (d + 1), 0.0f);
        // Smallest power of two holding d + 1 values: d = 441 gives 442 ring frames, 512 leaves
        // and 1024 tree floats.
        int32_t n = 2;
        while (n < d + 1)
            n *= 2;
        treeLeaves = n;
        peakTree.assign (2 * static_cast<size_t> (n), 0.0f);
    }
    else
    {
        frameRing.clear();
        peakTree.clear();
    }
    prepared = true;
}

void DynamicsEngine::clampValues (const float* values, float* p) const noexcept
{
    clampToRanges (values, minimums, maximums, defaults, descriptor.count, p);
}

void DynamicsEngine::process (float& left, float& right, const float* values) noexcept
{
    if (! prepared)
    {
        left = right = 0.0f;
        return;
    }
    float p[maxParameters];
    clampValues (values, p);
    processClamped (left, right, p);
}

void DynamicsEngine::processBlock (float* left, float* right, int numFrames, const float* values) noexcept
{
    // Also protects the static path below, which touches frame 0 unconditionally.
    if (numFrames <= 0)
        return;
    if (! prepared)
    {
        for (int i = 0; i < numFrames; ++i)
            left[i] = right[i] = 0.0f;
        return;
    }

    float p[maxParameters];
    clampValues (values, p);
    if (isStaticChain())
    {
        // The first frame settles the designs and gains for these values; the rest only filter.
        processClamped (left[0], right[0], p);
        continueStaticChain (left, right, numFrames, p);
        return;
    }
    for (int i = 0; i < numFrames; ++i)
        processClamped (left[i], right[i], p);
}

void DynamicsEngine::processClamped (float& left, float& right, const float* p) noexcept
{
    left = boundedInput (left);
    right = boundedInput (right);
    const float peak = std::fabs (left) > std::fabs (right) ? std::fabs (left) : std::fabs (right);
    // left and right are references for the output; the dry pair are copies taken after bounding,
    // so they survive the output writes.
    Frame f { left, right, left, right, peak, p };

    switch (modelId)
    {
        case 2:  processKorvel (f); break;
        case 3:  processAmbrine (f); break;
        case 4:  processVelmora (f); break;
        case 5:  processGrizzen (f); break;
        case 6:  processStavrik (f); break;
        case 7:  processSarnet (f); break;
        case 8:  processWhisra (f); break;
        case 9:  processBastrel (f); break;
        case 10: processMorvane (f); break;
        case 11: processElbrith (f); break;
        case 12: processHollin (f); break;
        case 13: processZephane (f); break;
        case 14: processKeelstone (f); break;
        case 15: processScalvin (f); break;
        case 16: processDozmar (f); break;
        case 17: processFennick (f); break;
        case 18: processParrow (f); break;
        case 19: processCindral (f); break;
        case 20: processOravel (f); break;
        // Wet equals dry, so the bounded input comes out and the reduction reads 0.
        default: dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f); break;
    }
}

} // namespace kyvsuite
