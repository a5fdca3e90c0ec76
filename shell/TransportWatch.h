#pragma once

#include <cstdint>
#include <optional>

namespace kyvsuite
{

// Follows the host's transport block by block and tells when a run starts: playing begins, or
// the position while playing is not where the last block ended (a locate, a loop, a bounce from
// the start). The models' free-running clocks restart there, so that two renders from the same
// start give the same bits.
//
// A block without a position (no play head, or an LV2 host that reports the position only when
// it changes) is taken as the transport running on as it was: it never starts a run. A position
// without a sample time can still start playing, but cannot jump.
class TransportWatch
{
public:
    struct Position
    {
        bool playing = false;
        std::optional<int64_t> timeInSamples;
    };

    // After a prepare: the next block that plays starts a run.
    void reset() noexcept
    {
        playing = false;
        expected.reset();
    }

    // One block of numSamples at the given position (none when the host gave none): true when the
    // block starts a run.
    bool startsRun (const std::optional<Position>& position, int numSamples) noexcept
    {
        if (! position.has_value())
        {
            if (playing && expected.has_value())
                *expected += numSamples;
            return false;
        }

        bool starts = false;
        if (position->playing)
        {
            const auto& time = position->timeInSamples;
            starts = ! playing || (time.has_value() && expected.has_value() && *time != *expected);
            if (time.has_value())
                expected = *time + numSamples;
            else if (expected.has_value())
                *expected += numSamples;
        }
        else
        {
            expected.reset();
        }
        playing = position->playing;
        return starts;
    }

private:
    bool playing = false;
    std::optional<int64_t> expected; // where this block should start if the transport ran on
};

} // namespace kyvsuite
