// Attack and release of every model's level follower, measured from what the model puts out: a
// step between two levels, the follower value recovered from the output (or from the reduction
// the model reports, through its static curve), and the time between the moments it has 60 % and
// 60 %/e of its way left, which is one time constant for a one-pole follower whatever the delay
// before it starts. Releases of tones fall to silence, so the follower decays toward 0 rather than
// toward the mean of a rectified tone.
//
// Not in the table: id 2's attack (its detector sits inside the feedback loop, so the settling is
// not one time constant), the attacks of ids 8 and 17 (their detectors see band-passed tones whose
// peaks only touch the follower), id 6's release (its sustain weight mixes both followers), and
// ids 11 to 16, 18 and 20, which have no follower.
#include "DynamicsDriver.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace kyvsuite;
using kyvtest::Driver;

namespace
{

enum class Signal { Steady, Alternating, Tone };

struct Observation
{
    const Driver& d;
    float input;  // this frame's input amplitude
    float output; // this frame's left output
    float delayedInput; // the input as many frames ago as the model's latency
};

struct Row
{
    const char* what;
    int id;
    std::vector<std::pair<int, float>> changes;
    Signal signal;
    double toneHz;
    float from, to;
    double expectedMs;
    std::function<double (const Observation&)> observe;
    double settledValue = NAN; // NaN: measured at the end
    double skipMs = 0.0;       // time for a faster follower in the chain to arrive first
};

// Follower level from a reduction on the straight part of a curve: reduction = slope x (dB - threshold).
std::function<double (const Observation&)> levelFromReduction (double threshold, double slope)
{
    return [=] (const Observation& o) { return std::pow (10.0, (o.d.reduction() / slope + threshold) / 20.0); };
}

double measuredTimeConstantMs (const Row& row)
{
    const double rate = 48000.0;
    Driver d (row.id, rate, {});
    for (const auto& c : row.changes)
        d.values[(size_t) c.first] = c.second;

    const int latency = d.engine.latency();
    std::deque<float> history ((size_t) latency + 1, 0.0f);
    const int settle = 48000;
    const int length = (int) (12.0 * row.expectedMs * rate / 1000.0) + 4800;
    std::vector<double> v;
    long long n = 0;
    auto step = [&] (float amplitude)
    {
        float x = amplitude;
        if (row.signal == Signal::Alternating && (n & 1)) x = -amplitude;
        if (row.signal == Signal::Tone) x = amplitude * (float) std::sin (2.0 * M_PI * row.toneHz * (double) n / rate);
        ++n;
        history.push_back (x);
        history.pop_front();
        const float y = d.frame (x);
        return row.observe (Observation { d, x, y, history.front() });
    };
    double before = 0.0;
    for (int i = 0; i < settle; ++i)
        before = step (row.from);
    for (int i = 0; i < length; ++i)
        v.push_back (step (row.to));

    const double after = std::isnan (row.settledValue) ? v.back() : row.settledValue;
    const double span = before - after;
    int first = -1, second = -1;
    for (int i = (int) (row.skipMs * rate / 1000.0); i < length && second < 0; ++i)
    {
        const double left = (v[(size_t) i] - after) / span;
        if (first < 0 && left <= 0.6) first = i;
        if (left <= 0.6 / M_E) second = i;
    }
    if (first < 0 || second < 0)
        return -1.0;
    return (second - first) * 1000.0 / rate;
}

} // namespace

TEST (FollowerTimeConstants, MatchTheirAttackAndReleaseTimes)
{
    auto gain = [] (const Observation& o) { return (double) o.output / o.input; };
    auto delayedGain = [] (const Observation& o) { return (double) o.output / o.delayedInput; };
    const double toDb = 1.0 / 18.0;
    const Row rows[] = {
        { "Korvel release", 2, { { 0, 36.0f }, { 3, 2.0f }, { 2, 100.0f } }, Signal::Steady, 0, 1.0f, 0.0f, 100.0,
          [] (const Observation& o) { return std::pow (10.0, (o.d.reduction() / 1.0 - 18.0) / 20.0); }, 0.0 },
        { "Ambrine attack", 3, { { 0, -40.0f }, { 4, 20.0f }, { 5, 0.0f }, { 2, 10.0f } }, Signal::Alternating, 0, 0.1f, 1.0f, 10.0,
          levelFromReduction (-40.0, 0.75) },
        { "Ambrine release", 3, { { 0, -40.0f }, { 4, 20.0f }, { 5, 0.0f }, { 3, 200.0f } }, Signal::Alternating, 0, 1.0f, 0.1f, 200.0,
          levelFromReduction (-40.0, 0.75) },
        { "Velmora power attack", 4, { { 4, 20.0f } }, Signal::Steady, 0, 0.01f, 0.5f, 20.0,
          [] (const Observation& o) { return (double) o.d.engine.envelopes[0]; } },
        { "Velmora power recovery", 4, { { 2, 400.0f } }, Signal::Steady, 0, 0.5f, 0.01f, 400.0,
          [] (const Observation& o) { return (double) o.d.engine.envelopes[0]; } },
        { "Grizzen attack", 5, { { 0, 0.0f }, { 1, 3.0f } }, Signal::Steady, 0, 0.5f, 1.0f, 3.0, levelFromReduction (-12.0, 0.75) },
        { "Grizzen sustain", 5, { { 0, 0.0f }, { 2, 250.0f } }, Signal::Steady, 0, 1.0f, 0.5f, 250.0, levelFromReduction (-12.0, 0.75) },
        { "Stavrik slow attack", 6, { { 0, 18.0f }, { 1, 0.0f }, { 2, 50.0f } }, Signal::Steady, 0, 0.3f, 0.5f, 15.0,
          [toDb] (const Observation& o)
          {
              const double a = kyvtest::dbOf ((double) o.output / o.input) * toDb;
              const double k = std::pow (10.0, -42.5 / 20.0);
              return ((double) o.input - a * k) / (1.0 + a);
          }, NAN, 3.0 },
        { "Sarnet attack", 7, { { 0, -40.0f }, { 1, 60.0f }, { 2, 0.0f }, { 5, 0.0f }, { 6, 20.0f }, { 4, 1.0f } }, Signal::Steady, 0,
          kyvtest::gainOf (-70.0), kyvtest::gainOf (-30.0), 1.0, gain },
        { "Sarnet release", 7, { { 0, -40.0f }, { 1, 60.0f }, { 2, 0.0f }, { 5, 0.0f }, { 6, 20.0f }, { 3, 100.0f } }, Signal::Steady, 0,
          kyvtest::gainOf (-30.0), kyvtest::gainOf (-70.0), 100.0, gain },
        { "Whisra release", 8, { { 0, 6000.0f }, { 1, -24.0f }, { 2, 24.0f }, { 5, 70.0f } }, Signal::Tone, 6000.0, 1.0f, 0.0f, 70.0,
          levelFromReduction (-24.0, 0.875), 0.0 },
        { "Bastrel release", 9, { { 0, -1.0f }, { 2, 100.0f } }, Signal::Steady, 0, 4.0f, 0.1f, 100.0, delayedGain },
        { "Morvane low attack", 10, { { 2, -40.0f }, { 3, 0.0f }, { 4, 0.0f }, { 5, 4.0f } }, Signal::Steady, 0, 0.25f, 1.0f, 20.0,
          levelFromReduction (-40.0, 0.75) },
        { "Morvane low release", 10, { { 2, -40.0f }, { 3, 0.0f }, { 4, 0.0f }, { 5, 4.0f } }, Signal::Steady, 0, 1.0f, 0.25f, 200.0,
          levelFromReduction (-40.0, 0.75) },
        { "Fennick release", 17, { { 3, -6.0f }, { 6, -24.0f } }, Signal::Tone, 9000.0, kyvtest::gainOf (-8.0), 0.0f, 100.0,
          [] (const Observation& o) { return std::pow (10.0, (o.d.engine.bandValue (3) / -6.0 * 18.0 - 24.0) / 20.0); }, 0.0 },
        { "Cindral attack", 19, { { 0, 1000.0f }, { 3, 2.0f }, { 4, 50.0f } }, Signal::Steady, 0, 0.1f, 1.0f, 50.0,
          [] (const Observation& o) { return std::log2 (o.d.engine.ladderCutoff / 1000.0) / 2.0; } },
        { "Cindral release", 19, { { 0, 1000.0f }, { 3, 2.0f }, { 4, 50.0f } }, Signal::Steady, 0, 1.0f, 0.1f, 150.0,
          [] (const Observation& o) { return std::log2 (o.d.engine.ladderCutoff / 1000.0) / 2.0; } },
        // The same followers away from their defaults: the time is the control's, not a constant.
        { "Korvel release 600 ms", 2, { { 0, 36.0f }, { 3, 2.0f }, { 2, 600.0f } }, Signal::Steady, 0, 1.0f, 0.0f, 600.0,
          [] (const Observation& o) { return std::pow (10.0, (o.d.reduction() / 1.0 - 18.0) / 20.0); }, 0.0 },
        { "Ambrine attack 40 ms", 3, { { 0, -40.0f }, { 4, 20.0f }, { 5, 0.0f }, { 2, 40.0f } }, Signal::Alternating, 0, 0.1f, 1.0f, 40.0,
          levelFromReduction (-40.0, 0.75) },
        { "Ambrine release 800 ms", 3, { { 0, -40.0f }, { 4, 20.0f }, { 5, 0.0f }, { 3, 800.0f } }, Signal::Alternating, 0, 1.0f, 0.1f, 800.0,
          levelFromReduction (-40.0, 0.75) },
        { "Velmora power attack 60 ms", 4, { { 4, 60.0f } }, Signal::Steady, 0, 0.01f, 0.5f, 60.0,
          [] (const Observation& o) { return (double) o.d.engine.envelopes[0]; } },
        { "Velmora power recovery 1200 ms", 4, { { 2, 1200.0f } }, Signal::Steady, 0, 0.5f, 0.01f, 1200.0,
          [] (const Observation& o) { return (double) o.d.engine.envelopes[0]; } },
        { "Grizzen attack 12 ms", 5, { { 0, 0.0f }, { 1, 12.0f } }, Signal::Steady, 0, 0.5f, 1.0f, 12.0, levelFromReduction (-12.0, 0.75) },
        { "Grizzen sustain 800 ms", 5, { { 0, 0.0f }, { 2, 800.0f } }, Signal::Steady, 0, 1.0f, 0.5f, 800.0, levelFromReduction (-12.0, 0.75) },
        { "Sarnet attack 10 ms", 7, { { 0, -40.0f }, { 1, 60.0f }, { 2, 0.0f }, { 5, 0.0f }, { 6, 20.0f }, { 4, 10.0f } }, Signal::Steady, 0,
          kyvtest::gainOf (-70.0), kyvtest::gainOf (-30.0), 10.0, gain },
        { "Sarnet release 400 ms", 7, { { 0, -40.0f }, { 1, 60.0f }, { 2, 0.0f }, { 5, 0.0f }, { 6, 20.0f }, { 3, 400.0f } }, Signal::Steady, 0,
          kyvtest::gainOf (-30.0), kyvtest::gainOf (-70.0), 400.0, gain },
        { "Whisra release 200 ms", 8, { { 0, 6000.0f }, { 1, -24.0f }, { 2, 24.0f }, { 5, 200.0f } }, Signal::Tone, 6000.0, 1.0f, 0.0f, 200.0,
          levelFromReduction (-24.0, 0.875), 0.0 },
        { "Bastrel release 400 ms", 9, { { 0, -1.0f }, { 2, 400.0f } }, Signal::Steady, 0, 4.0f, 0.1f, 400.0, delayedGain },
    };
    for (const auto& row : rows)
    {
        const double measured = measuredTimeConstantMs (row);
        const double tolerance = std::max (0.03 * row.expectedMs, 2.0 * 1000.0 / 48000.0);
        EXPECT_NEAR (measured, row.expectedMs, tolerance) << row.what;
    }
}
