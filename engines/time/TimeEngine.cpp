/*
 * Runs one stereo time or space effect, chosen by model id at construction, over audio given one
 * frame or one run at a time. The constructor copies the descriptor's ranges, prepare sizes the
 * delay lines and resets the state, and only then do process and processBlock give sound. Both
 * clamp the parameters and hand each frame to processClamped, which bounds the input, lets the
 * selected model fill the wet pair and blends it with the dry one. All models share the same pool
 * of lines, phases and filter states, held in members between frames.
 */
#include "TimeEngine.h"

#include "engines/shared/InputCeiling.h"
#include "engines/shared/SilentBuffer.h"

#include <cmath>

namespace kyvsuite
{

using namespace timeblocks;

TimeEngine::TimeEngine (int id) noexcept : modelId (id)
{
    // Has to run first, since the loop reads the count and ranges it fills in; slots past the
    // count keep their zeros.
    fillTimeDescriptor (descriptor, id);
    for (int k = 0; k < descriptor.count; ++k)
    {
        minimums[k] = descriptor.params[k].minimum;
        maximums[k] = descriptor.params[k].maximum;
        defaults[k] = descriptor.params[k].defaultValue;
    }
}

double TimeEngine::clampedRate (double rate) noexcept
{
    // Tested first because a NaN fails both comparisons below and would come through unchanged.
    if (! std::isfinite (rate))
        return 48000.0;
    return rate < 8000.0 ? 8000.0 : (rate > 384000.0 ? 384000.0 : rate);
}

int32_t TimeEngine::lineLength (double seconds, int32_t extra, double rate) noexcept
{
    // The product is truncated before the extra is added: 2.2 s at 48 kHz with 256 extra gives
    // 105856 samples, and at the 384 kHz limit 845056, well inside int32_t.
    const auto n = (int32_t) (seconds * rate) + extra;
    return n > 8 ? n : 8;
}

void TimeEngine::resetState() noexcept
{
    for (auto& s : dampingStates) s = 0.0f;
    for (auto& channel : phaserStates)
        for (auto& s : channel) s = 0.0f;
    phaserFeedback[0] = phaserFeedback[1] = 0.0f;
    bucketHold[0] = bucketHold[1] = 0.0f;
    modulationPhase = rotorPhase = rotorSpeed = bucketClockPhase = 0.0;
    voicePhases[0] = voicePhases[1] = 0.0;
    noiseState = 1;
    for (auto& channel : hilbertHistory)
        for (auto& s : channel) s = 0.0f;
    hilbertIndex = 0;
    forgetCoefficients();
}

void TimeEngine::restartFreeRunning() noexcept
{
    // The Hilbert history and its index are left alone together, as the index gives the place in
    // samples that are still in use.
    modulationPhase = rotorPhase = rotorSpeed = bucketClockPhase = 0.0;
    voicePhases[0] = voicePhases[1] = 0.0;
    noiseState = 1;

    // Where a fractional read lands depends in its last bit on the write index's size, so a
    // silent line starts again at its first place, as after prepare (it sounds the same from any
    // place). A line still ringing keeps its place: its tail goes on undisturbed.
    const auto restartSilent = [] (auto& lines)
    {
        for (auto& line : lines)
            if (isSilent (line.buffer))
                line.writeIndex = 0;
    };
    restartSilent (longLines);
    restartSilent (grainLines);
    restartSilent (tankLines);
    restartSilent (diffuserLines);
}

void TimeEngine::forgetCoefficients() noexcept
{
    dampingStep = CachedOnePoleStep {};
    for (auto& g : decayGains) g = CachedDecayGain {};
    pitchRatio = CachedPitchRatio {};
    rotorGlide = {};
    outputGain = {};
    detuneDown = {};
    detuneUp = {};
    for (auto& tap : diffuserTaps)
        tap = {};
}

void TimeEngine::prepare (double rate, int)
{
    // Set before anything else, because the line lengths, the diffuser taps and the latency below
    // all derive from it.
    sampleRate = clampedRate (rate);

    for (auto& line : longLines) line.resize (longLineLength (sampleRate));
    for (auto& line : grainLines) line.resize (grainLineLength (sampleRate));
    for (auto& line : tankLines) line.resize (tankLineLength (sampleRate));
    for (auto& line : diffuserLines) line.resize (diffuserLineLength (sampleRate));
    resetState();
    // Must come after resetState, which empties the taps through forgetCoefficients.
    fixDiffuserTaps();

    // An ideal 90-degree phase shifter (2 / (pi i) at odd offsets i from the centre) under a Blackman window.
    for (int j = 0; j < hilbertLength; ++j)
    {
        // Offsets run from -64 to 64, and even ones get 0, which also keeps i = 0 away from the
        // division. For j = 65, i is 1 and the coefficient about 0.636; j = 63 gives the same with
        // a minus sign.
        const int i = j - 64;
        const double window = 0.42 - 0.5 * std::cos (2.0 * M_PI * j / 128.0) + 0.08 * std::cos (4.0 * M_PI * j / 128.0);
        hilbertCoefficients[j] = (i % 2 == 0) ? 0.0f : (float) (2.0 / (M_PI * i) * window);
    }

    // Id 42 reports 12 ms rounded up to whole samples, so 529.2 at 44.1 kHz becomes 530. Id 48
    // reports 64, the centre of the 129-tap filter above.
    if (modelId == 42)
        latencySamples = (int32_t) std::ceil (0.012 * sampleRate);
    else if (modelId == 48)
        latencySamples = 64;
    else
        latencySamples = 0;

    prepared = true;
}

void TimeEngine::clampValues (const float* values, float* p) const noexcept
{
    // The array arrives uninitialised, and the clamping covers just the descriptor's count, so the
    // remaining slots are zeroed here.
    for (int k = 0; k < maxParameters; ++k)
        p[k] = 0.0f;
    clampToRanges (values, minimums, maximums, defaults, descriptor.count, p);
}

void TimeEngine::process (float& left, float& right, const float* values) noexcept
{
    // Checked before the id, so an unknown id is silent too until prepare has run.
    if (! prepared)
    {
        left = right = 0.0f;
        return;
    }
    if (modelId < 31 || modelId > 48)
        return;
    float p[maxParameters];
    clampValues (values, p);
    processClamped (left, right, p);
}

void TimeEngine::processBlock (float* left, float* right, int numFrames, const float* values) noexcept
{
    if (! prepared)
    {
        for (int i = 0; i < numFrames; ++i)
            left[i] = right[i] = 0.0f;
        return;
    }
    if (modelId < 31 || modelId > 48)
        return;
    float p[maxParameters];
    // Once is enough for the run, as the values stay the same throughout it.
    clampValues (values, p);
    for (int i = 0; i < numFrames; ++i)
        processClamped (left[i], right[i], p);
}

void TimeEngine::processClamped (float& left, float& right, const float* p) noexcept
{
    const float inLeft = boundedInput (left);
    const float inRight = boundedInput (right);
    Frame f { inLeft, inRight, inLeft, inRight, 0.0f, 0.0f, p };

    // Both callers have already returned for ids outside 31 to 48, so the default is never taken.
    switch (modelId)
    {
        case 31: processVaultis (f); break;
        case 32: processSheeton (f); break;
        case 33: processCoilby (f); break;
        case 34: processAttison (f); break;
        case 35: processNavelle (f); break;
        case 36: processLoopwin (f); break;
        case 37: processPailor (f); break;
        case 38: processTwinfall (f); break;
        case 39: processEcholm (f); break;
        case 40: processGlintar (f); break;
        case 41: processChorvel (f); break;
        case 42: processSwooshen (f); break;
        case 43: processWhorlen (f); break;
        case 44: processSpindor (f); break;
        case 45: processQuiverl (f); break;
        case 46: processWidmar (f); break;
        case 47: processTwinley (f); break;
        case 48: processSkewton (f); break;
        default: break;
    }

    // The blend runs in double: with wet and dry finite the result lies between them, so a wet
    // sample near the float maximum cannot overflow the difference, and mix 0 is the dry pair exactly.
    const double mix = p[descriptor.count - 1];
    // Mix is the descriptor's last parameter. With dry 0.8, wet 0.4 and mix 0.25 the output is
    // 0.7; a non-finite wet sample counts as 0 and would give 0.6.
    const double wetLeft = finiteOrZero (f.wetLeft), wetRight = finiteOrZero (f.wetRight);
    left = (float) (f.dryLeft + mix * (wetLeft - f.dryLeft));
    right = (float) (f.dryRight + mix * (wetRight - f.dryRight));
}

} // namespace kyvsuite
