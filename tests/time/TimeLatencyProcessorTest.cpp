// The flanger (42) and the shifter (48) through the processor: set so that their wet signal is
// their latency-delayed input, a pulse train and a tone come out exactly one latency later whether
// bypass is off, on or toggling while audio runs (the dry path is delayed to match, so the
// crossfade moves nothing and clicks nowhere).
#include "processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

enum class Bypass { Off, On, Toggling };

struct LatentModel
{
    int id;
    int latencyAt48k;
    std::vector<std::pair<const char*, float>> transparent; // values that make the wet path a pure delay
};

std::vector<float> run (const LatentModel& model, const std::vector<float>& input, Bypass bypass)
{
    kyvsuite::Processor p (model.id);
    // Stored as plain values: a normalised value cannot land exactly on 0 Hz of a +-2000 Hz range.
    for (const auto& [id, value] : model.transparent)
        p.parameters.getRawParameterValue (id)->store (value);
    p.parameters.getRawParameterValue ("mix")->store (1.0f);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), model.latencyAt48k) << model.id;
    kyvtest::setParameter (p, "bypass", bypass == Bypass::On ? 1.0f : 0.0f);

    std::vector<std::vector<float>> out { input, input };
    juce::MidiBuffer midi;
    const int total = (int) input.size();
    for (int start = 0, block = 0; start < total; start += 512, ++block)
    {
        const int n = std::min (512, total - start);
        if (bypass == Bypass::Toggling)
            kyvtest::setParameter (p, "bypass", (block / 3) % 2 ? 1.0f : 0.0f);
        float* ptrs[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> buffer (ptrs, 2, n);
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (out[0], out[1]) << model.id;
    return out[0];
}

} // namespace

TEST (TimeLatencyThroughProcessor, PulsesLeaveExactlyOneLatencyLaterWhateverTheBypass)
{
    const LatentModel models[] = {
        { 42, 576, { { "delay", 0.0f }, { "depth", 0.0f }, { "feedback", 0.0f }, { "throughzero", 1.0f }, { "polarity", 1.0f } } },
        { 48, 64, { { "shift", 0.0f }, { "fine", 0.0f }, { "ring", 0.0f }, { "stereo", 0.0f }, { "output", 0.0f } } },
    };
    std::vector<float> pulses (48000, 0.0f);
    for (size_t n = 100; n < pulses.size(); n += 997)
        pulses[n] = 0.5f;
    std::vector<float> tone (48000);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * (double) n / 48000.0);

    for (const auto& model : models)
        for (auto bypass : { Bypass::Off, Bypass::On, Bypass::Toggling })
            for (const auto* input : { &pulses, &tone })
            {
                const auto out = run (model, *input, bypass);
                float worstError = 0.0f;
                for (size_t n = 0; n < out.size(); ++n)
                {
                    const float expected = n >= (size_t) model.latencyAt48k ? (*input)[n - (size_t) model.latencyAt48k] : 0.0f;
                    worstError = std::max (worstError, std::fabs (out[n] - expected));
                }
                EXPECT_LT (worstError, 1e-6f) << "id " << model.id << ", bypass mode " << (int) bypass
                                              << (input == &pulses ? ", pulses" : ", tone");
            }
}
