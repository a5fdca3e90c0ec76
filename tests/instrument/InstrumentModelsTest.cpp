// One measured case per instrument that a wrong formula would fail: partial ratios against
// closed-form expectations (saw and pulse series, FM Bessel sidebands, wavetable harmonics,
// drawbar gains), partial positions (tine inharmonicity), sweeps and decays (kick, pitch drop),
// and each model's own rules (placement, hi-hat choke, mono sub-oscillator).
#include "InstrumentDriver.h"

#include <gtest/gtest.h>

using namespace kyvtest;

namespace
{
constexpr double rate = 48000.0;

// Partial magnitudes at multiples of f (index 0 unused) relative to the first.
std::vector<double> relativePartials (const std::vector<float>& x, double f, std::initializer_list<double> multiples)
{
    std::vector<double> out;
    const double fundamental = partial (x, f, rate);
    for (double m : multiples)
        out.push_back (partial (x, m * f, rate) / fundamental);
    return out;
}

// First time the phase of a sine whose frequency follows the given function reaches one cycle.
template <typename Frequency>
double firstCycleEnd (Frequency frequency)
{
    double phase = 0.0, t = 0.0;
    const double dt = 1e-7;
    while (phase < 1.0)
    {
        phase += frequency (t + 0.5 * dt) * dt;
        t += dt;
    }
    return t;
}

// The first upward zero crossing after the start (linearly interpolated), in seconds.
double firstUpwardCrossing (const std::vector<float>& x)
{
    bool wentNegative = false;
    for (size_t i = 1; i < x.size(); ++i)
    {
        wentNegative = wentNegative || x[i] < 0.0f;
        if (wentNegative && x[i - 1] < 0.0f && x[i] >= 0.0f)
            return ((double) (i - 1) + (double) x[i - 1] / ((double) x[i - 1] - (double) x[i])) / rate;
    }
    return -1.0;
}
} // namespace

TEST (InstrumentModels, PolyraSawAndPulseHaveTheirHarmonicSeries)
{
    // Wide open filter, no vibrato or detune: the two oscillators are one waveform.
    const auto values = [] (float shape) {
        return instrumentValues (55, { { "shape", shape }, { "detune", 0.0f }, { "cutoff", 18000.0f }, { "resonance", 0.0f },
                                       { "filterenv", 0.0f }, { "tracking", 0.0f }, { "lfodepth", 0.0f }, { "sustain", 1.0f } });
    };
    const double f = noteFrequency (36);

    Instrument saw (55, values (0.0f));
    saw.engine.noteOn (36, 1.0f);
    const auto sawPartials = relativePartials (slice (saw.render (1.0).left, rate, 0.2, 1.0), f, { 2, 3, 5 });
    EXPECT_NEAR (sawPartials[0], 1.0 / 2.0, 0.005);
    EXPECT_NEAR (sawPartials[1], 1.0 / 3.0, 0.005);
    EXPECT_NEAR (sawPartials[2], 1.0 / 5.0, 0.005);

    Instrument square (55, values (1.0f)); // pulse width 0.5
    square.engine.noteOn (36, 1.0f);
    const auto squarePartials = relativePartials (slice (square.render (1.0).left, rate, 0.2, 1.0), f, { 2, 3, 4, 5 });
    EXPECT_LT (squarePartials[0], 0.002);
    EXPECT_NEAR (squarePartials[1], 1.0 / 3.0, 0.005);
    EXPECT_LT (squarePartials[2], 0.002);
    EXPECT_NEAR (squarePartials[3], 1.0 / 5.0, 0.005);

    // Band-limited: at 2093 Hz a plain sawtooth's 23rd harmonic (48139 Hz, amplitude 1/23) would
    // fold down to 139 Hz.
    Instrument high (55, values (0.0f));
    high.engine.noteOn (96, 1.0f);
    const auto x = slice (high.render (0.6).left, rate, 0.1, 0.6);
    const double fh = noteFrequency (96);
    EXPECT_LT (partial (x, 23.0 * fh - rate, rate) / partial (x, fh, rate), 0.1 / 23.0);
}

TEST (InstrumentModels, PolyraSpreadsNotesByTheirNumberModuloSeven)
{
    const std::pair<int, double> cases[] = { { 63, -0.7 }, { 66, 0.0 }, { 62, 0.7 * (6.0 / 3.0 - 1.0) }, { 64, 0.7 * (1.0 / 3.0 - 1.0) } };
    for (const auto& [note, position] : cases)
    {
        Instrument synth (55, instrumentValues (55, { { "spread", 1.0f } }));
        synth.engine.noteOn (note, 1.0f);
        const auto out = synth.render (0.2);
        const double expected = std::sqrt ((1.0 + position) / (1.0 - position)); // right over left
        EXPECT_NEAR (peak (out.right) / peak (out.left), expected, 1e-4) << note;
    }
}

TEST (InstrumentModels, LeadwinSubOscillatorSoundsAnOctaveDown)
{
    const double f = noteFrequency (57);
    double below[2] {};
    for (int sub = 0; sub < 2; ++sub)
    {
        Instrument lead (56, instrumentValues (56, { { "sub", (float) sub }, { "drive", 0.0f }, { "cutoff", 18000.0f },
                                                     { "filterenv", 0.0f }, { "resonance", 0.0f }, { "sustain", 1.0f } }));
        lead.engine.noteOn (57, 1.0f);
        const auto x = slice (lead.render (0.6).left, rate, 0.1, 0.6);
        below[sub] = partial (x, 0.5 * f, rate) / partial (x, f, rate);
    }
    EXPECT_LT (below[0], 0.002);
    EXPECT_GT (below[1], 0.5);
}

TEST (InstrumentModels, OperixRatioAndIndexGiveBesselSidebands)
{
    // Operator 2 at ratio 3 with index 1 on operator 1: partials at (1 + 3k) f of magnitude
    // |J_k(1)|, all distinct (f, 2f, 4f, 5f, 7f), nothing at 3f or 6f.
    const auto values = [] (float algorithm) {
        return instrumentValues (57, { { "ratio1", 1.0f }, { "ratio2", 3.0f }, { "ratio3", 6.0f }, { "index2", 1.0f }, { "index3", 0.0f },
                                       { "index4", 0.0f }, { "feedback", 0.0f }, { "modsustain", 1.0f }, { "sustain", 1.0f },
                                       { "algorithm", algorithm } });
    };
    const double f = noteFrequency (45);
    const double j0 = std::cyl_bessel_j (0.0, 1.0), j1 = std::cyl_bessel_j (1.0, 1.0), j2 = std::cyl_bessel_j (2.0, 1.0);

    Instrument chain (57, values (0.0f));
    chain.engine.noteOn (45, 1.0f);
    const auto p = relativePartials (slice (chain.render (1.0).left, rate, 0.2, 1.0), f, { 2, 3, 4, 5, 6, 7 });
    EXPECT_NEAR (p[0], j1 / j0, 0.005);
    EXPECT_LT (p[1], 0.002);
    EXPECT_NEAR (p[2], j1 / j0, 0.005);
    EXPECT_NEAR (p[3], j2 / j0, 0.003);
    EXPECT_LT (p[4], 0.002); // operator 3 is not in the chain's output
    EXPECT_NEAR (p[5], j2 / j0, 0.003);

    // The parallel pairs: the same 2 -> 1 pair, and operator 3 (6f, unmodulated) beside it, each half.
    Instrument pairs (57, values (1.0f));
    pairs.engine.noteOn (45, 1.0f);
    const auto q = relativePartials (slice (pairs.render (1.0).left, rate, 0.2, 1.0), f, { 4, 6 });
    EXPECT_NEAR (q[0], j1 / j0, 0.005);
    EXPECT_NEAR (q[1], 1.0 / j0, 0.01);
}

TEST (InstrumentModels, ScanyraTableTwoPlaysTheThirdFamilysHarmonics)
{
    // Frame 0 only (no scan, position 0), linear warp: family 2's amplitudes
    // (exp(-((k - 3) / 3)^2) + 0.2) / k^1.1, relative to the first.
    Instrument synth (58, instrumentValues (58, { { "table", 2.0f }, { "position", 0.0f }, { "scandepth", 0.0f }, { "warp", 0.5f },
                                                  { "cutoff", 18000.0f }, { "resonance", 0.0f }, { "sustain", 1.0f } }));
    synth.engine.noteOn (45, 1.0f);
    const auto x = slice (synth.render (1.0).left, rate, 0.2, 1.0);
    const auto amplitude = [] (double k) { return (std::exp (-((k - 3.0) / 3.0) * ((k - 3.0) / 3.0)) + 0.2) * std::pow (1.0 / k, 1.1); };
    const double f = noteFrequency (45);
    const auto p = relativePartials (x, f, { 2, 3, 5, 8 });
    const double ks[] = { 2, 3, 5, 8 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (p[i], amplitude (ks[i]) / amplitude (1.0), 0.01 * amplitude (ks[i]) / amplitude (1.0)) << ks[i];
}

TEST (InstrumentModels, TinellaModesSitAtTheirInharmonicRatios)
{
    Instrument piano (59, instrumentValues (59, { { "inharmonic", 0.04f }, { "tone", 1.0f }, { "tremdepth", 0.0f } }));
    piano.engine.noteOn (48, 1.0f);
    const auto x = slice (piano.render (1.3).left, rate, 0.3, 1.3);
    const double f = noteFrequency (48);
    const double expected[] = { 2.0 * 1.04, 3.98 * 1.16, 7.03 * 1.36 }; // (1 + i^2 x 0.04) r_i
    for (double m : expected)
        EXPECT_NEAR (strongestFrequency (x, rate, 0.93 * m * f, 1.07 * m * f, 0.1), m * f, 0.3) << m;

    // Middle C sits in the centre, a note above it to the right.
    Instrument centre (59), right (59);
    centre.engine.noteOn (60, 1.0f);
    right.engine.noteOn (84, 1.0f);
    const auto c = centre.render (0.1), r = right.render (0.1);
    EXPECT_EQ (c.left, c.right);
    EXPECT_NEAR (peak (r.right) / peak (r.left), std::sqrt (1.1 / 0.9), 1e-3);
}

TEST (InstrumentModels, DrawbelDrawbarsAddTheirPartialsAtThreeDecibelsPerStep)
{
    const auto organ = [] (float draw8, float draw4) {
        std::initializer_list<std::pair<const char*, float>> changes = {
            { "draw16", 0.0f }, { "draw513", 0.0f }, { "draw8", draw8 }, { "draw4", draw4 }, { "draw223", 0.0f }, { "draw2", 0.0f },
            { "draw135", 0.0f }, { "draw113", 0.0f }, { "draw1", 0.0f }, { "percussion", 0.0f }, { "leakage", 0.0f }, { "depth", 0.0f }
        };
        return instrumentValues (60, changes);
    };
    const double f = noteFrequency (57);

    Instrument two (60, organ (8.0f, 7.0f));
    two.engine.noteOn (57, 1.0f);
    const auto p = relativePartials (slice (two.render (0.5).left, rate, 0.1, 0.5), f, { 2, 3, 1.5 });
    EXPECT_NEAR (p[0], std::pow (10.0, -3.0 / 20.0), 0.004);
    EXPECT_LT (p[1], 0.002);
    EXPECT_LT (p[2], 0.002);

    // The bend moves every tonewheel together.
    Instrument bent (60, organ (8.0f, 0.0f));
    bent.engine.pitchBend = 2.0;
    bent.engine.noteOn (57, 1.0f);
    EXPECT_NEAR (zeroCrossingFrequency (slice (bent.render (0.5).left, rate, 0.1, 0.5), rate), noteFrequency (59), 0.02);

    Instrument silent (60, organ (0.0f, 0.0f));
    silent.engine.noteOn (57, 1.0f);
    EXPECT_TRUE (allZero (silent.render (0.2)));
}

TEST (InstrumentModels, KitrixKickSweepsDownToItsBaseAndDecays)
{
    for (float pitch : { 0.0f, 12.0f })
    {
        Instrument kit (61, instrumentValues (61, { { "tone", 0.0f }, { "pitch", pitch } }));
        kit.engine.noteOn (36, 1.0f);
        const auto out = kit.render (0.7).left;
        const double P = std::pow (2.0, pitch / 12.0);

        // The first cycle follows the sweep from 173 Hz, then the base frequency is 48 Hz.
        const double firstCycle = firstCycleEnd ([P] (double t) { return P * (48.0 + 125.0 * std::exp (-t / 0.025)); });
        EXPECT_NEAR (firstUpwardCrossing (out), firstCycle, 1e-4) << pitch;
        EXPECT_NEAR (zeroCrossingFrequency (slice (out, rate, 0.3, 0.7), rate), 48.0 * P, 0.05 * P) << pitch;

        // Decay time constant 0.65 x (tail + 0.5) x decay = 0.39 s.
        const double ratio = partial (slice (out, rate, 0.5, 0.6), 48.0 * P, rate) / partial (slice (out, rate, 0.2, 0.3), 48.0 * P, rate);
        EXPECT_NEAR (ratio, std::exp (-0.3 / 0.39), 0.005) << pitch;
    }
}

TEST (InstrumentModels, KitrixTomsFollowTheirNoteWithAnUpperPartialAt159Times)
{
    // A tom sounds 440 x 2^((note + 3 - 69) / 12) x kit pitch (its sweep of 0.4 x exp (-t / 20 ms)
    // gone after 0.15 s) and 1.59 times that, the lower one stronger with Body at its default.
    for (const auto& [note, pitch] : { std::pair { 45, 0.0f }, std::pair { 50, 0.0f }, std::pair { 41, 5.0f } })
    {
        Instrument kit (61, instrumentValues (61, { { "pitch", pitch } }));
        kit.engine.noteOn (note, 1.0f);
        const auto late = slice (kit.render (0.45).left, rate, 0.15, 0.45);
        const double lower = 440.0 * std::pow (2.0, (note + 3 - 69) / 12.0) * std::pow (2.0, pitch / 12.0);
        EXPECT_NEAR (strongestFrequency (late, rate, 0.8 * lower, 1.2 * lower, 0.05), lower, 0.3) << note;
        EXPECT_NEAR (strongestFrequency (late, rate, 1.4 * lower, 1.8 * lower, 0.05), 1.59 * lower, 0.4) << note;
    }
}

TEST (InstrumentModels, KitrixChokesTheOpenHatAndIgnoresUnmappedNotesAndNoteOffs)
{
    Instrument kit (61);
    kit.engine.noteOn (46, 1.0f);
    kit.engine.noteOn (36, 1.0f);
    kit.render (0.05);
    EXPECT_EQ (kit.soundingVoices(), 2);
    kit.engine.noteOn (42, 1.0f); // closed hat: the open hat stops, the kick rings on
    EXPECT_EQ (kit.soundingVoices(), 2);
    for (const auto& v : kit.engine.voices)
        EXPECT_TRUE (v.isFree() || v.drumKind != 3);

    for (int note : { 54, 58, 34, 60 })
    {
        Instrument silent (61);
        silent.engine.noteOn (note, 1.0f);
        EXPECT_TRUE (allZero (silent.render (0.05))) << note;
    }

    Instrument released (61), held (61);
    for (auto* k : { &released, &held })
        k->engine.noteOn (38, 1.0f);
    released.engine.noteOff (38);
    EXPECT_EQ (released.render (0.3).left, held.render (0.3).left);

    // Tail 0.5 and decay 0.6: the voice is freed after 15 x 0.6 = 9 s.
    Instrument ringing (61);
    ringing.engine.noteOn (49, 1.0f);
    ringing.render (8.99);
    EXPECT_EQ (ringing.soundingVoices(), 1);
    ringing.render (0.02);
    EXPECT_EQ (ringing.soundingVoices(), 0);
}

TEST (InstrumentModels, LowdropStartsHighAndFallsToItsTunedFundamental)
{
    // Tune +7 on note 36: a fundamental at note 43; the drop of 12 semitones decays with 20 ms.
    Instrument bass (62, instrumentValues (62, { { "pitch", 7.0f }, { "drop", 12.0f }, { "dropdecay", 0.02f }, { "click", 0.0f },
                                                 { "drive", 0.0f }, { "sustain", 1.0f } }));
    bass.engine.noteOn (36, 1.0f);
    const auto out = bass.render (0.6).left;
    const double f = noteFrequency (36);
    const double firstCycle = firstCycleEnd ([f] (double t) { return f * std::pow (2.0, (7.0 + 12.0 * std::exp (-t / 0.02)) / 12.0); });
    EXPECT_NEAR (firstUpwardCrossing (out), firstCycle, 1e-4);
    EXPECT_NEAR (zeroCrossingFrequency (slice (out, rate, 0.3, 0.6), rate), noteFrequency (43), 0.02);
}

TEST (InstrumentModels, DrawbelPercussionLeakageAndRotaryAreHeardWhereTheyBelong)
{
    // One 8 ft drawbar on A3, rotary still: percussion adds the wheel 19 semitones up (12 with the
    // second harmonic) that dies away with its decay time; leakage adds the wheel a semitone up;
    // both are absent at zero.
    const auto organ = [] (std::initializer_list<std::pair<const char*, float>> extra)
    {
        std::vector<std::pair<const char*, float>> settings = { { "draw16", 0.0f }, { "draw513", 0.0f }, { "draw8", 8.0f }, { "draw4", 0.0f },
                                                                { "draw223", 0.0f }, { "draw2", 0.0f }, { "percussion", 0.0f },
                                                                { "leakage", 0.0f }, { "depth", 0.0f } };
        settings.insert (settings.end(), extra.begin(), extra.end());
        const auto v = instrumentValues (60, settings);
        Instrument i (60, v);
        i.engine.noteOn (57, 1.0f);
        return i.render (0.8);
    };
    const double f = noteFrequency (57);
    const auto relative = [&] (const Stereo& s, double multiple, double from, double to)
    {
        const auto l = slice (s.left, rate, from, to), r = slice (s.right, rate, from, to);
        return std::make_pair (partial (l, multiple * f, rate) / partial (l, f, rate), partial (r, multiple * f, rate) / partial (r, f, rate));
    };
    const double third = std::pow (2.0, 19.0 / 12.0), semitone = std::pow (2.0, 1.0 / 12.0);

    const auto plain = organ ({});
    for (double m : { third, 2.0, semitone })
    {
        const auto [l, r] = relative (plain, m, 0.05, 0.75);
        EXPECT_LT (l, 1e-3) << m;
        EXPECT_LT (r, 1e-3) << m;
    }
    // Percussion level 1 against the full 8 ft bar, decay 0.3 s: between windows 0.3 s apart it
    // falls by e^-1.
    for (const auto& [harmonic, multiple] : { std::pair { 3.0f, third }, std::pair { 2.0f, 2.0 } })
    {
        const auto struck = organ ({ { "percussion", 1.0f }, { "percharm", harmonic }, { "percdecay", 0.3f } });
        const auto early = relative (struck, multiple, 0.05, 0.15), late = relative (struck, multiple, 0.35, 0.45);
        for (auto side : { &std::pair<double, double>::first, &std::pair<double, double>::second })
        {
            EXPECT_GT (early.*side, 0.1) << harmonic;
            EXPECT_NEAR (late.*side / (early.*side), std::exp (-1.0), 0.03) << harmonic;
        }
    }
    const auto leaky = organ ({ { "leakage", 0.1f } });
    const auto [leakL, leakR] = relative (leaky, semitone, 0.05, 0.75);
    EXPECT_GT (leakL, 0.01);
    EXPECT_GT (leakR, 0.01);

    // The rotary moves the organ between the sides at its rate: at depth 0 both sides are equal;
    // at depth 1 and 2 Hz the left's level swings against the right's.
    const auto still = organ ({ { "rotary", 2.0f } });
    EXPECT_EQ (still.left, still.right);
    const auto spinning = organ ({ { "rotary", 2.0f }, { "depth", 1.0f } });
    double lowest = 1e9, highest = 0.0;
    const double window = 0.02;
    for (double t = 0.1; t + window <= 0.8; t += window)
    {
        const double l = partial (slice (spinning.left, rate, t, t + window), f, rate);
        const double r = partial (slice (spinning.right, rate, t, t + window), f, rate);
        lowest = std::min (lowest, l / r);
        highest = std::max (highest, l / r);
    }
    EXPECT_GT (20.0 * std::log10 (highest / lowest), 12.0);
}
