#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kyvsuite
{

// Bar width of a level meter in design units (210 wide, -60 dBFS and below empty).
int levelBarWidth (float db) noexcept;

// Bar width of the reduction meter in design units (230 wide, full at 36 dB).
int reductionBarWidth (float reduction) noexcept;

// Design x of the point on the reduction bar that reads `reduction` dB (its scale's marks sit there).
float reductionMarkX (float reduction) noexcept;

// The equalisers' one-line level readout under their spectrum view (and, for model 17, the
// aggregate reduction beside it).
void drawLevelReadout (juce::Graphics&, int modelId, juce::Colour ink, float inputDb, float outputDb, float reduction);

// The display window of every other model: the screen with the model's illustration, the
// reduction meter (dynamics) or the output scope, and the input and output level bars.
void drawDisplayWindow (juce::Graphics&, int modelId, float inputDb, float outputDb, float reduction,
                        const std::array<float, 256>& scope);

// The two layers of the display window: the screen with the illustration, which never changes,
// and the meters or scope drawn over it, which change with every frame.
void drawDisplayWindowBackground (juce::Graphics&, int modelId);
void drawDisplayWindowReadings (juce::Graphics&, int modelId, float inputDb, float outputDb, float reduction,
                                const std::array<float, 256>& scope);

} // namespace kyvsuite
