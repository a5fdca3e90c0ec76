// The note and bend events the random script rarely or never sends, played into every instrument
// through the product's engine (in runs of frames) and through its literal reading (frame by
// frame): a repeated note, a note-on of velocity 0, velocities and bends that are not numbers or
// far out of range, legato on the mono models, the hi-hat choke and the silent kit notes, voices
// stolen among released ones, the extreme keys with the bend at its limit, and a reset. Each
// phase must agree to float rounding, like the scripted comparison.
#include "reference/LiteralReading.h"
#include "shell/ModelDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Events = std::function<void (kyvsuite::Engine&)>;

struct Phase
{
    const char* name;
    Events events;
    double seconds; // rendered after the events
};

void on (kyvsuite::Engine& e, int note, float velocity = 0.8f) { e.noteOn (note, velocity); }

const std::vector<Phase>& phases()
{
    static const std::vector<Phase> table {
        { "a repeated note restarts its voice", [] (auto& e) { on (e, 60); on (e, 38); }, 0.05 },
        { "the repeat", [] (auto& e) { on (e, 60, 0.4f); on (e, 38, 0.4f); }, 0.1 },
        { "velocity 0 is a note-off", [] (auto& e) { on (e, 60, 0.0f); on (e, 38, -1.0f); }, 0.1 },
        { "hostile velocities and bends",
          [] (auto& e)
          {
              on (e, 62, NAN);
              on (e, 63, INFINITY);
              on (e, 65, 7.0f);
              on (e, 36, 3.0f);
              e.pitchBend (NAN);
          },
          0.05 },
        { "a bend beyond the limit", [] (auto& e) { e.pitchBend (100.0f); }, 0.05 },
        { "an infinite bend", [] (auto& e) { e.pitchBend (-INFINITY); }, 0.05 },
        { "legato: a second key", [] (auto& e) { e.pitchBend (0.5f); on (e, 48); on (e, 52, 0.6f); }, 0.1 },
        { "legato: back to the first key", [] (auto& e) { e.noteOff (52); }, 0.1 },
        { "legato: the last key up", [] (auto& e) { e.noteOff (48); e.noteOff (65); }, 0.1 },
        { "an open hi-hat", [] (auto& e) { on (e, 46); }, 0.05 },
        { "choked by the pedal hi-hat", [] (auto& e) { on (e, 44); }, 0.05 },
        { "another open hi-hat", [] (auto& e) { on (e, 46); on (e, 49); }, 0.05 },
        { "choked by the closed hi-hat, silent kit notes",
          [] (auto& e)
          {
              on (e, 42);
              on (e, 54);
              on (e, 58);
              on (e, 34);
              on (e, 60);
              e.noteOff (46);
          },
          0.1 },
        { "stealing among released voices",
          [] (auto& e)
          {
              for (int k = 0; k < 16; ++k)
                  on (e, 40 + 3 * k, 0.3f + 0.04f * (float) k);
              for (int k = 0; k < 16; k += 2)
                  e.noteOff (40 + 3 * k);
              for (int k = 0; k < 5; ++k)
                  on (e, 41 + 5 * k);
          },
          0.15 },
        { "the extreme keys at the top of the bend", [] (auto& e) { on (e, 0); on (e, 127); on (e, 120); e.pitchBend (48.0f); }, 0.1 },
        { "reset", [] (auto& e) { e.reset(); e.pitchBend (-2.0f); }, 0.05 },
        { "a note after the reset", [] (auto& e) { on (e, 57); on (e, 45); }, 0.15 },
    };
    return table;
}

struct Case
{
    int id;
    double rate;
};

class InstrumentEventsAgainstTheReading : public ::testing::TestWithParam<Case>
{
};

TEST_P (InstrumentEventsAgainstTheReading, AgreeInEveryPhase)
{
    const auto [id, rate] = GetParam();
    auto reading = kyvreference::createLiteralReading (id).engine;
    ASSERT_NE (reading, nullptr);
    auto fast = kyvsuite::createEngine (id);
    const auto descriptor = kyvsuite::describeModel (id);
    std::vector<float> values (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < descriptor.count; ++k)
        values[(size_t) k] = descriptor.params[k].defaultValue;

    // Notes before the first prepare make no sound, and prepare forgets them.
    for (auto* engine : { reading.get(), fast.get() })
    {
        on (*engine, 60);
        float l = 1.0f, r = 1.0f;
        engine->process (l, r, values.data());
        EXPECT_EQ (l, 0.0f);
        EXPECT_EQ (r, 0.0f);
        engine->prepare (rate, 512);
    }

    int runLength = 1;
    for (const auto& phase : phases())
    {
        phase.events (*reading);
        phase.events (*fast);
        const int frames = (int) (phase.seconds * rate);
        std::vector<float> expectedLeft (frames, 0.0f), expectedRight (frames, 0.0f);
        std::vector<float> actualLeft (frames, 0.0f), actualRight (frames, 0.0f);
        for (int i = 0; i < frames; ++i)
            reading->process (expectedLeft[i], expectedRight[i], values.data());
        for (int done = 0; done < frames;)
        {
            runLength = runLength * 7 % 601; // 7, 49, 343, 596, ... never 0
            const int run = std::min (frames - done, runLength);
            fast->processBlock (actualLeft.data() + done, actualRight.data() + done, run, values.data());
            done += run;
        }

        double peak = 0.0, worst = 0.0;
        for (int i = 0; i < frames; ++i)
        {
            peak = std::max ({ peak, (double) std::fabs (expectedLeft[i]), (double) std::fabs (expectedRight[i]) });
            worst = std::max ({ worst, std::fabs ((double) actualLeft[i] - expectedLeft[i]),
                                std::fabs ((double) actualRight[i] - expectedRight[i]) });
        }
        EXPECT_LE (worst, 2e-6 * (1.0 + peak)) << phase.name;
    }
}

std::vector<Case> everyInstrument()
{
    std::vector<Case> cases;
    for (int id = 55; id <= 62; ++id)
        for (double rate : { 44100.0, 96000.0 })
            cases.push_back ({ id, rate });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Ids55To62, InstrumentEventsAgainstTheReading, ::testing::ValuesIn (everyInstrument()),
                          [] (const ::testing::TestParamInfo<Case>& info)
                          { return "id" + std::to_string (info.param.id) + "_" + std::to_string ((int) info.param.rate); });

} // namespace
