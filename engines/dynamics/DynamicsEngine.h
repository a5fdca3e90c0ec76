#pragma once

#include "../../shell/ModelDescriptor.h"
#include "BiquadSection.h"
#include "DynamicsBuildingBlocks.h"
#include "engines/shared/InputCeiling.h"

#include <cstdint>
#include <vector>

namespace kyvsuite
{

// The nineteen dynamics and EQ models (ids 2 to 20). One engine serves one model id for its whole
// life; the models share the slots below, each using the ones it names. Any other id passes audio
// through unchanged.
class DynamicsEngine
{
public:
    explicit DynamicsEngine (int modelId) noexcept;

    // The only place that allocates (the limiter's lookahead storage).
    void prepare (double sampleRate, int maximumBlockSize);
    // One stereo frame in place; values are the smoothed parameters in descriptor order, or null for defaults.
    // Before the first prepare every frame comes out as silence.
    void process (float& left, float& right, const float* values) noexcept;
    // Frames whose values do not change during the run: the same output as process on each frame,
    // with the values clamped once and, for the models that have one, a loop of their own.
    void processBlock (float* left, float* right, int numFrames, const float* values) noexcept;

    float bandValue (int band) const noexcept { return bandValues[band]; }
    int latency() const noexcept { return latencySamples; }
    // The host's transport started or jumped: the formant LFO goes back to where prepare leaves it,
    // so a render from the same start repeats to the bit. Filter and detector states ring on.
    void restartFreeRunning() noexcept { lfoPhase = 0.0; }
    float overallReduction() const noexcept { return reduction; }

    // The per-frame view a model branch works on.
    struct Frame
    {
        float& left;
        float& right;
        const float dryLeft;
        const float dryRight;
        const float inputPeak;
        const float* p; // clamped parameter values
    };

    int modelId;
    ModelDescriptor descriptor;
    double sampleRate = 44100.0;
    bool prepared = false; // until the first prepare the output is silence
    double lfoPhase = 0.0;
    int32_t latencySamples = 0;
    int32_t holdCounter = 0;
    bool gateOpen = false;
    uint64_t frameCounter = 0;
    float reduction = 0.0f;
    float feedbackLevel = 0.0f;
    float bandValues[4] {};
    BiquadSection sections[32] {};
    float envelopes[8] {};
    float gains[8] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float crossover[4] {};
    double ladderStates[2][4] {};
    float previousInput[2] {};
    double smoothers[2] {};
    std::vector<float> frameRing; // interleaved stereo frames
    std::vector<float> peakTree;
    int32_t treeLeaves = 1;

    // The descriptor's ranges and defaults laid out contiguously for the per-frame clamping.
    float minimums[maxParameters] {};
    float maximums[maxParameters] {};
    float defaults[maxParameters] {};

    // The last design each pair was asked for through processPair (cleared by prepare; NaN never matches).
    struct PairRequest
    {
        FilterKind kind = FilterKind::LowPass;
        double frequency = NAN, q = NAN, gainDb = NAN;
    };
    PairRequest pairRequests[16] {};

    // Gains whose parameter did not change are not recomputed (identical results, no pow per frame).
    CachedGain outputGain;
    CachedGain inputGain;
    CachedGain parameterGain; // a third gain of a parameter (balance, sensitivity floor)
    CachedGain levelGain; // a gain of a per-frame value that often rests (no reduction, a settled level)
    // Follower coefficients per envelope slot, recomputed only when their time or the rate changes.
    CachedCoefficient attackCoefficients[8];
    CachedCoefficient releaseCoefficients[8];
    // The coefficient of follower slot k: attack or release. Both are cached, so both are looked up
    // and one is selected; a detector level that crosses its follower at random (noise) would
    // otherwise mispredict a branch every other frame.
    float followerCoefficient (int slot, bool attack, float attackMs, float releaseMs) noexcept
    {
        const float a = attackCoefficients[slot] (attackMs, sampleRate);
        const float r = releaseCoefficients[slot] (releaseMs, sampleRate);
        return attack ? a : r;
    }
    // The ladder's prewarped integrator gain, recomputed only when the cutoff or the rate moves.
    double ladderCutoff = -1.0;
    double ladderRate = -1.0;
    double ladderTangent = 0.0;

    // Building blocks shared by the model branches.
    // Both sections of a pair get the same design. A pair asked for the same design as on the
    // previous frame skips even the sections' own cache checks: the result is identical and steady
    // parameters cost only the filtering. A pair run through processPair must therefore not be
    // designed directly as well.
    void processPair (int pair, FilterKind kind, double frequency, double q, double gainDb, float& left, float& right) noexcept
    {
        auto& l = sections[2 * pair];
        auto& r = sections[2 * pair + 1];
        auto& last = pairRequests[pair];
        if (! (last.kind == kind && last.frequency == frequency && last.q == q && last.gainDb == gainDb))
        {
            l.design (kind, frequency, q, gainDb, sampleRate);
            // The right section takes the left one's result instead of repeating sin, cos and pow.
            if (! r.sameDesignAs (l))
                r.copyDesignFrom (l);
            last = { kind, frequency, q, gainDb };
        }
        left = finiteOrZero (static_cast<float> (l.tick (static_cast<double> (left))));
        right = finiteOrZero (static_cast<float> (r.tick (static_cast<double> (right))));
    }

    // A finite input near the float maximum can overflow a stage's 32-bit result; passing that
    // infinity on would leave the next stage's state NaN until the next prepare.
    static float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

    void equaliserOutput (Frame& f, float wetLeft, float wetRight, float mix) noexcept
    {
        f.left = f.dryLeft + (wetLeft - f.dryLeft) * mix;
        f.right = f.dryRight + (wetRight - f.dryRight) * mix;
        reduction = 0.0f;
    }

    void dynamicsOutput (Frame& f, float wetLeft, float wetRight, float mix, float reductionDb) noexcept
    {
        f.left = f.dryLeft + (wetLeft - f.dryLeft) * mix;
        f.right = f.dryRight + (wetRight - f.dryRight) * mix;
        reduction = reductionDb > 0.0f ? reductionDb : 0.0f;
    }

private:
    void resetState() noexcept;
    // Parameter values limited to the descriptor's ranges; a non-finite value takes the default.
    void clampValues (const float* values, float* clamped) const noexcept;
    // One frame with values already clamped: input sanitising and the model branch.
    void processClamped (float& left, float& right, const float* p) noexcept;
    // The models that are a fixed chain of pairs, gain and mix: frames 1 .. n-1 after frame 0
    // went through process with the same values, one pair at a time.
    bool isStaticChain() const noexcept;
    void continueStaticChain (float* left, float* right, int numFrames, const float* p) noexcept;

    // Model branches, one file per family.
    void processKorvel (Frame&) noexcept;     // 2
    void processAmbrine (Frame&) noexcept;    // 3
    void processVelmora (Frame&) noexcept;    // 4
    void processGrizzen (Frame&) noexcept;    // 5
    void processStavrik (Frame&) noexcept;    // 6
    void processSarnet (Frame&) noexcept;     // 7
    void processWhisra (Frame&) noexcept;     // 8
    void processBastrel (Frame&) noexcept;    // 9
    void processMorvane (Frame&) noexcept;    // 10
    void processElbrith (Frame&) noexcept;    // 11
    void processHollin (Frame&) noexcept;     // 12
    void processZephane (Frame&) noexcept;    // 13
    void processKeelstone (Frame&) noexcept;  // 14
    void processScalvin (Frame&) noexcept;    // 15
    void processDozmar (Frame&) noexcept;     // 16
    void processFennick (Frame&) noexcept;    // 17
    void processParrow (Frame&) noexcept;     // 18
    void processCindral (Frame&) noexcept;    // 19
    void processOravel (Frame&) noexcept;     // 20
};

} // namespace kyvsuite
