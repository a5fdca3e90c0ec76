/*
 * Paints buttons, toggles, knobs and faders from plain vector shapes whenever the framework asks a
 * control to draw itself. A knob or fader has two layers: a body worked out from bounds and angles
 * alone, then a pointer or cap placed by the value. The slider callbacks draw both unless
 * bodiesPaintedBehind is set, in which case the window has to have painted the bodies first. Each
 * layer works out its own centre and radius, so the two line up only when given the same bounds
 * and angles.
 */
#include "Look.h"

#include <algorithm>
#include <cmath>

namespace kyvhardware
{

namespace
{
using juce::Colour;

Colour white (float alpha) { return juce::Colours::white.withAlpha (alpha); }
Colour black (float alpha) { return juce::Colours::black.withAlpha (alpha); }

// A rectangle whose size never goes negative: small controls just draw less.
juce::Rectangle<float> box (float x, float y, float w, float h)
{
    return { x, y, std::max (w, 0.0f), std::max (h, 0.0f) };
}

// A side shorter than twice the inset collapses to zero instead of turning inside out: 3 wide
// shrunk by 2 gives width 0, not -1.
juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float by)
{
    return box (r.getX() + by, r.getY() + by, r.getWidth() - 2.0f * by, r.getHeight() - 2.0f * by);
}

// Angles run clockwise from twelve o'clock, as the slider reports them.
juce::Point<float> polar (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// Knobs too small for their chrome get empty ellipses; those draw nothing at all.
void fillEllipse (juce::Graphics& g, juce::Rectangle<float> r)
{
    if (! r.isEmpty())
        g.fillEllipse (r);
}

void strokeEllipse (juce::Graphics& g, juce::Rectangle<float> r, float thickness)
{
    if (! r.isEmpty())
        g.drawEllipse (r, thickness);
}

// The 12 units held back leave room for what lies outside the skirt: the ticks reach r + 8 and the
// shadow r + 9 at the bottom. A 60 x 60 control gets radius 18; at 24 or less the radius is zero
// or negative and the skirt's box comes out empty.
float knobRadius (int width, int height) { return (float) std::min (width, height) * 0.5f - 12.0f; }

// Appends the line as a thin closed outline, so the path has to be filled, not stroked. The two
// radii may come in either order; the knurling runs from the outside in.
void addRadialLine (juce::Path& path, float cx, float cy, float angle, float from, float to, float thickness)
{
    path.addLineSegment ({ polar (cx, cy, from, angle), polar (cx, cy, to, angle) }, thickness);
}
} // namespace

Look::Look()
{
    setColour (juce::Slider::textBoxTextColourId, Colour (0xffeee7d3));
    setColour (juce::Slider::textBoxBackgroundColourId, Colour (0xff242825));
    setColour (juce::Slider::textBoxOutlineColourId, Colour (0xff71716a));
    setColour (juce::TextButton::textColourOffId, Colour (0xffeee7d3));
    setColour (juce::ComboBox::backgroundColourId, Colour (0xff282c29));
    setColour (juce::ComboBox::outlineColourId, Colour (0xff73736c));
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                 bool highlighted, bool down)
{
    const auto outer = shrunk (button.getLocalBounds().toFloat(), 2.0f);
    g.setColour (Colour (0xff111512));
    g.fillRoundedRectangle (outer, 3.0f);

    // A pressed button sinks by two units relative to a released one.
    const auto face = shrunk (outer, 2.0f).translated (0.0f, down ? 1.0f : -1.0f);
    // The face is inset by 2 units and shifts by only 1, so at least one unit of the dark surround
    // stays visible on every side, pressed or not.
    g.setGradientFill (juce::ColourGradient (Colour (highlighted ? 0xff54584f : 0xff454940), face.getX(), face.getY(),
                                             Colour (0xff1c201c), face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, 2.0f);

    g.setColour (white (down ? 0.08f : 0.22f));
    g.drawLine (face.getX() + 2.0f, face.getY() + 1.0f, face.getRight() - 2.0f, face.getY() + 1.0f, 1.0f);
}

void Look::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto h = (float) button.getHeight();

    g.setColour (black (0.65f));
    g.fillRoundedRectangle (box (1.0f, 3.0f, 34.0f, h - 6.0f), 3.0f);

    g.setGradientFill (juce::ColourGradient (Colour (0xffa7a99c), 3.0f, 5.0f, Colour (0xff353d36), 33.0f, h - 5.0f, false));
    g.fillRoundedRectangle (box (3.0f, 5.0f, 30.0f, h - 10.0f), 2.0f);

    // The lever points up when the switch is on.
    const float e = button.getToggleState() ? 10.0f : h - 10.0f;
    // e is the lever's centre line: in a button 40 high it is 10 when on and 30 when off.
    g.setColour (Colour (0xff111610));
    g.fillEllipse (12.0f, e - 4.0f, 12.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xfff0f0dd), 13.0f, e - 3.0f, Colour (0xff616a60), 23.0f, e + 3.0f, false));
    g.fillRoundedRectangle (13.0f, e - 3.0f, 11.0f, 6.0f, 2.0f);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (12.0f);
    g.drawText (button.getButtonText(), box (40.0f, 0.0f, (float) button.getWidth() - 40.0f, h),
                juce::Justification::centredLeft, true);
}

void Look::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                             juce::Slider::SliderStyle, juce::Slider&)
{
    if (! bodiesPaintedBehind)
        drawFaderSlot (g, x, y, width, height);

    // sliderPos is the centre of the cap in pixels, not a 0 to 1 value, and it is taken as a y
    // coordinate whatever the slider's style, so this drawing suits vertical faders.
    const float cx = (float) x + (float) width * 0.5f, p = sliderPos;
    g.setColour (black (0.35f));
    g.fillRoundedRectangle (cx - 18.0f, p - 8.0f, 38.0f, 22.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xffd1d0c1), cx, p - 9.0f, Colour (0xff656c60), cx, p + 9.0f, false));
    g.fillRoundedRectangle (cx - 17.0f, p - 9.0f, 34.0f, 18.0f, 2.0f);
    g.setColour (Colour (0xff272e25));
    g.drawLine (cx - 14.0f, p, cx + 14.0f, p, 2.0f);
}

void Look::drawFaderSlot (juce::Graphics& g, int x, int y, int width, int height)
{
    const float cx = (float) x + (float) width * 0.5f;
    const float top = (float) y;
    g.setColour (Colour (0xff151a16));
    g.fillRoundedRectangle (box (cx - 4.0f, top, 8.0f, (float) height), 3.0f);
    g.setColour (white (0.2f));
    g.drawLine (cx + 5.0f, top, cx + 5.0f, top + (float) height, 1.0f);
}

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                             float startAngle, float endAngle, juce::Slider&)
{
    if (! bodiesPaintedBehind)
        drawKnobBody (g, x, y, width, height, startAngle, endAngle);

    const float r = knobRadius (width, height);
    const float cx = (float) x + (float) width * 0.5f, cy = (float) y + (float) height * 0.5f;
    // position runs from 0 to 1 over the sweep. With a start of 1.2 pi and an end of 2.8 pi,
    // position 0.5 gives 2 pi, so the pointer stands straight up.
    const float angle = startAngle + position * (endAngle - startAngle);
    const auto inner = polar (cx, cy, 0.48f * r, angle), outer = polar (cx, cy, 0.85f * r, angle);
    g.setColour (black (0.6f));
    g.drawLine ({ inner.translated (1.0f, 1.0f), outer.translated (1.0f, 1.0f) }, 3.0f);
    g.setColour (Colour (0xffeee5cb));
    g.drawLine ({ inner, outer }, 2.0f);
}

void Look::drawKnobBody (juce::Graphics& g, int x, int y, int width, int height, float startAngle, float endAngle)
{
    const float r = knobRadius (width, height);
    const float d = 2.0f * r;
    const float cx = (float) x + (float) width * 0.5f, cy = (float) y + (float) height * 0.5f;

    // Soft shadow falling right and down, darker toward the middle.
    for (int n = 5; n >= 1; --n)
    {
        const auto fn = (float) n;
        // The five ellipses overlap, so their opacities add up toward the middle: the widest, n =
        // 5, has 0.037 and the narrowest, n = 1, has 0.073.
        g.setColour (black ((float) (6 - n) * 0.009f + 0.028f));
        fillEllipse (g, box (cx - r - fn + 2.0f, cy - r - fn + 4.0f, d + 2.0f * fn, d + 2.0f * fn));
    }

    // Lines of one colour go into one path: the same geometry as separate strokes (they never
    // touch), at a fraction of the cost on every frame.
    juce::Path ticks;
    // Eleven marks cut the sweep into ten equal steps, so the first and last stand where the
    // pointer rests at positions 0 and 1.
    for (int i = 0; i <= 10; ++i)
        addRadialLine (ticks, cx, cy, startAngle + (float) i * (endAngle - startAngle) / 10.0f, r + 5.0f, r + 8.0f, 1.0f);
    g.setColour (Colour (0xff817e70));
    g.fillPath (ticks);

    g.setGradientFill (juce::ColourGradient (Colour (0xff676962), cx - r, cy - r, Colour (0xff070a09), cx + r, cy + r, false));
    fillEllipse (g, box (cx - r, cy - r, d, d));

    // Knurling: the upper left of the skirt catches the light.
    juce::Path unlit;
    for (int k = 0; k < 64; ++k)
    {
        const float a = (float) k * juce::MathConstants<float>::twoPi / 64.0f;
        // Measures how far the line faces the upper left. It peaks at about 1.41 for k = 56, seven
        // eighths of a turn, which gives opacity 0.40. As it falls to zero the lit opacity reaches
        // 0.12, the flat value of the unlit lines, so no step shows between the two groups.
        const float light = std::cos (a) - std::sin (a);
        if (light > 0.0f)
        {
            juce::Path lit;
            addRadialLine (lit, cx, cy, a, r - 1.0f, r - 6.0f, 0.8f);
            g.setColour (white (0.12f + 0.2f * light));
            g.fillPath (lit);
        }
        else
        {
            addRadialLine (unlit, cx, cy, a, r - 1.0f, r - 6.0f, 0.8f);
        }
    }
    g.setColour (white (0.12f));
    g.fillPath (unlit);

    // The body's edge lies at r - 5 while the knurling runs in to r - 6, so the body covers the
    // inner ends of the lines and leaves no gap.
    const auto body = box (cx - r + 5.0f, cy - r + 5.0f, d - 10.0f, d - 10.0f);
    juce::ColourGradient bodyFill (Colour (0xff41423d), cx - r + 5.0f, cy - r + 5.0f,
                                   Colour (0xff101411), cx + r - 5.0f, cy + r - 5.0f, false);
    bodyFill.addColour (0.4, Colour (0xff292c26));
    g.setGradientFill (bodyFill);
    fillEllipse (g, body);
    g.setColour (black (0.5f));
    strokeEllipse (g, body, 1.0f);

    // The cap is 1.22 r across: r = 18 gives k = 7.02 and s = 21.96. s is clamped here because the
    // gradient and the rings below use it directly as well as through box.
    const float k = 0.39f * r, s = std::max (d - 2.0f * k, 0.0f);
    const auto cap = box (cx - r + k, cy - r + k, s, s);
    juce::ColourGradient capFill (Colour (0xffd8d5c7), cap.getX(), cap.getY(),
                                  Colour (0xff5c6058), cap.getX() + s, cap.getY() + s, false);
    capFill.addColour (0.34, Colour (0xffa3a69a));
    capFill.addColour (0.51, Colour (0xffc9c9ba));
    capFill.addColour (0.7, Colour (0xff858a7f));
    g.setGradientFill (capFill);
    fillEllipse (g, cap);

    // Turned rings, alternately light and dark; each shade is stroked as one path.
    for (const int first : { 1, 2 })
    {
        juce::Path rings;
        // Starting at 1 or 2 and stepping by 2 gives the odd rings to white and the even ones to
        // black. Each step takes 1.3 units off the diameter, so on a cap 12.2 across (r = 10) the
        // rings from i = 10 on are empty and get skipped.
        for (int i = first; i <= 13; i += 2)
        {
            const auto fi = (float) i;
            const auto ring = box (cap.getX() + 0.65f * fi, cap.getY() + 0.65f * fi, s - 1.3f * fi, s - 1.3f * fi);
            if (! ring.isEmpty())
                rings.addEllipse (ring);
        }
        g.setColour ((first == 1 ? juce::Colours::white : juce::Colours::black).withAlpha (0.045f));
        g.strokePath (rings, juce::PathStrokeType (0.4f));
    }
    g.setColour (black (0.5f));
    strokeEllipse (g, cap, 0.8f);
}

} // namespace kyvhardware
