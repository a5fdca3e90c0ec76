// Null tests: the same settings reached by two routes (bypass switched on and off again, a
// parameter moved away and back, a parameter automated to a value instead of started there) must
// cancel exactly once the glides are over, as an engineer checks in a DAW.
//
// Timeline of every case, 48 kHz, blocks of 512:
//   signal from 0 s to 2 s   the routes differ here (changes up to block 40, 0.43 s)
//   silence from 2 s to 4 s  the engines' filter states decay to the stored zero
//   signal from 4 s to 4.5 s compared bit for bit
// How long a glide lasts: the step moves a value by (target - value) x c, c = 1/720 at 48 kHz
// (15 ms). Toward a target t other than 0 it stops moving the value once |t - value| x c falls
// under half a float step of t, some ln (2 c D 2^24) time constants from a distance D of the same
// order as t: under 0.3 s. Toward 0 the float steps shrink with the value, and the step only stops
// when (t - value) x c falls below the smallest normal float (flush-to-zero): ln (D c / 1.2e-38),
// about 85 time constants or 1.3 s for D up to 100. So 1.57 s after the last change every glide has
// landed; the test asserts that before it compares. The silence is there because the engines'
// IIR states after two different histories converge only toward each other while a signal runs
// (they need not become the same floats); silent, they decay to exactly zero, after which equal
// values and equal input must give equal output.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace kyvsuite;
using namespace kyvtest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int signalEnd = 96000, silenceEnd = 192000, total = 216000;

struct Change
{
    int block;
    const char* id;
    float value;
};

struct Route
{
    std::vector<std::pair<const char*, float>> beforePrepare;
    std::vector<Change> changes;
};

struct NullCase
{
    const char* what;
    int id;
    Route first, second;
};

std::vector<std::vector<float>> timeline()
{
    auto in = stereoSignal (total);
    for (auto& channel : in)
        std::fill (channel.begin() + signalEnd, channel.begin() + silenceEnd, 0.0f);
    return in;
}

struct RouteResult
{
    std::vector<std::vector<float>> out;
    std::vector<float> valuesAtSignalEnd;
    float wetAtSignalEnd = -1.0f;
};

RouteResult run (int id, const Route& route, const std::vector<std::vector<float>>& input)
{
    Processor p (id);
    for (const auto& [parameter, value] : route.beforePrepare)
        setParameter (p, parameter, value);
    p.prepareToPlay (rate, blockSize);

    RouteResult result { input, {}, -1.0f };
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < total; start += blockSize, ++block)
    {
        for (const auto& change : route.changes)
            if (change.block == block)
                setParameter (p, change.id, change.value);
        if (start == signalEnd)
        {
            result.valuesAtSignalEnd.assign (p.smoothedValues.begin(), p.smoothedValues.begin() + p.descriptor.count);
            result.wetAtSignalEnd = p.wetAmount;
            for (int j = 0; j < p.descriptor.count; ++j)
                EXPECT_EQ (p.smoothedValues[(size_t) j], p.rawParameterValues[(size_t) j]->load()) << p.descriptor.params[j].id;
            EXPECT_EQ (p.wetAmount, p.bypassValue->load() > 0.5f ? 0.0f : 1.0f);
        }
        float* ptrs[] = { result.out[0].data() + start, result.out[1].data() + start };
        juce::AudioBuffer<float> buffer (ptrs, 2, std::min (blockSize, total - start));
        p.processBlock (buffer, midi);
    }
    return result;
}

// The first sample in [from, to) where the two differ, or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            return i;
    return -1;
}
} // namespace

TEST (GlideNull, SameSettingsReachedTwoWaysCancelExactlyAfterTheGlide)
{
    // Model 9 (a lookahead limiter, latent) is moved only in ways that keep it below its ceiling:
    // its own gain follower is not what is checked here.
    const NullCase cases[] = {
        { "14: bypass on then off vs never bypassed", 14,
          { { { "boost", 6.0f } }, { { 10, "bypass", 1.0f }, { 30, "bypass", 0.0f } } },
          { { { "boost", 6.0f } }, {} } },
        { "14: moved away and back vs never moved", 14,
          { { { "fundamental", 40.0f }, { "boost", 6.0f } }, { { 10, "fundamental", 120.0f }, { 10, "boost", -12.0f },
                                                               { 40, "fundamental", 40.0f }, { 40, "boost", 6.0f } } },
          { { { "fundamental", 40.0f }, { "boost", 6.0f } }, {} } },
        { "14: automated to a value vs started there", 14,
          { {}, { { 10, "fundamental", 40.0f }, { 10, "boost", 6.0f }, { 10, "mix", 0.0f }, { 20, "mix", 70.0f } } },
          { { { "fundamental", 40.0f }, { "boost", 6.0f }, { "mix", 70.0f } }, {} } },
        { "9: bypass on then off vs never bypassed", 9,
          { { { "input", 2.0f } }, { { 10, "bypass", 1.0f }, { 30, "bypass", 0.0f } } },
          { { { "input", 2.0f } }, {} } },
        { "9: moved away and back vs never moved", 9,
          { { { "mix", 60.0f } }, { { 10, "mix", 10.0f }, { 10, "input", 1.0f }, { 40, "mix", 60.0f }, { 40, "input", 0.0f } } },
          { { { "mix", 60.0f } }, {} } },
        { "9: automated to a value vs started there", 9,
          { {}, { { 10, "mix", 35.0f }, { 10, "input", 0.5f } } },
          { { { "mix", 35.0f }, { "input", 0.5f } }, {} } },
    };

    const auto input = timeline();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto a = run (c.id, c.first, input);
        const auto b = run (c.id, c.second, input);
        EXPECT_EQ (a.valuesAtSignalEnd, b.valuesAtSignalEnd);
        EXPECT_EQ (a.wetAtSignalEnd, b.wetAtSignalEnd);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_NE (firstDifference (a.out[ch], b.out[ch], 0, signalEnd), -1) << "the routes never differed";
            EXPECT_EQ (firstDifference (a.out[ch], b.out[ch], silenceEnd, total), -1) << "channel " << ch;
        }
    }
}
