/*
 * Draws the level, reduction and waveform displays at fixed design coordinates from values handed
 * in by the caller; nothing is kept between calls. For the display window the background layer
 * goes down first and the readings go over it, since the level texts have no backing of their own.
 * The width functions turn decibels into bar lengths, and the drawing code uses them too, so bars
 * and scale marks agree. Non-finite input is caught before it reaches a coordinate or an integer
 * conversion.
 */
#include "Meters.h"

#include "Illustrations.h"

#include <cmath>

namespace kyvsuite
{

namespace
{
juce::Font bold (float height) { return juce::Font (height, juce::Font::bold); }

// Non-finite or negative reductions read as none.
float shownReduction (float reduction) noexcept
{
    return std::isfinite (reduction) && reduction > 0.0f ? reduction : 0.0f;
}

juce::String oneDecimal (float value) { return juce::String (value, 1); }

void drawReductionMeter (juce::Graphics& g, float reduction)
{
    const float r = shownReduction (reduction);
    g.setColour (juce::Colour (0xffe3d2a8));
    g.fillRoundedRectangle (535.0f, 132.0f, 260.0f, 106.0f, 5.0f);

    g.setColour (juce::Colour (0xff29322f));
    g.setFont (bold (11.0f));
    g.drawText ("AGGREGATE REDUCTION", 545, 138, 240, 20, juce::Justification::centred, true);
    g.setFont (bold (24.0f));
    g.drawText (oneDecimal (r) + " dB", 545, 160, 240, 34, juce::Justification::centred, true);

    g.setColour (juce::Colour (0xffada388));
    g.fillRect (550, 209, 230, 8);
    g.setColour (juce::Colour (0xff835335));
    g.fillRect (550, 209, reductionBarWidth (r), 8);
    // Each number centred under the point of the bar that reads it; the reading above says dB.
    g.setFont (bold (9.0f));
    for (const int mark : { 0, 18, 36 })
    {
        // Uses the same mapping as the bar, so a mark stays true if the scale changes: 18 dB lands
        // at x 665, the middle of the bar that runs from 550 to 780.
        const int x = (int) std::lround (reductionMarkX ((float) mark));
        g.drawText (juce::String (mark), x - 20, 220, 40, 14, juce::Justification::centred, false);
    }
}

void drawScope (juce::Graphics& g, const std::array<float, 256>& scope)
{
    g.setColour (juce::Colour (0xff0e1c20));
    g.fillRoundedRectangle (535.0f, 132.0f, 260.0f, 106.0f, 5.0f);
    g.setColour (juce::Colour (0xff34464a));
    g.drawHorizontalLine (185, 543.0f, 787.0f);

    juce::Path trace;
    for (size_t j = 0; j < scope.size(); ++j)
    {
        const float v = scope[j];
        // A non-finite sample is drawn on the centre line, because limiting alone would let NaN
        // through into the path. Full scale stays within 33.92 units of the line, from y 151.08 to
        // 218.92.
        const float y = ! std::isfinite (v) ? 185.0f : 185.0f - 33.92f * juce::jlimit (-1.0f, 1.0f, v);
        const float x = 543.0f + (float) j * 244.0f / 255.0f;
        if (j == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);
    }
    const auto traceColour = juce::Colour (0xffa9d9cd);
    g.setColour (traceColour);
    g.strokePath (trace, juce::PathStrokeType (1.3f));
    g.setFont (bold (10.0f));
    g.drawText ("OUTPUT WAVEFORM", 543, 218, 244, 16, juce::Justification::centred, true);
}

void drawLevelMeter (juce::Graphics& g, const char* name, float db, int textY, int barY)
{
    const bool finite = std::isfinite (db);
    g.setColour (juce::Colour (0xffdce9df));
    g.setFont (bold (12.0f));
    g.drawText (juce::String (name) + "  " + (finite ? oneDecimal (db) + " dBFS" : juce::String ("--")),
                820, textY, 210, 20, juce::Justification::centred, true);

    g.setColour (juce::Colour (0xff35433e));
    g.fillRect (820, barY, 210, 8);
    // The text shows "--" for a non-finite level, and -90 here gives it an empty bar in the normal
    // colour.
    const float shown = finite ? db : -90.0f;
    g.setColour (juce::Colour (shown >= 0.0f ? 0xfff18863 : 0xff9bcdb0));
    g.fillRect (820, barY, levelBarWidth (shown), 8);
}
} // namespace

int levelBarWidth (float db) noexcept
{
    // This test has to come first, since converting NaN to an integer is undefined.
    if (! std::isfinite (db))
        return 0;
    if (db >= 0.0f)
        return 210;
    // -30 dB gives half the bar, 105 units; -90 dB works out at -105 and is raised to 0. The
    // conversion truncates, so -0.1 dB gives 209 and the full 210 is reached only from 0 dB up,
    // where the bar also changes colour.
    return std::max (0, (int) ((db + 60.0f) / 60.0f * 210.0f));
}

int reductionBarWidth (float reduction) noexcept
{
    // Truncates to whole units: 9 dB is a quarter of the range, 57.5 units, and gives 57.
    return (int) (juce::jlimit (0.0f, 1.0f, shownReduction (reduction) / 36.0f) * 230.0f);
}

float reductionMarkX (float reduction) noexcept
{
    return 550.0f + juce::jlimit (0.0f, 1.0f, shownReduction (reduction) / 36.0f) * 230.0f;
}

void drawLevelReadout (juce::Graphics& g, int modelId, juce::Colour ink, float inputDb, float outputDb, float reduction)
{
    const auto shownDb = [] (float db) { return oneDecimal (std::isfinite (db) ? db : -90.0f); };
    g.setColour (ink);
    g.setFont (bold (11.0f));
    g.drawFittedText ("INPUT " + shownDb (inputDb) + " dBFS    /    OUTPUT " + shownDb (outputDb) + " dBFS",
                      55, 370, 650, 22, juce::Justification::centred, 1);
    if (modelId == 17)
        g.drawFittedText ("AGGREGATE REDUCTION " + oneDecimal (shownReduction (reduction)) + " dB",
                          705, 370, 340, 22, juce::Justification::centred, 1);
}

void drawDisplayWindowBackground (juce::Graphics& g, int modelId)
{
    g.setColour (juce::Colour (0xff182326));
    g.fillRoundedRectangle (50.0f, 120.0f, 1000.0f, 132.0f, 7.0f);
    // The illustration changes the colour and font and leaves restoring them to its caller.
    juce::Graphics::ScopedSaveState illustration (g);
    drawIllustration (g, modelId);
}

void drawDisplayWindowReadings (juce::Graphics& g, int modelId, float inputDb, float outputDb, float reduction,
                                const std::array<float, 256>& scope)
{
    // Both displays fill the same rectangle, so a model gets one or the other.
    if (modelId >= 2 && modelId <= 10)
        drawReductionMeter (g, reduction);
    else
        drawScope (g, scope);

    drawLevelMeter (g, "IN", inputDb, 139, 163);
    drawLevelMeter (g, "OUT", outputDb, 192, 216);
}

void drawDisplayWindow (juce::Graphics& g, int modelId, float inputDb, float outputDb, float reduction,
                        const std::array<float, 256>& scope)
{
    drawDisplayWindowBackground (g, modelId);
    drawDisplayWindowReadings (g, modelId, inputDb, outputDb, reduction, scope);
}

} // namespace kyvsuite
