// The processor hands settled values to the engine a run of frames at a time and splits its own
// work into stages; none of that may change a sample. The reference here is the plain loop: per
// frame, smooth the values (landing on the target where a step no longer moves them), run the
// engine on one frame, crossfade with the latency-delayed dry signal, silence what is not finite.
#include "processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct BlockTargets
{
    int start = 0, length = 0;
    std::vector<float> values;
    bool bypassed = false;
};

struct Change
{
    int atSample;
    const char* parameter;
    float value;
};

// A one-pole step; where rounding leaves the value where it was, the glide has arrived.
float glide (float value, float target, float coefficient)
{
    const float moved = value + (target - value) * coefficient;
    return moved == value ? target : moved;
}

std::vector<std::vector<float>> referenceRender (int id, const std::vector<std::vector<float>>& input,
                                                 const std::vector<BlockTargets>& blocks, double rate)
{
    const auto descriptor = kyvsuite::describeModel (id);
    auto engine = kyvsuite::createEngine (id);
    engine->prepare (rate, 512);
    const int latency = engine->latency();
    const float coefficient = (float) (1.0 - std::exp (-1.0 / (0.015 * rate)));

    std::vector<float> smoothed = blocks.front().values;
    float wet = blocks.front().bypassed ? 0.0f : 1.0f;
    const bool stereo = input.size() > 1;
    auto out = input;
    for (const auto& block : blocks)
        for (int i = block.start; i < block.start + block.length; ++i)
        {
            for (int j = 0; j < descriptor.count; ++j)
                smoothed[(size_t) j] = glide (smoothed[(size_t) j], block.values[(size_t) j], coefficient);
            float x = input[0][(size_t) i];
            float y = stereo ? input[1][(size_t) i] : x;
            const float dryX = i >= latency ? input[0][(size_t) (i - latency)] : 0.0f;
            const float dryY = i >= latency ? input[stereo ? 1 : 0][(size_t) (i - latency)] : 0.0f;
            engine->process (x, y, smoothed.data());
            wet = glide (wet, block.bypassed ? 0.0f : 1.0f, coefficient);
            const float outL = dryX + (x - dryX) * wet;
            const float outR = dryY + (y - dryY) * wet;
            out[0][(size_t) i] = std::isfinite (outL) ? outL : 0.0f;
            if (stereo)
                out[1][(size_t) i] = std::isfinite (outR) ? outR : 0.0f;
        }
    return out;
}
} // namespace

TEST (AudioPath, EqualsTheFrameByFrameReferenceThroughGlidesBypassAndBadInput)
{
    constexpr double rate = 48000.0;
    constexpr int length = 40000;
    struct Case
    {
        int id;
        int channels;
        int blockSize;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        { 14, 2, 512, { { 6000, "boost", 9.0f }, { 6000, "fundamental", 80.0f }, { 15000, "bypass", 1.0f }, { 22000, "bypass", 0.0f }, { 30000, "mix", 40.0f } } },
        { 14, 1, 333, { { 1000, "resonance", 2.0f }, { 20000, "bypass", 1.0f } } },
        { 9, 2, 256, { { 3000, "bypass", 1.0f }, { 9000, "bypass", 0.0f } } }, // latency: the dry line
        // A 64-sample dry line with blocks shorter than it, and longer than the processor's chunks.
        { 48, 2, 50, { { 2000, "bypass", 1.0f }, { 9000, "bypass", 0.0f } } },
        { 48, 1, 333, { { 5000, "bypass", 1.0f }, { 7000, "bypass", 0.0f } } },
        { 16, 2, 4096, {} },
    };

    for (const auto& c : cases)
    {
        std::vector<std::vector<float>> input;
        for (int ch = 0; ch < c.channels; ++ch)
            input.push_back (kyvtest::testSignal (length, ch, rate));
        input[0][12345] = NAN;
        input[0][23456] = 3.0e38f;
        input[(size_t) c.channels - 1][34567] = -INFINITY;

        kyvsuite::Processor p (c.id);
        p.prepareToPlay (rate, 512);
        auto out = input;
        std::vector<BlockTargets> blocks;
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += c.blockSize)
        {
            const int n = std::min (c.blockSize, length - start);
            for (const auto& change : c.changes)
                if (change.atSample >= start && change.atSample < start + n)
                    kyvtest::setParameter (p, change.parameter, change.value);

            BlockTargets targets { start, n, {}, p.bypassValue->load() > 0.5f };
            for (int j = 0; j < p.descriptor.count; ++j)
                targets.values.push_back (p.rawParameterValues[(size_t) j]->load());
            blocks.push_back (targets);

            std::vector<float*> pointers;
            for (auto& channel : out)
                pointers.push_back (channel.data() + start);
            juce::AudioBuffer<float> block (pointers.data(), c.channels, n);
            p.processBlock (block, midi);
        }

        const auto expected = referenceRender (c.id, input, blocks, rate);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (std::memcmp (out[(size_t) ch].data(), expected[(size_t) ch].data(), sizeof (float) * length), 0)
                << "id " << c.id << ", channel " << ch << ", block " << c.blockSize;
    }
}
