/*
 * Draws a model's illustration and the caption above it. drawIllustration maps the id to a kind
 * through illustrationKindFor, runs the matching drawing function and then writes the caption,
 * which is chosen through the same mapping. Coordinates are fixed, within about x 65 to 505 and y
 * 127 to 230, so any scaling has to come from the transform on the Graphics. Colour and font are
 * state of that Graphics which the helpers change as they go, so the order of colour and drawing
 * calls matters.
 */
#include "Illustrations.h"

#include <array>
#include <cmath>

namespace kyvsuite
{

namespace
{
// ARGB values with full alpha, so a later shape covers what lies under it.
const juce::Colour lineColour (0xffb2c1b8);
const juce::Colour reelColour (0xff9fada7);
const juce::Colour captionColour (0xffa9b5ae);
const juce::Colour padFill (0xff344441);
const juce::Colour padText (0xffd3d6c5);

void setHeight (juce::Graphics& g, float height) { g.setFont (juce::Font (height, juce::Font::bold)); }

// Draws in whatever colour is current. Text that is too wide is wrapped onto at most two lines and
// squeezed or shortened to stay in its box.
void label (juce::Graphics& g, const char* text, int x, int y, int w, int h, float height)
{
    setHeight (g, height);
    g.drawFittedText (text, x, y, w, h, juce::Justification::centred, 2);
}

// Strokes the points as one open path, so the corners are joined instead of being separate line
// ends. An empty list draws nothing.
void polyline (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, float thickness)
{
    juce::Path path;
    bool first = true;
    for (const auto& p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    g.strokePath (path, juce::PathStrokeType (thickness));
}

// A reel, cassette hub or rotor of outer radius `radius`: rim, inner ring, hub and three spokes,
// in the reel colour.
void drawHub (juce::Graphics& g, float cx, float cy, float radius)
{
    // The colour stays set on return, so a caller that wants another one for its next shape must
    // set it again, as drawTapeReels does.
    g.setColour (reelColour);
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 2.0f);
    const float inner = 0.72f * radius;
    g.drawEllipse (cx - inner, cy - inner, 2.0f * inner, 2.0f * inner, 1.0f);
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    for (int k = 0; k < 3; ++k)
    {
        // The spokes stand at 0, 120 and 240 degrees.
        const float a = (float) k * juce::MathConstants<float>::twoPi / 3.0f;
        const float c = std::cos (a), s = std::sin (a);
        // Spokes start at a fixed 10 units, just outside the hub of radius 6, and end at 0.85 of
        // the radius, between inner ring and rim. For radius 30 they run from 10 to 25.5, with the
        // ring at 21.6. Below a radius of about 11.8 they would point inwards.
        g.drawLine (cx + 10.0f * c, cy + 10.0f * s, cx + 0.85f * radius * c, cy + 0.85f * radius * s, 6.0f);
    }
}

void drawBoxes4 (juce::Graphics& g, int modelId)
{
    // Used by ids 2 to 5, which have no case below.
    const char* box2 = "DETECTOR";
    const char* box3 = "GAIN";
    switch (modelId)
    {
        case 6: box2 = "FAST / SLOW"; box3 = "TRANSIENT"; break;
        case 7: box2 = "HYSTERESIS"; box3 = "GATE"; break;
        case 8: box2 = "SIBILANCE"; box3 = "BAND GAIN"; break;
        case 9: box2 = "LOOKAHEAD"; box3 = "LIMIT"; break;
        case 10: box2 = "3 BANDS"; box3 = "COMPRESSION"; break;
        default: break;
    }
    const std::array<const char*, 4> labels { "INPUT", box2, box3, "RETURN" };
    for (size_t i = 0; i < 4; ++i)
    {
        // Boxes are 102 wide and start 110 apart, so the connecting line bridges a gap of 8. They
        // begin at x 67, 177, 287 and 397, and the last one ends at 499.
        const int x = 67 + 110 * (int) i;
        g.drawRect (juce::Rectangle<float> ((float) x, 174.0f, 102.0f, 35.0f), 1.0f);
        label (g, labels[i], x, 174, 102, 35, 10.0f);
        if (i < 3)
            g.drawLine ((float) x + 102.0f, 191.0f, (float) x + 110.0f, 191.0f, 1.0f);
    }
    // The feedback compressor returns its output to the detector; the parallel one mixes the
    // dry input into the return.
    if (modelId == 2)
        polyline (g, { { 330.0f, 211.0f }, { 330.0f, 226.0f }, { 225.0f, 226.0f }, { 225.0f, 211.0f } }, 1.0f);
    // Like the feedback loop above, this path starts two units under the boxes, whose lower edge
    // is at y 209, and runs along y 226 from below INPUT to below RETURN.
    if (modelId == 5)
        polyline (g, { { 115.0f, 211.0f }, { 115.0f, 226.0f }, { 448.0f, 226.0f }, { 448.0f, 211.0f } }, 1.0f);
}

// Box texts of one model from left to right; the pointers refer to string literals, so nothing is
// owned.
struct SignalLabels
{
    int id;
    const char* boxes[3];
};

// Rows are found by id, so their order is free. Ids drawn with another kind of picture need no
// row, because drawBoxes3 is not called for them.
constexpr SignalLabels signalLabels[] = {
    { 19, { "DRIVE", "4-POLE LADDER", "ENVELOPE FOLLOW" } },
    { 20, { "VOWEL MORPH", "3 RESONATORS", "MOTION" } },
    { 24, { "DRIVE", "ASYMMETRY", "TONE" } },
    { 25, { "LOW EMPHASIS", "SATURATION", "DAMPING" } },
    { 26, { "PRE-EMPHASIS", "DRIVE", "OUTPUT" } },
    { 27, { "DRIVE", "DIODE SHAPING", "TONE" } },
    { 28, { "BIAS", "CASCADED FUZZ", "TONE" } },
    { 29, { "OFFSET", "FOLD / SYMMETRY", "OUTPUT" } },
    { 30, { "SAMPLE CLOCK", "QUANTIZATION", "FILTER" } },
    { 37, { "CLOCK", "BUCKET DELAY", "FEEDBACK" } },
    { 38, { "LEFT TIME", "CROSSFEED", "RIGHT TIME" } },
    { 39, { "4 TAP POSITIONS", "GAIN / PAN", "FEEDBACK" } },
    { 41, { "MODULATION", "6 DELAY VOICES", "STEREO SUM" } },
    { 42, { "OFFSET", "ZERO CROSSING", "WET POLARITY" } },
    { 43, { "SWEEP", "ALL-PASS STAGES", "REGENERATION" } },
    { 45, { "RATE / SHAPE", "AMPLITUDE", "STEREO PHASE" } },
    { 46, { "MID / SIDE", "BASS FOLD", "BALANCE" } },
    { 47, { "MICRO PITCH", "GRAIN WINDOW", "VOICE IMAGE" } },
    { 48, { "HILBERT PAIR", "SIDEBAND / RING", "STEREO OFFSET" } },
    { 49, { "FRONT", "CLARITY", "WEIGHT" } },
    { 50, { "KEY / SCALE", "RETUNE", "AMOUNT" } },
    { 51, { "KEY / SCALE", "DUAL HARMONY", "SPREAD" } },
    { 55, { "DUAL OSCILLATOR", "LADDER FILTER", "AMPLITUDE" } },
    { 56, { "OSCILLATOR / SUB", "FILTER / DRIVE", "LEGATO" } },
    { 57, { "4 FM OPERATORS", "CHAIN / PAIRS", "AMPLITUDE" } },
    { 58, { "SPECTRAL TABLE", "SCAN / WARP", "FILTER" } },
    { 59, { "STRUCK TINES", "PICKUP", "TREMOLO" } },
    { 60, { "9 TONEWHEELS", "PERCUSSION", "ROTARY" } },
    { 62, { "PITCH DROP", "DRIVE / CLICK", "AMPLITUDE" } },
};

void drawBoxes3 (juce::Graphics& g, int modelId)
{
    const char* const* boxes = nullptr;
    // row has to be a reference: boxes keeps a pointer into the table, and a copy would be gone
    // after the iteration. The search runs to the end, so if an id stood in two rows the later one
    // would win.
    for (const auto& row : signalLabels)
        if (row.id == modelId)
            boxes = row.boxes;
    // Ids 11 to 18, the equalisers, have no row above and show these texts.
    static constexpr const char* generic[3] { "INPUT", "SHAPING", "RETURN" };
    if (boxes == nullptr)
        boxes = generic;

    for (int i = 0; i < 3; ++i)
    {
        // Boxes of 130 on a pitch of 145 leave a gap of 15 for the connecting line. They start at
        // x 72, 217 and 362.
        const int x = 72 + 145 * i;
        g.drawRoundedRectangle ((float) x, 166.0f, 130.0f, 48.0f, 3.0f, 1.0f);
        label (g, boxes[i], x, 166, 130, 48, 11.0f);
        if (i < 2)
            g.drawLine ((float) x + 130.0f, 190.0f, (float) x + 145.0f, 190.0f, 1.0f);
    }
}

void drawTapeReels (juce::Graphics& g, int modelId)
{
    // The tape path below starts at y 215, the lower rim of a reel of radius 30 centred on y 185.
    // The larger reels of id 22 reach y 221, so there it starts inside the rim.
    const float radius = modelId == 22 ? 36.0f : 30.0f;
    drawHub (g, 155.0f, 185.0f, radius);
    drawHub (g, 385.0f, 185.0f, radius);
    // drawHub left the reel colour set, so the line colour is restored for the tape path and the
    // box it passes through.
    g.setColour (lineColour);
    polyline (g, { { 155.0f, 215.0f }, { 240.0f, 225.0f }, { 300.0f, 225.0f }, { 385.0f, 215.0f } }, 2.0f);
    g.drawRect (juce::Rectangle<float> (247.0f, 210.0f, 46.0f, 20.0f), 1.0f);
}

void drawCassette (juce::Graphics& g)
{
    g.drawRoundedRectangle (77.0f, 153.0f, 395.0f, 69.0f, 10.0f, 2.0f);
    drawHub (g, 170.0f, 188.0f, 25.0f);
    drawHub (g, 380.0f, 188.0f, 25.0f);
    // Drawn after the hubs, so it takes on their reel colour while the outer shell has the line
    // colour.
    g.drawRect (juce::Rectangle<float> (218.0f, 177.0f, 112.0f, 22.0f), 1.0f);
}

// A room in perspective: the back wall (inner box) sits `depth` units in from the front edges.
void drawSpace (juce::Graphics& g, float depth, float innerX, float innerWidth)
{
    // The corner lines meet the back wall only if innerX is 88 + depth and innerWidth is 370 - 2 x
    // depth. Depth 45 needs 133 and 280, depth 12 needs 100 and 346, depth 28 needs 116 and 314.
    g.drawRect (juce::Rectangle<float> (88.0f, 154.0f, 370.0f, 72.0f), 2.0f);
    g.drawRect (juce::Rectangle<float> (innerX, 167.0f, innerWidth, 44.0f), 1.0f);
    g.drawLine (88.0f, 154.0f, 88.0f + depth, 167.0f, 1.0f);
    g.drawLine (458.0f, 154.0f, 458.0f - depth, 167.0f, 1.0f);
    g.drawLine (88.0f, 226.0f, 88.0f + depth, 211.0f, 1.0f);
    g.drawLine (458.0f, 226.0f, 458.0f - depth, 211.0f, 1.0f);
}

void drawSpaceOf (juce::Graphics& g, int modelId)
{
    switch (modelId)
    {
        case 34: drawSpace (g, 45.0f, 133.0f, 280.0f); break;
        // The smallest depth makes the hall's back wall the widest of the three. Six uprights
        // stand on it, at x 120 to 420 in steps of 60.
        case 35:
            drawSpace (g, 12.0f, 100.0f, 346.0f);
            for (int x = 120; x <= 420; x += 60)
                g.drawLine ((float) x, 175.0f, (float) x, 204.0f, 1.0f);
            break;
        default: drawSpace (g, 28.0f, 116.0f, 314.0f); break;
    }
}

// Outer frame shared by the plate and the springs; it draws in the current colour and leaves it
// unchanged.
void drawMechanicalFrame (juce::Graphics& g) { g.drawRoundedRectangle (90.0f, 153.0f, 370.0f, 75.0f, 5.0f, 2.0f); }

void drawPlate (juce::Graphics& g)
{
    drawMechanicalFrame (g);
    g.drawRect (juce::Rectangle<float> (120.0f, 166.0f, 310.0f, 48.0f), 1.0f);
    // Each of these four lines ends on a corner of the plate, which spans x 120 to 430 and y 166
    // to 214, so they have to move along with it.
    g.drawLine (105.0f, 162.0f, 120.0f, 166.0f, 2.0f);
    g.drawLine (105.0f, 218.0f, 120.0f, 214.0f, 2.0f);
    g.drawLine (445.0f, 162.0f, 430.0f, 166.0f, 2.0f);
    g.drawLine (445.0f, 218.0f, 430.0f, 214.0f, 2.0f);
}

void drawSprings (juce::Graphics& g)
{
    drawMechanicalFrame (g);
    // Offsets of the three springs, whose centre lines fall on y 169, 190 and 211.
    for (const float k : { 0.0f, 21.0f, 42.0f })
    {
        juce::Path spring;
        spring.startNewSubPath (108.0f, 169.0f + k);
        // Odd steps go 5 units below the centre line and even steps 5 above it. Sixty steps of 5.5
        // make a spring 330 long that ends at x 438, inside the frame's right edge at 460.
        for (int j = 1; j <= 60; ++j)
            spring.lineTo (108.0f + 5.5f * (float) j, 169.0f + k + (j % 2 == 1 ? 5.0f : -5.0f));
        g.strokePath (spring, juce::PathStrokeType (1.2f));
    }
}

void drawShimmerSpace (juce::Graphics& g)
{
    drawSpace (g, 28.0f, 116.0f, 314.0f);
    // Four strokes, each rising to the right since y grows downwards. The last one runs from x 345
    // to 365, so all stay within the back wall, which ends at x 430.
    for (const float k : { 0.0f, 55.0f, 110.0f, 165.0f })
        g.drawLine (180.0f + k, 205.0f, 200.0f + k, 177.0f, 2.0f);
}

void drawSpeaker (juce::Graphics& g, float x)
{
    // Both circles are centred on y 190, the middle of the grille's 150 to 230, so only x varies.
    g.drawEllipse (x - 30.0f, 160.0f, 60.0f, 60.0f, 3.0f);
    g.drawEllipse (x - 11.0f, 179.0f, 22.0f, 22.0f, 2.0f);
}

void drawGrille (juce::Graphics& g, int modelId)
{
    g.drawRoundedRectangle (85.0f, 150.0f, 380.0f, 80.0f, 5.0f, 2.0f);
    // The inclusive bound gives 41 bars, 9 apart from x 93 to 453, which keeps them inside the
    // frame's 85 to 465.
    for (int i = 0; i <= 40; ++i)
    {
        const float x = 93.0f + 9.0f * (float) i;
        g.drawLine (x, 155.0f, x, 225.0f, 1.0f);
    }

    // The rotary model shares the grille but shows a horn and a rotor, so it returns before the
    // speakers are drawn. drawHub comes last because it changes the colour the horn lines still
    // need.
    if (modelId == 44)
    {
        g.drawLine (165.0f, 171.0f, 240.0f, 155.0f, 3.0f);
        g.drawLine (165.0f, 171.0f, 240.0f, 188.0f, 3.0f);
        drawHub (g, 350.0f, 191.0f, 29.0f);
        return;
    }

    // Three, two or one speakers, centred on x 275 and spaced 105 apart.
    const int n = modelId == 52 ? 3 : (modelId == 53 ? 2 : 1);
    // Half the number of gaps, which centres the row. Three speakers land on x 170, 275 and 380,
    // two on 222.5 and 327.5, and a single one on 275.
    const float o = 0.5f * (float) (n - 1);
    for (int j = 0; j < n; ++j)
        drawSpeaker (g, 275.0f + 105.0f * ((float) j - o));
}

void drawDrumPads (juce::Graphics& g)
{
    static constexpr const char* names[6] { "KICK", "SNARE", "CLAP", "HAT", "TOM", "METAL" };
    for (int j = 0; j < 6; ++j)
    {
        // Fills three columns and then the second row. TOM has j = 4, so it is in column 1 of row
        // 1, at x 216 and y 191.
        const int x = 78 + 138 * (j % 3), y = 151 + 40 * (j / 3);
        // Both colours are set on every pass, since the text colour of one pad would otherwise
        // fill the next.
        g.setColour (padFill);
        g.fillRoundedRectangle ((float) x, (float) y, 126.0f, 34.0f, 4.0f);
        g.setColour (padText);
        label (g, names[j], x, y, 126, 34, 11.0f);
    }
}
} // namespace

IllustrationKind illustrationKindFor (int modelId) noexcept
{
    // The dynamics ids form one run, so they are settled before the switch. An id matching nothing
    // here still gets a kind, the signal diagram.
    if (modelId >= 2 && modelId <= 10)
        return IllustrationKind::dynamicsDiagram;
    switch (modelId)
    {
        case 21: case 22: case 36: return IllustrationKind::tapeReels;
        case 23: return IllustrationKind::cassette;
        case 31: case 34: case 35: return IllustrationKind::space;
        case 32: return IllustrationKind::plate;
        case 33: return IllustrationKind::springs;
        case 40: return IllustrationKind::shimmerSpace;
        case 44: return IllustrationKind::rotaryGrille;
        case 52: case 53: case 54: return IllustrationKind::cabinetGrille;
        case 61: return IllustrationKind::drumPads;
        default: return IllustrationKind::signalDiagram;
    }
}

const char* illustrationCaption (int modelId) noexcept
{
    // The signal diagram breaks out to the final return, so the result is not null for any id.
    // There is no default case, which lets compiler warnings point out a kind added without a
    // caption.
    switch (illustrationKindFor (modelId))
    {
        case IllustrationKind::dynamicsDiagram: return "DYNAMICS / DETECTOR ARCHITECTURE";
        case IllustrationKind::tapeReels: return "TAPE / DECORATIVE REELS";
        case IllustrationKind::cassette: return "CASSETTE / DECORATIVE TRANSPORT";
        // Three models share this kind, so the id is looked at again; after 31 and 34 only 35
        // remains, the hall.
        case IllustrationKind::space:
            return modelId == 31 ? "CHAMBER / SPACE ILLUSTRATION"
                                 : (modelId == 34 ? "ROOM / SPACE ILLUSTRATION" : "HALL / SPACE ILLUSTRATION");
        case IllustrationKind::plate: return "PLATE / MECHANICAL ILLUSTRATION";
        case IllustrationKind::springs: return "SPRINGS / MECHANICAL ILLUSTRATION";
        case IllustrationKind::shimmerSpace: return "SHIMMER / SPACE ILLUSTRATION";
        case IllustrationKind::rotaryGrille: return "HORN / ROTOR ILLUSTRATION";
        case IllustrationKind::cabinetGrille: return "CABINET / DECORATIVE GRILLE";
        case IllustrationKind::drumPads: return "GM VOICE MAP / DECORATIVE PADS";
        case IllustrationKind::signalDiagram: break;
    }
    return "SIGNAL ARCHITECTURE / ILLUSTRATION";
}

void drawIllustration (juce::Graphics& g, int modelId)
{
    // Set before the switch because the drawing functions start in the current colour unless they
    // choose their own.
    g.setColour (lineColour);
    switch (illustrationKindFor (modelId))
    {
        case IllustrationKind::dynamicsDiagram: drawBoxes4 (g, modelId); break;
        case IllustrationKind::signalDiagram: drawBoxes3 (g, modelId); break;
        case IllustrationKind::tapeReels: drawTapeReels (g, modelId); break;
        case IllustrationKind::cassette: drawCassette (g); break;
        case IllustrationKind::space: drawSpaceOf (g, modelId); break;
        case IllustrationKind::plate: drawPlate (g); break;
        case IllustrationKind::springs: drawSprings (g); break;
        case IllustrationKind::shimmerSpace: drawShimmerSpace (g); break;
        // Both grille kinds use one function, which tells them apart by id 44 again; that test
        // must agree with illustrationKindFor.
        case IllustrationKind::rotaryGrille:
        case IllustrationKind::cabinetGrille: drawGrille (g, modelId); break;
        case IllustrationKind::drumPads: drawDrumPads (g); break;
    }

    // The picture may have left another colour behind, as the drum pads do with padText, so the
    // caption sets its own.
    g.setColour (captionColour);
    label (g, illustrationCaption (modelId), 65, 127, 440, 20, 10.0f);
}

} // namespace kyvsuite
