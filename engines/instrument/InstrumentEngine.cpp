#include "InstrumentEngine.h"

#include "engines/shared/LibraryDoubleSineLanes.h"
#include "engines/shared/LibraryExpLanes.h"
#include "engines/shared/LibraryTanhLanes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <emmintrin.h>

namespace kyvsuite
{

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // Infinity minus infinity and NaN minus anything give NaN, which equals nothing, so just
    // finite values pass.
    bool isFinite (double x) noexcept { return x - x == 0.0; }

    // The shared LFO's rate parameter of each model, or -1 for models without one.
    int lfoRateIndex (int modelId) noexcept
    {
        switch (modelId)
        {
            case 55: return 12; // lforate
            case 58: return 10; // scanrate
            case 59: return 8;  // tremrate
            case 60: return 18; // rotary
            default: return -1;
        }
    }
} // namespace

InstrumentEngine::InstrumentEngine (int id) noexcept
    : modelId (id), wideLanes (sineLanesAvailable()), expLanesOn (expLanesAvailable()), doubleSineLanesOn (doubleSineLanesAvailable()),
      tanhLanesOn (tanhLanesAvailable())
{
    fillInstrumentDescriptor (descriptor, id);
    for (int k = 0; k < descriptor.count; ++k)
        fallbackValues[k] = descriptor.params[k].defaultValue;
}

void InstrumentEngine::prepare (double rate, int) noexcept
{
    sampleRate = (isFinite (rate) && rate >= 8000.0) ? rate : 48000.0;
    samplePeriod = 1.0 / sampleRate;

    for (auto& v : voices)
        clearVoice (v);
    std::fill (std::begin (keyStamps), std::end (keyStamps), 0);
    std::fill (std::begin (keyVelocities), std::end (keyVelocities), 0.0f);
    pitchBend = 0.0;
    noteCounter = 0;
    std::fill (std::begin (wheelPhases), std::end (wheelPhases), 0.0);
    outputSmoothing[0] = outputSmoothing[1] = 0.0f;
    noiseState = 6464791u;
    // The shared LFO restarts too, so the same notes after any prepare render the same audio (a
    // host preparing again before an offline bounce gets the bounce it got before).
    lfoPhase = 0.0;

    for (int i = 0; i < numWheels; ++i)
        wheelFrequencies[i] = 440.0 * std::pow (2.0, (double) (i - 12 - 69) / 12.0);

    // Coefficients that depend on the rate are evaluated afresh.
    for (Memo* m : { &attackStep, &decayCoefficient, &releaseCoefficient, &glideCoefficient, &kitNoiseCoefficient })
        *m = Memo {};
    for (auto& m : filterGains)
        m = Memo {};
    std::fill (std::begin (polyraTerms), std::end (polyraTerms), PolyraTerms {});
    std::fill (std::begin (scanyraTerms), std::end (scanyraTerms), ScanyraTerms {});
    std::fill (std::begin (operatorTerms), std::end (operatorTerms), OperatorTerms {});
    std::fill (std::begin (tinellaTerms), std::end (tinellaTerms), TinellaTerms {});

    if (modelId == 58)
        buildWavetables();

    prepared = true;
}

// Unlike prepare, this keeps the pitch bend, LFO phase, wheel phases and noise state.
void InstrumentEngine::allNotesOff() noexcept
{
    for (auto& v : voices)
        clearVoice (v);
    std::fill (std::begin (keyStamps), std::end (keyStamps), 0);
    std::fill (std::begin (keyVelocities), std::end (keyVelocities), 0.0f);
    noteCounter = 0;
    outputSmoothing[0] = outputSmoothing[1] = 0.0f;
}

int InstrumentEngine::drumKindForNote (int note) noexcept
{
    // Entry 0 is note 35. Note 46 reads entry 11 and gets kind 3, the open hi-hat that noteOn
    // chokes; notes 54 and 58 give -1 and stay silent.
    static constexpr int kinds[25] = { 0, 0, 1, 1, 4, 1, 5, 2, 5, 2, 5, 3, 5, 5, 6, 5, 6, 6, 6, -1, 6, 7, 6, -1, 6 };
    return (note >= 35 && note <= 59) ? kinds[note - 35] : -1;
}

void InstrumentEngine::clearVoice (InstrumentVoice& v) noexcept
{
    v = InstrumentVoice {};
    const int i = (int) (&v - voices);
    auto& l = voiceLanes;
    l.phase[0][i] = l.phase[1][i] = 0.5;
    l.band[i] = l.low[i] = 0.0f;
}

void InstrumentEngine::startVoice (InstrumentVoice& v, int note, float velocity) noexcept
{
    clearVoice (v);
    // A voice's oscillators start at the phase of a fresh voice.
    const int i = (int) (&v - voices);
    voiceLanes.phase[0][i] = voiceLanes.phase[1][i] = 0.0;
    v.note = note;
    v.gate = true;
    v.stage = 1;
    v.velocity = velocity;
    v.pitch = note;
    v.stamp = ++noteCounter;
    v.drumKind = modelId == 61 ? drumKindForNote (note) : 0;
}

InstrumentVoice& InstrumentEngine::allocateVoice (int note) noexcept
{
    // Taking the voice that already has this note, even in its release, keeps one note from
    // occupying two voices.
    for (auto& v : voices)
        if (v.note == note)
            return v;
    for (auto& v : voices)
        if (v.isFree())
            return v;

    // Steal: a released voice before a held one, then the oldest; the earlier voice on a tie.
    InstrumentVoice* victim = &voices[0];
    for (auto& v : voices)
    {
        // Where the gates differ the released voice wins whatever its age: released with stamp 9
        // beats held with stamp 3. Where they agree the lower stamp wins. Drum voices keep their
        // gate open, so there the oldest goes.
        const bool better = v.gate != victim->gate ? ! v.gate : v.stamp < victim->stamp;
        if (better)
            victim = &v;
    }
    return *victim;
}

void InstrumentEngine::noteOn (int note, float velocity) noexcept
{
    if (note < 0 || note > 127 || ! std::isfinite (velocity))
        return;
    // In MIDI a note-on with velocity 0 stands for a note-off.
    if (velocity <= 0.0f)
    {
        noteOff (note);
        return;
    }
    velocity = std::min (velocity, 1.0f);

    if (isMono())
    {
        // The key is recorded even when the voice is busy, so that noteOff can fall back to it
        // later.
        keyStamps[note] = ++noteCounter;
        keyVelocities[note] = velocity;
        auto& v = voices[0];
        // A voice in its release has its gate closed, so a new key restarts it from level 0 rather
        // than joining legato.
        if (! v.isFree() && v.gate)
        {
            // Legato: pitch, envelope, age and oscillators carry on; the pitch glides.
            v.note = note;
            v.stamp = noteCounter;
            v.velocity = velocity;
        }
        else
        {
            startVoice (v, note, velocity);
        }
        return;
    }

    if (modelId == 61)
    {
        // Leaving before allocation keeps a silent note from stealing a voice.
        const int kind = drumKindForNote (note);
        if (kind < 0)
            return;
        // A closed or pedal hi-hat chokes a ringing open hi-hat.
        if (note == 42 || note == 44)
            for (auto& v : voices)
                if (! v.isFree() && v.drumKind == 3)
                    clearVoice (v);
    }

    startVoice (allocateVoice (note), note, velocity);
}

void InstrumentEngine::noteOff (int note) noexcept
{
    if (note < 0 || note > 127 || modelId == 61) // drums are one-shots
        return;

    if (isMono())
    {
        // The stamp is removed before the early return, because a key let go while another one
        // sounds must not be chosen as a fallback later.
        keyStamps[note] = 0;
        auto& v = voices[0];
        if (v.isFree() || v.note != note)
            return;

        // Back to the most recently pressed key still down, legato.
        int newest = -1;
        // With keys 40, 43 and 47 pressed in turn, releasing 47 hands the voice to 43, and
        // releasing 43 then hands it to 40. v.pitch is left alone, so renderFrame glides there.
        for (int k = 0; k < 128; ++k)
            if (keyStamps[k] != 0 && (newest < 0 || keyStamps[k] > keyStamps[newest]))
                newest = k;
        if (newest >= 0)
        {
            v.note = newest;
            v.velocity = keyVelocities[newest];
        }
        else
        {
            v.gate = false;
            v.stage = 4;
        }
        return;
    }

    for (auto& v : voices)
        if (v.note == note)
        {
            v.gate = false;
            v.stage = 4;
        }
}

void InstrumentEngine::sanitise (const float* values, float* p) const noexcept
{
    // The array must hold descriptor.count values. A NaN or infinity in it takes the row's
    // default, not an end of the range.
    const float* source = values != nullptr ? values : fallbackValues;
    for (int k = 0; k < descriptor.count; ++k)
    {
        const auto& parameter = descriptor.params[k];
        const float x = source[k];
        p[k] = std::isfinite (x) ? std::clamp (x, parameter.minimum, parameter.maximum) : parameter.defaultValue;
    }
}

[[gnu::always_inline]] inline double InstrumentEngine::voiceFrequencyInline (int index, double pitch) noexcept
{
    const double f = frequencies[index] (pitch, [] (double x) { return 440.0 * std::pow (2.0, (x - 69.0) / 12.0); });
    return std::min (f, 0.44 * sampleRate);
}

float InstrumentEngine::filter (int index, InstrumentVoice& v, float x, double cutoff, float resonance) noexcept
{
    return filterOneVoice (filterGain (index, cutoff), x, 2.0 - 1.85 * (double) resonance, v.filterBand, v.filterLow);
}

InstrumentEngine::EnvelopeSteps InstrumentEngine::envelopeSteps (const float* p) noexcept
{
    const double rate = sampleRate;
    return { (float) attackStep (p[1], [rate] (double a) { return 1.0 / (a * rate); }),
             (float) decayCoefficient (p[2], [rate] (double d) { return 1.0 - std::exp (-6.0 / (d * rate)); }),
             (float) releaseCoefficient (p[4], [rate] (double r) { return std::exp (-9.0 / (r * rate)); }) };
}

[[gnu::always_inline]] inline bool InstrumentEngine::advanceEnvelopeInline (InstrumentVoice& v, const float* p, const EnvelopeSteps& steps) noexcept
{
    const float sustain = p[3];
    switch (v.stage)
    {
        case 1:
            v.level += steps.attack;
            if (v.level >= 1.0f)
            {
                v.level = 1.0f;
                v.stage = 2;
            }
            break;
        case 2:
            v.level += (sustain - v.level) * steps.decay;
            if (std::abs (v.level - sustain) < 0.00001f)
            {
                v.level = sustain;
                v.stage = 3;
            }
            break;
        case 3:
            v.level = sustain;
            break;
        default:
            v.level *= steps.release;
            if (v.level < 0.00001f)
            {
                clearVoice (v);
                return false;
            }
            break;
    }
    return true;
}

double InstrumentEngine::voiceFrequency (int index, double pitch) noexcept { return voiceFrequencyInline (index, pitch); }

bool InstrumentEngine::advanceEnvelope (InstrumentVoice& v, const float* p) noexcept { return advanceEnvelopeInline (v, p, envelopeSteps (p)); }

void InstrumentEngine::updateWheels (const float* weights, int percussionOffset) noexcept
{
    // Only the wheels that a sounding voice reads need their samples (the others are not read in
    // the run); every phase turns regardless. Voices start only between runs: the notes sounding
    // at a run's start read every wheel the run reads.
    // A wheel read only with a weight of zero needs no sample either: its product is a zero,
    // which leaves a voice's sum as it was or a zero (of either sign), and a zero voice leaves
    // the frame's sums as they were (they start at +0, and +0 + -0 is +0). Any finite value
    // in its row gives the same output.
    int read = 0;
    for (int d = 0; d < 9; ++d)
        read |= (weights[2 + d] != 0.0f || (weights[1] != 0.0f && drawbarOffsets[d] == percussionOffset)) << d;
    read |= (weights[0] != 0.0f) << 9;
    bool sameNotes = wheelNotesValid && read == wheelsRead;
    for (int index = 0; index < numVoices; ++index)
        sameNotes = sameNotes && wheelNotes[index] == voices[index].note;
    if (! sameNotes)
    {
        wheelsInUseCount = 0;
        for (int index = 0; index < numVoices; ++index)
        {
            const auto& v = voices[index];
            wheelNotes[index] = v.note;
            if (! v.isFree())
                for (int d = 0; d < 10; ++d)
                {
                    const int wheel = v.note + 12 + (d < 9 ? drawbarOffsets[d] : 1);
                    if (((read >> d) & 1) != 0 && ! wheelInUse[wheel])
                    {
                        wheelInUse[wheel] = true;
                        wheelsInUse[wheelsInUseCount++] = wheel;
                    }
                }
        }
        for (int k = 0; k < wheelsInUseCount; ++k)
            wheelInUse[wheelsInUse[k]] = false;
        wheelNotesValid = true;
        wheelsRead = read;
    }

    // Each wheel's step (frequency x bend / rate) and silence change only with the bend or the rate.
    if (! (pitchBend == wheelStepBend && sampleRate == wheelStepRate))
    {
        const double bend = std::pow (2.0, pitchBend / 12.0);
        const double limit = 0.45 * sampleRate;
        const double period = 1.0 / sampleRate;
        firstWholeStepWheel = numWheels;
        for (int i = numWheels; --i >= 0;)
        {
            const double frequency = wheelFrequencies[i] * bend;
            wheelSilent[i] = frequency >= limit;
            wheelSteps[i] = frequency * period;
            if (wheelSteps[i] >= 1.0)
                firstWholeStepWheel = i; // the wheels rise in frequency: all above step as far
        }
        wheelStepBend = pitchBend;
        wheelStepRate = sampleRate;
    }
}

void InstrumentEngine::process (float& left, float& right, const float* values) noexcept
{
    left = right = 0.0f;
    if (! prepared || descriptor.count == 0)
        return;

    float p[maxParameters];
    sanitise (values, p);
    prepareSharedFrames (p, 1);
    renderRun (&left, &right, p, 1);
}

void InstrumentEngine::renderRun (float* left, float* right, const float* p, int count) noexcept
{
    if (modelId == 57)
        return renderOperatorRun (left, right, p, count);
    if (modelId == 59)
        return renderTinellaRun (left, right, p, count);
    if (modelId == 61)
        return renderKitrixRun (left, right, p, count);
    if (modelId == 60)
        return renderDrawbelRun (left, right, p, count);
    for (int i = 0; i < count; ++i)
        if (modelId == 55 || modelId == 58)
            renderResidentFrame (left[i], right[i], p, sharedValues[i]);
        else
            renderFrame (left[i], right[i], p, sharedValues[i]);
}

void InstrumentEngine::processBlock (float* left, float* right, int numFrames, const float* values) noexcept
{
    if (! prepared || descriptor.count == 0)
    {
        std::fill (left, left + numFrames, 0.0f);
        std::fill (right, right + numFrames, 0.0f);
        return;
    }

    float p[maxParameters];
    sanitise (values, p);
    // The LFO runs ahead by a few frames, so its sines are not on each frame's path.
    for (int start = 0; start < numFrames; start += sharedRun)
    {
        const int count = std::min (sharedRun, numFrames - start);
        prepareSharedFrames (p, count);
        renderRun (left + start, right + start, p, count);
    }
}

[[gnu::always_inline]] inline const InstrumentEngine::Placement& InstrumentEngine::placement (int index, float pan) noexcept
{
    // The placement gains of place (), kept while the voice's position stays.
    auto& gains = placements[index];
    if (! (pan == gains.pan))
    {
        gains.pan = pan;
        gains.left = std::sqrt ((1.0f - pan) * 0.5f);
        gains.right = std::sqrt ((1.0f + pan) * 0.5f);
    }
    return gains;
}

void InstrumentEngine::finishVoice (InstrumentVoice& v, float s, float pan, float& left, float& right) noexcept
{
    s *= v.level * v.velocity;
    v.age += samplePeriod;
    const auto& gains = placement ((int) (&v - voices), pan);
    left += s * gains.left;
    right += s * gains.right;
}

[[gnu::always_inline]] inline void InstrumentEngine::finishLaneVoice (int index, InstrumentVoice& v, float pan) noexcept
{
    auto& l = voiceLanes;
    l.amplitude[index] = v.level * v.velocity;
    v.age += samplePeriod;
    const auto& gains = placement (index, pan);
    l.gainLeft[index] = gains.left;
    l.gainRight[index] = gains.right;
}

void InstrumentEngine::prepareSharedFrames (const float* p, int count) noexcept
{
    // Voices start only between runs and may end within one: none sounding now means none until
    // the run ends, and the models' shared values are not needed.
    bool sounding = false;
    for (const auto& v : voices)
        sounding = sounding || ! v.isFree();

    const int lfoIndex = lfoRateIndex (modelId);
    if (lfoIndex < 0)
        return;
    // The run's LFO phases first, then their sines together.
    double lfoSines[sharedRun] {};
    for (int i = 0; i < count; ++i)
    {
        lfoPhase += (double) p[lfoIndex] / sampleRate;
        if (lfoPhase >= 1.0)
            lfoPhase -= std::floor (lfoPhase);
        lfoSines[i] = twoPi * lfoPhase;
    }
    if (! sounding)
        return;
    doubleSineLanes (lfoSines, lfoSines, count, doubleSineLanesOn);

    for (int i = 0; i < count; ++i)
    {
        double& shared = sharedValues[i];
        const double lfo = lfoSines[i];
        switch (modelId)
        {
            case 55:
                shared = vibratoFactor (lfo * p[13] / 12.0, [] (double x) { return std::pow (2.0, x); });
                break;
            case 58:
            {
                // Scanyra's frame position.
                const double q = std::clamp (lfo * p[11] + p[6], 0.0, 1.0);
                const double warp = warpExponent (p[7], [] (double w) { return std::pow (2.0, 2.0 * w - 1.0); });
                shared = 2.0 * std::pow (q, warp);
                break;
            }
            case 59:
                shared = lfo; // the tremolo
                break;
            default:
                // Drawbel's rotary placement, shared by all notes.
                shared = (float) (p[19] * 0.7 * lfo);
                break;
        }
    }
}

void InstrumentEngine::runScanyraTables (const float* p, int count) noexcept
{
    const float table = p[5];
    const int family = std::min ((int) table, 1);
    const double u = frameShared;
    const int frame = std::min ((int) u, 1);
    runWavetableLanes (voiceLanes, count, &wavetables[0][0][0][0], tableSize + 1, tableLevels, family, table - (float) family, frame,
                       (float) (u - frame), wideLanes);
}

[[gnu::always_inline]] inline void InstrumentEngine::writeFrame (float outLeft, float outRight, const float* p, float& left, float& right) noexcept
{
    const float gain = (float) outputGain (p[0], [] (double db) { return std::pow (10.0, db / 20.0); });
    const float scale = isMono() ? 0.8f : 0.35f;
    left = outLeft * gain * scale;
    right = outRight * gain * scale;
}

// The envelope, frequency and placement helpers are inlined into the voice loops: with the
// oscillators and filters in lanes, this bookkeeping per voice and frame is much of the time.
void InstrumentEngine::renderResidentFrame (float& left, float& right, const float* p, double shared) noexcept
{
    const auto steps = envelopeSteps (p);
    frameShared = shared;
    int laneCount = 0;
    for (int index = 0; index < numVoices; ++index)
    {
        auto& v = voices[index];
        if (v.isFree())
            continue;
        v.pitch = v.note;
        const double f = voiceFrequencyInline (index, v.pitch + pitchBend);
        if (! advanceEnvelopeInline (v, p, steps))
            continue;
        // Lane index is this voice's, and holds its state from frame to frame.
        float pan = 0.0f;
        if (modelId == 55)
            pan = loadPolyraLane (index, v, p, f);
        else
            loadScanyraLane (index, v, p, f);
        finishLaneVoice (index, v, pan);
        laneCount = index + 1;
    }
    if (laneCount == 0)
        return writeFrame (0.0f, 0.0f, p, left, right);

    // Lanes up to the last sounding voice run; the sums take the sounding ones in voice order.
    auto& lanes = voiceLanes;
    if (modelId == 55)
    {
        const double detune = detuneFactor (p[6], [] (double cents) { return std::pow (2.0, cents / 2400.0); });
        runOscillatorLanes (lanes, laneCount, Oscillators { sampleRate, frameShared, detune, p[5], p[7] }, wideLanes);
    }
    else
        runScanyraTables (p, laneCount);
    runFilterLanes (lanes, laneCount, 2.0 - 1.85 * (double) p[9], wideLanes);
    // Summed in locals: through the references every addition would wait for the one before in memory.
    float sumLeft = 0.0f, sumRight = 0.0f;
    for (int i = 0; i < laneCount; ++i)
        if (! voices[i].isFree())
        {
            sumLeft += lanes.left[i];
            sumRight += lanes.right[i];
        }
    writeFrame (sumLeft, sumRight, p, left, right);
}

void InstrumentEngine::renderTinellaRun (float* left, float* right, const float* p, int count) noexcept
{
    const auto steps = envelopeSteps (p);
    // Tinella over a run of frames: the voices' envelopes, phases and ages go first, frame by
    // frame (the voices' chains of steps overlap), each sounding voice's frames taking consecutive
    // lanes; then the modes of every lane at once; then each voice's samples added to the frames'
    // sums, in voice order within every frame as one frame at a time adds them.
    // What stays through the run (pitch, bend, values, note, velocity) is taken once per voice:
    // the mode steps and limits, the modulation's scale, the position.
    static constexpr double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
    auto& m = modeLanes;
    const double rate = sampleRate;
    float pans[numVoices];
    int lanes = 0;
    for (int index = 0; index < numVoices; ++index)
    {
        auto& v = voices[index];
        m.frames[index] = 0;
        m.first[index] = -1;
        if (v.isFree())
            continue;
        v.pitch = v.note;
        const double f = voiceFrequencyInline (index, v.pitch + pitchBend);
        auto& terms = tinellaTerms[index];
        if (! (f == terms.frequency && p[7] == terms.stretch && rate == terms.rate))
        {
            terms.frequency = f;
            terms.stretch = p[7];
            terms.rate = rate;
            for (int i = 0; i < 4; ++i)
            {
                const double frequency = (1.0 + i * i * (double) p[7]) * ratios[i] * f;
                terms.silent[i] = frequency >= 0.45 * rate;
                terms.increment[i] = std::min (frequency, 0.45 * rate) / rate;
            }
        }
        pans[index] = (float) ((v.note - 60) * 0.25 / 60.0);
        // A voice held at a sustain of zero (a note held past its decay without sustain) stays at
        // a level of zero through the run and adds a zero to each frame's sums: its sample is
        // finite (a tanh) times zero. The sums start at +0 and, rounding to nearest, never become
        // -0, so a zero of either sign leaves them as they were: such a voice takes no lanes, and
        // none of its modes is computed (its phases and age still advance).
        if (v.stage == 3 && p[3] * v.velocity == 0.0f)
            continue;
        m.first[index] = lanes;
        m.frames[index] = count;
        lanes += count;
        // Mode 0's modulator is the sine of mode 1's angle, taken when the lanes run.
        const double modulationScale = 2.0 * p[6] * v.velocity;
        for (int j = m.first[index]; j < lanes; ++j)
        {
            m.modulationScale[j] = modulationScale;
            for (int i = 0; i < 4; ++i)
                m.silent[i][j] = terms.silent[i];
        }
    }

    for (int n = 0; n < count; ++n)
    {
        for (int index = 0; index < numVoices; ++index)
        {
            auto& v = voices[index];
            if (v.isFree())
                continue;
            if (! advanceEnvelopeInline (v, p, steps))
            {
                // Its later lanes are computed and not read.
                m.frames[index] = std::min (m.frames[index], n);
                continue;
            }
            // The four modes side by side, two by two. The steps stay below a whole cycle (at
            // most 0.45): a wrapping phase is under 2, and less 1 is less its floor (phase + step
            // less 1 where that reaches 1, less +0 elsewhere).
            const double* increment = tinellaTerms[index].increment;
            const __m128d low = _mm_loadu_pd (v.phases), high = _mm_loadu_pd (v.phases + 2);
            const __m128d one = _mm_set1_pd (1.0);
            const __m128d nextLow = _mm_add_pd (low, _mm_loadu_pd (increment));
            const __m128d nextHigh = _mm_add_pd (high, _mm_loadu_pd (increment + 2));
            _mm_storeu_pd (v.phases, _mm_sub_pd (nextLow, _mm_and_pd (_mm_cmpge_pd (nextLow, one), one)));
            _mm_storeu_pd (v.phases + 2, _mm_sub_pd (nextHigh, _mm_and_pd (_mm_cmpge_pd (nextHigh, one), one)));
            const int first = m.first[index];
            if (first >= 0)
            {
                const int lane = first + n;
                const __m128d scale = _mm_set1_pd (twoPi);
                const __m128 angle = _mm_movelh_ps (_mm_cvtpd_ps (_mm_mul_pd (scale, low)), _mm_cvtpd_ps (_mm_mul_pd (scale, high)));
                alignas (16) float angles[4];
                _mm_store_ps (angles, angle);
                for (int i = 0; i < 4; ++i)
                    m.angle[i][lane] = angles[i];
                m.age[lane] = v.age;
                m.amplitude[lane] = v.level * v.velocity;
            }
            v.age += samplePeriod;
        }
    }
    runTinellaLanes (p, lanes);

    const float drive = 1.0f + 0.5f * p[10];
    float tremolo[sharedRun];
    for (int n = 0; n < count; ++n)
    {
        const auto lfo = (float) sharedValues[n];
        tremolo[n] = 1.0f - (0.5f + 0.5f * lfo) * p[9];
    }
    float sumLeft[sharedRun], sumRight[sharedRun];
    std::fill (sumLeft, sumLeft + count, 0.0f);
    std::fill (sumRight, sumRight + count, 0.0f);
    for (int index = 0; index < numVoices; ++index)
    {
        const int frames = m.frames[index];
        if (frames == 0)
            continue;
        const auto& gains = placement (index, pans[index]);
        const float* shaped = m.shaped + m.first[index];
        const float* amplitude = m.amplitude + m.first[index];
        for (int n = 0; n < frames; ++n)
        {
            const float s = shaped[n] / drive * tremolo[n] * amplitude[n];
            sumLeft[n] += s * gains.left;
            sumRight[n] += s * gains.right;
        }
    }
    for (int n = 0; n < count; ++n)
        writeFrame (sumLeft[n], sumRight[n], p, left[n], right[n]);
}

void InstrumentEngine::renderOperatorRun (float* left, float* right, const float* p, int count) noexcept
{
    const auto steps = envelopeSteps (p);
    // Operix over a run of frames: lane i is voice i. The sounding voices' lanes load first, then
    // their envelopes and ages go frame by frame (they do not depend on the sound); then the
    // modulation envelopes of the whole run at once, the operators of every frame, and the sums
    // frame by frame in voice order. A voice sounds from the run's first frame (none starts within
    // a run) until its envelope ends it.
    auto& run = operatorRun;
    auto& lanes = operatorLanes;
    int laneCount = 0;
    // Voice i's ages, then its modulation envelopes, are e[i x count + n].
    double* e = operatorRun.modulation;
    int sounding[numVoices], soundingCount = 0;
    for (int index = 0; index < numVoices; ++index)
    {
        auto& v = voices[index];
        run.frames[index] = 0;
        if (v.isFree())
            continue;
        v.pitch = v.note;
        // The lane loads before the envelope may end the voice (a lane whose voice ends at once is
        // computed and not read).
        loadOperatorLane (index, v, p, voiceFrequencyInline (index, v.pitch + pitchBend), index);
        sounding[soundingCount++] = index;
    }
    // Frame by frame, so that the voices' envelopes overlap in the processor.
    for (int n = 0; n < count; ++n)
        for (int k = 0; k < soundingCount; ++k)
        {
            const int index = sounding[k];
            auto& v = voices[index];
            if (run.frames[index] < n || ! advanceEnvelopeInline (v, p, steps))
                continue;
            e[index * count + n] = v.age;
            run.amplitude[n][index] = v.level * v.velocity;
            v.age += samplePeriod;
            run.frames[index] = n + 1;
        }
    for (int k = 0; k < soundingCount; ++k)
        if (run.frames[sounding[k]] > 0)
            laneCount = sounding[k] + 1;

    // The modulation envelopes exp (-age / time), every frame's at once.
    for (int index = 0; index < laneCount; ++index)
        std::fill (e + index * count + run.frames[index], e + (index + 1) * count, 0.0);
    scaledQuotients (e, -1.0, p[14], e, laneCount * count, wideLanes);
    expLanes (e, e, laneCount * count, expLanesOn);
    for (int index = 0; index < laneCount; ++index)
        for (int n = 0; n < count; ++n)
        {
            const float m = (float) (p[15] + (1.0 - p[15]) * e[index * count + n]);
            run.lanes.index2[n][index] = p[9] * m;
            run.lanes.index3[n][index] = p[10] * m;
            run.lanes.index4[n][index] = p[11] * m;
        }
    if (laneCount > 0)
        runOperatorFrames (lanes, run.lanes, laneCount, count, p[12], p[13], wideLanes);

    // A voice that ended within the run has been cleared; the others keep their lane's state.
    for (int index = 0; index < laneCount; ++index)
        if (run.frames[index] > 0 && ! voices[index].isFree())
        {
            auto& v = voices[index];
            for (int k = 0; k < 4; ++k)
                v.phases[k] = lanes.phase[k][index];
            v.feedback = lanes.feedback[index];
        }

    // The voices sit in the middle: the constant-power gains of position 0.
    const float gainLeft = std::sqrt ((1.0f - 0.0f) * 0.5f), gainRight = std::sqrt ((1.0f + 0.0f) * 0.5f);
    for (int n = 0; n < count; ++n)
    {
        float outLeft = 0.0f, outRight = 0.0f;
        for (int index = 0; index < laneCount; ++index)
            if (n < run.frames[index])
            {
                const float s = run.lanes.out[n][index] * run.amplitude[n][index];
                outLeft += s * gainLeft;
                outRight += s * gainRight;
            }
        smoothOutput (outLeft, outRight);
        writeFrame (outLeft, outRight, p, left[n], right[n]);
    }
}

void InstrumentEngine::renderKitrixRun (float* left, float* right, const float* p, int count) noexcept
{
    auto& d = drumLanes;
    // Each drum's frames in the run: its age at each, until its tail ends (the frame it ends in
    // still sounds).
    const double D = ((double) p[4] + 0.5) * p[2];
    const double end = std::max (15.0 * D, 0.1);
    // The sounding drums in voice order, their frames count lanes apart: their ages through the
    // run (all drums stepped together); a drum's frames end with the first past its tail (the
    // ages rise).
    int sounding[numVoices], drums = 0;
    double ages[numVoices];
    for (int index = 0; index < numVoices; ++index)
    {
        d.frames[index] = 0;
        if (voices[index].isFree())
            continue;
        d.first[index] = drums * count;
        ages[drums] = voices[index].age;
        sounding[drums++] = index;
    }
    for (int n = 0; n < count; ++n)
        for (int k = 0; k < drums; ++k)
        {
            d.age[k * count + n] = ages[k];
            ages[k] += samplePeriod;
        }
    bool ends[numVoices] {};
    for (int k = 0; k < drums; ++k)
    {
        const double* age = d.age + k * count;
        int frames = count;
        if (age[count - 1] > end)
        {
            frames = 1;
            while (! (age[frames - 1] > end))
                ++frames;
            ends[sounding[k]] = true;
        }
        d.frames[sounding[k]] = frames;
    }
    const auto framesOf = [&d] (int index) { return d.frames[index]; };

    // The noise is drawn frame by frame, in voice order within a frame, and low-passed for each
    // drum (frame by frame too, so the drums' filters overlap).
    const float c = (float) kitNoiseCoefficient (p[6], [this] (double x) { return std::exp (-twoPi * (900.0 + 10000.0 * x) / sampleRate); });
    int draws = 0;
    for (int k = 0; k < drums; ++k)
        draws += framesOf (sounding[k]);
    static_assert (drumLaneCount <= noiseRunLimit);
    noiseRun (noiseState, d.draws, draws, wideLanes);
    float lows[numVoices];
    for (int k = 0; k < drums; ++k)
        lows[k] = voices[sounding[k]].noiseLow;
    // Where no drum ends in the run, frame n's draws are row n, a draw for each drum, and the
    // filters step a row at a time (the drums read their noise and low values a row apart);
    // otherwise each drum's values are gathered in its own lanes.
    bool anyEnds = false;
    for (int k = 0; k < drums; ++k)
        anyEnds = anyEnds || ends[sounding[k]];
    const float pole = 1.0f - c;
    int noiseStride = 1;
    if (! anyEnds)
    {
        noiseStride = drums;
        for (int n = 0; n < count; ++n)
        {
            const float* x = d.draws + n * drums;
            float* low = d.low + n * drums;
            for (int k = 0; k < drums; ++k)
            {
                lows[k] += pole * (x[k] - lows[k]);
                low[k] = lows[k];
            }
        }
    }
    else
    {
        int draw = 0;
        for (int n = 0; n < count; ++n)
            for (int k = 0; k < drums; ++k)
                if (n < framesOf (sounding[k]))
                {
                    const int j = d.first[sounding[k]] + n;
                    const float x = d.draws[draw++];
                    float& low = lows[k];
                    low += pole * (x - low);
                    d.noise[j] = x;
                    d.low[j] = low;
                }
    }
    for (int k = 0; k < drums; ++k)
        voices[sounding[k]].noiseLow = lows[k];

    // The decays of every frame at once; then each drum's phases through the run, with the sines
    // read at each frame's phases taken together.
    int expCount = 0;
    for (int index = 0; index < numVoices; ++index)
        if (framesOf (index) > 0)
        {
            d.expFirst[index] = expCount;
            expCount += kitrixDecayArguments (voices[index], d.age + d.first[index], framesOf (index), p, d.exps + expCount);
        }
    expLanes (d.exps, d.exps, expCount, expLanesOn);

    // The drums' oscillators as lanes of two phase runs through all the run's frames (those of a
    // drum past its end are not read): the drums whose steps stay, then the sweeping ones.
    int fixedCount = 0, sweepCount = 0;
    for (int index = 0; index < numVoices; ++index)
        if (framesOf (index) > 0)
        {
            const int kind = voices[index].drumKind;
            int& lanesSoFar = drumSweeps (kind) ? sweepCount : fixedCount;
            d.slot[index] = lanesSoFar;
            lanesSoFar += drumSineCount (kind);
        }
    for (int index = 0; index < numVoices; ++index)
        if (framesOf (index) > 0)
        {
            const auto& v = voices[index];
            const bool sweeps = drumSweeps (v.drumKind);
            std::copy (v.phases, v.phases + drumSineCount (v.drumKind), (sweeps ? d.sweepPhases : d.fixedPhases) + d.slot[index]);
            kitrixSteps (v, p, d.exps + d.expFirst[index], framesOf (index), count, (sweeps ? d.sweepSteps : d.fixedSteps) + d.slot[index],
                         sweepCount);
        }
    // The lanes past the last stay still.
    std::fill (d.fixedSteps + fixedCount, d.fixedSteps + fixedCount + 4, 0.0);
    std::fill (d.sweepSteps + count * sweepCount, d.sweepSteps + count * sweepCount + 4, 0.0);
    // The sweeps' angles follow the others' and the room their last frame's lanes spill into
    // (zero where nothing spills).
    double* const sweepSines = d.sines + count * fixedCount + 4;
    std::fill (sweepSines - 4, sweepSines, 0.0);
    const PhaseRows sets[2] { { d.fixedPhases, d.fixedSteps, 0, fixedCount, d.sines },
                              { d.sweepPhases, d.sweepSteps, sweepCount, sweepCount, sweepSines } };
    stepPhaseRows (sets, 2, count, wideLanes);
    // The phases stay in [0, 1) (their steps are positive and below a cycle, those of the lanes
    // past the last zero): the angles are in [0, 2 pi].
    doubleSineOfTurnsLanes (d.sines, d.sines, count * (fixedCount + sweepCount) + 4, doubleSineLanesOn);

    for (int index = 0; index < numVoices; ++index)
    {
        auto& v = voices[index];
        if (framesOf (index) == 0)
            continue;
        const int j = d.first[index];
        const bool sweeps = drumSweeps (v.drumKind);
        const double* sines = (sweeps ? sweepSines : d.sines) + d.slot[index];
        const int rank = j / count;
        const DrumNoise noise { anyEnds ? d.noise + j : d.draws + rank, anyEnds ? d.low + j : d.low + rank, noiseStride };
        kitrix (v, p, framesOf (index), d.age + j, noise, sines, sweeps ? sweepCount : fixedCount, d.exps + d.expFirst[index], d.out + j);
        if (ends[index])
            clearVoice (v);
        else
        {
            const double* phases = (sweeps ? d.sweepPhases : d.fixedPhases) + d.slot[index];
            std::copy (phases, phases + drumSineCount (v.drumKind), v.phases);
            v.age = d.age[j + framesOf (index) - 1] + samplePeriod;
        }
    }

    // The drums sit in the middle: the constant-power gains of position 0, the same on both sides
    // (so are the sums). Each frame adds its drums in voice order.
    const float gain = std::sqrt ((1.0f - 0.0f) * 0.5f);
    float sums[sharedRun];
    std::fill (sums, sums + count, 0.0f);
    for (int k = 0; k < drums; ++k)
    {
        const float* out = d.out + d.first[sounding[k]];
        for (int n = 0; n < framesOf (sounding[k]); ++n)
            sums[n] += out[n] * gain;
    }
    for (int n = 0; n < count; ++n)
        writeFrame (sums[n], sums[n], p, left[n], right[n]);
}

void InstrumentEngine::renderDrawbelRun (float* left, float* right, const float* p, int count) noexcept
{
    static_assert (WheelRun::frames == sharedRun);
    // Drawbel over a run of frames: the envelopes go first, voice by voice through the frames
    // (the voices share nothing); then every percussion decay of the run at once; the wheels'
    // samples of every frame; and the sums, each voice's frames added in voice order. (A voice's
    // frequency is not needed: the wheels carry the pitch.)
    auto& run = drawbelFrames;
    float weights[11];
    weights[0] = p[17]; // leakage from the wheel a semitone up
    weights[1] = p[14]; // the percussion
    drawbarGainsOfFrame (p, weights + 2);
    const int percussionOffset = p[15] >= 2.5f ? 19 : 12;
    updateWheels (weights, percussionOffset);

    const auto steps = envelopeSteps (p);
    int bases[numVoices], frames[numVoices];
    int exponents = 0;
    for (int index = 0; index < numVoices; ++index)
    {
        auto& v = voices[index];
        bases[index] = v.note + 12;
        if (v.isFree())
        {
            frames[index] = 0;
            continue;
        }
        // The pitch follows the note, which stays through the run; the age is kept in a register
        // (through the voice, each frame's would wait for the one before in memory). A voice that
        // ends is cleared, its age and pitch with it.
        v.pitch = v.note;
        double age = v.age;
        int n = 0;
        for (; n < count; ++n)
        {
            if (! advanceEnvelopeInline (v, p, steps))
                break;
            run.amplitude[index][n] = v.level * v.velocity;
            run.exponents[exponents++] = age;
            age += samplePeriod;
        }
        if (! v.isFree())
            v.age = age;
        frames[index] = n;
    }
    // The percussion decays, exp (-age / decay time). Without percussion they are not needed: a
    // level of zero makes the percussion's product a zero whatever (finite) decay it meets, as
    // with a wheel of weight zero (see updateWheels).
    if (weights[1] != 0.0f)
    {
        scaledQuotients (run.exponents, -1.0, p[16], run.exponents, exponents, wideLanes);
        // Below -104 the exponential is under 2^-150, half the smallest float, and its float is
        // +0: from -110 on down (a margin for the library's rounding) the decay is the float of
        // exp (-110), +0, without the library's slow way through underflow for a note held long.
        for (int e = 0; e < exponents; ++e)
            run.exponents[e] = std::max (run.exponents[e], -110.0);
        expLanes (run.exponents, run.exponents, exponents, expLanesOn);
        for (int index = 0, e = 0; index < numVoices; ++index)
            for (int n = 0; n < frames[index]; ++n)
                run.decay[index][n] = (float) run.exponents[e++];
    }

    // The wheels whose rows a voice reads: silent ones are zero, the others' sines through the run.
    int sines = 0;
    for (int k = 0; k < wheelsInUseCount; ++k)
    {
        const int i = wheelsInUse[k];
        if (wheelSilent[i])
            std::fill (std::begin (run.wheels.sample[i]), std::end (run.wheels.sample[i]), 0.0f);
        else
            run.sineWheels[sines++] = i;
    }
    wheelSampleRun (run.wheels, run.sineWheels, sines, wheelPhases, wheelSteps, count, doubleSineLanesOn);

    // Below a whole-cycle step a phase stays under 2 and wraps by subtracting 1: exactly
    // phase - floor (phase). Only silent wheels near the top, at low rates or high bends, step
    // further.
    stepPhaseFrames (wheelPhases, wheelSteps, numWheels, firstWholeStepWheel, count, wideLanes);

    // The rotary placement, shared by all notes: the constant-power gains of each frame.
    for (int n = 0; n < count; ++n)
    {
        const auto pan = (float) sharedValues[n];
        run.gainLeft[n] = std::sqrt ((1.0f - pan) * 0.5f);
        run.gainRight[n] = std::sqrt ((1.0f + pan) * 0.5f);
        run.left[n] = run.right[n] = 0.0f;
    }
    for (int index = 0; index < numVoices; ++index)
    {
        if (frames[index] == 0)
            continue;
        const int base = bases[index];
        DrawbarVoice voice { {}, run.decay[index], run.amplitude[index], frames[index] };
        voice.rows[0] = run.wheels.sample[base + 1];
        voice.rows[1] = run.wheels.sample[base + percussionOffset];
        for (int d = 0; d < 9; ++d)
            voice.rows[2 + d] = run.wheels.sample[base + drawbarOffsets[d]];
        addDrawbarVoice (voice, weights, run.gainLeft, run.gainRight, run.left, run.right, wideLanes);
    }
    for (int n = 0; n < count; ++n)
        writeFrame (run.left[n], run.right[n], p, left[n], right[n]);
}

void InstrumentEngine::renderFrame (float& left, float& right, const float* p, double shared) noexcept
{
    const double rate = sampleRate;

    const bool mono = isMono();
    double glide = 0.0;
    const float glideTime = mono ? p[modelId == 56 ? 11 : 8] : 0.0f;
    if (glideTime > 0.0f)
        glide = glideCoefficient (glideTime, [rate] (double g) { return 1.0 - std::exp (-1.0 / (g * rate)); });

    frameShared = shared;

    float outLeft = 0.0f, outRight = 0.0f;
    for (int index = 0; index < numVoices; ++index)
    {
        auto& v = voices[index];
        if (v.isFree())
            continue;

        if (! mono)
            v.pitch = v.note;
        else if (glide > 0.0)
            v.pitch += (v.note - v.pitch) * glide;
        else
            v.pitch = v.note;
        const double f = voiceFrequency (index, v.pitch + pitchBend);

        if (! advanceEnvelope (v, p))
            continue;

        float pan = 0.0f;
        float s = 0.0f;
        switch (modelId)
        {
            case 56: s = leadwin (index, v, p, f); break;
            case 62: s = lowdrop (v, p, f); break;
            default: break;
        }
        finishVoice (v, s, pan, outLeft, outRight);
    }

    if (modelId == 62)
        smoothOutput (outLeft, outRight);
    writeFrame (outLeft, outRight, p, left, right);
}

void InstrumentEngine::smoothOutput (float& outLeft, float& outRight) noexcept
{
    constexpr float smoothing = 0.89585245f;
    const auto flush = [] (float y) { return std::abs (y) < 1e-20f ? 0.0f : y; };
    outputSmoothing[0] = flush (outputSmoothing[0] + (outLeft - outputSmoothing[0]) * smoothing);
    outputSmoothing[1] = flush (outputSmoothing[1] + (outRight - outputSmoothing[1]) * smoothing);
    outLeft = outputSmoothing[0];
    outRight = outputSmoothing[1];
}

} // namespace kyvsuite
