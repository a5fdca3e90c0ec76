// The tail after the input: a model that reports none gets none; one that does is rendered until
// its output has stayed below -120 dBFS for half a second, and a repeat that comes after a longer
// quiet gap (a slow echo) is still in the file.
#include "RenderTestSupport.h"

using namespace rendertest;

namespace
{
constexpr float quiet = 1.0e-6f; // -120 dBFS
constexpr int halfSecond = 24000;

// A short burst of the test signal, then silence: what makes tails and gaps easy to see.
juce::AudioBuffer<float> burst (int frames, int loudFrames)
{
    auto signal = testSignal (2, frames);
    signal.clear (loudFrames, frames - loudFrames);
    return signal;
}

int lastLoudFrame (const juce::AudioBuffer<float>& audio)
{
    for (int i = audio.getNumSamples(); --i >= 0;)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            if (std::abs (audio.getSample (c, i)) >= quiet)
                return i;
    return -1;
}

class RenderTail : public RenderTest
{
};
} // namespace

TEST_F (RenderTail, EndsHalfASecondAfterTheLastSampleAboveMinus120dBFS)
{
    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        bool hasTail;
    };
    const Case cases[] = {
        { "an equaliser reports no tail", { "--model", "14" }, false },
        { "a reverb of 0.5 s decay (it reports 30 s)", { "--model", "35", "--set", "decay=0.5" }, true },
        { "an echo of 300 ms, feedback 0.3", { "--model", "38", "--set", "timeL=300", "--set", "timeR=300", "--set", "feedback=0.3" }, true },
    };
    const auto input = burst (12000, 2400);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto output = renderWithTool (input, c.arguments);
        if (! c.hasTail)
        {
            EXPECT_EQ (output.getNumSamples(), input.getNumSamples());
            continue;
        }
        const int lastLoud = lastLoudFrame (output);
        ASSERT_GT (lastLoud, input.getNumSamples()) << "the tail should outlast the input";
        EXPECT_EQ (output.getNumSamples(), lastLoud + 1 + halfSecond);
        EXPECT_LT (output.getNumSamples(), 10 * 48000) << "far shorter than the 30 s reported";
    }
}

TEST_F (RenderTail, KeepsARepeatThatComesAfterAQuietGapLongerThanHalfASecond)
{
    // A 1.5 s echo of a 50 ms burst: the output is silent from about 0.05 s to 1.5 s.
    const auto input = burst (4800, 2400);
    const auto output = renderWithTool (input, { "--model", "38", "--set", "timeL=1500", "--set", "timeR=1500", "--set", "feedback=0" });
    ASSERT_GT (output.getNumSamples(), 72000);
    float firstRepeat = 0.0f;
    for (int c = 0; c < 2; ++c)
        firstRepeat = std::max (firstRepeat, output.getMagnitude (c, 72000, 2400));
    EXPECT_GT (firstRepeat, 0.01f);
    EXPECT_EQ (output.getNumSamples(), lastLoudFrame (output) + 1 + halfSecond);
}
