#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace kyvsuite
{

class Processor;

// Linear peak to dBFS for the panel: silence and anything below -90 read as -90.
float levelInDb (float peak) noexcept;

// One 30 Hz step of the reduction meter toward the processor's value (a fifth of the way). Once a
// step no longer changes the value in single precision it lands on the target, so the meter never
// rests a hair short of it.
float smoothReduction (float shown, float target) noexcept;

// One frame's worth of what the panel shows, taken from the processor's published values.
struct PanelReadings
{
    float inputDb = -90.0f;
    float outputDb = -90.0f;
    float reduction = 0.0f;        // dB, already smoothed by the editor
    std::array<float, 256> scope {}; // oldest sample first
    juce::String cabinetName;
};

// Reads the atomics the audio thread publishes; never waits on the audio thread.
PanelReadings readMeters (const Processor&, float smoothedReduction);

} // namespace kyvsuite
