#pragma once

#include "ParameterAssignments.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kyvsuite { class Processor; }

namespace kyvrender
{

// Hands timed parameter changes to the processor at block boundaries, as a host does: every
// point whose time falls before the end of the coming block is applied before that block, so
// the processor picks the value up when it reads its targets at the block's start.
class AutomationSchedule
{
public:
    // points must be sorted by time.
    AutomationSchedule (const std::vector<AutomationPoint>& sortedPoints, double sampleRate)
        : points (sortedPoints), rate (sampleRate)
    {
    }

    void applyBefore (kyvsuite::Processor& processor, int64_t blockStart, int blockLength)
    {
        const int64_t blockEnd = blockStart + blockLength;
        for (; next < points.size() && framePosition (points[next]) < blockEnd; ++next)
            applyAssignment (processor, points[next].assignment);
    }

private:
    int64_t framePosition (const AutomationPoint& point) const { return (int64_t) std::llround (point.seconds * rate); }

    const std::vector<AutomationPoint>& points;
    double rate;
    size_t next = 0;
};

} // namespace kyvrender
