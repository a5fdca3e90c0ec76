#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kyvsuite
{

class Processor;

// The interactive view that fills the display window of the equaliser models (ids 11 to 18);
// null for every other model.
std::unique_ptr<juce::Component> createDisplayView (Processor&);

} // namespace kyvsuite
