#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kyvsuite
{

// The brushed-metal background of a panel: gradient, brushing, speckle, scratches and lit edges.
// Costly (one speckle per five pixels), so the editor renders it once and then only draws it.
// The same seed always yields the same texture.
juce::Image makePanelImage (int width, int height, juce::Colour accent, juce::int64 seed);

} // namespace kyvsuite
