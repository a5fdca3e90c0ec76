// The instrument engine's shared machinery, measured from its output where it can be: pitch and
// bend, the envelope's attack, decay and release times, velocity scaling, the voice pool and its
// stealing order, the mono key stack, silence once every voice has released, and notes outside
// the MIDI range arriving through the note calls.
#include "InstrumentDriver.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kyvtest;

namespace
{
// Operix with every modulation index and the feedback at zero: a single sine at ratio 1.
std::vector<float> pureSine (std::initializer_list<std::pair<const char*, float>> envelope = { { "sustain", 1.0f } })
{
    auto v = instrumentValues (57, { { "index2", 0.0f }, { "index3", 0.0f }, { "index4", 0.0f }, { "feedback", 0.0f } });
    auto changes = instrumentValues (57, envelope);
    for (int k = 1; k <= 4; ++k)
        v[(size_t) k] = changes[(size_t) k];
    return v;
}

// The first time (window centre, seconds) from `from` on at which the envelope crosses the level.
double crossingTime (const std::vector<float>& env, double window, double from, float level, bool rising)
{
    for (size_t i = (size_t) (from / window); i < env.size(); ++i)
        if (rising ? env[i] >= level : env[i] <= level)
            return ((double) i + 0.5) * window;
    return -1.0;
}
} // namespace

TEST (InstrumentVoices, NotesAndPitchBendSoundAtTheirEqualTemperedFrequencies)
{
    const std::pair<int, double> cases[] = { { 33, 0.0 }, { 60, 0.0 }, { 69, 0.0 }, { 100, 0.0 }, { 69, 2.0 }, { 60, -2.0 }, { 45, 12.5 }, { 40, -48.0 } };
    for (const auto& [note, bend] : cases)
    {
        Instrument synth (57, pureSine());
        synth.engine.pitchBend = bend;
        synth.engine.noteOn (note, 1.0f);
        const auto out = synth.render (0.5);
        const double expected = noteFrequency (note + bend);
        EXPECT_NEAR (zeroCrossingFrequency (slice (out.left, 48000.0, 0.05, 0.5), 48000.0), expected, expected * 2e-4)
            << "note " << note << " bend " << bend;
    }
}

TEST (InstrumentVoices, EnvelopeTimesMeasuredFromTheAmplitude)
{
    // Attack 0.2 s (linear), decay toward 0.4 with time constant 0.6 / 6 = 0.1 s, release from
    // 1.0 s with time constant 0.9 / 9 = 0.1 s.
    Instrument synth (57, pureSine ({ { "attack", 0.2f }, { "decay", 0.6f }, { "sustain", 0.4f }, { "release", 0.9f } }));
    synth.engine.noteOn (69, 1.0f);
    auto held = synth.render (1.0);
    synth.engine.noteOff (69);
    const auto released = synth.render (1.0);
    held.left.insert (held.left.end(), released.left.begin(), released.left.end());

    const double window = 0.0025;
    const auto env = peakEnvelope (held.left, 120);
    const float top = *std::max_element (env.begin(), env.end());

    EXPECT_NEAR (crossingTime (env, window, 0.0, 0.5f * top, true), 0.1, 0.004);   // linear: half way at half the time
    EXPECT_NEAR (crossingTime (env, window, 0.0, 0.995f * top, true), 0.2, 0.004);
    const float decayed = top * (0.4f + 0.6f * std::exp (-1.0f));
    EXPECT_NEAR (crossingTime (env, window, 0.2, decayed, false), 0.3, 0.004);
    EXPECT_NEAR (env[(size_t) (0.9 / window)] / top, 0.4f, 0.002f); // sustain
    EXPECT_NEAR (crossingTime (env, window, 1.0, 0.4f * top * std::exp (-2.0f), false), 1.2, 0.004);
}

TEST (InstrumentVoices, VelocityScalesTheAmplitude)
{
    const std::pair<float, float> cases[] = { { 1.0f, 1.0f }, { 0.5f, 0.5f }, { 0.25f, 0.25f }, { 100.0f / 127.0f, 100.0f / 127.0f }, { 2.0f, 1.0f } };
    float loudest = 0.0f;
    for (const auto& [velocity, scale] : cases)
    {
        Instrument synth (57, pureSine());
        synth.engine.noteOn (69, velocity);
        const float level = peak (slice (synth.render (0.3).left, 48000.0, 0.1, 0.3));
        if (velocity == 1.0f)
            loudest = level;
        EXPECT_NEAR (level / loudest, scale, 1e-4) << velocity;
    }
}

TEST (InstrumentVoices, VelocityZeroOrNotFiniteIsNoNoteOn)
{
    Instrument synth (55);
    synth.engine.noteOn (60, 1.0f);
    synth.render (0.05);
    synth.engine.noteOn (60, 0.0f); // a note-off
    EXPECT_EQ (synth.engine.voices[0].stage, 4);
    EXPECT_FALSE (synth.engine.voices[0].gate);
    synth.engine.noteOn (61, NAN);
    synth.engine.noteOn (62, -0.5f);
    EXPECT_EQ (synth.soundingVoices(), 1);
}

TEST (InstrumentVoices, SixteenVoicesThenTheOldestReleasedOrElseOldestHeldIsStolen)
{
    Instrument synth (55);
    const auto voiceOf = [&] (int note) {
        for (int i = 0; i < 16; ++i)
            if (synth.engine.voices[i].note == note)
                return i;
        return -1;
    };
    for (int n = 60; n < 76; ++n)
        synth.engine.noteOn (n, 0.8f);
    synth.render (0.01);
    EXPECT_EQ (synth.soundingVoices(), 16);

    // Repeating a sounding note restarts its own voice.
    const int voice63 = voiceOf (63);
    synth.engine.noteOn (63, 0.8f);
    EXPECT_EQ (voiceOf (63), voice63);
    EXPECT_EQ (synth.engine.voices[voice63].stage, 1);

    // All held: the oldest (60) goes.
    const int voice60 = voiceOf (60);
    synth.engine.noteOn (90, 0.8f);
    EXPECT_EQ (voiceOf (90), voice60);
    EXPECT_EQ (voiceOf (60), -1);

    // Two released: the older of them (64, started before 67) goes first, although held 61 is
    // older still.
    synth.engine.noteOff (67);
    synth.engine.noteOff (64);
    const int voice67 = voiceOf (67), voice64 = voiceOf (64);
    synth.engine.noteOn (91, 0.8f);
    EXPECT_EQ (voiceOf (91), voice64);
    synth.engine.noteOn (92, 0.8f);
    EXPECT_EQ (voiceOf (92), voice67);
    synth.engine.noteOn (93, 0.8f);
    EXPECT_EQ (voiceOf (61), -1);
    EXPECT_EQ (synth.soundingVoices(), 16);
}

TEST (InstrumentVoices, MonoKeyStackPlaysTheLastNoteAndReturnsLegato)
{
    // Lowdrop without drop, click, drive or glide: a sine at the played note.
    Instrument bass (62, instrumentValues (62, { { "drop", 0.0f }, { "click", 0.0f }, { "drive", 0.0f }, { "glide", 0.0f }, { "sustain", 1.0f } }));
    auto& voice = bass.engine.voices[0];
    const auto pitchOf = [&] (const Stereo& s) { return zeroCrossingFrequency (slice (s.left, 48000.0, 0.02, 0.2), 48000.0); };

    bass.engine.noteOn (48, 1.0f);
    EXPECT_NEAR (pitchOf (bass.render (0.2)), noteFrequency (48), 0.05);
    bass.engine.noteOn (52, 0.5f);
    EXPECT_NEAR (pitchOf (bass.render (0.2)), noteFrequency (52), 0.05);
    EXPECT_EQ (voice.velocity, 0.5f);
    bass.engine.noteOff (52);
    EXPECT_NEAR (pitchOf (bass.render (0.2)), noteFrequency (48), 0.05);
    EXPECT_EQ (voice.velocity, 1.0f);        // the stored velocity of the key returned to
    EXPECT_NEAR (voice.age, 0.6, 1e-6);      // one phrase: never restarted
    EXPECT_EQ (voice.stage, 3);
    EXPECT_EQ (bass.soundingVoices(), 1);

    // With three keys down, letting go of the newest returns to the one pressed after the first.
    bass.engine.noteOn (50, 1.0f);
    bass.engine.noteOn (53, 1.0f);
    bass.engine.noteOff (53);
    EXPECT_NEAR (pitchOf (bass.render (0.2)), noteFrequency (50), 0.05);
    bass.engine.noteOff (50);
    EXPECT_NEAR (pitchOf (bass.render (0.2)), noteFrequency (48), 0.05);

    // A key that is not the sounding note changes nothing; the last key up releases.
    bass.engine.noteOn (55, 1.0f);
    bass.engine.noteOff (48);
    EXPECT_EQ (voice.note, 55);
    EXPECT_TRUE (voice.gate);
    bass.engine.noteOff (55);
    EXPECT_FALSE (voice.gate);
    EXPECT_EQ (voice.stage, 4);
    bass.render (2.0);
    EXPECT_EQ (bass.soundingVoices(), 0);

    // A new note after the release starts a fresh voice.
    bass.engine.noteOn (40, 1.0f);
    EXPECT_EQ (voice.stage, 1);
    EXPECT_EQ (voice.age, 0.0);
}

TEST (InstrumentVoices, MonoGlideMovesThePitchWithItsTimeConstant)
{
    Instrument lead (56, instrumentValues (56, { { "glide", 0.1f } }));
    lead.engine.noteOn (48, 1.0f);
    lead.render (0.05);
    lead.engine.noteOn (60, 1.0f);
    lead.render (0.1); // one time constant: 1 - 1/e of the way
    EXPECT_NEAR (lead.engine.voices[0].pitch, 48.0 + 12.0 * (1.0 - std::exp (-1.0)), 1e-3);
    lead.render (1.5);
    EXPECT_NEAR (lead.engine.voices[0].pitch, 60.0, 1e-4);
}

TEST (InstrumentVoices, EveryModelFallsToExactSilenceOnceAllVoicesHaveReleased)
{
    for (int id = 55; id <= 62; ++id)
    {
        // The drums are one-shots: a short decay ends their tails within the test.
        Instrument synth (id, id == 61 ? instrumentValues (61, { { "decay", 0.01f } }) : std::vector<float> {});
        const std::vector<int> notes = id == 61 ? std::vector<int> { 36, 38, 39, 42, 45, 46, 49, 56 } : std::vector<int> { 48, 55, 60, 64 };
        for (int n : notes)
            synth.engine.noteOn (n, 0.9f);
        EXPECT_GT (peak (synth.render (0.2).left), 1e-3f) << id;
        for (int n : notes)
            synth.engine.noteOff (n);
        synth.render (3.0);
        EXPECT_EQ (synth.soundingVoices(), 0) << id;
        EXPECT_TRUE (allZero (synth.render (0.5))) << id;
    }
}

TEST (InstrumentVoices, SilentBeforeThePrepareAndForUnknownIds)
{
    kyvsuite::InstrumentEngine unprepared (55);
    unprepared.noteOn (60, 1.0f);
    float l = 1.0f, r = 1.0f;
    for (int i = 0; i < 1000; ++i)
    {
        unprepared.process (l, r, nullptr);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }

    Instrument unknown (70);
    unknown.engine.noteOn (60, 1.0f);
    EXPECT_TRUE (allZero (unknown.render (0.1)));
}

TEST (InstrumentVoices, NotesOutsideTheMidiRangeAreIgnoredByEveryModel)
{
    for (int id = 55; id <= 62; ++id)
    {
        Instrument synth (id);
        for (int note : { -1, 128, 200, 255, 256, INT_MIN, INT_MAX })
        {
            synth.engine.noteOn (note, 1.0f);
            synth.engine.noteOff (note);
        }
        EXPECT_EQ (synth.soundingVoices(), 0) << id;
        for (int note : { 0, 127 }) // the limits themselves play (Kitrix has no drum there)
            synth.engine.noteOn (note, 1.0f);
        EXPECT_EQ (synth.soundingVoices(), id == 61 ? 0 : (synth.engine.isMono() ? 1 : 2)) << id;
        for (int note : { -1, 128, 200, INT_MIN })
            synth.engine.noteOff (note);
        const auto out = synth.render (0.1);
        for (size_t i = 0; i < out.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << id;
    }
}

TEST (InstrumentVoices, ValuesOutsideTheirRangesAreLimitedAndNonFiniteOnesTakeTheDefault)
{
    for (int id = 55; id <= 62; ++id)
    {
        kyvsuite::ModelDescriptor d;
        kyvsuite::fillInstrumentDescriptor (d, id);
        for (float bad : { NAN, INFINITY, -INFINITY, 1e30f, -1e30f })
        {
            Instrument sane (id), wild (id, std::vector<float> (kyvsuite::maxParameters, bad));
            std::vector<float> expected (kyvsuite::maxParameters, 0.0f);
            for (int k = 0; k < d.count; ++k)
                expected[(size_t) k] = std::isfinite (bad) ? (bad > 0 ? d.params[k].maximum : d.params[k].minimum) : d.params[k].defaultValue;
            sane.values = expected;
            for (auto* s : { &sane, &wild })
                s->engine.noteOn (id == 61 ? 38 : 60, 1.0f);
            const auto a = sane.render (0.2), b = wild.render (0.2);
            EXPECT_EQ (a.left, b.left) << id << " " << bad;
            EXPECT_EQ (a.right, b.right) << id << " " << bad;
        }
    }
}

TEST (InstrumentVoices, PitchBendMovesEveryModelButTheDrums)
{
    for (int id = 55; id <= 62; ++id)
    {
        Instrument straight (id), bent (id);
        bent.engine.pitchBend = 1.0;
        for (auto* s : { &straight, &bent })
            s->engine.noteOn (id == 61 ? 45 : 60, 1.0f);
        const bool same = straight.render (0.2).left == bent.render (0.2).left;
        EXPECT_EQ (same, id == 61) << id;
    }
}

TEST (InstrumentVoices, ResetFreesEverythingAtOnceAndPrepareStartsClean)
{
    Instrument synth (56);
    synth.engine.noteOn (60, 1.0f);
    synth.engine.noteOn (64, 1.0f);
    synth.render (0.1);
    synth.engine.allNotesOff();
    EXPECT_EQ (synth.soundingVoices(), 0);
    EXPECT_TRUE (allZero (synth.render (0.05)));
    // The key stack is gone too: a new note is a fresh attack, not a return to a key still down.
    synth.engine.noteOn (50, 1.0f);
    synth.engine.noteOff (50);
    EXPECT_FALSE (synth.engine.voices[0].gate);

    // A prepare after playing gives the same output as the first prepare (LFO, wheels, noise,
    // bend and smoothing all start again).
    for (int id = 55; id <= 62; ++id)
    {
        Instrument once (id), twice (id);
        twice.engine.pitchBend = 3.0;
        twice.engine.noteOn (id == 61 ? 38 : 60, 1.0f);
        twice.render (0.3);
        twice.engine.prepare (48000.0, 512);
        for (auto* s : { &once, &twice })
            s->engine.noteOn (id == 61 ? 38 : 60, 1.0f);
        EXPECT_EQ (once.render (0.1).left, twice.render (0.1).left) << id;
    }

    // Unusable rates fall back to 48 kHz.
    for (double rate : { 0.0, -44100.0, 7999.0, (double) NAN, (double) INFINITY })
    {
        kyvsuite::InstrumentEngine e (55);
        e.prepare (rate, 512);
        EXPECT_EQ (e.sampleRate, 48000.0) << rate;
    }
}
