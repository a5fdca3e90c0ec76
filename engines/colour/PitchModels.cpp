// Pitchel (50), the pitch corrector, and Chorwen (51), the two-voice harmoniser: one detector,
// one key-and-scale quantiser and one shifter made of two crossfaded read taps on the pitch
// buffer (a 40 ms window between 10 and 50 ms of delay).
#include "ColourEngine.h"

#include "PitchTracking.h"

#include <cmath>

namespace kyvsuite
{

void ColourEngine::preparePitchAndCabinetModels() noexcept
{
    // Each 1 - exp(-1 / (seconds * rate)) makes a one-pole follower close about 63% of its
    // remaining gap in that time, so envelopes and glides last equally long at any sample rate.
    vocalAttack = static_cast<float> (1.0 - std::exp (-1.0 / (0.006 * sampleRate)));
    vocalRelease = static_cast<float> (1.0 - std::exp (-1.0 / (0.18 * sampleRate)));
    vocalPole3500 = fixedPoleCoefficient (twoPi * 3500.0);
    sideReflectionDelay[0] = static_cast<float> (0.023 * sampleRate);
    sideReflectionDelay[1] = static_cast<float> (0.031 * sampleRate);
    sharedReflectionDelay = static_cast<float> (0.047 * sampleRate);
    grainSpan = 0.04 * sampleRate;
    grainOffset = 0.01 * sampleRate;
    harmonyMainCoefficient = static_cast<float> (1.0 - std::exp (-1.0 / (0.03 * sampleRate)));
    voiceCoefficient = static_cast<float> (1.0 - std::exp (-1.0 / (0.02 * sampleRate)));
    pitchNotes = PitchNotes {};
}

// Must run before the sample's buffer reads and before advancePitchWrite: it fills the slot at
// pitchWrite without moving on.
void ColourEngine::trackPitch (const Frame& f) noexcept
{
    if (++decimationCounter >= decimationFactor)
    {
        decimationCounter = 0;
        detectionRing[ringIndex] = (f.in[0] + f.in[1]) * 0.5f;
        ringIndex = (ringIndex + 1) % pitchRingLength;
        // An analysis runs once per 128 decimated values, about 16 ms at 8 kHz, and
        // detectedFrequency holds in between. ringIndex is already past the newest value, as
        // detectPitch expects.
        if (++analysisCounter > 127)
        {
            analysisCounter = 0;
            detectedFrequency = detectPitch (detectionRing, ringIndex, sampleRate / decimationFactor);
        }
    }

    pitchBuffer[0][pitchWrite] = f.in[0];
    pitchBuffer[1][pitchWrite] = f.in[1];
    // A new detection drops the cached key, scale and targets too, because the targets were
    // derived from the old note.
    if (detectedFrequency != pitchNotes.frequency)
    {
        pitchNotes = PitchNotes {};
        pitchNotes.frequency = detectedFrequency;
        pitchNotes.note = noteOfFrequency (detectedFrequency);
    }
}

// The taps sit half a cycle apart and their weights sum to 1. Each tap has zero weight where its
// delay wraps between 50 and 10 ms, which hides the jump. Phase 0.25 gives delays of 20 and 40 ms,
// weighted equally.
ColourEngine::Grain ColourEngine::grainAt (double phase) const noexcept
{
    double other = phase + 0.5;
    other -= std::floor (other);
    return { phase * grainSpan + grainOffset, other * grainSpan + grainOffset,
             static_cast<float> (0.5 - 0.5 * std::cos (twoPi * phase)) };
}

float ColourEngine::grainRead (int channel, const Grain& g) const noexcept
{
    const float near = fractionalRead (pitchBuffer[channel], pitchWrite, g.nearDelay);
    const float far = fractionalRead (pitchBuffer[channel], pitchWrite, g.farDelay);
    return near * g.window + far * (1.0f - g.window);
}

// A phase that falls while the ratio is above 1: the read point then runs faster than the writing.
static double advancePhase (double phase, double ratio, double span) noexcept
{
    // The delay must change by 1 - ratio samples per sample. At ratio 2 it shrinks by one each
    // time, so reading covers two samples per sample written, an octave up. Subtracting the floor
    // also wraps negative phases: -0.25 becomes 0.75.
    const double next = phase + (1.0 - ratio) / span;
    return next - std::floor (next);
}

static double smoothRatio (double ratio, float coefficient, double target) noexcept
{
    return ratio + coefficient * (target - ratio);
}

void ColourEngine::processPitchel (Frame& f) noexcept
{
    trackPitch (f);

    const int key = static_cast<int> (std::round (f.p[0]));
    const int scale = static_cast<int> (std::round (f.p[1]));
    const float amount = f.p[3];
    if (! (key == pitchNotes.key && scale == pitchNotes.scale && amount == pitchNotes.amount))
    {
        pitchNotes.key = key;
        pitchNotes.scale = scale;
        pitchNotes.amount = amount;
        const double x = pitchNotes.note;
        // Note 60.4 at scale 0 goes to 60; with amount 1 the ratio is 2^(-0.4 / 12), about 0.977,
        // and amount 0.5 corrects half the distance in semitones. Without a detected pitch the
        // target is 1, so the ratio glides back to unshifted.
        pitchNotes.target = detectedFrequency > 0.0f ? std::exp2 ((quantiseNote (x, key, scale) - x) * amount / 12.0) : 1.0;
    }

    const float coefficient = retuneCoefficient (f.p[2], [this] (float ms) {
        return static_cast<float> (1.0 - std::exp (-1.0 / (ms * 0.001 * sampleRate)));
    });
    mainRatio = smoothRatio (mainRatio, coefficient, pitchNotes.target);
    mainPhase = advancePhase (mainPhase, mainRatio, grainSpan);

    // Within 0.0001 of unity, under a fifth of a cent, the wet signal is the delayed dry one,
    // because mixing two taps 20 ms apart would colour an unshifted sound.
    const bool shifting = std::fabs (mainRatio - 1.0) >= 0.0001;
    const Grain grain = shifting ? grainAt (mainPhase) : Grain {};
    for (int c = 0; c < 2; ++c)
    {
        f.dry[c] = wholeRead (pitchBuffer[c], pitchWrite, static_cast<uint64_t> (latencySamples));
        f.wet[c] = shifting ? grainRead (c, grain) : f.dry[c];
    }
    advancePitchWrite();
}

void ColourEngine::processChorwen (Frame& f) noexcept
{
    trackPitch (f);

    const int key = static_cast<int> (std::round (f.p[0]));
    const int scale = static_cast<int> (std::round (f.p[1]));
    if (! (key == pitchNotes.key && scale == pitchNotes.scale && f.p[2] == pitchNotes.intervals[0]
           && f.p[3] == pitchNotes.intervals[1]))
    {
        pitchNotes.key = key;
        pitchNotes.scale = scale;
        const double x = pitchNotes.note;
        for (int v = 0; v < 2; ++v)
        {
            pitchNotes.intervals[v] = f.p[2 + v];
            // The interval is added before quantising but the unrounded note is subtracted, so the
            // voice lands on the scale even when the input is off pitch: 60.3 plus 4 in C major
            // goes to 64, a shift of 3.7 semitones. With no pitch detected, the note is 60 and the
            // voices still shift.
            pitchNotes.voiceTargets[v] = std::exp2 ((quantiseNote (x + f.p[2 + v], key, scale) - x) / 12.0);
        }
    }

    // The main ratio glides to 1: the harmoniser's own voice is never shifted.
    mainRatio = smoothRatio (mainRatio, harmonyMainCoefficient, 1.0);
    mainPhase = advancePhase (mainPhase, mainRatio, grainSpan);
    for (int v = 0; v < 2; ++v)
    {
        voiceRatios[v] = smoothRatio (voiceRatios[v], voiceCoefficient, pitchNotes.voiceTargets[v]);
        voicePhases[v] = advancePhase (voicePhases[v], voiceRatios[v], grainSpan);
    }

    // Voice 1 belongs to the left channel and voice 2 to the right; Spread takes each out of the other side.
    const float otherSide = 1.0f - f.p[4];
    const Grain voices[2] = { grainAt (voicePhases[0]), grainAt (voicePhases[1]) };
    for (int c = 0; c < 2; ++c)
    {
        f.dry[c] = wholeRead (pitchBuffer[c], pitchWrite, static_cast<uint64_t> (latencySamples));
        // Both voices are read from this channel's own input; only the tap positions differ.
        const float own = grainRead (c, voices[c]);
        const float other = grainRead (c, voices[1 - c]);
        f.wet[c] = 0.6f * (own + other * otherSide);
    }
    advancePitchWrite();
}

} // namespace kyvsuite
