#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kyvsuite
{

// Where a drag acts, as opposed to where the pointer is: while Shift is held the pointer's
// movement counts a quarter, so a control follows it four times more finely. Releasing Shift
// carries on from where the control got to, without a jump. A drag that never used Shift acts
// exactly at the pointer.
class FineDrag
{
public:
    static constexpr float fineShare = 0.25f;

    // At the press: acts at `pointer` shifted by `offset` (so a fine press can leave the control
    // where it is rather than under the pointer).
    void begin (juce::Point<float> pointer, juce::Point<float> offset = {}) noexcept
    {
        last = pointer;
        lag = offset;
    }

    // The point the drag acts at for the pointer's new position.
    juce::Point<float> follow (juce::Point<float> pointer, bool fine) noexcept
    {
        if (fine)
            lag -= (pointer - last) * (1.0f - fineShare);
        last = pointer;
        return pointer + lag;
    }

private:
    juce::Point<float> last, lag;
};

} // namespace kyvsuite
