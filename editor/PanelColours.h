#pragma once

#include "../shell/ModelDescriptor.h"

#include <juce_graphics/juce_graphics.h>

namespace kyvsuite
{

// Light accents get dark ink, dark accents ivory ink; the threshold is the accent's perceived
// brightness.
inline bool isLightPanel (juce::Colour accent) { return accent.getPerceivedBrightness() > 0.6f; }

inline juce::Colour accentColour (const ModelDescriptor& d) { return juce::Colour (d.panelColour); }

// Ink for the title, captions, section labels and the bypass text.
inline juce::Colour titleColour (const ModelDescriptor& d)
{
    return isLightPanel (accentColour (d)) ? juce::Colour (0xff1c2524) : juce::Colours::ivory;
}

inline juce::Colour sectionFill (const ModelDescriptor& d)
{
    const auto accent = accentColour (d);
    return isLightPanel (accent) ? accent.interpolatedWith (juce::Colours::white, 0.22f)
                                 : accent.interpolatedWith (juce::Colour (0xff111c20), 0.35f);
}

} // namespace kyvsuite
