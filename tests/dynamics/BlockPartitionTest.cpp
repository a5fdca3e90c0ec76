// Every dynamics and EQ model through the processor: with steady parameters the output does not
// depend on how the host cuts the audio into blocks (1, 7, 64, 512, random sizes, and one block
// larger than announced), bit for bit.
#include "processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

class EveryDynamicsModelThroughProcessor : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryDynamicsModelThroughProcessor, OutputDoesNotDependOnTheBlockPartition)
{
    const int id = GetParam();
    const int length = 6000;
    std::mt19937 random ((unsigned) id);
    std::uniform_real_distribution<float> noise (-0.43f, 0.43f); // about -12 dBFS
    std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) length));
    for (int n = 0; n < length; ++n)
    {
        const float burst = (n / 1000) % 2 ? 2.0f : 0.25f; // loud and quiet passages
        for (auto& channel : input)
            channel[(size_t) n] = burst * noise (random);
    }

    auto renderWith = [&] (const std::vector<int>& blocks)
    {
        kyvsuite::Processor p (id);
        p.prepareToPlay (48000.0, 512);
        return kyvtest::render (p, input, blocks);
    };

    std::vector<int> randomSizes;
    for (int i = 0; i < 64; ++i)
        randomSizes.push_back (1 + (int) (random() % 700));

    const auto reference = renderWith ({ length });
    for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 7 }, std::vector<int> { 64 }, std::vector<int> { 512 }, randomSizes })
        EXPECT_EQ (renderWith (blocks), reference) << "id " << id << ", first block " << blocks.front();
}

INSTANTIATE_TEST_SUITE_P (Ids2To20, EveryDynamicsModelThroughProcessor, ::testing::Range (2, 21),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
INSTANTIATE_TEST_SUITE_P (ColourIds, EveryDynamicsModelThroughProcessor, ::testing::Values (21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
