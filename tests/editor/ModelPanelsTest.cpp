// Every model's panel. The illustration in the display window is found by the colours its drawing
// uses at the places the drawing puts them (box edges, reel and rotor hubs, rims, speaker rings,
// pads), and its caption and labels are compared as text with the expected strings drawn alone.
// For every catalogue id (and the fallback ids) the editor's controls stay inside the window and
// apart from each other at the smallest, design and largest window, captions fit their boxes, and
// the display window shows the illustration its model is meant to have.
#include "EditorTestSupport.h"
#include "PixelChecks.h"

#include "editor/Illustrations.h"
#include "editor/Meters.h"
#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

using namespace kyvsuite;
using kyvtest::EditorFixture;
using Kind = IllustrationKind;

namespace
{
// The screen and line colours also set the scale for ink probes: a pixel at screen counts as no
// coverage, a pixel at line as full coverage.
const juce::Colour screen (0xff182326), line (0xffb2c1b8), reel (0xff9fada7), captionInk (0xffa9b5ae);
const juce::Colour padFill (0xff344441), padText (0xffd3d6c5);

// A design-unit pixel and what must (or must not) be there: the exact colour (fully covered
// pixels of filled shapes, rectangle outlines and thick strokes), or line ink at least half
// covering some pixel of its 3 x 3 neighbourhood (thin strokes between pixel centres).
struct Probe
{
    // The first two kinds read a single pixel and compare it with `expected`. The ink kinds
    // measure against the line colour whatever `expected` holds.
    enum Test { colour, notColour, ink, noInk } test;
    int x, y;
    // Most probes look for outlines, so the line colour is the default and only reel and pad
    // probes pass a fourth value.
    juce::Colour expected = line;
};

// Evaluates one probe. The negated kinds are exact opposites of the plain ones, because each
// measurement is compared with whether the plain kind was asked for.
bool holds (const juce::Image& image, const Probe& p)
{
    // A distance of up to 6 still counts as the colour. For notColour the right side is false, so
    // the probe holds only when the pixel is further away than that.
    if (p.test == Probe::colour || p.test == Probe::notColour)
        return (kyvtest::distance (image.getPixelAt (p.x, p.y), p.expected) <= 6) == (p.test == Probe::colour);

    // Coverage is 1 at the line colour and 0 at the screen colour, so a pixel blended halfway
    // gives about 0.5. Starting at 0 discards negative results from pixels further from the line
    // colour than the screen is.
    float best = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::max (best, 1.0f - (float) kyvtest::distance (image.getPixelAt (p.x + dx, p.y + dy), line)
                                              / (float) kyvtest::distance (screen, line));
    // The limit of 0.45 leaves a little room below half coverage for rounding. For noInk all nine
    // pixels must stay under it, so a stroke passing right beside the probe also fails it.
    return (best >= 0.45f) == (p.test == Probe::ink);
}

// Lists the coordinates of the probes that do not hold, for use in failure messages. An empty
// string means success, which is also the result for an empty probe list.
std::string failing (const juce::Image& image, const std::vector<Probe>& probes)
{
    std::string why;
    for (const auto& p : probes)
        if (! holds (image, p))
            why += " (" + std::to_string (p.x) + ", " + std::to_string (p.y) + ")";
    return why;
}

// What tells each kind apart.
const std::map<Kind, std::vector<Probe>> signatures {
    { Kind::dynamicsDiagram, { { Probe::colour, 67, 185 }, { Probe::colour, 287, 185 }, { Probe::colour, 397, 185 } } },
    { Kind::signalDiagram, { { Probe::ink, 72, 190 }, { Probe::ink, 217, 180 }, { Probe::ink, 362, 180 }, { Probe::ink, 137, 166 } } },
    { Kind::tapeReels, { { Probe::colour, 155, 185, reel }, { Probe::colour, 385, 185, reel }, { Probe::colour, 247, 220 }, { Probe::colour, 270, 225 } } },
    { Kind::cassette, { { Probe::colour, 170, 188, reel }, { Probe::colour, 380, 188, reel }, { Probe::colour, 77, 188 }, { Probe::colour, 218, 188, reel } } },
    { Kind::space, { { Probe::colour, 88, 190 }, { Probe::colour, 457, 190 }, { Probe::noInk, 190, 191 }, { Probe::noInk, 355, 191 } } },
    { Kind::plate, { { Probe::colour, 120, 190 }, { Probe::colour, 90, 190 }, { Probe::notColour, 88, 190 }, { Probe::ink, 112, 164 } } },
    { Kind::springs, { { Probe::colour, 90, 190 }, { Probe::ink, 119, 164 }, { Probe::ink, 119, 185 }, { Probe::ink, 119, 206 }, { Probe::notColour, 120, 190 } } },
    { Kind::shimmerSpace, { { Probe::colour, 88, 190 }, { Probe::colour, 116, 190 }, { Probe::ink, 190, 191 }, { Probe::ink, 355, 191 } } },
    { Kind::rotaryGrille, { { Probe::colour, 350, 191, reel }, { Probe::ink, 202, 163 }, { Probe::colour, 85, 190 } } },
    { Kind::cabinetGrille, { { Probe::colour, 85, 190 }, { Probe::notColour, 350, 191, reel }, { Probe::ink, 93, 160 }, { Probe::ink, 453, 220 } } },
    { Kind::drumPads, { { Probe::colour, 80, 168, padFill }, { Probe::colour, 470, 220, padFill }, { Probe::noInk, 67, 185 } } },
};

// Tries the signature of every kind, not just the expected one. Comparing the result with a
// one-element list therefore also proves that no other kind matches, which requires each signature
// to hold a probe that the other drawings fail: space and shimmerSpace, for example, share (88,
// 190) but differ in ink at (190, 191).
std::vector<Kind> kindsShown (const juce::Image& image)
{
    std::vector<Kind> shown;
    for (const auto& [kind, probes] : signatures)
        if (failing (image, probes).empty())
            shown.push_back (kind);
    return shown;
}

// The display window of a model drawn alone, at design scale.
juce::Image displayWindow (int id)
{
    // The width of 1100 is the editor's design width, so one pixel is one design unit and the same
    // probe coordinates work here and in a snapshot of the whole editor at that size.
    juce::Image image (juce::Image::RGB, 1100, 260, true);
    juce::Graphics g (image);
    drawDisplayWindow (g, id, -90.0f, -90.0f, 0.0f, {});
    return image;
}

// The text drawn in `box` of the image equals `text` drawn alone there (same face, height, colour
// and fitting); `inner` is the part of the box compared (inside its outline).
void expectText (const juce::Image& image, const juce::String& text, juce::Rectangle<int> box, juce::Rectangle<int> inner,
                 float height, juce::Colour background, juce::Colour ink)
{
    // The reference has the size of the tested image, so both can be compared at the same
    // coordinates without any offset.
    const auto reference = kyvtest::referenceText (image.getWidth(), image.getHeight(), background, ink, text, box, height,
                                                   juce::Justification::centred, 2);
    // Guards the comparison below: if the reference came out blank, a missing label would match it
    // and pass.
    EXPECT_GT (kyvtest::countNear (reference, inner, ink, 60), 10) << text;
    EXPECT_EQ (kyvtest::differingPixels (image, reference, inner, 2), 0) << text;
}

// The illustration table as the panel's design gives it; equalisers show none.
std::optional<Kind> designedKind (int id)
{
    // These ranges are tested before the table, and any id found in none of them falls through to
    // the signal diagram: 36 gives tape reels, while 19, 63 and 99 give the signal diagram.
    if (id >= 11 && id <= 18)
        return std::nullopt;
    if (id >= 2 && id <= 10)
        return Kind::dynamicsDiagram;
    // Kept separate from illustrationKindFor on purpose of comparison: the last test checks that
    // function against this table, so a model whose picture changes needs an edit here too.
    const std::map<int, Kind> pictures { { 21, Kind::tapeReels }, { 22, Kind::tapeReels }, { 36, Kind::tapeReels },
                                         { 23, Kind::cassette },  { 31, Kind::space },      { 34, Kind::space },
                                         { 35, Kind::space },     { 32, Kind::plate },      { 33, Kind::springs },
                                         { 40, Kind::shimmerSpace }, { 44, Kind::rotaryGrille }, { 52, Kind::cabinetGrille },
                                         { 53, Kind::cabinetGrille }, { 54, Kind::cabinetGrille }, { 61, Kind::drumPads } };
    const auto found = pictures.find (id);
    return found != pictures.end() ? found->second : Kind::signalDiagram;
}
} // namespace

TEST (Illustration, EachKindIsDrawnWhereItBelongsUnderItsCaption)
{
    struct Case
    {
        int id;
        const char* caption;
        std::vector<Probe> specific; // what sets this model apart from others of its kind
    };
    // The specific probes separate models that share a signature. The left reel hub is at x 155,
    // and its rim is expected 31 units to the left for id 21 (x 124) but 37 for id 22 (x 118). The
    // cabinets differ in the speaker rings met at y 160: three around x 170, 275 and 380 for id
    // 52, two at 222 and 327 for id 53, one at 275 for id 54.
    const Case cases[] = {
        { 2, "DYNAMICS / DETECTOR ARCHITECTURE", { { Probe::ink, 277, 226 }, { Probe::ink, 330, 218 }, { Probe::noInk, 115, 218 } } },
        { 3, "DYNAMICS / DETECTOR ARCHITECTURE", { { Probe::noInk, 277, 226 }, { Probe::noInk, 115, 218 } } },
        { 5, "DYNAMICS / DETECTOR ARCHITECTURE", { { Probe::ink, 280, 226 }, { Probe::ink, 115, 218 }, { Probe::ink, 448, 218 }, { Probe::noInk, 330, 218 } } },
        { 19, "SIGNAL ARCHITECTURE / ILLUSTRATION", {} },
        { 21, "TAPE / DECORATIVE REELS", { { Probe::colour, 124, 185, reel }, { Probe::notColour, 118, 185, reel } } },
        { 22, "TAPE / DECORATIVE REELS", { { Probe::colour, 118, 185, reel }, { Probe::notColour, 124, 185, reel } } },
        { 23, "CASSETTE / DECORATIVE TRANSPORT", {} },
        { 31, "CHAMBER / SPACE ILLUSTRATION", { { Probe::colour, 116, 190 }, { Probe::notColour, 133, 190 }, { Probe::noInk, 180, 190 } } },
        { 34, "ROOM / SPACE ILLUSTRATION", { { Probe::colour, 133, 190 }, { Probe::notColour, 116, 190 }, { Probe::noInk, 180, 190 } } },
        { 35, "HALL / SPACE ILLUSTRATION", { { Probe::colour, 100, 190 }, { Probe::ink, 180, 190 }, { Probe::ink, 420, 190 }, { Probe::notColour, 116, 190 } } },
        { 32, "PLATE / MECHANICAL ILLUSTRATION", {} },
        { 33, "SPRINGS / MECHANICAL ILLUSTRATION", {} },
        { 40, "SHIMMER / SPACE ILLUSTRATION", {} },
        { 44, "HORN / ROTOR ILLUSTRATION", {} },
        { 52, "CABINET / DECORATIVE GRILLE", { { Probe::colour, 170, 160 }, { Probe::colour, 275, 160 }, { Probe::colour, 380, 160 }, { Probe::colour, 275, 179 } } },
        { 53, "CABINET / DECORATIVE GRILLE", { { Probe::colour, 222, 160 }, { Probe::colour, 327, 160 }, { Probe::notColour, 275, 160 } } },
        { 54, "CABINET / DECORATIVE GRILLE", { { Probe::colour, 275, 160 }, { Probe::notColour, 170, 160 }, { Probe::notColour, 380, 160 } } },
        { 61, "GM VOICE MAP / DECORATIVE PADS", {} },
        { 0, "SIGNAL ARCHITECTURE / ILLUSTRATION", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("id " + std::to_string (c.id));
        const auto image = displayWindow (c.id);
        // The kind comes from the function under test, so this case proves that the drawing agrees
        // with it. Whether it is the right kind for the model is checked against designedKind in
        // the last test.
        const auto kind = illustrationKindFor (c.id);
        EXPECT_EQ (kindsShown (image), std::vector<Kind> { kind }) << "misses:" << failing (image, signatures.at (kind));
        // Cases without specific probes pass here, since nothing can fail in an empty list.
        EXPECT_EQ (failing (image, c.specific), "");
        expectText (image, c.caption, { 65, 127, 440, 20 }, { 65, 127, 440, 20 }, 10.0f, screen, captionInk);
    }
}

TEST (Illustration, BoxesAndPadsCarryTheirModelsLabels)
{
    struct Case { int id; std::vector<const char*> labels; };
    // The labels are indexed without a bounds check, so each entry needs exactly as many as the
    // loop below has boxes.
    const Case fourBoxes[] = { { 3, { "INPUT", "DETECTOR", "GAIN", "RETURN" } },
                               { 6, { "INPUT", "FAST / SLOW", "TRANSIENT", "RETURN" } },
                               { 10, { "INPUT", "3 BANDS", "COMPRESSION", "RETURN" } } };
    for (const auto& c : fourBoxes)
    {
        const auto image = displayWindow (c.id);
        for (int i = 0; i < 4; ++i)
        {
            // Left edges fall at 67, 177, 287 and 397, the x positions that the dynamics signature
            // probes. The compared area is reduced by 2 because the reference holds text only and
            // the box outline would count as a difference.
            const juce::Rectangle<int> box (67 + 110 * i, 174, 102, 35);
            expectText (image, c.labels[(size_t) i], box, box.reduced (2), 10.0f, screen, line);
        }
    }

    // Ids 1 and 99 expect the same general labels, while the first three models have wording of
    // their own.
    const Case threeBoxes[] = { { 19, { "DRIVE", "4-POLE LADDER", "ENVELOPE FOLLOW" } },
                                { 48, { "HILBERT PAIR", "SIDEBAND / RING", "STEREO OFFSET" } },
                                { 62, { "PITCH DROP", "DRIVE / CLICK", "AMPLITUDE" } },
                                { 1, { "INPUT", "SHAPING", "RETURN" } },
                                { 99, { "INPUT", "SHAPING", "RETURN" } } };
    for (const auto& c : threeBoxes)
    {
        const auto image = displayWindow (c.id);
        for (int i = 0; i < 3; ++i)
        {
            // Left edges fall at 72, 217 and 362, matching the ink probes of the signal signature.
            // Its fourth probe, (137, 166), is the middle of the first box's top edge.
            const juce::Rectangle<int> box (72 + 145 * i, 166, 130, 48);
            expectText (image, c.labels[(size_t) i], box, box.reduced (3), 11.0f, screen, line);
        }
    }

    const auto pads = displayWindow (61);
    const char* names[] = { "KICK", "SNARE", "CLAP", "HAT", "TOM", "METAL" };
    for (int j = 0; j < 6; ++j)
    {
        // The pads fill two rows of three. TOM, j = 4, is in column 1 of row 1, so it starts at x
        // 78 + 138 = 216 and y 151 + 40 = 191.
        const juce::Rectangle<int> pad (78 + 138 * (j % 3), 151 + 40 * (j / 3), 126, 34);
        // The lettering lies on the pad and not on the screen, so the reference needs the pad's
        // fill as its background for the blended glyph edges to match.
        expectText (pads, names[j], pad, pad.reduced (4), 11.0f, padFill, padText);
    }
}

TEST (Illustration, ScalesWithTheWindow)
{
    EditorFixture f (21);
    // The width is 1.5 times the design width of 1100, and the height uses the same factor to keep
    // the proportions.
    f.editor->setSize (1650, (int) (1.5 * f.editor->getDesignHeight()));
    const auto image = f.editor->createComponentSnapshot (f.editor->getLocalBounds(), true, 1.0f);
    // Reel hubs (radius 6) at 1.5 times (155, 185) and (385, 185).
    EXPECT_PIXEL (image, 232, 277, 0xff9fada7, 6);
    // The scaled centre is (577.5, 277.5), truncated to whole pixels; the hub's scaled radius of 9
    // leaves ample room for that.
    EXPECT_PIXEL (image, 577, 277, 0xff9fada7, 6);
    // The unscaled hub position must now show bare screen, which fails if the illustration stays
    // at design size while the window grows.
    EXPECT_PIXEL (image, 155, 185, 0xff182326, 6);
}

TEST (EveryModelEditor, ControlsStayInsideTheWindowApartAndTheDisplayShowsTheModelsIllustration)
{
    std::vector<int> ids { 0, 63, 99 };
    for (int id = 2; id <= 62; ++id)
        ids.push_back (id);

    const juce::Font captionFont (13.0f, juce::Font::bold);
    for (const int id : ids)
    {
        SCOPED_TRACE ("id " + std::to_string (id));
        EditorFixture f (id);
        auto& editor = *f.editor;
        const int h = editor.getDesignHeight();
        EXPECT_EQ (editor.getKeyboard() != nullptr, id >= 55 && id <= 62) << "only the instruments of the catalogue play";

        for (const auto& [w, wh] : { std::pair { 990, (int) (0.9 * h) }, { 1650, (int) (1.5 * h) }, { 1100, h } })
        {
            editor.setSize (w, wh);
            // The controls sit in design units inside the content, which the window scales as a
            // whole; the painted title and description boxes must stay clear of them too.
            const auto& content = editor.getDesignContent();
            EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1100, h));
            std::vector<juce::Component*> shown;
            for (auto* child : content.getChildren())
                if (child->isVisible())
                    shown.push_back (child);
            EXPECT_FALSE (shown.empty());
            for (size_t i = 0; i < shown.size(); ++i)
            {
                const auto bounds = shown[i]->getBounds();
                EXPECT_TRUE (content.getLocalBounds().contains (bounds)) << w << ": " << shown[i]->getName() << " at " << bounds.toString();
                for (const auto& [text, box] : { std::pair { "title", juce::Rectangle<int> (55, 30, 700, 48) },
                                                 { "description", juce::Rectangle<int> (57, 83, 690, 24) } })
                    EXPECT_FALSE (bounds.intersects (box)) << w << ": " << shown[i]->getName() << " covers the " << text;
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_TRUE (bounds.getIntersection (shown[j]->getBounds()).isEmpty())
                        << w << ": " << shown[i]->getName() << " " << bounds.toString() << " overlaps " << shown[j]->getName()
                        << " " << shown[j]->getBounds().toString();
            }
            // Captions fit on one line, at most squeezed as far as the framework narrows fitted
            // text before it wraps or cuts it (in design units, which scale as one at every size).
            for (const auto& label : editor.getLabels())
                EXPECT_LE (captionFont.getStringWidthFloat (label->getText()) * juce::Font::getDefaultMinimumHorizontalScaleFactor(),
                           (float) (label->getWidth() - 10)) << w << ": " << label->getText();
        }

        const auto expected = designedKind (id);
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        if (expected.has_value())
        {
            EXPECT_EQ (illustrationKindFor (id), *expected);
            EXPECT_EQ (kindsShown (image), std::vector<Kind> { *expected });
        }
        else
        {
            EXPECT_NE (editor.getSpectrumView(), nullptr);
            EXPECT_TRUE (kindsShown (image).empty());
        }
    }
}
