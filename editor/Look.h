#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kyvhardware
{

// Hardware appearance for the panel's controls: machined knobs, fader caps in a dark slot,
// raised buttons and a bat-style toggle. Everything not overridden here (text boxes, labels,
// tooltips, alerts, the keyboard) keeps the framework's dark scheme with the colours set below.
// The drawing is pure: nothing is cached per control. A window that keeps the unchanging parts
// of its knobs and faders in its own background image turns them off here and paints them there
// with drawKnobBody and drawFaderSlot.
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

    // What of a knob or fader does not depend on its value: the knob without its pointer, the
    // fader's slot without its cap. Same arguments as the slider drawing above.
    void drawKnobBody (juce::Graphics&, int x, int y, int width, int height, float startAngle, float endAngle);
    void drawFaderSlot (juce::Graphics&, int x, int y, int width, int height);

    // When set, the slider drawing above leaves out the knob bodies and fader slots, because the
    // window has already painted them behind the controls.
    void setBodiesPaintedBehind (bool painted) noexcept { bodiesPaintedBehind = painted; }
    bool areBodiesPaintedBehind() const noexcept { return bodiesPaintedBehind; }

private:
    bool bodiesPaintedBehind = false;
};

} // namespace kyvhardware
