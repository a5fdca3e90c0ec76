#pragma once

#include "../../shell/ModelDescriptor.h"
#include "TimeBuildingBlocks.h"
#include "TimeCatalogue.h"

#include <cstdint>

namespace kyvsuite
{

// The eighteen time and space models (ids 31 to 48). One engine serves one model id for its whole
// life. It keeps its own copy of the descriptor and clamps every value to it, owns a fixed pool of
// delay lines in four lengths that the models share out (each model takes lines from the start of
// each group), and outputs silence until it has been prepared. Any other id passes audio through
// unchanged.
class TimeEngine
{
public:
    explicit TimeEngine (int modelId) noexcept;

    // The only place that allocates: sizes the line pool for the rate and clears every state.
    void prepare (double sampleRate, int maximumBlockSize);
    // One stereo frame in place; values are the smoothed parameters in descriptor order, or null for defaults.
    void process (float& left, float& right, const float* values) noexcept;
    // Frames whose values do not change during the run: the same output as process on each frame.
    void processBlock (float* left, float* right, int numFrames, const float* values) noexcept;

    int latency() const noexcept { return latencySamples; }

    // The host's transport started or jumped: the modulation phases, the rotor's speed and the
    // noise go back to where prepare leaves them, so a render from the same start repeats to the
    // bit. Lines and filter states keep what the signal left in them: tails ring on.
    void restartFreeRunning() noexcept;

    // Clears the coefficient caches and the diffusers' fixed taps, so that the next frame computes
    // every coefficient and read point afresh.
    // Outputs never depend on it; tests use it to compare the cached path with the plain one.
    void forgetCoefficients() noexcept;

    // The per-frame view a model works on. The dry pair is the sanitised input; ids whose wet
    // path is late replace it with their latency-delayed input. The wet pair starts at 0.
    struct Frame
    {
        const float inLeft;
        const float inRight;
        float dryLeft;
        float dryRight;
        float wetLeft = 0.0f;
        float wetRight = 0.0f;
        const float* p; // clamped parameter values
    };

    // Line group lengths at a clamped rate.
    static int32_t longLineLength (double rate) noexcept { return lineLength (2.2, 256, rate); }
    static int32_t grainLineLength (double rate) noexcept { return lineLength (0.3, 16, rate); }
    static int32_t tankLineLength (double rate) noexcept { return lineLength (0.4, 256, rate); }
    static int32_t diffuserLineLength (double rate) noexcept { return lineLength (0.06, 16, rate); }
    // The rate every length and time constant is computed at: 48 kHz when not finite, else 8 to 384 kHz.
    static double clampedRate (double rate) noexcept;

    static constexpr int hilbertLength = 129;

    int32_t modelId;
    ModelDescriptor descriptor;
    double sampleRate = 48000.0;
    bool prepared = false;
    int32_t latencySamples = 0;

    timeblocks::DelayLine longLines[2];
    timeblocks::DelayLine grainLines[2];
    timeblocks::DelayLine tankLines[8];
    timeblocks::DelayLine diffuserLines[12];
    float dampingStates[8] {};
    float phaserStates[2][12] {};
    float phaserFeedback[2] {};
    float bucketHold[2] {};
    double modulationPhase = 0.0;
    double rotorPhase = 0.0;
    double rotorSpeed = 0.0;
    double bucketClockPhase = 0.0;
    double voicePhases[2] {};
    uint32_t noiseState = 1;
    float hilbertHistory[2][hilbertLength] {};
    float hilbertCoefficients[hilbertLength] {};
    int32_t hilbertIndex = 0;

    // The descriptor's ranges and defaults laid out contiguously for the per-frame clamping.
    float minimums[maxParameters] {};
    float maximums[maxParameters] {};
    float defaults[maxParameters] {};

    // Coefficients recomputed only when their inputs change (identical values, no exp or pow per frame).
    timeblocks::CachedOnePoleStep dampingStep;
    timeblocks::CachedDecayGain decayGains[8];
    timeblocks::CachedPitchRatio pitchRatio;
    timeblocks::Remembered<timeblocks::glideStep, double> rotorGlide;
    timeblocks::Remembered<timeblocks::decibelGain, double> outputGain;
    timeblocks::Remembered<timeblocks::centsRatio, double> detuneDown;
    timeblocks::Remembered<timeblocks::centsRatio, double> detuneUp;

    // The noise generator's next value in [-1, 1): a 32-bit linear congruential step.
    float nextNoise() noexcept
    {
        noiseState = noiseState * 1664525u + 1013904223u;
        return (float) (noiseState >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }

    double samples (double milliseconds) const noexcept { return timeblocks::millisecondsToSamples (milliseconds, sampleRate); }

    // Each reverb's diffuser delays, fixed by the rate, and the lines' taps on them.
    double diffuserDelays[12] {};
    timeblocks::DelayLine::FixedTap diffuserTaps[12] {};

    // The hall's modulated comb reads: the plain std::sin path, or the same read points faster.
    timeblocks::ModulatedLocator locateModulated = timeblocks::fastestModulatedLocator();

private:
    static int32_t lineLength (double seconds, int32_t extra, double rate) noexcept;
    void resetState() noexcept;
    // Parameter values limited to the descriptor's ranges; a non-finite value takes the default.
    void clampValues (const float* values, float* clamped) const noexcept;
    // One frame with values already clamped: input sanitising, the model and the mix.
    void processClamped (float& left, float& right, const float* p) noexcept;

    // Models, one file per family.
    // The reverbs' shared front end: predelay, damping step and modulation phase.
    struct ReverbInput
    {
        float left, right;
        float dampingStep;
    };
    // Sets the diffuser delays of the reverb ids and fixes the lines' taps on them (prepare only).
    void fixDiffuserTaps() noexcept;
    // Diffuser line k's all-pass at its own delay.
    float diffuse (int k, float in, float g) noexcept
    {
        return diffuserLines[k].allPass (in, diffuserDelays[k], g, diffuserTaps[k]);
    }
    ReverbInput reverbFrontEnd (const Frame&, double predelayMs, double dampingHz) noexcept;
    // The eight- or four-line network of ids 31, 34 and 40; shimmerFeedback < 0 means no shimmer path.
    void feedbackNetwork (const ReverbInput&, int lines, double firstMs, double spacingMs, double size, double decay,
                          float diffusion, float shimmerFeedback, float shift, float& outLeft, float& outRight) noexcept;
    void processVaultis (Frame&) noexcept;  // 31
    void processSheeton (Frame&) noexcept;  // 32
    void processCoilby (Frame&) noexcept;   // 33
    void processAttison (Frame&) noexcept;  // 34
    void processNavelle (Frame&) noexcept;  // 35
    void processGlintar (Frame&) noexcept;  // 40
    void processLoopwin (Frame&) noexcept;  // 36
    void processPailor (Frame&) noexcept;   // 37
    void processTwinfall (Frame&) noexcept; // 38
    void processEcholm (Frame&) noexcept;   // 39
    void processChorvel (Frame&) noexcept;  // 41
    void processSwooshen (Frame&) noexcept; // 42
    void processWhorlen (Frame&) noexcept;  // 43
    void processSpindor (Frame&) noexcept;  // 44
    void processQuiverl (Frame&) noexcept;  // 45
    void processWidmar (Frame&) noexcept;   // 46
    void processTwinley (Frame&) noexcept;  // 47
    void processSkewton (Frame&) noexcept;  // 48
};

} // namespace kyvsuite
