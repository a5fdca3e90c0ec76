// What the instruments' controls do to a held note, measured from both channels: one row per
// control move, with the change it must make to a level, a partial (absolute or against the
// fundamental), the pitch, the level's swing or the balance of the sides, bounded from each
// model's voice (oscillator shapes, filters, envelopes, drum formulas, constant-power placement).
#include "InstrumentDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace kyvtest;

namespace
{
constexpr double rate = 48000.0;

enum class Probe
{
    level,      // dB RMS in the window
    partial,    // dB of the partial at multiple x the note's frequency
    relative,   // the same over the fundamental
    pitch,      // Hz, from zero crossings
    swing,      // dB between the loudest and the quietest 10 ms in the window
    balance,    // dB of the left over the right (the same number for both sides)
};

struct Range
{
    double low, high;
};

constexpr Range around (double centre, double tolerance) { return { centre - tolerance, centre + tolerance }; }

struct Move
{
    int id;
    const char* param;
    float from, to;
    int note;
    Probe probe;
    double multiple; // for the partial probes
    Range change;    // of probe (to) - probe (from), on both sides
    double begin, end; // the window, s after the note-on
    std::vector<std::pair<const char*, float>> others = {};
};

double measure (const std::vector<float>& x, const std::vector<float>& other, const Move& m)
{
    const double f = noteFrequency (m.note);
    const auto w = slice (x, rate, m.begin, m.end);
    const auto db = [] (double v) { return 20.0 * std::log10 (v + 1e-30); };
    switch (m.probe)
    {
        case Probe::level:
        {
            double sum = 0.0;
            for (float v : w) sum += (double) v * v;
            return 10.0 * std::log10 (sum / (double) w.size() + 1e-30);
        }
        case Probe::partial: return db (partial (w, m.multiple * f, rate));
        case Probe::relative: return db (partial (w, m.multiple * f, rate)) - db (partial (w, f, rate));
        case Probe::pitch: return zeroCrossingFrequency (w, rate);
        case Probe::swing:
        {
            double lowest = 1e30, highest = 0.0;
            const auto n = (size_t) (0.01 * rate);
            for (size_t start = 0; start + n <= w.size(); start += n)
            {
                double sum = 0.0;
                for (size_t i = start; i < start + n; ++i) sum += (double) w[i] * w[i];
                lowest = std::min (lowest, sum);
                highest = std::max (highest, sum);
            }
            return 10.0 * std::log10 (highest / std::max (lowest, 1e-30));
        }
        case Probe::balance:
        {
            const auto o = slice (other, rate, m.begin, m.end);
            double a = 0.0, b = 0.0;
            for (size_t i = 0; i < w.size(); ++i)
            {
                a += (double) w[i] * w[i];
                b += (double) o[i] * o[i];
            }
            return 10.0 * std::log10 (a / b);
        }
    }
    return 0.0;
}

Stereo play (const Move& m, float value)
{
    auto settings = m.others;
    settings.push_back ({ m.param, value });
    Instrument i (m.id, instrumentValues (m.id, settings));
    i.engine.noteOn (m.note, 1.0f);
    return i.render (m.end + 0.01);
}

// Steady, plain voices to measure one control on: no vibrato, no filter movement, wide open.
const std::vector<std::pair<const char*, float>> plainPolyra = {
    { "detune", 0.0f }, { "lfodepth", 0.0f }, { "filterenv", 0.0f }, { "tracking", 0.0f }, { "cutoff", 18000.0f }, { "resonance", 0.0f },
    { "sustain", 1.0f }, { "spread", 0.0f }
};
const std::vector<std::pair<const char*, float>> plainLeadwin = {
    { "sub", 0.0f }, { "drive", 0.0f }, { "filterenv", 0.0f }, { "cutoff", 18000.0f }, { "resonance", 0.0f }, { "sustain", 1.0f }, { "glide", 0.0f }
};
const std::vector<std::pair<const char*, float>> plainOperix = {
    { "index2", 0.0f }, { "index3", 0.0f }, { "index4", 0.0f }, { "feedback", 0.0f }, { "sustain", 1.0f }, { "modsustain", 1.0f }
};
const std::vector<std::pair<const char*, float>> plainScanyra = {
    { "scandepth", 0.0f }, { "position", 0.0f }, { "warp", 0.5f }, { "cutoff", 18000.0f }, { "resonance", 0.0f }, { "sustain", 1.0f }
};
const std::vector<std::pair<const char*, float>> plainTinella = {
    { "tone", 0.0f }, { "tine", 0.0f }, { "drive", 0.0f }, { "tremdepth", 0.0f }, { "decay", 12.0f }, { "inharmonic", 0.0f }
};
const std::vector<std::pair<const char*, float>> plainLowdrop = {
    { "drop", 0.0f }, { "click", 0.0f }, { "drive", 0.0f }, { "glide", 0.0f }, { "sustain", 1.0f }
};

// dB of the third harmonic over the first of tanh (a sin x), by a sum over one period.
double tanhThirdOverFirst (double a)
{
    double first = 0.0, third = 0.0;
    for (int n = 0; n < 4096; ++n)
    {
        const double x = 2.0 * M_PI * n / 4096.0, y = std::tanh (a * std::sin (x));
        first += y * std::sin (x);
        third += y * std::sin (3.0 * x);
    }
    return 20.0 * std::log10 (std::fabs (third / first));
}

std::vector<std::pair<const char*, float>> plus (std::vector<std::pair<const char*, float>> base, std::vector<std::pair<const char*, float>> more)
{
    base.insert (base.end(), more.begin(), more.end());
    return base;
}

const std::vector<Move> moves = {
    // Output trims every model by its dB.
    { 55, "output", -9.0f, -21.0f, 57, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5 },
    { 56, "output", -9.0f, -21.0f, 57, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5 },
    { 57, "output", -9.0f, -21.0f, 57, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5 },
    { 58, "output", -9.0f, -21.0f, 57, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5 },
    { 59, "output", -9.0f, -21.0f, 57, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5 },
    { 60, "output", -9.0f, -21.0f, 57, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5 },
    { 61, "output", -9.0f, -21.0f, 36, Probe::level, 0, around (-12.0, 0.01), 0.05, 0.3 },
    { 62, "output", -9.0f, -21.0f, 45, Probe::level, 0, around (-12.0, 0.01), 0.2, 0.5, plainLowdrop },
    // Sustain halves the held level.
    { 55, "sustain", 1.0f, 0.5f, 57, Probe::level, 0, around (-6.02, 0.02), 1.5, 1.8, { { "decay", 0.1f }, { "filterenv", 0.0f } } },
    // Polyra: the pulse (width 0.5) has no even harmonics, the sawtooth half the fundamental at
    // twice its frequency; a quarter-width pulse has sin (pi / 2) / 2 over sin (pi / 4): -3 dB.
    { 55, "shape", 0.0f, 1.0f, 57, Probe::relative, 2.0, { -400.0, -30.0 }, 0.2, 0.5, plainPolyra },
    { 55, "pulse", 0.5f, 0.25f, 57, Probe::relative, 2.0, { 30.0, 400.0 }, 0.2, 0.5, plus (plainPolyra, { { "shape", 1.0f } }) },
    // Detune beats the two oscillators against each other (4.5 Hz apart at 220 Hz).
    { 55, "detune", 0.0f, 35.0f, 57, Probe::swing, 0, { 3.0, 100.0 }, 0.2, 0.6, plainPolyra },
    // The 12 dB low-pass at 500 Hz takes the fifth harmonic (1.1 kHz) down; resonance at its
    // frequency lifts it; the envelope (held at 1) opens the cut-off by its octaves; key tracking
    // opens it by the two octaves note 84 lies above note 60.
    { 55, "cutoff", 18000.0f, 500.0f, 57, Probe::relative, 5.0, { -20.0, -10.0 }, 0.2, 0.5, plainPolyra },
    { 55, "resonance", 0.0f, 0.9f, 57, Probe::relative, 5.0, { 6.0, 40.0 }, 0.2, 0.5, plus (plainPolyra, { { "cutoff", 1100.0f } }) },
    { 55, "filterenv", 0.0f, 2.0f, 57, Probe::relative, 5.0, { 6.0, 30.0 }, 0.2, 0.5, plus (plainPolyra, { { "cutoff", 500.0f } }) },
    { 55, "tracking", 0.0f, 1.0f, 84, Probe::relative, 2.0, { 4.0, 30.0 }, 0.2, 0.5, plus (plainPolyra, { { "cutoff", 500.0f } }) },
    // A vibrato of one semitone at 5 Hz (index 220 x 0.0595 / 5 = 2.6) empties the carrier.
    { 55, "lfodepth", 0.0f, 1.0f, 57, Probe::partial, 1.0, { -60.0, -10.0 }, 0.2, 1.2, plus (plainPolyra, { { "lforate", 5.0f } }) },
    // Spread 1 puts note 63 (63 mod 7 = 0) at -0.7: 10 log10 (1.7 / 0.3) = 7.53 dB to the left.
    { 55, "spread", 0.0f, 1.0f, 63, Probe::balance, 0, around (7.53, 0.05), 0.2, 0.5, plus (plainPolyra, { { "spread", 0.0f } }) },
    // Leadwin: drive pushes the mix into its tanh; cut-off as above.
    { 56, "drive", 0.0f, 6.0f, 57, Probe::level, 0, { 2.0, 10.0 }, 0.2, 0.5, plainLeadwin },
    { 56, "cutoff", 18000.0f, 500.0f, 57, Probe::relative, 5.0, { -20.0, -10.0 }, 0.2, 0.5, plainLeadwin },
    { 56, "resonance", 0.0f, 0.9f, 57, Probe::relative, 5.0, { 6.0, 40.0 }, 0.2, 0.5, plus (plainLeadwin, { { "cutoff", 1100.0f } }) },
    { 56, "filterenv", 0.0f, 2.0f, 57, Probe::relative, 5.0, { 6.0, 30.0 }, 0.2, 0.5, plus (plainLeadwin, { { "cutoff", 500.0f } }) },
    { 56, "shape", 0.0f, 1.0f, 57, Probe::relative, 2.0, { -400.0, -30.0 }, 0.2, 0.5, plus (plainLeadwin, { { "pulse", 0.5f } }) },
    { 56, "pulse", 0.5f, 0.25f, 57, Probe::relative, 2.0, { 30.0, 400.0 }, 0.2, 0.5, plus (plainLeadwin, { { "shape", 1.0f } }) },
    // Operix without modulation is operator 1's sine at ratio1 x f.
    { 57, "ratio1", 1.0f, 2.0f, 57, Probe::pitch, 0, around (220.0, 0.5), 0.2, 0.5, plainOperix },
    // Feedback turns operator 4 from a sine toward a sawtooth, so operator 3 (heard directly in
    // the parallel pairs) gains sidebands further out.
    { 57, "feedback", 0.0f, 1.5f, 57, Probe::relative, 6.0, { 6.0, 30.0 }, 0.2, 0.5, plus (plainOperix, { { "index4", 1.0f }, { "algorithm", 1.0f } }) },
    // Chain: operator 2 is modulated by 3 (ratio 3), so index3 adds partials at 1 +- 2 k 3 ... ;
    // parallel pairs: operator 3 is heard directly at three times the note.
    { 57, "algorithm", 0.0f, 1.0f, 57, Probe::relative, 3.0, { 10.0, 300.0 }, 0.2, 0.5, plus (plainOperix, { { "index3", 1.0f } }) },
    // The modulation envelope falls from 1 to Modulator Sustain in Modulator Decay: with sustain 0
    // the sidebands of index2 (operator 2 at twice the note) are gone after ten decay times.
    { 57, "modsustain", 1.0f, 0.0f, 57, Probe::relative, 3.0, { -300.0, -20.0 }, 0.3, 0.6, plus (plainOperix, { { "index2", 2.0f }, { "moddecay", 0.02f } }) },
    // Scanyra, family 0 frame 0 against family 2 frame 0 (harmonic 3 over 1: 0.191 and 0.426),
    // frame 0 against frame 2 of family 0 (0.191 and 0.0605).
    { 58, "table", 0.0f, 2.0f, 57, Probe::relative, 3.0, around (6.97, 0.3), 0.2, 0.5, plainScanyra },
    { 58, "position", 0.0f, 1.0f, 57, Probe::relative, 3.0, around (-9.98, 0.3), 0.2, 0.5, plainScanyra },
    { 58, "warp", 0.5f, 1.0f, 57, Probe::relative, 3.0, { 1.0, 6.4 }, 0.2, 0.5, plus (plainScanyra, { { "position", 0.5f } }) },
    { 58, "cutoff", 18000.0f, 500.0f, 57, Probe::relative, 5.0, { -20.0, -10.0 }, 0.2, 0.5, plainScanyra },
    { 58, "resonance", 0.0f, 0.9f, 57, Probe::relative, 5.0, { 6.0, 40.0 }, 0.2, 0.5, plus (plainScanyra, { { "cutoff", 1100.0f } }) },
    // Tinella: tone brings mode 1 in at twice the note; tine's FM adds the 3f sideband; stiffness
    // moves mode 1 off 2f (by 0.04 x 440 Hz); drive saturates the pure mode 0 (already through
    // tanh at drive 0) as tanh (6 x) against tanh (x); the tremolo swings.
    { 59, "tone", 0.0f, 1.0f, 57, Probe::relative, 2.0, { 20.0, 300.0 }, 0.05, 0.3, plus (plainTinella, { { "tine", 0.5f } }) },
    { 59, "tine", 0.0f, 1.0f, 57, Probe::relative, 3.0, { 8.0, 300.0 }, 0.0, 0.15, plainTinella },
    { 59, "inharmonic", 0.0f, 0.04f, 57, Probe::relative, 2.0, { -60.0, -10.0 }, 0.05, 0.5, plus (plainTinella, { { "tone", 1.0f }, { "tine", 0.5f } }) },
    { 59, "drive", 0.0f, 5.0f, 57, Probe::relative, 3.0, around (tanhThirdOverFirst (6.0) - tanhThirdOverFirst (1.0), 0.3), 0.05, 0.3, plainTinella },
    { 59, "tremdepth", 0.0f, 1.0f, 57, Probe::swing, 0, { 10.0, 300.0 }, 0.05, 0.55, plus (plainTinella, { { "tremrate", 4.0f } }) },
    { 59, "tremrate", 0.5f, 8.0f, 57, Probe::swing, 0, { 6.0, 300.0 }, 0.05, 0.25, plus (plainTinella, { { "tremdepth", 1.0f } }) },
    // Kitrix: each level scales its drum; Body sets the kick's sine from 0.76 to 0.2 (-11.6 dB);
    // Tail 0.5 to 1.5 (or Decay 0.6 to 1.2) doubles the kick's decay from 0.39 to 0.78 s (3.86 dB
    // more from 0.3 to 0.4 s); Kit pitch +12 doubles the kick's 48 Hz base.
    { 61, "kick", 1.0f, 0.5f, 36, Probe::level, 0, around (-6.02, 0.01), 0.05, 0.3 },
    { 61, "snare", 1.0f, 0.5f, 38, Probe::level, 0, around (-6.02, 0.01), 0.0, 0.3 },
    { 61, "clap", 0.8f, 0.4f, 39, Probe::level, 0, around (-6.02, 0.01), 0.0, 0.3 },
    { 61, "hat", 0.6f, 0.3f, 42, Probe::level, 0, around (-6.02, 0.01), 0.0, 0.1 },
    { 61, "tom", 0.8f, 0.4f, 45, Probe::level, 0, around (-6.02, 0.01), 0.0, 0.3 },
    { 61, "metal", 0.5f, 0.25f, 49, Probe::level, 0, around (-6.02, 0.01), 0.0, 0.3 },
    { 61, "body", 0.7f, 0.0f, 36, Probe::level, 0, around (-11.6, 0.2), 0.05, 0.3 },
    { 61, "tail", 0.5f, 1.5f, 36, Probe::level, 0, around (3.86, 0.1), 0.3, 0.4 },
    { 61, "decay", 0.6f, 1.2f, 36, Probe::level, 0, around (3.86, 0.1), 0.3, 0.4 },
    { 61, "pitch", 0.0f, 12.0f, 36, Probe::pitch, 0, around (48.0, 1.0), 0.2, 0.4 },
    // Lowdrop: Tune moves the sine by its semitones; drive saturates it as tanh (7 x) against tanh (x).
    { 62, "pitch", 0.0f, 12.0f, 45, Probe::pitch, 0, around (110.0, 0.3), 0.2, 0.5, plainLowdrop },
    // The click is noise under exp (-t / 4 ms): in the first 4 ms it brings in the highs (here
    // around 10 kHz) that the 55 Hz sine has none of.
    { 62, "click", 0.0f, 1.0f, 33, Probe::partial, 10000.0 / 55.0, { 20.0, 300.0 }, 0.0, 0.004, plainLowdrop },
    { 62, "drive", 0.0f, 6.0f, 45, Probe::relative, 3.0, around (tanhThirdOverFirst (7.0) - tanhThirdOverFirst (1.0), 0.3), 0.2, 0.5, plainLowdrop },
};

} // namespace

TEST (InstrumentControls, EachControlMovesItsMeasureOnBothSides)
{
    for (const auto& m : moves)
    {
        const auto a = play (m, m.from), b = play (m, m.to);
        for (int side : { 0, 1 })
        {
            const auto& x = side ? b.right : b.left;
            const auto& xo = side ? b.left : b.right;
            const auto& y = side ? a.right : a.left;
            const auto& yo = side ? a.left : a.right;
            const double change = m.probe == Probe::balance ? measure (b.left, b.right, m) - measure (a.left, a.right, m)
                                                            : measure (x, xo, m) - measure (y, yo, m);
            const auto where = std::to_string (m.id) + " " + m.param + " " + std::to_string (m.from) + " -> " + std::to_string (m.to)
                               + (side ? " right" : " left");
            EXPECT_GE (change, m.change.low) << where;
            EXPECT_LE (change, m.change.high) << where;
        }
    }
}
