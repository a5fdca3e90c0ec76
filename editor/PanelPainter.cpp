/*
 * Composes a model's front panel from two layers: chrome, which depends only on the model and the
 * panel height, and readings, which change with the meters. Chrome has to be drawn first because
 * the readings go on top of its display window. Each layer has an inner half for the model's own
 * area, and both halves use the same clip, so sections, illustration and meters cannot spill into
 * the footer. The space between the side cheeks is not filled here, so a caller that wants a
 * background paints it beforehand.
 */
#include "PanelPainter.h"

#include "Meters.h"
#include "PanelColours.h"
#include "PanelLayout.h"

#include <cmath>

namespace kyvsuite
{

namespace
{
juce::Font bold (float height) { return juce::Font (height, juce::Font::bold); }

// Draws one cheek, 30 units wide, starting at x0. The grain comes from sines of the line index and
// the height, with no random numbers, so both cheeks look the same on every repaint.
void drawWoodenCheek (juce::Graphics& g, float x0, float h)
{
    juce::ColourGradient wood (juce::Colour (0xff795132), x0, 0.0f, juce::Colour (0xff24170f), x0 + 30.0f, 0.0f, false);
    wood.addColour (0.35, juce::Colour (0xff67432b));
    g.setGradientFill (wood);
    g.fillRect (x0, 0.0f, 30.0f, h);

    for (int i = 0; i < 35; ++i)
    {
        const auto fi = (float) i;
        juce::Path grain;
        for (int t = 0; t <= (int) h; t += 4)
        {
            const auto ft = (float) t;
            // Lines start 0.85 apart, so the last has its base at 28.9, and the two sines move a
            // point by at most 0.9. The index in each phase keeps neighbouring lines from bending
            // in step.
            const float x = x0 + 0.85f * fi + 0.7f * std::sin (0.018f * ft + 0.6f * fi) + 0.2f * std::sin (0.06f * ft + fi);
            if (t == 0)
                grain.startNewSubPath (x, ft);
            else
                grain.lineTo (x, ft);
        }
        g.setColour (i % 3 == 0 ? juce::Colours::white.withAlpha (0.07f) : juce::Colours::black.withAlpha (0.15f));
        g.strokePath (grain, juce::PathStrokeType (0.65f));
    }

    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawLine (x0 + 2.0f, 0.0f, x0 + 2.0f, h, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine (x0 + 29.0f, 0.0f, x0 + 29.0f, h, 1.0f);
}

void drawScrew (juce::Graphics& g, float x, float y)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (x - 8.0f, y - 7.0f, 16.0f, 16.0f);

    juce::ColourGradient head (juce::Colour (0xffd4d4cc), x - 5.0f, y - 6.0f, juce::Colour (0xff373b3a), x + 5.0f, y + 6.0f, false);
    head.addColour (0.45, juce::Colour (0xff92958d));
    head.addColour (0.6, juce::Colour (0xff555956));
    g.setGradientFill (head);
    g.fillEllipse (x - 6.0f, y - 6.0f, 12.0f, 12.0f);

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawEllipse (x - 5.5f, y - 5.5f, 11.0f, 11.0f, 0.6f);
    g.setColour (juce::Colour (0xff171c1c));
    g.drawLine (x - 3.0f, y + 2.0f, x + 3.0f, y - 2.0f, 2.0f);
    g.setColour (juce::Colour (0xffb9b9ad));
    // The light line repeats the slot half a unit to the right and one unit lower, so it reads as
    // the lit lower lip of a cut.
    g.drawLine (x - 2.5f, y + 3.0f, x + 3.5f, y - 1.0f, 0.6f);
}

void drawSection (juce::Graphics& g, const PanelSection& s, juce::Colour ink, juce::Colour fill, bool markerStrip)
{
    const auto x = (float) s.x, y = (float) s.y, w = (float) s.width, h = (float) s.height;
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRoundedRectangle (x, y + 3.0f, w, h, 6.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (x, y, w, h, 6.0f);
    g.setColour (ink.withAlpha (0.32f));
    // Half a unit of inset keeps the one-unit stroke wholly inside the section; the clamps stop a
    // tiny section from getting a negative size.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 6.0f, 1.0f);
    g.setColour (ink.withAlpha (0.12f));
    g.fillRect (x + 1.0f, y + 1.0f, w - 2.0f, 27.0f);

    g.setColour (ink);
    g.setFont (bold (11.0f));
    g.drawFittedText (s.label, s.x + 7, s.y + 3, s.width - 14, 23, juce::Justification::centred, 2);

    if (markerStrip)
    {
        g.setColour (ink.withAlpha (0.22f));
        // The strip starts 4 units below the heading band, which ends at y + 28, and stops 8 units
        // short of the section's bottom: a section 200 high gets a strip of 160.
        g.fillRect (x + 3.0f, y + 32.0f, 3.0f, h - 40.0f);
    }
}
} // namespace

namespace
{
// The model's part of the panel stays above the footer and, for instruments, above the keyboard.
void clipToModelPanel (juce::Graphics& g, int modelId, int designHeight)
{
    // With heights from designHeightFor, both cases end 20 units below the layout's contentBottom.
    // For a contentBottom of 700 the height is 745 without a keyboard and 825 with one; 745 - 145
    // and 825 - 225 both give 600, so the clip ends at y 720. The 145, 225 and 120 here must
    // change together with the 45 and 125 there.
    g.reduceClipRegion (50, 120, 1000, std::max (0, designHeight - (hasOnScreenKeyboard (modelId) ? 225 : 145)));
}

void drawModelPanelChrome (juce::Graphics& g, int modelId, const ModelDescriptor& descriptor, int designHeight)
{
    juce::Graphics::ScopedSaveState saved (g);
    clipToModelPanel (g, modelId, designHeight);

    const auto layout = computePanelLayout (modelId, descriptor);
    const auto ink = titleColour (descriptor);
    const auto fill = sectionFill (descriptor);
    // The tap and operator models mark their first four sections with a strip.
    const bool marked = modelId == 39 || modelId == 57;
    for (int i = 0; i < layout.sectionCount; ++i)
        drawSection (g, layout.sections[(size_t) i], ink, fill, marked && i < 4);

    // Equalisers get no display window, because this space is kept for their spectrum view. The
    // readings half makes the same test, and the two have to agree or meters would be drawn with
    // no screen behind them.
    if (! isEqualiserId (modelId))
        drawDisplayWindowBackground (g, modelId);
}

void drawModelPanelReadings (juce::Graphics& g, int modelId, const ModelDescriptor& descriptor, int designHeight,
                             float inputDb, float outputDb, float reduction, const std::array<float, 256>& scope)
{
    juce::Graphics::ScopedSaveState saved (g);
    clipToModelPanel (g, modelId, designHeight);

    if (isEqualiserId (modelId))
        drawLevelReadout (g, modelId, titleColour (descriptor), inputDb, outputDb, reduction);
    else
        drawDisplayWindowReadings (g, modelId, inputDb, outputDb, reduction, scope);
}
} // namespace

// Draws only the model's own area, without cheeks, screws, title or footer. Each half saves and
// restores the graphics state itself, so the clip of the first does not reach the second.
void drawModelPanel (juce::Graphics& g, int modelId, const ModelDescriptor& descriptor, int designHeight,
                     float inputDb, float outputDb, float reduction, const std::array<float, 256>& scope)
{
    drawModelPanelChrome (g, modelId, descriptor, designHeight);
    drawModelPanelReadings (g, modelId, descriptor, designHeight, inputDb, outputDb, reduction, scope);
}

void paintPanelChrome (juce::Graphics& g, int modelId, const ModelDescriptor& descriptor, int designHeight)
{
    juce::Graphics::ScopedSaveState saved (g);
    const auto h = (float) designHeight;

    const bool wood = hasWoodenCheeks (modelId);
    g.setColour (juce::Colour (wood ? 0xff59351f : 0xff252c2c));
    // The cheeks take the outer 30 units on each side of the 1100-unit width. The flat colour is
    // the whole finish on models without wood and lies under the grain on the others.
    g.fillRect (0.0f, 0.0f, 30.0f, h);
    g.fillRect (1070.0f, 0.0f, 30.0f, h);
    if (wood)
        for (const float x0 : { 0.0f, 1070.0f })
            drawWoodenCheek (g, x0, h);

    g.setColour (juce::Colours::ivory.withAlpha (0.12f));
    g.drawRect (35.0f, 10.0f, 1030.0f, h - 20.0f, 2.0f);
    // The screws sit on the centre lines of the cheeks, so they must be drawn after the wood or it
    // would cover them.
    for (const auto& [x, y] : { std::pair { 15.0f, 20.0f }, { 15.0f, h - 20.0f }, { 1085.0f, 20.0f }, { 1085.0f, h - 20.0f } })
        drawScrew (g, x, y);

    const auto ink = titleColour (descriptor);
    g.setColour (ink);
    g.setFont (bold (32.0f));
    g.drawText ("Kyv / " + juce::String (descriptor.name).toUpperCase(), 55, 30, 700, 48, juce::Justification::centredLeft, true);
    g.setFont (bold (14.0f));
    g.drawText (juce::String (descriptor.description), 57, 83, 690, 24, juce::Justification::centredLeft, true);

    drawModelPanelChrome (g, modelId, descriptor, designHeight);

    // Colour and font are set again because the model's area was drawn in between.
    g.setColour (ink.withAlpha (0.7f));
    g.setFont (bold (11.0f));
    // The id is padded to two digits, so 7 prints as 07. The bullet is given as UTF-8 bytes and
    // needs fromUTF8, since a plain literal is expected to be ASCII.
    g.drawText ("TALMERE / " + juce::String (modelId).paddedLeft ('0', 2) + juce::String::fromUTF8 ("     \xe2\x80\xa2     UNITRA 0.4"),
                50, designHeight - 25, 1000, 18, juce::Justification::centred, true);
}

void paintPanelReadings (juce::Graphics& g, int modelId, const ModelDescriptor& descriptor, int designHeight,
                         const PanelReadings& readings)
{
    drawModelPanelReadings (g, modelId, descriptor, designHeight, readings.inputDb, readings.outputDb, readings.reduction,
                            readings.scope);

    if (modelId == 53)
    {
        // The clip used for the readings has been dropped by now, so this line is placed by hand:
        // it ends 29 units above the panel's bottom edge, just over the footer text that starts at
        // 25.
        juce::Graphics::ScopedSaveState saved (g);
        g.setColour (titleColour (descriptor));
        g.setFont (bold (12.0f));
        g.drawText (readings.cabinetName, 55, designHeight - 47, 990, 18, juce::Justification::centredLeft, true);
    }
}

void paintFrontPanel (juce::Graphics& g, int modelId, const ModelDescriptor& descriptor, int designHeight,
                      const PanelReadings& readings)
{
    paintPanelChrome (g, modelId, descriptor, designHeight);
    paintPanelReadings (g, modelId, descriptor, designHeight, readings);
}

} // namespace kyvsuite
