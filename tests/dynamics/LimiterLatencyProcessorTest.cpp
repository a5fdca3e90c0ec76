// The lookahead limiter through the processor: the reported latency follows the rate, and a pulse
// train comes out exactly that many samples later whether bypass is off, on, or toggling while
// audio runs (the dry path is delayed to match, so the crossfade moves nothing and clicks nowhere).
#include "shell/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

enum class Bypass { Off, On, Toggling, HostBypass };

// Runs a stereo signal through a freshly prepared id-9 processor in 512-sample blocks.
std::vector<float> runLimiter (const std::vector<float>& input, Bypass bypass)
{
    kyvsuite::Processor p (9);
    p.prepareToPlay (48000.0, 512);
    auto* bypassParameter = p.getBypassParameter();
    bypassParameter->setValueNotifyingHost (bypass == Bypass::On ? 1.0f : 0.0f);

    std::vector<float> output;
    juce::MidiBuffer midi;
    const int total = (int) input.size();
    for (int start = 0, block = 0; start < total; start += 512, ++block)
    {
        const int n = std::min (512, total - start);
        if (bypass == Bypass::Toggling)
            bypassParameter->setValueNotifyingHost ((block / 3) % 2 ? 1.0f : 0.0f);
        juce::AudioBuffer<float> buffer (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, input[(size_t) (start + i)]);
        if (bypass == Bypass::HostBypass && (block / 2) % 2)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
            output.push_back (buffer.getSample (0, i));
        }
    }
    return output;
}

} // namespace

TEST (LimiterThroughProcessor, ReportsItsLookaheadAsLatencyAtEveryRate)
{
    kyvsuite::Processor p (9);
    struct Case { double rate; int latency; };
    for (const auto& c : { Case { 44100.0, 441 }, Case { 48000.0, 480 }, Case { 96000.0, 960 }, Case { 22050.0, 221 }, Case { 192000.0, 1920 } })
    {
        p.prepareToPlay (c.rate, 512);
        EXPECT_EQ (p.getLatencySamples(), c.latency) << c.rate;
    }
}

TEST (LimiterThroughProcessor, PulsesLeaveExactlyOneLatencyLaterWhateverTheBypass)
{
    const int latency = 480, spacing = 997;
    std::vector<float> pulses (48000, 0.0f);
    for (size_t n = 100; n < pulses.size(); n += spacing)
        pulses[n] = 0.5f; // below the -1 dB ceiling: the limiter leaves it alone
    std::vector<float> tone (48000);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * (double) n / 48000.0);

    for (auto bypass : { Bypass::Off, Bypass::On, Bypass::Toggling, Bypass::HostBypass })
        for (const auto* input : { &pulses, &tone })
        {
            const auto out = runLimiter (*input, bypass);
            float worstError = 0.0f;
            for (size_t n = 0; n < out.size(); ++n)
            {
                const float expected = n >= (size_t) latency ? (*input)[n - latency] : 0.0f;
                worstError = std::max (worstError, std::fabs (out[n] - expected));
            }
            // Nothing moved and nothing stepped: every sample is the input one latency earlier.
            EXPECT_LT (worstError, 1e-6f) << "bypass mode " << (int) bypass << (input == &pulses ? ", pulses" : ", tone");
        }
}
