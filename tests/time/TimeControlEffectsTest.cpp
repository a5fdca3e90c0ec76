// What the time controls do to the sound, measured from the output of each channel (wet only):
// - a table of control moves, each with the change it must make to a level, a band, a harmonic,
//   the time of the first sound or the decay time, bounded per channel from the model's design;
// - the modulation controls by the wobble they put on a tone (its rate, the right side's lead,
//   the level's swing), and the phaser's stages by the notches it cuts mixed with its input;
// - the stereo controls (balances, the ensemble's voices, the shimmer's alternating signs) by
//   what each side hears;
// - every model comes back from samples at the largest float, and a prepare leaves no trace of
//   what was played before.
#include "time/TimeDriver.h"

#include "support/OnePoleResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace kyvtest;

namespace
{
constexpr double rate = 48000.0;

enum class Probe
{
    tone,      // dB of the stimulus frequency over the last 0.2 s
    harmonic3, // dB of the 3rd harmonic over the fundamental, last 0.2 s
    arrival,   // ms from the impulse to the first sample above a thousandth of the peak
    sign,      // the sign of the first sample above half the peak
    repeat,    // dB of the loudest sample around 2 x, over the loudest around 1 x, `frequency` ms
    decay,     // s for the impulse response's energy to fall 60 dB
    centroid,  // ms of the energy's centre within 4 ms of `frequency` ms (one isolated pulse)
};

struct Range
{
    double low, high;
};

enum class Feed { both, side }; // the same sine on both sides, or opposite signs

struct Move
{
    int id, param;
    float from, to;
    double frequency, amplitude; // a sine on both sides, or an impulse for arrival, sign and decay
    Probe probe;
    Range left, right;           // bounds on probe (to) - probe (from) on each side
    std::vector<std::pair<int, float>> others = {};
    double seconds = 0.6;
    Feed feed = Feed::both;
    double at = 0.0; // the frequency the tone probe measures, when not the stimulus's
};

// The defaults with Mix (the last control) at 1.
std::vector<float> wetOnly (int id, std::initializer_list<std::pair<int, float>> changes = {})
{
    auto v = with (id, changes);
    v[(size_t) kyvsuite::describeModel (id).count - 1] = 1.0f;
    return v;
}

double toneDb (const std::vector<float>& y, double frequency, size_t from)
{
    double c = 0.0, s = 0.0;
    const auto n = (size_t) std::llround (rate / frequency * std::floor ((double) (y.size() - from) * frequency / rate));
    for (size_t i = y.size() - n; i < y.size(); ++i)
    {
        const double w = 2.0 * M_PI * frequency * (double) i / rate;
        c += (double) y[i] * std::cos (w);
        s += (double) y[i] * std::sin (w);
    }
    return 20.0 * std::log10 (2.0 * std::sqrt (c * c + s * s) / (double) n + 1e-30);
}

size_t firstAbove (const std::vector<float>& y, double fraction)
{
    float peak = 0.0f;
    for (float v : y)
        peak = std::max (peak, std::fabs (v));
    for (size_t n = 0; n < y.size(); ++n)
        if (std::fabs (y[n]) > fraction * peak)
            return n;
    return y.size();
}

double measure (const std::vector<float>& y, const Move& m)
{
    const auto last = y.size() - (size_t) (0.2 * rate);
    switch (m.probe)
    {
        case Probe::tone: return toneDb (y, m.at > 0.0 ? m.at : m.frequency, last);
        case Probe::harmonic3: return toneDb (y, 3.0 * m.frequency, last) - toneDb (y, m.frequency, last);
        case Probe::arrival: return 1000.0 * (double) firstAbove (y, 1e-3) / rate;
        case Probe::sign: return y[firstAbove (y, 0.5)] > 0.0f ? 1.0 : -1.0;
        case Probe::repeat:
        {
            const auto peakAround = [&] (double ms)
            {
                float peak = 0.0f;
                for (auto n = (size_t) (0.8 * ms * rate / 1000.0); n < (size_t) (1.2 * ms * rate / 1000.0); ++n)
                    peak = std::max (peak, std::fabs (y[n]));
                return (double) peak;
            };
            return 20.0 * std::log10 (peakAround (2.0 * m.frequency) / peakAround (m.frequency));
        }
        case Probe::decay: return decayCurveSixtyDb (y, rate);
        case Probe::centroid:
        {
            double weighted = 0.0, energy = 0.0;
            for (auto n = (size_t) ((m.frequency - 4.0) * rate / 1000.0); n < (size_t) ((m.frequency + 4.0) * rate / 1000.0); ++n)
            {
                weighted += (double) n * y[n] * y[n];
                energy += (double) y[n] * y[n];
            }
            return energy > 0.0 ? 1000.0 * weighted / energy / rate : m.frequency; // an empty window: its centre
        }
    }
    return 0.0;
}

Stereo renderMove (const Move& m, float value)
{
    auto v = wetOnly (m.id);
    for (const auto& [k, x] : m.others)
        v[(size_t) k] = x;
    v[(size_t) m.param] = value;
    const auto frames = (size_t) (m.seconds * rate);
    if (m.probe == Probe::arrival || m.probe == Probe::decay || m.probe == Probe::sign || m.probe == Probe::repeat
        || m.probe == Probe::centroid)
    {
        // An impulse of `amplitude` when given (a small one keeps a saturating loop linear), else of 1.
        const auto height = m.amplitude > 0.0 ? (float) m.amplitude : 1.0f;
        return timeRender (m.id, v, frames, [height] (size_t n, float& l, float& r) { l = r = n == 0 ? height : 0.0f; }, rate);
    }
    return timeRender (m.id, v, frames, [&] (size_t n, float& l, float& r)
                       {
                           l = (float) (m.amplitude * std::sin (2.0 * M_PI * m.frequency * (double) n / rate));
                           r = m.feed == Feed::side ? -l : l;
                       }, rate);
}

constexpr Range around (double centre, double tolerance) { return { centre - tolerance, centre + tolerance }; }


// ms by which a read swinging `depthMs` x sin (2 pi (0.19 Hz x t + cycle)) is late at t ms (the
// reverbs' slow modulation, which starts at phase 0).
double swingMs (double depthMs, double tMs, double cycle) { return depthMs * std::sin (2.0 * M_PI * (0.19 * tMs / 1000.0 + cycle)); }

// The expected changes follow from each model's delays, gains and filters; arrivals are the
// first sample above a thousandth of the peak (all-passes pass their input at once, scaled by
// their gain, so a diffuser with gain 0 delays by its length and one with gain > 0 does not).
const std::vector<Move> moves = {
    // Reverbs: decay sets the decay time; predelay moves the first sound; size scales the line
    // delays (left from line 0, right from line 1 of 23 + 9.71 k ms).
    { 31, 1, 1.0f, 3.0f, 0, 0, Probe::decay, { 1.5, 2.5 }, { 1.5, 2.5 }, {}, 5.0 },
    { 31, 2, 0.0f, 100.0f, 0, 0, Probe::arrival, around (100.0, 0.05), around (100.0, 0.05), {}, 0.5 },
    { 31, 0, 1.0f, 2.0f, 0, 0, Probe::arrival, around (23.0, 0.05), around (32.71, 0.05), { { 2, 0.0f } }, 0.5 },
    // Diffusion 0 delays the left by its 3.7 ms diffuser and the right by 6.1 ms.
    { 31, 4, 0.8f, 0.0f, 0, 0, Probe::arrival, around (3.7, 0.05), around (6.1, 0.05), { { 2, 0.0f } }, 0.5 },
    { 32, 0, 1.0f, 3.0f, 0, 0, Probe::decay, { 1.5, 2.5 }, { 1.5, 2.5 }, {}, 5.0 },
    { 32, 2, 0.0f, 100.0f, 0, 0, Probe::arrival, around (100.0, 0.05), around (100.0, 0.05), {}, 0.5 },
    // Plate, no predelay or modulation: with diffusion 0 every all-pass is a plain delay, so the
    // first sound, each side's cross-tap of the other tank line, comes after the other side's two
    // input diffusers and loop all-pass (right: 6 + 11.4 + 29 + 39 ms on the left; left: 4.7 + 9.3
    // + 23 + 46 ms on the right); with gain 0.7 the all-passes pass at once (39 and 46 ms).
    { 32, 1, 0.7f, 0.0f, 0, 0, Probe::arrival, around (85.4 - 39.0, 0.05), around (83.0 - 46.0, 0.05), { { 2, 0.0f }, { 4, 0.0f } }, 0.3 },
    // With diffusion 0 each side's own tank tap arrives alone at 116 (left) and 139.4 ms (right);
    // Modulation 1 makes the taps late by up to 0.6 ms, the right a quarter cycle ahead; the other
    // side has nothing at that time.
    { 32, 4, 0.0f, 1.0f, 116.0, 0, Probe::centroid, around (swingMs (0.6, 116.0, 0.0), 0.03), around (0.0, 0.0), { { 1, 0.0f }, { 2, 0.0f }, { 3, 18000.0f } }, 0.2 },
    { 32, 4, 0.0f, 1.0f, 139.4, 0, Probe::centroid, around (0.0, 0.0), around (swingMs (0.6, 139.4, 0.25), 0.03), { { 1, 0.0f }, { 2, 0.0f }, { 3, 18000.0f } }, 0.2 },
    { 33, 1, 1.0f, 3.0f, 0, 0, Probe::decay, { 1.0, 3.0 }, { 1.0, 3.0 }, {}, 5.0 },
    // Tension 0.5 to 0 lengthens the first waveguide from 31 to 31 x 1.35 ms.
    { 33, 0, 0.5f, 0.0f, 0, 0, Probe::arrival, around (10.85, 0.05), around (10.85, 0.05), {}, 0.3 },
    // Dispersion 0 turns the four all-passes of the first waveguide into 0.35 + 0.52 + 0.69 + 0.86 ms
    // of delay; at 0.65 they pass at once. Drive squares the loop's wave up.
    { 33, 3, 0.65f, 0.0f, 0, 0, Probe::arrival, around (2.42, 0.05), around (2.42, 0.05), {}, 0.3 },
    { 33, 4, 1.0f, 5.0f, 200.0, 0.5, Probe::harmonic3, { 10.0, 80.0 }, { 10.0, 80.0 }, {} },
    { 34, 4, 0.0f, 100.0f, 0, 0, Probe::arrival, around (100.0, 0.05), around (100.0, 0.05), {}, 0.5 },
    // The first image taps sit at 3.1 (left) and 4.8 ms (right) times Size.
    { 34, 0, 1.0f, 2.0f, 0, 0, Probe::arrival, around (3.1, 0.05), around (4.8, 0.05), { { 4, 0.0f } }, 0.3 },
    // Late only: the network's lines 0 (11 ms, left) and 1 (17.83 ms, right) come first.
    { 34, 1, 0.5f, 1.0f, 0, 0, Probe::arrival, around (11.0 - 3.1, 0.05), around (17.83 - 4.8, 0.05), { { 4, 0.0f } }, 0.3 },
    { 35, 1, 1.0f, 3.0f, 0, 0, Probe::decay, { 1.5, 2.5 }, { 1.5, 2.5 }, {}, 5.0 },
    { 35, 5, 0.0f, 100.0f, 0, 0, Probe::arrival, around (100.0, 0.05), around (100.0, 0.05), {}, 0.5 },
    // Combs 0 (41 ms, left) and 1 (48.91 ms, right) times Size; modulation off.
    { 35, 0, 1.0f, 2.0f, 0, 0, Probe::arrival, around (41.0, 0.05), around (48.91, 0.05), { { 5, 0.0f }, { 2, 0.0f } }, 0.5 },
    // Modulation 1 swings each comb's read by up to 0.7 ms, comb k 0.137 k cycle ahead: comb 0
    // (41 ms, left) hardly moves so early, comb 1 (48.91 ms, right) is well into its swing (the
    // left's diffuser echoes of comb 0 share that window).
    { 35, 2, 0.0f, 1.0f, 41.0, 0, Probe::centroid, around (swingMs (0.7, 41.0, 0.0), 0.03), around (0.0, 0.0), { { 5, 0.0f }, { 4, 18000.0f } }, 0.2 },
    { 35, 2, 0.0f, 1.0f, 48.91, 0, Probe::centroid, { -1.0, 1.0 }, around (swingMs (0.7, 48.91, 0.137), 0.03), { { 5, 0.0f }, { 4, 18000.0f } }, 0.2 },
    { 40, 1, 1.0f, 3.0f, 0, 0, Probe::decay, { 1.0, 3.0 }, { 1.0, 3.0 }, { { 2, 0.0f } }, 5.0 },
    { 40, 4, 1.0f, 2.0f, 0, 0, Probe::arrival, around (23.0, 0.05), around (32.71, 0.05), {}, 0.5 },
    // Echoes: time moves the repeat; wow (scaled by age) wobbles it; age drives the loop harder.
    { 36, 0, 100.0f, 300.0f, 0, 0, Probe::arrival, around (200.0, 0.05), around (200.0, 0.05), { { 4, 0.0f } }, 0.5 },
    { 36, 4, 0.0f, 1.0f, 3000.0, 0.1, Probe::tone, { -80.0, -3.0 }, { -80.0, -3.0 }, { { 2, 1.0f }, { 1, 0.0f } } },
    { 36, 2, 0.0f, 1.0f, 200.0, 0.5, Probe::harmonic3, { 10.0, 80.0 }, { 10.0, 80.0 }, { { 4, 0.0f }, { 1, 0.0f }, { 3, 16000.0f } } },
    // The tape echo's tone filters the loop, not the first repeat: a small impulse's second repeat
    // (100 ms on) keeps k of its peak, the first sample of the one-pole's response.
    { 36, 3, 16000.0f, 500.0f, 100.0, 1e-3, Probe::repeat,
      around (20.0 * std::log10 ((1.0 - std::exp (-2.0 * M_PI * 500.0 / rate)) / (1.0 - std::exp (-2.0 * M_PI * 16000.0 / rate))), 0.05),
      around (20.0 * std::log10 ((1.0 - std::exp (-2.0 * M_PI * 500.0 / rate)) / (1.0 - std::exp (-2.0 * M_PI * 16000.0 / rate))), 0.05),
      { { 0, 100.0f }, { 1, 0.5f }, { 2, 0.0f }, { 4, 0.0f } }, 0.3 },
    { 37, 0, 100.0f, 300.0f, 0, 0, Probe::arrival, { 195.0, 205.0 }, { 195.0, 205.0 }, {}, 0.5 },
    // Bucket echo at 20 ms (clocked at the sample rate) without clock colour: its output is the
    // line through the one-pole at Tone, 4 kHz losing what the one-pole loses.
    { 37, 3, 12000.0f, 1000.0f, 4000.0, 0.1, Probe::tone, around (onePoleDb (4000.0, 1000.0, rate) - onePoleDb (4000.0, 12000.0, rate), 0.05),
      around (onePoleDb (4000.0, 1000.0, rate) - onePoleDb (4000.0, 12000.0, rate), 0.05), { { 0, 20.0f }, { 1, 0.0f }, { 2, 0.0f } } },
    // At 280 ms the clock runs at 1024 / 0.28 s; clock colour holds the line between its ticks, so a
    // 1 kHz tone gains an image at the clock minus 1 kHz that was not there at all.
    { 37, 2, 0.0f, 1.0f, 1000.0, 0.1, Probe::tone, { 30.0, 400.0 }, { 30.0, 400.0 }, { { 0, 280.0f }, { 1, 0.0f }, { 3, 12000.0f } },
      0.6, Feed::both, 1024000.0 / 280.0 - 1000.0 },
    // Twinfall's times are per side: each moves its own side's repeat only (no crossfeed).
    { 38, 0, 100.0f, 300.0f, 0, 0, Probe::arrival, around (200.0, 0.05), around (0.0, 0.05), { { 1, 150.0f }, { 3, 0.0f } }, 0.5 },
    { 38, 1, 100.0f, 300.0f, 0, 0, Probe::arrival, around (0.0, 0.05), around (200.0, 0.05), { { 0, 150.0f }, { 3, 0.0f } }, 0.5 },
    { 39, 0, 100.0f, 50.0f, 0, 0, Probe::arrival, around (-50.0, 0.05), { -51.0, 200.0 }, {}, 0.5 },
    // Ensemble: with no depth the voices read at Delay.
    { 41, 4, 12.0f, 40.0f, 0, 0, Probe::arrival, around (28.0, 0.05), around (28.0, 0.05), { { 1, 0.0f } }, 0.2 },
    // Flanger: with through zero off the sweep stays 11 ms further behind; Offset moves it; the
    // wet polarity turns the wet signal over.
    { 42, 3, 1.0f, 0.0f, 0, 0, Probe::arrival, around (11.0, 0.05), around (11.0, 0.05), { { 1, 0.0f }, { 2, 0.0f } }, 0.2 },
    { 42, 0, 0.0f, 4.0f, 0, 0, Probe::arrival, around (4.0, 0.05), around (4.0, 0.05), { { 1, 0.0f }, { 2, 0.0f } }, 0.2 },
    { 42, 5, 1.0f, -1.0f, 0, 0, Probe::sign, around (-2.0, 0.0), around (-2.0, 0.0), { { 1, 0.0f }, { 2, 0.0f } }, 0.2 },
    // A 1 kHz sine through one ensemble voice or the flanger: Depth swings the delay and spreads
    // the tone over sidebands (at 5 Hz and 10 ms, an index of 2 pi x 1000 x 0.01 / 2: the carrier
    // is gone), as a faster sweep does; the flanger's feedback sets the level of each repeat
    // against the last (12 ms latency plus a 2 ms offset between them): 0.9 against 0.3, 9.54 dB.
    { 41, 1, 0.0f, 10.0f, 1000.0, 0.3, Probe::tone, { -80.0, -10.0 }, { -80.0, -10.0 }, { { 2, 1.0f }, { 3, 0.0f }, { 0, 5.0f } } },
    { 41, 0, 0.02f, 10.0f, 1000.0, 0.3, Probe::tone, { -80.0, -10.0 }, { -80.0, -10.0 }, { { 2, 1.0f }, { 3, 0.0f }, { 1, 2.0f } } },
    { 42, 1, 0.0f, 5.0f, 1000.0, 0.3, Probe::tone, { -80.0, -10.0 }, { -80.0, -10.0 }, { { 2, 0.0f }, { 4, 5.0f } } },
    { 42, 2, 0.3f, 0.9f, 14.0, 0, Probe::repeat, around (9.54, 0.05), around (9.54, 0.05), { { 1, 0.0f }, { 0, 2.0f } }, 0.1 },
    // Tremolo shape adds the LFO's third harmonic: sidebands 3 x 10 Hz from the carrier.
    { 45, 1, 0.0f, 1.0f, 1000.0, 0.3, Probe::tone, { 20.0, 400.0 }, { 20.0, 400.0 }, { { 0, 10.0f }, { 2, 1.0f } }, 0.6, Feed::both, 1030.0 },
    // Phaser: at 20 Hz, far below Centre, two all-passes turn the tone by only 4 x 20 / 3000 rad,
    // so feedback f gives about 1 / (1 - f): from -0.85 to +0.85, 20 log10 (1.85 / 0.15) = 21.8 dB
    // (21.7 with that turn).
    { 43, 3, -0.85f, 0.85f, 20.0, 0.05, Probe::tone, { 21.2, 22.2 }, { 21.2, 22.2 }, { { 0, 2.0f }, { 2, 0.0f }, { 4, 3000.0f } } },
    // Rotor, mic distance 0 (no Doppler, no tremolo). The crossover is the one-pole
    // y += k (x - y), k = 1 - exp (-2 pi fc / rate), whose high band is 1 - k / (1 - (1 - k) / z):
    // horn balance 0 to 1 swaps the low band for the high one, -18.5 dB for 100 Hz at 800 Hz;
    // on the horn alone, the crossover from 300 to 1800 Hz keeps 0.431 instead of 0.939 of 1 kHz,
    // -6.8 dB; drive squares the wave up.
    { 44, 2, 0.0f, 1.0f, 100.0, 0.1, Probe::tone, around (-18.52, 0.1), around (-18.52, 0.1), { { 3, 0.0f } } },
    { 44, 4, 300.0f, 1800.0f, 1000.0, 0.1, Probe::tone, around (-6.77, 0.05), around (-6.77, 0.05), { { 3, 0.0f }, { 2, 1.0f } } },
    { 44, 5, 1.0f, 4.0f, 100.0, 0.5, Probe::harmonic3, { 10.0, 80.0 }, { 10.0, 80.0 }, { { 3, 0.0f }, { 2, 0.0f }, { 4, 1800.0f } } },
    // Tremolo at 10 Hz: the gain 1 - depth (lfo + 1) / 2 averages 1 - depth / 2, the carrier's level.
    { 45, 2, 0.0f, 1.0f, 1000.0, 0.3, Probe::tone, around (-6.02, 0.05), around (-6.02, 0.05), { { 0, 10.0f } } },
    // Doubler without detune: each voice reads at Delay + Window / 2.
    { 47, 1, 18.0f, 50.0f, 0, 0, Probe::arrival, around (32.0, 0.05), around (32.0, 0.05), { { 0, 0.0f } }, 0.2 },
    { 47, 3, 35.0f, 75.0f, 0, 0, Probe::arrival, around (20.0, 0.05), around (20.0, 0.05), { { 0, 0.0f } }, 0.2 },
    // Frequency shifter on a 1 kHz sine: ring blend brings the lower sideband (900 Hz) in; the
    // shift and the fine shift move the output line; the stereo offset moves the right one only.
    { 48, 2, 0.0f, 1.0f, 1000.0, 0.3, Probe::tone, { 20.0, 400.0 }, { 20.0, 400.0 }, {}, 0.6, Feed::both, 900.0 },
    { 48, 0, 100.0f, 300.0f, 1000.0, 0.3, Probe::tone, { 20.0, 400.0 }, { 20.0, 400.0 }, {}, 0.6, Feed::both, 1300.0 },
    { 48, 1, 0.0f, 10.0f, 1000.0, 0.3, Probe::tone, { 20.0, 400.0 }, { 20.0, 400.0 }, {}, 0.6, Feed::both, 1110.0 },
    { 48, 3, 0.0f, 50.0f, 1000.0, 0.3, Probe::tone, around (0.0, 0.01), { 20.0, 400.0 }, {}, 0.6, Feed::both, 1150.0 },
    // Width tool on a side-only 50 Hz sine: Bass mono takes away the side's one-pole low-pass at
    // Bass cutoff, leaving |1 - k / (1 - (1 - k) / z)|: -10.09 dB at 150 Hz; moving the cut-off from
    // 40 to 400 Hz takes 16.19 dB more; without it Width scales the side.
    { 46, 1, 0.0f, 1.0f, 50.0, 0.3, Probe::tone, around (-10.09, 0.05), around (-10.09, 0.05), {}, 0.6, Feed::side },
    { 46, 2, 40.0f, 400.0f, 50.0, 0.3, Probe::tone, around (-16.19, 0.05), around (-16.19, 0.05), {}, 0.6, Feed::side },
    { 46, 0, 1.0f, 2.0f, 50.0, 0.3, Probe::tone, around (6.02, 0.02), around (6.02, 0.02), { { 1, 0.0f } }, 0.6, Feed::side },
    // Doubler without detune on opposite inputs: the voices are opposite, all side, scaled by Spread.
    { 47, 2, 1.0f, 0.5f, 300.0, 0.3, Probe::tone, around (-6.02, 0.02), around (-6.02, 0.02), { { 0, 0.0f } }, 0.6, Feed::side },
    // Output trims in dB.
    { 46, 4, 0.0f, -12.0f, 300.0, 0.3, Probe::tone, around (-12.0, 0.05), around (-12.0, 0.05) },
    { 48, 4, 0.0f, -12.0f, 1000.0, 0.3, Probe::tone, around (-12.0, 0.05), around (-12.0, 0.05), {}, 0.6, Feed::both, 1100.0 },
};

std::string nameOf (const Move& m)
{
    const auto d = kyvsuite::describeModel (m.id);
    return std::string (d.name) + " " + d.params[m.param].name + " " + std::to_string (m.from) + " -> " + std::to_string (m.to);
}

} // namespace

TEST (TimeControls, EachControlMovesItsMeasureOnBothSides)
{
    for (const auto& m : moves)
    {
        const auto a = renderMove (m, m.from), b = renderMove (m, m.to);
        for (auto side : { &Stereo::left, &Stereo::right })
        {
            const auto& range = side == &Stereo::left ? m.left : m.right;
            const double change = measure (b.*side, m) - measure (a.*side, m);
            EXPECT_GE (change, range.low) << nameOf (m) << (side == &Stereo::left ? " left" : " right");
            EXPECT_LE (change, range.high) << nameOf (m) << (side == &Stereo::left ? " left" : " right");
        }
    }
}

TEST (TimeControls, BalancesTakeLevelFromOneSideOnly)
{
    // Balance b > 0 scales the left by 1 - b, b < 0 the right by 1 + b; the other side keeps its level.
    for (int id : { 46, 47 })
    {
        const int balance = id == 46 ? 3 : 4;
        for (float b : { 0.5f, -0.75f })
        {
            const auto at = [&] (float value)
            {
                const auto v = wetOnly (id, { { balance, value } });
                return timeRender (id, v, (size_t) (0.5 * rate), [] (size_t n, float& l, float& r)
                                   { l = (float) (0.3 * std::sin (2.0 * M_PI * 300.0 * (double) n / rate)); r = 0.7f * l; }, rate);
            };
            const auto centre = at (0.0f), moved = at (b);
            const size_t last = (size_t) (0.3 * rate);
            const double expectLeft = b > 0 ? 20.0 * std::log10 (1.0 - b) : 0.0;
            const double expectRight = b < 0 ? 20.0 * std::log10 (1.0 + b) : 0.0;
            EXPECT_NEAR (toneDb (moved.left, 300.0, last) - toneDb (centre.left, 300.0, last), expectLeft, 0.05) << id << " at " << b;
            EXPECT_NEAR (toneDb (moved.right, 300.0, last) - toneDb (centre.right, 300.0, last), expectRight, 0.05) << id << " at " << b;
        }
    }
}

namespace
{
enum class Carrier { level, phase }; // per 5 ms block: dB of the tone, or its phase against the input's
enum class Wobble
{
    rate,   // Hz of the carrier's wobble, from its upward crossings of its mean
    offset, // degrees by which the right side's wobble leads the left's
    swing,  // dB between the loudest and the quietest block
};

struct Sweep
{
    int id, param;
    float from, to;
    Carrier carrier;
    Wobble wobble;
    Range change;       // bounds on wobble (to) - wobble (from), on both sides for rate and swing
    std::vector<std::pair<int, float>> others;
    double frequency = 1000.0;
    double seconds = 2.5; // the last 2 s are measured
};

// One value per 5 ms block of the tone at `frequency` in y, over the last 2 s.
std::vector<double> carrierTrack (const std::vector<float>& y, const Sweep& s)
{
    const size_t block = 240, from = y.size() - (size_t) (2.0 * rate);
    std::vector<double> track;
    for (size_t start = from; start + block <= y.size(); start += block)
    {
        double c = 0.0, q = 0.0, e = 0.0;
        for (size_t n = start; n < start + block; ++n)
        {
            const double w = 2.0 * M_PI * s.frequency * (double) n / rate;
            c += (double) y[n] * std::cos (w);
            q += (double) y[n] * std::sin (w);
            e += (double) y[n] * y[n];
        }
        if (s.carrier == Carrier::level)
            track.push_back (10.0 * std::log10 (e / (double) block + 1e-30));
        else
        {
            double phase = std::atan2 (-c, q);
            if (! track.empty()) // unwrapped: a block never turns the phase by half a cycle
                phase += 2.0 * M_PI * std::round ((track.back() - phase) / (2.0 * M_PI));
            track.push_back (phase);
        }
    }
    return track;
}

// Times (s, interpolated between blocks) where the track rises through its mean.
std::vector<double> upwardCrossings (const std::vector<double>& track)
{
    double mean = 0.0;
    for (double v : track)
        mean += v / (double) track.size();
    std::vector<double> times;
    for (size_t i = 1; i < track.size(); ++i)
        if (track[i - 1] < mean && track[i] >= mean)
            times.push_back (0.005 * ((double) i - 1.0 + (mean - track[i - 1]) / (track[i] - track[i - 1])));
    return times;
}

double wobbleRate (const std::vector<double>& track)
{
    const auto t = upwardCrossings (track);
    return t.size() < 2 ? 0.0 : (double) (t.size() - 1) / (t.back() - t.front());
}

double measureSweep (const Stereo& out, const Sweep& s, bool left)
{
    const auto l = carrierTrack (out.left, s), r = carrierTrack (out.right, s);
    const auto& track = left ? l : r;
    switch (s.wobble)
    {
        case Wobble::rate: return wobbleRate (track);
        case Wobble::swing: return *std::max_element (track.begin(), track.end()) - *std::min_element (track.begin(), track.end());
        case Wobble::offset:
        {
            const auto tl = upwardCrossings (l), tr = upwardCrossings (r);
            if (tl.size() < 2 || tr.empty())
                return 0.0;
            const double period = 1.0 / wobbleRate (l);
            const double lead = std::fmod (tl[1] - tr[0] + 10.0 * period, period);
            return 360.0 * lead / period;
        }
    }
    return 0.0;
}

// Modulation measured as the wobble it puts on a steady 0.3 sine in both channels: the phaser's
// all-passes turn the tone's phase (level stays) by an amount that rises and falls with its LFO,
// the tremolo and the rotor's horn move its level. Both sides' LFOs share one cycle, so the right
// side's offset shows as the time between the two sides' crossings.
const std::vector<Sweep> sweeps = {
    { 43, 1, 1.0f, 3.0f, Carrier::phase, Wobble::rate, around (2.0, 0.02), { { 2, 0.5f }, { 3, 0.0f } } },
    { 43, 5, 0.0f, 60.0f, Carrier::phase, Wobble::offset, around (60.0, 1.5), { { 1, 1.0f }, { 2, 0.5f }, { 3, 0.0f } } },
    { 45, 3, 0.0f, 120.0f, Carrier::level, Wobble::offset, around (120.0, 1.5), { { 0, 2.0f }, { 2, 0.5f } } },
    // Fast horn alone, settled after 0.5 s: Mic distance 1 swings the horn's gain between 1.5 and
    // 0.5 on each side (at 0 it does not move).
    { 44, 3, 0.0f, 1.0f, Carrier::level, Wobble::swing, around (20.0 * std::log10 (1.5 / 0.5), 0.3),
      { { 0, 1.0f }, { 1, 0.1f }, { 2, 1.0f }, { 4, 300.0f } }, 3000.0 },
};
} // namespace

TEST (TimeControls, ModulationControlsShowInTheWobbleTheyPutOnATone)
{
    for (const auto& s : sweeps)
    {
        const auto render = [&] (float value)
        {
            auto v = wetOnly (s.id);
            for (const auto& [k, x] : s.others)
                v[(size_t) k] = x;
            v[(size_t) s.param] = value;
            return timeRender (s.id, v, (size_t) (s.seconds * rate), [&] (size_t n, float& l, float& r)
                               { l = r = (float) (0.3 * std::sin (2.0 * M_PI * s.frequency * (double) n / rate)); }, rate);
        };
        const auto a = render (s.from), b = render (s.to);
        const auto d = kyvsuite::describeModel (s.id);
        const auto name = std::string (d.name) + " " + d.params[s.param].name;
        for (bool left : { true, false })
        {
            if (s.wobble == Wobble::offset && ! left)
                break; // one figure for the pair
            const double change = measureSweep (b, s, left) - measureSweep (a, s, left);
            EXPECT_GE (change, s.change.low) << name << (left ? " left" : " right");
            EXPECT_LE (change, s.change.high) << name << (left ? " left" : " right");
        }
    }
}

// The phaser mixed half and half with its input at depth 0: n all-passes at one frequency turn
// the phase from 0 to n half cycles over the band, so the sum cancels at n / 2 frequencies.
TEST (TimeControls, PhaserStagesSetTheNumberOfNotches)
{
    const auto notches = [] (float stages)
    {
        auto v = wetOnly (43, { { 0, stages }, { 2, 0.0f }, { 3, 0.0f }, { 4, 700.0f } });
        v[6] = 0.5f;
        const auto ir = timeImpulse (43, v, 2048, rate);
        std::vector<double> db;
        for (int i = 0; i < 3000; ++i)
        {
            const double f = 20.0 * std::pow (1000.0, i / 3000.0); // 20 Hz to 20 kHz
            std::complex<double> sum, turn = std::polar (1.0, -2.0 * M_PI * f / rate), at = 1.0;
            for (float x : ir.left)
            {
                sum += (double) x * at;
                at *= turn;
            }
            db.push_back (20.0 * std::log10 (std::abs (sum) + 1e-30));
        }
        int count = 0;
        for (size_t i = 1; i + 1 < db.size(); ++i)
            count += db[i] < db[i - 1] && db[i] <= db[i + 1] && db[i] < -20.0;
        return count;
    };
    for (float stages : { 2.0f, 4.0f, 12.0f, 5.6f }) // 5.6 rounds to 6 stages
        EXPECT_EQ (notches (stages), (int) std::lround (stages) / 2) << stages;
}

TEST (TimeControls, EnsembleVoicesAlternateBetweenTheLeftAndTheRightInput)
{
    // Width 0 and a tone on the left only: one voice hears it whole; of two, only the first (even)
    // voice hears the left, so the output halves (-6 dB); of three, two of three hear it.
    const auto at = [] (float voices, bool toneOnLeft)
    {
        const auto v = wetOnly (41, { { 2, voices }, { 3, 0.0f }, { 1, 0.0f } });
        return timeRender (41, v, (size_t) (0.3 * rate), [toneOnLeft] (size_t n, float& l, float& r)
                           {
                               const auto x = (float) (0.3 * std::sin (2.0 * M_PI * 500.0 * (double) n / rate));
                               l = toneOnLeft ? x : 0.0f;
                               r = toneOnLeft ? 0.0f : x;
                           }, rate);
    };
    const size_t last = (size_t) (0.2 * rate);
    for (bool toneOnLeft : { true, false })
    {
        const double one = toneDb (at (1.0f, toneOnLeft).left, 500.0, last);
        const double two = toneDb (at (2.0f, toneOnLeft).left, 500.0, last);
        const double three = toneDb (at (3.0f, toneOnLeft).right, 500.0, last);
        if (toneOnLeft)
        {
            EXPECT_NEAR (two - one, 20.0 * std::log10 (0.5), 0.05);
            EXPECT_NEAR (three - one, 20.0 * std::log10 (2.0 / 3.0), 0.05);
        }
        else
        {
            EXPECT_LT (one, -200.0); // the single voice reads the left input only
            EXPECT_NEAR (two, 20.0 * std::log10 (0.15), 0.05);
            EXPECT_NEAR (three, 20.0 * std::log10 (0.1), 0.05);
        }
    }
}

TEST (TimeControls, ShimmerReturnsWithOppositeSignsOnTheTwoSides)
{
    // The shifted sound is fed to the even lines (left) negated and to the odd ones (right) as it
    // is: with strong shimmer the tail of the two sides runs in opposite phase; without it the
    // network's sides are not opposed.
    const auto correlation = [] (float feedback)
    {
        const auto v = wetOnly (40, { { 2, feedback }, { 0, 12.0f }, { 5, 1.0f } });
        const auto out = timeImpulse (40, v, (size_t) (2.0 * rate), rate);
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (size_t n = (size_t) (0.5 * rate); n < out.left.size(); ++n)
        {
            lr += (double) out.left[n] * out.right[n];
            ll += (double) out.left[n] * out.left[n];
            rr += (double) out.right[n] * out.right[n];
        }
        return lr / std::sqrt (ll * rr);
    };
    const double strong = correlation (0.8f), none = correlation (0.0f);
    EXPECT_LT (strong, -0.2);
    EXPECT_GT (none, strong + 0.2);
}

TEST (TimeControls, EveryModelComesBackFromSamplesAtTheLargestFloat)
{
    // A hundred frames at the largest float, positive on the left and negative on the right (their
    // sum and difference overflow), then a tone: the output stays finite and sounds again, no state
    // left at infinity or NaN.
    for (int id = 31; id <= 48; ++id)
    {
        const auto v = wetOnly (id);
        const auto out = timeRender (id, v, (size_t) (1.0 * rate), [] (size_t n, float& l, float& r)
                                     {
                                         if (n < 100)
                                         {
                                             l = 3.4028235e38f;
                                             r = -3.4028235e38f;
                                             return;
                                         }
                                         l = r = (float) (0.3 * std::sin (2.0 * M_PI * 440.0 * (double) n / rate));
                                     }, rate);
        double late = 0.0;
        for (size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (out.left[n]) && std::isfinite (out.right[n])) << id << " at " << n;
            if (n > out.left.size() - 4800)
                late += std::fabs (out.left[n]) + std::fabs (out.right[n]);
        }
        EXPECT_GT (late, 1.0) << id;
    }
}

TEST (TimeControls, PrepareLeavesNoTraceOfWhatWasPlayed)
{
    // Rotors, phaser stages, the Hilbert history, voice phases and lines: after a prepare the
    // same input gives the same output as in a new engine, for every model.
    for (int id = 31; id <= 48; ++id)
    {
        auto v = wetOnly (id);
        if (id == 44)
            v[0] = 1.0f; // the rotor at speed
        const auto input = [] (size_t n, float& l, float& r)
        {
            l = (float) (0.3 * std::sin (2.0 * M_PI * 440.0 * (double) n / rate));
            r = (float) (0.2 * std::sin (2.0 * M_PI * 170.0 * (double) n / rate));
        };
        const size_t frames = 6000;
        kyvsuite::TimeEngine used (id);
        used.prepare (rate, 512);
        for (size_t n = 0; n < 20000; ++n)
        {
            float l, r;
            input (n, l, r);
            used.process (l, r, v.data());
        }
        used.prepare (rate, 512);
        const auto fresh = timeRender (id, v, frames, input, rate);
        for (size_t n = 0; n < frames; ++n)
        {
            float l, r;
            input (n, l, r);
            used.process (l, r, v.data());
            ASSERT_EQ (l, fresh.left[n]) << id << " at " << n;
            ASSERT_EQ (r, fresh.right[n]) << id << " at " << n;
        }
    }
}
