#pragma once

#include "FineDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kyvsuite
{

// A knob or fader that Shift-drags move with a quarter of the usual sensitivity. The framework's
// slider does the dragging, and its one change gesture lasts from press to release, whatever
// Shift does meanwhile; it only sees the pointer where FineDrag says the drag acts. A fader
// pressed with Shift held keeps its value rather than jumping to the pointer.
class FineDragSlider : public juce::Slider
{
public:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    FineDrag drag;
};

} // namespace kyvsuite
