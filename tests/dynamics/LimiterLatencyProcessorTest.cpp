// The lookahead limiter through the processor: a pulse train (and a tone) comes out exactly one
// latency later whether bypass is off, on, toggling while audio runs, or done by the host (the dry
// path is delayed to match, so the crossfade moves nothing and clicks nowhere).
#include "processor/BypassDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using kyvtest::Bypass;

// Runs a signal through a freshly prepared id-9 processor.
std::vector<float> runLimiter (const std::vector<float>& input, Bypass bypass)
{
    kyvsuite::Processor p (9);
    p.prepareToPlay (48000.0, 512);
    return kyvtest::runWithBypass (p, input, bypass);
}

} // namespace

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
