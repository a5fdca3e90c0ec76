// Every dynamics and EQ model through the processor: with steady parameters the output does not
// depend on how the host cuts the audio into blocks (1, 7, 64, 512, random sizes, and one block
// larger than announced), bit for bit.
#include "shell/Processor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

std::vector<float> render (int id, const std::vector<float>& left, const std::vector<float>& right, const std::vector<int>& blocks)
{
    kyvsuite::Processor p (id);
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    std::vector<float> out;
    size_t start = 0;
    for (size_t b = 0; start < left.size(); ++b)
    {
        const int n = (int) std::min ((size_t) blocks[b % blocks.size()], left.size() - start);
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, left[start + (size_t) i]);
            buffer.setSample (1, i, right[start + (size_t) i]);
        }
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            out.push_back (buffer.getSample (0, i));
            out.push_back (buffer.getSample (1, i));
        }
        start += (size_t) n;
    }
    return out;
}

} // namespace

class EveryDynamicsModelThroughProcessor : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryDynamicsModelThroughProcessor, OutputDoesNotDependOnTheBlockPartition)
{
    const int id = GetParam();
    const size_t length = 6000;
    std::mt19937 random ((unsigned) id);
    std::uniform_real_distribution<float> noise (-0.43f, 0.43f); // about -12 dBFS
    std::vector<float> left (length), right (length);
    for (size_t n = 0; n < length; ++n)
    {
        const float burst = (n / 1000) % 2 ? 2.0f : 0.25f; // loud and quiet passages
        left[n] = burst * noise (random);
        right[n] = burst * noise (random);
    }

    std::vector<int> randomSizes;
    for (int i = 0; i < 64; ++i)
        randomSizes.push_back (1 + (int) (random() % 700));

    const auto reference = render (id, left, right, { (int) length });
    ASSERT_EQ (reference.size(), 2 * length);
    for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 7 }, std::vector<int> { 64 }, std::vector<int> { 512 }, randomSizes })
        EXPECT_EQ (render (id, left, right, blocks), reference) << "id " << id << ", first block " << blocks.front();
}

INSTANTIATE_TEST_SUITE_P (Ids2To20, EveryDynamicsModelThroughProcessor, ::testing::Range (2, 21),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
