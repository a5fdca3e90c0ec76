// The tail reported for a model covers its sound: an impulse through an effect at long settings,
// or an instrument after its last note, stays below -120 dBFS after the reported time (or the
// tail is the one-minute cap), and at the defaults the figures are the familiar ones.
#include "shell/Engine.h"
#include "shell/ModelDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace kyvsuite;

namespace
{
std::vector<float> withSettings (int id, const std::vector<std::pair<std::string, float>>& settings)
{
    const auto d = describeModel (id);
    std::vector<float> v (maxParameters, 0.0f);
    for (int k = 0; k < d.count; ++k)
    {
        v[(size_t) k] = d.params[k].defaultValue;
        for (const auto& [name, value] : settings)
            if (name == d.params[k].id)
                v[(size_t) k] = value;
    }
    return v;
}

// The last time an impulse's response is above -120 dBFS, looking up to the given length.
double lastAudible (int id, const std::vector<float>& values, double rate, double seconds)
{
    auto engine = createEngine (id);
    engine->prepare (rate, 512);
    double last = 0.0;
    const auto frames = (size_t) (seconds * rate);
    for (size_t n = 0; n < frames; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        engine->process (l, r, values.data());
        if (std::fabs (l) > 1e-6f || std::fabs (r) > 1e-6f)
            last = (double) n / rate;
    }
    return last;
}
} // namespace

TEST (TailLength, CoversAnImpulseAtLongSettings)
{
    struct Case { int id; std::vector<std::pair<std::string, float>> settings; };
    const Case cases[] = {
        { 31, { { "decay", 12.0f }, { "mix", 1.0f } } },          // hall at its longest decay
        { 37, { { "feedback", 0.95f }, { "mix", 1.0f } } },       // echo whose repeats outlast 30 s
        { 38, { { "feedback", 0.95f }, { "timeL", 2000.0f }, { "mix", 1.0f } } }, // beyond the cap
        { 42, { { "feedback", 0.9f }, { "mix", 1.0f } } },        // flanger ringing near two seconds
        { 43, { { "feedback", 0.85f }, { "centre", 100.0f }, { "mix", 1.0f } } },
    };
    for (const double rate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            const auto values = withSettings (c.id, c.settings);
            const double tail = tailLengthSeconds (c.id, rate, values.data());
            ASSERT_LE (tail, 60.0) << c.id;
            const double heard = lastAudible (c.id, values, rate, tail + 1.0);
            if (tail < 60.0)
                EXPECT_LE (heard, tail) << "id " << c.id << " at " << rate;
            else
                EXPECT_GT (heard, 50.0) << "id " << c.id << ": capped only where the sound lasts"; // the cap is earned
        }
}

namespace
{
// The last time an instrument is above -120 dBFS after a note held for holdSeconds is let go.
double lastAudibleAfterRelease (int id, const std::vector<float>& values, int note, double holdSeconds, double seconds)
{
    constexpr double rate = 48000.0;
    auto engine = createEngine (id);
    engine->prepare (rate, 512);
    engine->noteOn (note, 1.0f);
    const auto held = (size_t) (holdSeconds * rate);
    double last = 0.0;
    for (size_t n = 0; n < held + (size_t) (seconds * rate); ++n)
    {
        if (n == held)
            engine->noteOff (note);
        float l = 0.0f, r = 0.0f;
        engine->process (l, r, values.data());
        if (n >= held && (std::fabs (l) > 1e-6f || std::fabs (r) > 1e-6f))
            last = (double) (n - held) / rate;
    }
    return last;
}
} // namespace

TEST (TailLength, CoversAnInstrumentAfterItsLastNote)
{
    struct Case { int id; int note; std::vector<std::pair<std::string, float>> settings; };
    const Case cases[] = {
        { 55, 60, { { "release", 8.0f }, { "output", 6.0f } } }, // a pad's longest release
        { 61, 49, {} },                                          // the drum kit's cymbal at the defaults
        { 61, 49, { { "decay", 12.0f }, { "tail", 2.0f }, { "metal", 2.0f }, { "output", 6.0f } } },
    };
    for (const auto& c : cases)
    {
        const auto values = withSettings (c.id, c.settings);
        const double tail = tailLengthSeconds (c.id, 48000.0, values.data());
        const double heard = lastAudibleAfterRelease (c.id, values, c.note, 0.05, tail + 1.0);
        if (tail < 60.0)
            EXPECT_LE (heard, tail) << "id " << c.id;
        else
            EXPECT_GT (heard, 50.0) << "id " << c.id << ": capped only where the sound lasts";
    }
}

TEST (TailLength, DefaultFiguresAreTheFamiliarOnes)
{
    for (int id = 2; id <= 62; ++id)
    {
        const double tail = tailLengthSeconds (id, 48000.0, nullptr);
        if (id >= 31 && id <= 40)
            EXPECT_EQ (tail, 30.0) << id;
        else if (id > 54)
            EXPECT_EQ (tail, 10.0) << id;
        else if (id >= 41 && id <= 48)
            EXPECT_LT (tail, 2.0) << id;
        else
            EXPECT_LT (tail, 0.25) << id; // the cabinet's response; the rest hold nothing
    }
}

TEST (TailLength, FollowsReleaseAndDrumLengthAndIgnoresBadValues)
{
    // A release of 8 s falls 120 dB in about 12.3 s; the drum kit's longest cymbal outlasts a minute.
    EXPECT_NEAR (tailLengthSeconds (55, 48000.0, withSettings (55, { { "release", 8.0f } }).data()), 12.8, 0.1);
    EXPECT_EQ (tailLengthSeconds (61, 48000.0, withSettings (61, { { "decay", 12.0f }, { "tail", 2.0f } }).data()), 60.0);
    auto hostile = withSettings (37, {});
    hostile[1] = NAN; // feedback: the default
    EXPECT_EQ (tailLengthSeconds (37, NAN, hostile.data()), tailLengthSeconds (37, 48000.0, nullptr));
}
