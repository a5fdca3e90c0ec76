// Through the processor, as a host drives it: a few models that used to stay silent, NaN or
// uncompressed for seconds after input no signal reaches sound as a fresh processor does a second
// later, the tail reported to the host follows the current settings, and blocks processed before
// any prepare are silent.
#include "processor/ProcessorFixture.h"
#include "support/WindowLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
} // namespace

TEST (HugeInputThroughProcessor, ModelsSoundAsFreshOnesASecondAfterTheBurst)
{
    struct Burst { float amplitude; int frames; };
    for (int id : { 2, 3, 10, 42, 43, 49 })
        for (const Burst burst : { Burst { 3.4028235e38f, 1 }, Burst { 1.0e38f, 62 }, Burst { 100.0f, 62 } })
        {
            const int start = 24000, end = start + burst.frames;
            const size_t from = (size_t) end + 48000, to = from + 24000;
            auto clean = kyvtest::stereoSignal ((int) to);
            for (auto& channel : clean)
                for (auto& x : channel)
                    x *= 0.3f;
            auto hit = clean;
            for (int n = start; n < end; ++n)
                for (size_t c = 0; c < 2; ++c)
                {
                    hit[c][(size_t) n] = n % 2 ? burst.amplitude : -burst.amplitude;
                    clean[c][(size_t) n] = 0.0f;
                }
            kyvsuite::Processor struck (id), fresh (id);
            struck.prepareToPlay (rate, 512);
            fresh.prepareToPlay (rate, 512);
            const auto a = kyvtest::render (struck, hit, { 512 });
            const auto b = kyvtest::render (fresh, clean, { 512 });
            for (size_t c = 0; c < 2; ++c)
                EXPECT_NEAR (kyvtest::windowDb (a[c], from, to), kyvtest::windowDb (b[c], from, to), 0.1)
                    << "id " << id << ", amplitude " << burst.amplitude << ", channel " << c;
        }
}

TEST (HugeInputThroughProcessor, TheTailFollowsTheSettings)
{
    kyvsuite::Processor echo (37);
    EXPECT_EQ (echo.getTailLengthSeconds(), 30.0);
    kyvtest::setParameter (echo, "feedback", 0.95f);
    EXPECT_EQ (echo.getTailLengthSeconds(), 60.0);

    kyvsuite::Processor flanger (42);
    const double quiet = flanger.getTailLengthSeconds();
    kyvtest::setParameter (flanger, "feedback", 0.9f);
    EXPECT_GT (flanger.getTailLengthSeconds(), 1.5);
    EXPECT_LT (quiet, 0.5);
}

TEST (ProcessorBeforePrepare, EveryBlockIsSilent)
{
    // Hosts that process before preparing must get silence, not a crash on the engines' empty lines.
    for (int id : { 9, 21, 23, 31, 50, 51, 53 })
    {
        kyvsuite::Processor p (id);
        const auto out = kyvtest::render (p, kyvtest::stereoSignal (1000), { 512 });
        for (const auto& channel : out)
            for (float x : channel)
                ASSERT_EQ (x, 0.0f) << "id " << id;
    }
}
