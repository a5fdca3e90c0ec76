// What the scripted render of every model does not reach for the colour engine: a cabinet response
// given through the setter, and a pitch low enough that the detector's correlation is still high
// at its shortest lag. The engine must agree with the slow reading there too.
#include "reference/LiteralReading.h"
#include "shell/ModelDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Pair
{
    std::vector<float> left, right;
};

// Both engines get the same input and values; each is driven frame by frame.
template <typename Input>
Pair render (kyvsuite::Engine& engine, int id, double rate, int frames, const std::vector<float>* response, const Input& input)
{
    const auto descriptor = kyvsuite::describeModel (id);
    std::vector<float> values;
    for (int k = 0; k < descriptor.count; ++k)
        values.push_back (descriptor.params[k].defaultValue);
    engine.prepare (rate, 512);
    if (response != nullptr)
        engine.setImpulseResponse (*response);
    Pair out;
    for (int i = 0; i < frames; ++i)
    {
        float l, r;
        input (i, l, r);
        engine.process (l, r, values.data());
        out.left.push_back (l);
        out.right.push_back (r);
    }
    return out;
}

template <typename Input>
double worstDifference (int id, double rate, int frames, const std::vector<float>* response, const Input& input)
{
    auto reading = kyvreference::createLiteralReading (id);
    auto engine = kyvsuite::createEngine (id);
    const auto expected = render (*reading.engine, id, rate, frames, response, input);
    const auto actual = render (*engine, id, rate, frames, response, input);
    double worst = 0.0, peak = 0.0;
    for (size_t i = 0; i < expected.left.size(); ++i)
    {
        worst = std::max ({ worst, std::fabs ((double) actual.left[i] - expected.left[i]), std::fabs ((double) actual.right[i] - expected.right[i]) });
        peak = std::max ({ peak, (double) std::fabs (expected.left[i]), (double) std::fabs (expected.right[i]) });
    }
    return worst / (1.0 + peak);
}

TEST (ColourReadingCabinet, AgreesWithTheEngineOnResponsesGivenThroughTheSetter)
{
    std::mt19937 random (53);
    std::uniform_real_distribution<float> tap (-0.05f, 0.05f);
    std::vector<float> longer (3000); // cut to 2048 taps
    for (auto& t : longer)
        t = tap (random);
    const std::vector<float> responses[] = { {}, { 0.5f, -0.25f, 0.125f }, longer };
    std::vector<float> noise (12000);
    for (auto& n : noise)
        n = 10.0f * tap (random);
    // Noise on the left, clicks on the right.
    const auto input = [&noise] (int i, float& l, float& r)
    {
        l = noise[(size_t) i];
        r = i % 300 == 0 ? 1.0f : 0.0f;
    };
    for (const auto& response : responses)
        EXPECT_LE (worstDifference (53, 48000.0, (int) noise.size(), &response, input), 2e-6) << response.size() << " taps";
}

TEST (ColourReadingPitch, AgreesWithTheEngineOnLowSines)
{
    for (const double hertz : { 70.0, 72.0, 180.0 })
        for (const int id : { 50, 51 })
        {
            const auto sine = [hertz] (int i, float& l, float& r) { l = r = (float) (0.5 * std::sin (6.283185307179586 * hertz * i / 48000.0)); };
            EXPECT_LE (worstDifference (id, 48000.0, 24000, nullptr, sine), 2e-6) << "model " << id << " at " << hertz << " Hz";
        }
}

} // namespace
