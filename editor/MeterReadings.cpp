/*
 * Converts the processor's published peaks, scope ring and cabinet name into one plain struct per
 * frame for drawing; the caller runs the smoothing step and passes its result in.
 */
#include "MeterReadings.h"

#include "../shell/Processor.h"

#include <cmath>

namespace kyvsuite
{

float levelInDb (float peak) noexcept
{
    // Zero and NaN both fail this test and read as the floor, so the logarithm never sees them.
    if (peak > 0.0f)
    {
        const float db = 20.0f * std::log10 (peak);
        if (db > -90.0f)
            return db;
    }
    return -90.0f;
}

float smoothReduction (float shown, float target) noexcept
{
    const float next = shown + (target - shown) * 0.2f;
    return next == shown ? target : next;
}

PanelReadings readMeters (const Processor& processor, float smoothedReduction)
{
    PanelReadings r;
    r.inputDb = levelInDb (processor.inputPeak.load (std::memory_order_relaxed));
    r.outputDb = levelInDb (processor.outputPeak.load (std::memory_order_relaxed));
    r.reduction = smoothedReduction;

    // The ring keeps being written while we copy; a trace mixing neighbouring writes is fine.
    const uint32_t start = processor.scopeWriteCount.load (std::memory_order_acquire);
    // The index wraps: a count of 300 reads from slot 44 round to slot 43.
    for (uint32_t j = 0; j < 256; ++j)
        r.scope[j] = processor.scopeSamples[(start + j) & 255u].load (std::memory_order_relaxed);

    {
        const juce::ScopedLock cabinet (processor.cabinetLock);
        r.cabinetName = processor.cabinetName;
    }
    return r;
}

} // namespace kyvsuite
