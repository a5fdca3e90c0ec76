// Every model (2-62) through the product's engine and through its literal reading, side by side,
// at 44.1, 48 and 96 kHz: defaults, scripted settings held for a while (the engine takes those as
// runs of frames), values gliding frame by frame, hostile input and hostile values, notes, chords,
// bends and releases for the instruments, and a quiet tail. The engine must stay within
// 2e-6 x (1 + peak level) of the reading on every sample of both channels.
#include "reference/LiteralReading.h"
#include "shell/ModelDescriptor.h"
#include "support/WindowLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool isInstrument (int id) { return id >= 55; }

struct Render
{
    std::vector<float> left, right;
};

// The script is drawn from a seeded generator and replayed into both engines, so both see the same
// calls between the same frames.
class Script
{
public:
    Script (int modelId, double rate) : id (modelId), sampleRate (rate), descriptor (kyvsuite::describeModel (modelId)),
                                        random ((unsigned) (modelId * 1000 + (int) (rate / 100.0)))
    {
        for (int k = 0; k < descriptor.count; ++k)
            defaults.push_back (descriptor.params[k].defaultValue);
    }

    // Runs the script through the engine; held settings go through processBlock in runs of
    // random length when asBlocks is set, and frame by frame otherwise.
    Render run (kyvsuite::Engine& engine, bool asBlocks)
    {
        random.seed ((unsigned) (id * 1000 + (int) (sampleRate / 100.0)));
        runLengths.seed ((unsigned) id);
        engine.prepare (sampleRate, maxBlock);
        Render out;
        std::vector<float> values = defaults;
        frame = 0;
        auto seconds = [this] (double s) { return (int) (s * sampleRate); };

        held (engine, out, values, seconds (0.25), asBlocks, Input::music);
        for (int i = 0; i < 6; ++i)
        {
            events (engine);
            randomValues (values, false);
            held (engine, out, values, seconds (0.1), asBlocks, i % 2 ? Input::music : Input::loud);
        }
        for (int i = 0; i < 3; ++i)
        {
            events (engine);
            auto target = values;
            randomValues (target, false);
            glide (engine, out, values, target, seconds (0.05));
        }
        events (engine);
        hostile (engine, out, values, seconds (0.15));
        for (int note = 0; note < 128; ++note)
            engine.noteOff (note);
        randomValues (values, false);
        held (engine, out, values, seconds (0.2), asBlocks, Input::silence);
        return out;
    }

private:
    enum class Input { music, loud, silence };
    static constexpr int maxBlock = 512;

    int id;
    double sampleRate;
    kyvsuite::ModelDescriptor descriptor;
    std::vector<float> defaults;
    std::mt19937 random;
    std::mt19937 runLengths; // apart from the script's draws, which both renders must share
    long frame = 0;

    double unit() { return (double) (random() >> 8) * (1.0 / 16777216.0); }

    void randomValues (std::vector<float>& values, bool hostileValues)
    {
        for (int k = 0; k < descriptor.count; ++k)
        {
            const auto& spec = descriptor.params[k];
            const double u = unit();
            float v = (float) (spec.minimum + (spec.maximum - spec.minimum) * unit());
            if (u < 0.15) v = spec.minimum;
            else if (u < 0.3) v = spec.maximum;
            else if (u < 0.4) v = spec.defaultValue;
            if (hostileValues)
            {
                const double h = unit();
                if (h < 0.2) v = NAN;
                else if (h < 0.3) v = INFINITY;
                else if (h < 0.4) v = spec.maximum + (spec.maximum - spec.minimum) * 2.0f;
                else if (h < 0.5) v = spec.minimum - (spec.maximum - spec.minimum) * 2.0f;
            }
            values[(size_t) k] = v;
        }
    }

    // Note-ons (single notes and chords past the voice count, a few keys outside 0-127), note-offs
    // and bends; effects ignore them.
    void events (kyvsuite::Engine& engine)
    {
        if (! isInstrument (id))
            return;
        const int ons = 1 + (int) (random() % 12);
        for (int i = 0; i < ons; ++i)
        {
            const int note = (random() % 16 == 0) ? (int) (random() % 200) - 36 : 24 + (int) (random() % 72);
            engine.noteOn (note, (float) (0.05 + 0.95 * unit()));
        }
        const int offs = (int) (random() % 6);
        for (int i = 0; i < offs; ++i)
            engine.noteOff (24 + (int) (random() % 72));
        if (random() % 3 == 0)
            engine.pitchBend ((float) ((unit() * 2.0 - 1.0) * (random() % 4 == 0 ? 48.0 : 2.0)));
    }

    void inputFrame (Input kind, float& l, float& r)
    {
        const double t = (double) frame / sampleRate;
        const double twoPi = 6.283185307179586;
        if (kind == Input::silence || isInstrument (id))
        {
            l = r = 0.0f;
            return;
        }
        const double level = kind == Input::loud ? 1.6 : 0.4 * (0.55 + 0.45 * std::sin (twoPi * 1.7 * t));
        const double noiseL = unit() * 2.0 - 1.0, noiseR = unit() * 2.0 - 1.0;
        l = (float) (level * (0.5 * std::sin (twoPi * 110.0 * t) + 0.3 * std::sin (twoPi * 1234.5 * t) + 0.2 * noiseL));
        r = (float) (level * (0.4 * std::sin (twoPi * 82.0 * t + 1.0) + 0.3 * std::sin (twoPi * 3210.0 * t) + 0.3 * noiseR));
    }

    void held (kyvsuite::Engine& engine, Render& out, const std::vector<float>& values, int frames, bool asBlocks, Input kind)
    {
        int done = 0;
        while (done < frames)
        {
            const int run = asBlocks ? std::min (frames - done, 1 + (int) (runLengths() % maxBlock)) : 1;
            const size_t start = out.left.size();
            for (int i = 0; i < run; ++i, ++frame)
            {
                float l, r;
                inputFrame (kind, l, r);
                out.left.push_back (l);
                out.right.push_back (r);
            }
            if (asBlocks)
                engine.processBlock (out.left.data() + start, out.right.data() + start, run, values.data());
            else
                engine.process (out.left[start], out.right[start], values.data());
            done += run;
        }
    }

    // Values move a little every frame, as the processor's smoothing moves them.
    void glide (kyvsuite::Engine& engine, Render& out, std::vector<float>& values, const std::vector<float>& target, int frames)
    {
        for (int i = 0; i < frames; ++i, ++frame)
        {
            for (size_t k = 0; k < values.size(); ++k)
                values[k] += (target[k] - values[k]) * 0.002f;
            float l, r;
            inputFrame (Input::music, l, r);
            engine.process (l, r, values.data());
            out.left.push_back (l);
            out.right.push_back (r);
        }
    }

    // Not-a-number and infinite samples, denormals, a full-scale square at +12 dB, clicks, with
    // values that are not numbers or lie far outside their ranges. (Samples of astronomical size
    // have their own recovery tests.)
    void hostile (kyvsuite::Engine& engine, Render& out, std::vector<float>& values, int frames)
    {
        for (int i = 0; i < frames; ++i, ++frame)
        {
            if (i % 512 == 0)
                randomValues (values, true);
            float l = 0.0f, r = 0.0f;
            if (! isInstrument (id))
                switch ((i / 700) % 5)
                {
                    case 0: l = NAN; r = (i % 3) ? INFINITY : -INFINITY; break;
                    case 1: l = r = (i / 9) % 2 ? 4.0f : -4.0f; break;
                    case 2: l = 1e-40f; r = -1e-42f; break;
                    case 3: l = r = (i % 97 == 0) ? 1.0f : 0.0f; break;
                    default: inputFrame (Input::music, l, r); break;
                }
            engine.process (l, r, values.data());
            out.left.push_back (l);
            out.right.push_back (r);
        }
    }
};

double peakOf (const Render& r)
{
    double peak = 0.0;
    for (size_t i = 0; i < r.left.size(); ++i)
        peak = std::max ({ peak, (double) std::fabs (r.left[i]), (double) std::fabs (r.right[i]) });
    return peak;
}

// Short-term levels in dB of one channel, 2048 frames a window.
std::vector<double> levels (const std::vector<float>& x)
{
    std::vector<double> out;
    for (size_t start = 0; start + 2048 <= x.size(); start += 2048)
        out.push_back (kyvtest::windowDb (x, start, start + 2048));
    return out;
}

struct Case
{
    int id;
    double rate;
};

class EveryModelAgainstItsLiteralReading : public ::testing::TestWithParam<Case>
{
};

TEST_P (EveryModelAgainstItsLiteralReading, AgreesToFloatRounding)
{
    const auto [id, rate] = GetParam();
    auto reading = kyvreference::createLiteralReading (id);
    if (reading.engine == nullptr)
        GTEST_SKIP() << "no literal reading of model " << id << " yet";
    auto fast = kyvsuite::createEngine (id);

    Script script (id, rate);
    const auto expected = script.run (*reading.engine, false);
    const auto actual = script.run (*fast, true);
    ASSERT_EQ (actual.left.size(), expected.left.size());

    for (size_t i = 0; i < actual.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (actual.left[i]) && std::isfinite (actual.right[i])) << "frame " << i;

    if (reading.comparedByLevelBecause != nullptr)
    {
        for (auto side : { &Render::left, &Render::right })
        {
            const auto a = levels (actual.*side), e = levels (expected.*side);
            for (size_t w = 0; w < a.size(); ++w)
                if (e[w] > -80.0 || a[w] > -80.0)
                    EXPECT_NEAR (a[w], e[w], 0.5) << "window " << w << " (" << reading.comparedByLevelBecause << ")";
        }
        return;
    }

    const double tolerance = 2e-6 * (1.0 + peakOf (expected));
    for (auto side : { &Render::left, &Render::right })
    {
        double worst = 0.0;
        size_t where = 0;
        for (size_t i = 0; i < (actual.*side).size(); ++i)
        {
            const double d = std::fabs ((double) (actual.*side)[i] - (double) (expected.*side)[i]);
            if (! (d <= worst))
            {
                worst = d;
                where = i;
            }
        }
        EXPECT_LE (worst, tolerance) << (side == &Render::left ? "left" : "right") << " channel, worst at frame " << where
                                     << ": engine " << (actual.*side)[where] << ", reading " << (expected.*side)[where];
    }
}

std::vector<Case> everyModelAtThreeRates()
{
    std::vector<Case> cases;
    for (int id = 2; id <= 62; ++id)
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            cases.push_back ({ id, rate });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Ids2To62, EveryModelAgainstItsLiteralReading, ::testing::ValuesIn (everyModelAtThreeRates()),
                          [] (const ::testing::TestParamInfo<Case>& info)
                          { return "id" + std::to_string (info.param.id) + "_" + std::to_string ((int) info.param.rate); });

} // namespace
