#pragma once

#include "../shell/ModelDescriptor.h"
#include "MeterReadings.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kyvsuite
{

// Everything the panel shows over its brushed background, in design coordinates (1100 x
// designHeight): cheeks, frame and screws, title, description, the model's sections and meters,
// footer. The caller draws the background and installs the scale to the window first.
void paintFrontPanel (juce::Graphics&, int modelId, const ModelDescriptor&, int designHeight, const PanelReadings&);

// The two layers of paintFrontPanel. The chrome (everything but the readings) depends only on
// the model and the scale, so the editor paints it once per window size. The readings (meters,
// scope, level readout, cabinet name) are drawn over it on every frame; nothing of the chrome is
// drawn over them, so painting the layers in this order gives the same pixels as one pass.
void paintPanelChrome (juce::Graphics&, int modelId, const ModelDescriptor&, int designHeight);
void paintPanelReadings (juce::Graphics&, int modelId, const ModelDescriptor&, int designHeight, const PanelReadings&);

// The section frames with their labels, and the meters of the model (clipped above the footer
// and, for instruments, above the keyboard).
void drawModelPanel (juce::Graphics&, int modelId, const ModelDescriptor&, int designHeight, float inputDb,
                     float outputDb, float reduction, const std::array<float, 256>& scope);

// The rotary-speaker model and the instruments have wooden cheeks, everything else metal.
constexpr bool hasWoodenCheeks (int modelId) noexcept { return modelId >= 55 || modelId == 44; }

} // namespace kyvsuite
