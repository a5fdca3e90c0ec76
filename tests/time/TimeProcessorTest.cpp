// The time models through the processor: the reverbs' tails die away inside the 30 seconds the
// processor reports, and with steady parameters no time model's output depends on how the host
// cuts the audio into blocks.
#include "processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace
{
std::vector<std::vector<float>> noiseThenSilence (int noiseFrames, int totalFrames, unsigned seed, float amplitude)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> u (-amplitude, amplitude);
    std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) totalFrames, 0.0f));
    for (int n = 0; n < noiseFrames; ++n)
        for (auto& channel : input)
            channel[(size_t) n] = u (random);
    return input;
}
} // namespace

class EveryReverbThroughProcessor : public ::testing::TestWithParam<std::tuple<int, bool>>
{
};

TEST_P (EveryReverbThroughProcessor, TailDecaysAfterTheInputStopsAndEndsWithinTheReportedTail)
{
    const auto [id, largest] = GetParam();
    constexpr double rate = 48000.0;
    kyvsuite::Processor p (id);
    ASSERT_EQ (p.getTailLengthSeconds(), 30.0);
    // The wet signal alone after a second of full-scale noise; at the defaults, or with every
    // control that lengthens the tail at its maximum.
    kyvtest::setParameter (p, "mix", 1.0f);
    if (largest)
        for (int k = 0; k < p.descriptor.count; ++k)
        {
            const juce::String name (p.descriptor.params[k].id);
            if (name == "size" || name == "decay" || name == "damping" || name == "tone")
                kyvtest::setParameter (p, p.descriptor.params[k].id, p.descriptor.params[k].maximum);
        }
    p.prepareToPlay (rate, 512);
    const int seconds = 30;
    const auto out = kyvtest::render (p, noiseThenSilence ((int) rate, seconds * (int) rate, (unsigned) id, 1.0f), { 512 });

    // Peak per second after the input stops: falling from one second to the next.
    std::vector<float> peaks;
    for (int s = 1; s < seconds; ++s)
    {
        float peak = 0.0f;
        for (const auto& channel : out)
            for (int n = s * (int) rate; n < (s + 1) * (int) rate; ++n)
                peak = std::max (peak, std::fabs (channel[(size_t) n]));
        peaks.push_back (peak);
    }
    EXPECT_GT (peaks.front(), 0.01f) << id;
    for (size_t s = 2; s < peaks.size(); ++s)
        EXPECT_LE (peaks[s], peaks[s - 1]) << id << " second " << s + 1;

    // At the defaults (Decay 2.5 s) below -120 dBFS (1e-6) within a third of the reported tail.
    // At the longest settings (Decay 12 s) the chamber, room and hall get there after about
    // 23 s, the spring after 26 s; the plate, whose tail runs longer than its Decay, is still
    // near -100 dBFS when the reported 30 s run out.
    const auto quiet = std::find_if (peaks.begin(), peaks.end(), [] (float x) { return x < 1e-6f; });
    if (! largest)
        EXPECT_LE (quiet - peaks.begin() + 1, 10) << id << ": seconds after the input stops";
    else
        EXPECT_LT (peaks.back(), id == 32 ? 3e-5f : 1e-6f) << id;
}

INSTANTIATE_TEST_SUITE_P (Reverbs, EveryReverbThroughProcessor,
                          ::testing::Combine (::testing::Values (31, 32, 33, 34, 35, 40), ::testing::Bool()),
                          [] (const auto& info)
                          {
                              return "id" + std::to_string (std::get<0> (info.param)) + (std::get<1> (info.param) ? "_longest" : "_defaults");
                          });

class EveryTimeModelThroughProcessor : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryTimeModelThroughProcessor, ReportsItsTailAndItsOutputDoesNotDependOnTheBlockPartition)
{
    const int id = GetParam();
    kyvsuite::Processor p (id);
    // At the defaults: the reverbs' and echoes' 30 s; the modulation models their short delays.
    if (id <= 40)
        EXPECT_EQ (p.getTailLengthSeconds(), 30.0);
    else
        EXPECT_LT (p.getTailLengthSeconds(), 2.0);

    // Loud and quiet bursts with silence between them, so that tails and echoes run across blocks.
    const int length = 9000;
    std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) length, 0.0f));
    std::mt19937 random ((unsigned) id);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    for (int n = 0; n < length; ++n)
        if ((n / 1500) % 2 == 0)
            for (auto& channel : input)
                channel[(size_t) n] = ((n / 3000) % 2 ? 0.1f : 1.0f) * u (random);

    auto renderWith = [&] (const std::vector<int>& blocks)
    {
        kyvsuite::Processor q (id);
        q.prepareToPlay (48000.0, 512);
        return kyvtest::render (q, input, blocks);
    };
    std::vector<int> randomSizes;
    for (int i = 0; i < 64; ++i)
        randomSizes.push_back (1 + (int) (random() % 700));

    const auto reference = renderWith ({ length }); // one block far larger than announced
    for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 7 }, std::vector<int> { 512 }, randomSizes })
        EXPECT_EQ (renderWith (blocks), reference) << "id " << id << ", first block " << blocks.front();
}

INSTANTIATE_TEST_SUITE_P (Ids31To48, EveryTimeModelThroughProcessor, ::testing::Range (31, 49),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
