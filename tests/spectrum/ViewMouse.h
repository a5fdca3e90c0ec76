#pragma once

// Framework mouse events delivered straight to a component's handlers, and a log of the change
// gestures and writes the parameters see.
#include "support/EveryParameterListener.h"
#include "support/MouseEvents.h"

#include <map>

namespace kyvtest
{

// Counts gesture begins and ends per parameter and flags any write made outside a gesture.
struct GestureLog : EveryParameterListener
{
    using EveryParameterListener::EveryParameterListener;

    void parameterValueChanged (int index, float) override
    {
        ++writes[index];
        if (open[index] <= 0)
            ++writesOutsideGesture;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        open[index] += starting ? 1 : -1;
        (starting ? begins : ends)[index]++;
        if (open[index] < 0 || open[index] > 1)
            ++unbalanced;
    }

    bool allClosed() const
    {
        for (const auto& [index, count] : open)
            if (count != 0)
                return false;
        return true;
    }

    std::map<int, int> open, begins, ends, writes;
    int writesOutsideGesture = 0;
    int unbalanced = 0;
};

} // namespace kyvtest
