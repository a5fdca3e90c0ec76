// The hardware look drawn into images: where the toggle's lever sits, how far a pressed button
// sinks, where a knob's pointer and a fader's cap land, and that undersized knobs are harmless.
#include "editor/Look.h"

#include <gtest/gtest.h>

namespace
{
int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

struct Canvas
{
    Canvas (int w, int h) : image (juce::Image::ARGB, w, h, true), g (image) {}
    juce::Image image;
    juce::Graphics g;
};
} // namespace

TEST (Look, ToggleLeverIsUpWhenOnAndDownWhenOffWhateverTheMouseState)
{
    kyvhardware::Look look;
    juce::ToggleButton toggle ("BYPASS");
    toggle.setSize (130, 28);

    for (const bool on : { true, false })
        for (const bool highlighted : { false, true })
            for (const bool down : { false, true })
            {
                toggle.setToggleState (on, juce::dontSendNotification);
                Canvas c (130, 28);
                look.drawToggleButton (c.g, toggle, highlighted, down);
                const int upper = brightness (c.image.getPixelAt (18, 10));
                const int lower = brightness (c.image.getPixelAt (18, 18));
                // The cream lever tip is brighter than the slot around it.
                EXPECT_EQ (upper > lower, on) << "on " << on << " highlighted " << highlighted << " down " << down;
            }
}

TEST (Look, PressedButtonFaceSinksTwoUnitsAndHoverLightensOnlyTheFace)
{
    kyvhardware::Look look;
    juce::TextButton button;
    button.setSize (75, 28);

    auto draw = [&] (bool highlighted, bool down)
    {
        Canvas c (75, 28);
        look.drawButtonBackground (c.g, button, juce::Colours::red, highlighted, down);
        return c.image;
    };

    const auto released = draw (false, false), pressed = draw (false, true), hovered = draw (true, false);
    // Released, the face starts at y 3; pressed, at y 5, so row 3 still shows the dark bezel.
    EXPECT_LE (channelDistance (pressed.getPixelAt (30, 3), juce::Colour (0xff111512)), 2);
    EXPECT_GT (brightness (released.getPixelAt (30, 3)), brightness (pressed.getPixelAt (30, 3)) + 60);
    // The face's gradient is identical two rows further down when pressed.
    EXPECT_LE (channelDistance (released.getPixelAt (30, 12), pressed.getPixelAt (30, 14)), 2);
    EXPECT_GT (brightness (hovered.getPixelAt (30, 8)), brightness (released.getPixelAt (30, 8)));
    EXPECT_EQ (hovered.getPixelAt (3, 14), released.getPixelAt (3, 14)) << "the bezel does not change on hover";
    EXPECT_EQ (juce::Colour (released.getPixelAt (30, 27)).getAlpha(), 0) << "the 2-unit margin stays clear";
}

TEST (Look, KnobPointerShowsTheSliderPosition)
{
    kyvhardware::Look look;
    juce::Slider slider;
    const auto params = slider.getRotaryParameters();
    const auto cream = juce::Colour (0xffeee5cb);

    struct Case { float position; float angle; };
    const float mid = (params.startAngleRadians + params.endAngleRadians) * 0.5f;
    for (const auto& [position, angle] : { Case { 0.0f, params.startAngleRadians }, Case { 0.5f, mid },
                                          Case { 1.0f, params.endAngleRadians } })
    {
        Canvas c (151, 108);
        look.drawRotarySlider (c.g, 0, 0, 151, 108, position, params.startAngleRadians, params.endAngleRadians, slider);
        const float r = 108.0f * 0.5f - 12.0f;
        const auto tip = juce::Point<float> (75.5f, 54.0f).getPointOnCircumference (0.66f * r, angle);
        const auto other = juce::Point<float> (75.5f, 54.0f).getPointOnCircumference (0.66f * r, angle + 1.5f);
        EXPECT_LE (channelDistance (c.image.getPixelAt ((int) tip.x, (int) tip.y), cream), 40) << position;
        EXPECT_GT (channelDistance (c.image.getPixelAt ((int) other.x, (int) other.y), cream), 40) << position;
    }
}

TEST (Look, KnobsTooSmallForTheirChromeDrawWithoutFailing)
{
    kyvhardware::Look look;
    juce::Slider slider;
    // Below 24 units the radius is negative. Lines may still reach past the control, but an
    // ellipse whose size went negative would turn inside out into a filled disc as wide as the
    // radius is negative (24, 22 and 14 units here): opaque and dark, unlike any of the lines.
    for (const int size : { 0, 1, 10, 23, 24 })
    {
        Canvas c (80, 80);
        look.drawRotarySlider (c.g, 40 - size / 2, 40 - size / 2, size, size, 0.3f, 2.0f, 8.0f, slider);
        int darkAndOpaque = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
            {
                const auto p = c.image.getPixelAt (x, y);
                darkAndOpaque += p.getAlpha() > 240 && brightness (p) < 3 * 0x70 ? 1 : 0;
            }
        EXPECT_LT (darkAndOpaque, 20) << size;
    }
}

TEST (Look, FaderCapIsCentredOnTheThumbPosition)
{
    kyvhardware::Look look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    for (const float thumb : { 20.0f, 100.0f, 190.0f })
    {
        Canvas c (60, 210);
        look.drawLinearSlider (c.g, 0, 10, 60, 180, thumb, 190.0f, 10.0f, juce::Slider::LinearVertical, slider);
        EXPECT_LE (channelDistance (c.image.getPixelAt (30, (int) thumb), juce::Colour (0xff272e25)), 30) << thumb;
        // Cap body above the line is the light end of its gradient.
        EXPECT_GT (brightness (c.image.getPixelAt (30, (int) thumb - 6)), 3 * 0xb0) << thumb;
    }
}
