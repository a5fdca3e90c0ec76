// The two tape models through the processor: their 4 ms transport is reported as latency, the
// processor's dry path is delayed to match, and a pulse train comes out exactly one latency later
// whether bypass is off, on, toggling while audio runs or done by the host, without a click.
#include "processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using kyvtest::BypassMode;

namespace
{
struct TapeSetting
{
    int id;
    std::vector<std::pair<const char*, float>> values;
};

std::vector<float> runTape (const TapeSetting& s, double rate, const std::vector<float>& input, BypassMode bypass, int* latency)
{
    kyvsuite::Processor p (s.id);
    for (const auto& [id, v] : s.values)
        kyvtest::setParameter (p, id, v);
    const auto out = kyvtest::renderBypassing (p, rate, input, bypass);
    *latency = p.getLatencySamples();
    EXPECT_EQ (out.size(), input.size()) << "left and right differ";
    return out;
}
} // namespace

TEST (TapeThroughProcessor, ReportsItsTransportAsLatencyAtEachRate)
{
    for (const auto& [rate, expected] : { std::pair { 44100.0, 176 }, std::pair { 48000.0, 192 }, std::pair { 96000.0, 384 }, std::pair { 22050.0, 88 } })
        for (int id : { 21, 23 })
        {
            kyvsuite::Processor p (id);
            p.prepareToPlay (rate, 512);
            EXPECT_EQ (p.getLatencySamples(), expected) << "id " << id << " at " << rate;
        }
}

TEST (TapeThroughProcessor, PulsesLeaveExactlyOneLatencyLaterWhateverTheBypass)
{
    const int spacing = 997;
    std::vector<float> pulses (48000, 0.0f);
    for (size_t n = 100; n < pulses.size(); n += spacing)
        pulses[n] = 0.5f;

    for (double rate : { 44100.0, 48000.0 })
        for (const TapeSetting& tape : { TapeSetting { 21, { { "wow", 0.0f } } }, TapeSetting { 23, { { "flutter", 0.0f }, { "noise", 0.0f } } } })
        {
            int latency = 0;
            const auto wet = runTape (tape, rate, pulses, BypassMode::Off, &latency);
            ASSERT_EQ (latency, rate == 44100.0 ? 176 : 192);

            // Fully wet: nothing before the first pulse has travelled the latency, then its shaped copy.
            for (int n = 0; n < 100 + latency; ++n)
                ASSERT_EQ (wet[(size_t) n], 0.0f) << "id " << tape.id << " frame " << n;
            EXPECT_GT (std::fabs (wet[(size_t) (100 + latency)]), 0.05f) << tape.id;

            // Bypassed: the input exactly one latency later.
            const auto dry = runTape (tape, rate, pulses, BypassMode::On, &latency);
            for (size_t n = 0; n < dry.size(); ++n)
                ASSERT_EQ (dry[n], n >= (size_t) latency ? pulses[n - (size_t) latency] : 0.0f) << "id " << tape.id << " frame " << n;

            // Toggling, by parameter or by the host: every sample lies between the wet and the
            // dry one, so the crossfade adds no step and no pulse of its own.
            for (auto mode : { BypassMode::Toggling, BypassMode::HostBypass })
            {
                const auto mixed = runTape (tape, rate, pulses, mode, &latency);
                for (size_t n = 0; n < mixed.size(); ++n)
                {
                    const float low = std::min (wet[n], dry[n]), high = std::max (wet[n], dry[n]);
                    ASSERT_GE (mixed[n], low - 1e-6f) << "id " << tape.id << " mode " << (int) mode << " frame " << n;
                    ASSERT_LE (mixed[n], high + 1e-6f) << "id " << tape.id << " mode " << (int) mode << " frame " << n;
                }
            }
        }
}

TEST (TapeThroughProcessor, MixZeroIsTheDelayedInputInEveryBypassMode)
{
    std::vector<float> tone (24000);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * (double) n / 48000.0) + ((n % 997) == 0 ? 0.4f : 0.0f);
    for (int id : { 21, 23 })
        for (auto bypass : { BypassMode::Off, BypassMode::On, BypassMode::Toggling, BypassMode::HostBypass })
        {
            int latency = 0;
            const auto out = runTape ({ id, { { "mix", 0.0f } } }, 48000.0, tone, bypass, &latency);
            for (size_t n = 0; n < out.size(); ++n)
                ASSERT_EQ (out[n], n >= (size_t) latency ? tone[n - (size_t) latency] : 0.0f) << "id " << id << " mode " << (int) bypass << " frame " << n;
        }
}
