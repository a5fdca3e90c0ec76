#include "FineDragSlider.h"

namespace kyvsuite
{

void FineDragSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Point<float> offset;
    // A fader jumps to where it is pressed; a fine press starts from the cap instead.
    if (e.mods.isShiftDown() && ! isRotary() && getSliderSnapsToMousePosition())
    {
        const auto thumb = (float) getPositionOfValue (getValue());
        offset = isVertical() ? juce::Point<float> (0.0f, thumb - e.position.y) : juce::Point<float> (thumb - e.position.x, 0.0f);
    }
    drag.begin (e.position, offset);
    juce::Slider::mouseDown (e.withNewPosition (e.position + offset));
}

void FineDragSlider::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e.withNewPosition (drag.follow (e.position, e.mods.isShiftDown())));
}

} // namespace kyvsuite
