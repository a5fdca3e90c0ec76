#include "DynamicsEngine.h"

#include <algorithm>

namespace kyvsuite
{

namespace
{
// The models that are nothing but a fixed chain of section pairs (each run through processPair)
// followed by an output gain and the equaliser output stage. With the values fixed, every frame
// after the first finds each pair designed and the gain cached, so a run of frames can go through
// the chain one pair at a time: each section still sees exactly the same samples in the same
// order. A model whose chain changes must change its entry here as well (the run-of-frames tests
// compare both paths for every model).
struct StaticChain
{
    int firstPair = 0;
    int pairCount = 0; // 0: the model is not a static chain
    int gainParameter = -1; // -1: no output gain
    int mixParameter = -1;  // -1: always fully wet
};

StaticChain staticChainFor (int modelId) noexcept
{
    switch (modelId)
    {
        case 11: return { 0, 4, 7, -1 };
        case 12: return { 0, 4, 6, 7 };
        case 13: return { 0, 1, 3, 4 };
        case 14: return { 0, 2, 4, 5 };
        case 15: return { 1, 6, -1, -1 };
        case 16: return { 1, 12, 12, -1 };
        default: return {};
    }
}

constexpr int runChunk = 256;
} // namespace

bool DynamicsEngine::isStaticChain() const noexcept
{
    return staticChainFor (modelId).pairCount > 0;
}

void DynamicsEngine::continueStaticChain (float* left, float* right, int numFrames, const float* p) noexcept
{
    const auto chain = staticChainFor (modelId);
    const float g = chain.gainParameter >= 0 ? outputGain (p[chain.gainParameter]) : 1.0f;
    const float mix = chain.mixParameter >= 0 ? 0.01f * p[chain.mixParameter] : 1.0f;

    float dryLeft[runChunk], dryRight[runChunk], wetLeft[runChunk], wetRight[runChunk];
    for (int start = 1; start < numFrames; start += runChunk)
    {
        const int n = std::min (runChunk, numFrames - start);
        float* outLeft = left + start;
        float* outRight = right + start;
        for (int i = 0; i < n; ++i)
        {
            dryLeft[i] = boundedInput (outLeft[i]);
            dryRight[i] = boundedInput (outRight[i]);
            wetLeft[i] = dryLeft[i];
            wetRight[i] = dryRight[i];
        }

        for (int pair = chain.firstPair; pair < chain.firstPair + chain.pairCount; ++pair)
        {
            BiquadSection l = sections[2 * pair], r = sections[2 * pair + 1];
            for (int i = 0; i < n; ++i)
            {
                wetLeft[i] = finiteOrZero (static_cast<float> (l.tick (static_cast<double> (wetLeft[i]))));
                wetRight[i] = finiteOrZero (static_cast<float> (r.tick (static_cast<double> (wetRight[i]))));
            }
            sections[2 * pair].s1 = l.s1;
            sections[2 * pair].s2 = l.s2;
            sections[2 * pair + 1].s1 = r.s1;
            sections[2 * pair + 1].s2 = r.s2;
        }

        // The same arithmetic as equaliserOutput; a model without gain multiplies by exactly 1.
        for (int i = 0; i < n; ++i)
        {
            outLeft[i] = dryLeft[i] + (wetLeft[i] * g - dryLeft[i]) * mix;
            outRight[i] = dryRight[i] + (wetRight[i] * g - dryRight[i]) * mix;
        }
    }
}

} // namespace kyvsuite
