#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kyvhardware
{

// Hardware appearance for the panel's controls: machined knobs, fader caps in a dark slot,
// raised buttons and a bat-style toggle. Everything not overridden here (text boxes, labels,
// tooltips, alerts, the keyboard) keeps the framework's dark scheme with the colours set below.
// The drawing is pure: nothing is cached per control.
class Look : public juce::LookAndFeel_V4
{
public:
    Look();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;
};

} // namespace kyvhardware
