// The editor painted into images for representative models (saved as PNG files under the build
// tree for people to look at) and checked at pixels whose colours the panel defines: cheeks,
// section fill, frame and header band, ink, display window and meters.
#include "EditorTestSupport.h"
#include "PixelChecks.h"

#include "editor/MeterReadings.h"
#include "editor/Meters.h"
#include "editor/PanelColours.h"
#include "editor/PanelImage.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPainter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kyvsuite;
using kyvtest::average;
using kyvtest::countNear;
using kyvtest::distance;
using kyvtest::EditorFixture;

namespace
{
// Paints at scale 1, so image pixels equal design units and the tests can use layout coordinates
// directly. A failed write is reported as a test failure, but the image is still returned for the
// pixel checks.
juce::Image snapshot (kyvsuite::Editor& editor, const juce::String& name)
{
    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const juce::File dir (KYV_SCREENSHOT_DIR);
    dir.createDirectory();
    auto file = dir.getChildFile (name + ".png");
    // A FileOutputStream appends to an existing file, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
    return image;
}
} // namespace

TEST (PanelRender, Model14ShowsItsSectionsInIvoryInkOnTheDarkBluePanel)
{
    EditorFixture f (14);
    const auto image = snapshot (*f.editor, "editor-14");
    ASSERT_EQ (image.getWidth(), 1100);
    ASSERT_EQ (image.getHeight(), 671);

    // Worked for red: 0x48 is 72 and 0x11 is 17, so 72 - 0.35 * 55 = 52.75, rounded to 53.
    const juce::Colour fill (53, 70, 85); // 0xff485c72 mixed 35 % toward 0xff111c20
    const juce::Colour ivory (0xfffffff0);
    EXPECT_PIXEL (image, 20, 335, 0xff252c2c, 1);                                // metal cheek
    // x 54 lies between the frame at 50 and the first caption at 58, so neither text nor a knob
    // can cover the fill here.
    EXPECT_PIXEL (image, 54, 560, fill.getARGB(), 2);                            // section body
    EXPECT_PIXEL (image, 50, 500, fill.overlaidWith (ivory.withAlpha (0.32f)).getARGB(), 3); // frame
    EXPECT_PIXEL (image, 54, 410, fill.overlaidWith (ivory.withAlpha (0.12f)).getARGB(), 3); // header band
    // y 600 is below 586, where a section starting at 400 would end, so this pixel has the fill
    // only if the section really sits 40 lower.
    EXPECT_PIXEL (image, 399, 600, fill.getARGB(), 2);                            // "FOUNDATION", 40 lower
    // The brushed texture varies from pixel to pixel, so an average over an area is compared, with
    // a wide tolerance.
    EXPECT_LE (distance (average (image, { 40, 300, 8, 40 }), juce::Colour (0xff485c72)), 30) << "brushed accent";

    // The ink checks ask for a minimum number of matching pixels, which proves that text is there
    // without fixing its glyph shapes.
    EXPECT_GT (countNear (image, { 55, 30, 700, 48 }, ivory, 12), 300) << "title ink";
    EXPECT_GT (countNear (image, { 57, 404, 316, 23 }, ivory, 12), 50) << "section label ink";
    EXPECT_GT (countNear (image, { 58, 432, 157, 34 }, ivory, 12), 30) << "caption ink";
    EXPECT_GT (countNear (image, { 50, 370, 650, 22 }, ivory, 12), 50) << "level readout";
    // The spectrum view covers most of where a display window would be; its rounded body would
    // still show in the strips beside the view.
    ASSERT_NE (f.editor->getSpectrumView(), nullptr);
    for (const juce::Rectangle<int> strip : { juce::Rectangle<int> (50, 128, 5, 116), { 1045, 128, 5, 116 } })
    {
        // Checked first because a view overlapping the strip would hide the very pixels that are
        // counted next.
        ASSERT_FALSE (f.editor->getSpectrumView()->getBounds().intersects (strip));
        EXPECT_EQ (countNear (image, strip, juce::Colour (0xff182326), 2), 0) << "no display window";
    }
}

TEST (PanelRender, CabinetModelShowsThePlainDisplayWindowScopeAndLevelMeters)
{
    EditorFixture f (53);
    auto& p = f.processor;
    // Peaks and scope samples are set before the snapshot, which paints whatever the processor
    // holds by then.
    p.inputPeak = 1.0f;  // 0 dBFS: full bar in the hot colour
    p.outputPeak = 0.5f; // -6.02 dBFS: 188 units
    for (auto& s : p.scopeSamples)
        s = 16.5f / 33.92f; // the trace runs along y 168.5, covering pixel row 168 fully
    const auto image = snapshot (*f.editor, "editor-53");
    const int h = f.editor->getDesignHeight();
    ASSERT_EQ (image.getHeight(), h);

    EXPECT_PIXEL (image, 60, 130, 0xff182326, 1);   // display window, no illustration
    EXPECT_PIXEL (image, 540, 140, 0xff0e1c20, 1);  // scope screen
    // Row 168 carries the trace, while row 151, 17 above it, must still show the bare screen.
    EXPECT_PIXEL (image, 700, 168, 0xffa9d9cd, 2);
    EXPECT_PIXEL (image, 700, 151, 0xff0e1c20, 1);
    // Bars start at 820 and are at most 210 long, so a full one ends at 1030 and x 1025 is still
    // inside it.
    EXPECT_PIXEL (image, 1025, 167, 0xfff18863, 1); // input bar, full
    // The output bar ends at 1008; the samples at 1005 and 1010 lie on either side of that end.
    EXPECT_PIXEL (image, 1005, 220, 0xff9bcdb0, 1); // output bar ends at 820 + 188
    EXPECT_PIXEL (image, 1010, 220, 0xff35433e, 1); // track beyond it
    EXPECT_GT (countNear (image, { 55, h - 47, 990, 18 }, juce::Colours::ivory, 12), 30) << "cabinet name";
    EXPECT_GT (countNear (image, { 740, 79, 145, 28 }, juce::Colour (0xffeee7d3), 12), 20) << "LOAD IR button";
}

TEST (PanelRender, InstrumentHasWoodenCheeksAndAKeyboard)
{
    EditorFixture f (55);
    const auto image = snapshot (*f.editor, "editor-55");
    const int h = f.editor->getDesignHeight();
    const auto cheek = average (image, { 3, 100, 25, h - 200 });
    EXPECT_GT (cheek.getRed(), cheek.getBlue() + 25) << "wood is brown";
    // The strip has 75000 pixels, so more than a quarter of it must be nearly white.
    EXPECT_GT (countNear (image, { 50, h - 105, 1000, 75 }, juce::Colours::white, 30), 20000) << "white keys";
}

TEST (PanelRender, FallbackModelDrawsTheFrameWithoutSectionsInDarkInk)
{
    EditorFixture f (0);
    const auto image = snapshot (*f.editor, "editor-00");
    ASSERT_EQ (image.getHeight(), 305);
    EXPECT_PIXEL (image, 20, 150, 0xff252c2c, 1);
    EXPECT_PIXEL (image, 60, 130, 0xff182326, 1);
    EXPECT_GT (countNear (image, { 55, 30, 700, 48 }, juce::Colour (0xff1c2524), 12), 300) << "dark title ink on the light panel";
    // The footer is drawn at 70 % opacity and blends with the light panel: red 0x1c over 0xb7
    // gives about 74, some 46 away from the pure ink. The tolerance of 60 allows for that.
    EXPECT_GT (countNear (image, { 50, 280, 1000, 18 }, juce::Colour (0xff1c2524), 60), 30) << "footer";
}

TEST (PanelRender, ReductionMeterClampsItsBarAndNeverReadsNegative)
{
    const auto d = describeModel (5);
    std::array<float, 256> scope {};
    // The bar starts at 550 and is at most 230 wide. A reduction of 18 fills 115, half of it; 40
    // stops at the full width, and -3 and NaN leave it empty.
    for (const auto& [reduction, barEnd] : { std::pair { 40.0f, 780 }, { 18.0f, 665 }, { -3.0f, 550 }, { NAN, 550 } })
    {
        juce::Image image (juce::Image::RGB, 1100, 581, true);
        juce::Graphics g (image);
        drawModelPanel (g, 5, d, 581, -90.0f, -90.0f, reduction, scope);
        EXPECT_PIXEL (image, 540, 140, 0xffe3d2a8, 1);
        // An empty bar has no pixel inside it and a full one no track beyond it, so each end case
        // skips one check. The samples stay 2 units away from the edge.
        if (barEnd > 550)
            EXPECT_PIXEL (image, barEnd - 2, 213, 0xff835335, 1);
        if (barEnd < 780)
            EXPECT_PIXEL (image, barEnd + 2, 213, 0xffada388, 1);
    }
    EXPECT_EQ (reductionBarWidth (40.0f), 230);
    EXPECT_EQ (reductionBarWidth (-1.0f), 0);
}

namespace
{
// The centres of the runs of scale ink across a row band, left to right (a run ends at a gap of
// three or more columns without ink).
std::vector<float> inkRunCentres (const juce::Image& image, juce::Rectangle<int> band, juce::Colour ink)
{
    std::vector<float> centres;
    double weighted = 0, weight = 0;
    int gap = 99;
    for (int x = band.getX(); x <= band.getRight(); ++x)
    {
        const int n = x < band.getRight() ? kyvtest::countNear (image, { x, band.getY(), 1, band.getHeight() }, ink, 70) : 0;
        if (n > 0)
        {
            weighted += (double) x * n, weight += n, gap = 0;
            continue;
        }
        if (++gap == 3 && weight > 0)
        {
            centres.push_back ((float) (weighted / weight) + 0.5f);
            weighted = weight = 0;
        }
    }
    return centres;
}
} // namespace

TEST (PanelRender, ACompressorDrivenIntoReductionLightsItsBarUpToTheMarkOfThatValue)
{
    EditorFixture f (2);
    auto& p = f.processor;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0, n = 0; block < 40; ++block)
    {
        for (int i = 0; i < 512; ++i, ++n)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) n / 48000.0f));
        p.processBlock (buffer, midi);
    }
    const float reduction = p.reductionMeter.load();
    ASSERT_GT (reduction, 6.0f);
    ASSERT_LT (reduction, 30.0f);
    for (int tick = 0; tick < 200; ++tick)
        f.editor->refreshMeters();
    ASSERT_EQ (f.editor->getSmoothedReduction(), reduction);

    const auto image = f.editor->createComponentSnapshot (f.editor->getLocalBounds(), true, 1.0f);
    const auto marks = inkRunCentres (image, { 536, 222, 258, 11 }, juce::Colour (0xff835335));
    ASSERT_EQ (marks.size(), 3u) << "0, 18 and 36";
    EXPECT_NEAR (marks[0], 550.0f, 1.5f);
    EXPECT_NEAR (marks[2], 780.0f, 1.5f);
    EXPECT_NEAR (marks[1] - marks[0], marks[2] - marks[1], 1.5f) << "18 halfway";

    int lit = 550;
    while (lit < 790 && kyvtest::distance (image.getPixelAt (lit, 213), juce::Colour (0xff835335)) < 20)
        ++lit;
    EXPECT_NEAR ((float) lit, marks[0] + (marks[2] - marks[0]) * reduction / 36.0f, 1.5f) << reduction << " dB";
}

TEST (PanelRender, LevelsInDecibelsAndBarWidths)
{
    struct Case { float peak, db; int bar; };
    // The bar maps -60 to 0 dB onto 0 to 210 and truncates: (60 - 6.02) / 60 * 210 = 188.9 gives
    // 188. A peak of 1e-6 would be -120 dB but stops at the floor of -90, which zero, negative and
    // NaN peaks get too.
    const Case cases[] = { { 0.0f, -90.0f, 0 },        { 1.0f, 0.0f, 210 },       { 0.5f, -6.0206f, 188 },
                           { 2.0f, 6.0206f, 210 },     { 0.001f, -60.0f, 0 },     { 1e-6f, -90.0f, 0 },
                           { -0.5f, -90.0f, 0 },       { NAN, -90.0f, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (levelInDb (c.peak), c.db, 1e-3f) << c.peak;
        EXPECT_EQ (levelBarWidth (levelInDb (c.peak)), c.bar) << c.peak;
    }
    // An infinite level draws no bar at all, although a finite one above 0 dB draws a full bar.
    EXPECT_EQ (levelBarWidth (INFINITY), 0);
}

TEST (PanelRender, MeterReadingsStartWithTheOldestScopeSample)
{
    Processor p (53);
    // Each sample holds its own index, so the values read back show the order directly.
    for (int j = 0; j < 256; ++j)
        p.scopeSamples[(size_t) j] = (float) j;
    // 300 modulo 256 is 44, and the newest sample is at 43, which therefore has to come last.
    p.scopeWriteCount = 300; // next write goes to index 44, the oldest sample
    const auto r = readMeters (p, 2.5f);
    EXPECT_EQ (r.scope[0], 44.0f);
    EXPECT_EQ (r.scope[255], 43.0f);
    EXPECT_EQ (r.reduction, 2.5f);
    EXPECT_EQ (r.inputDb, -90.0f);
}

TEST (PanelRender, PanelTextureIsFixedByTheSeed)
{
    const juce::Colour accent (0xff485c72);
    // The first two images share a seed and must match in every pixel. The third has the seed of
    // the next model id and must differ in at least a quarter of them, since single pixels may
    // agree by chance.
    const auto a = makePanelImage (220, 120, accent, 14 * 1249);
    const auto b = makePanelImage (220, 120, accent, 14 * 1249);
    const auto c = makePanelImage (220, 120, accent, 15 * 1249);
    int same = 0, differ = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 220; ++x)
        {
            same += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 1 : 0;
            differ += a.getPixelAt (x, y) != c.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_EQ (same, 220 * 120);
    EXPECT_GT (differ, 220 * 120 / 4);
}

TEST (PanelRender, HeaderAndFooterSayTheModelsNameAndItsZeroPaddedId)
{
    // The panel painted over plain black, compared box by box with the expected texts drawn alone.
    struct Case { int id; const char* title; const char* footer; };
    // The footers contain UTF-8 bytes, which is why they go through fromUTF8 below while the ASCII
    // titles are passed as they are. Id 9 checks the padding to two digits.
    const Case cases[] = { { 9, "Kyv / BASTREL", "TALMERE / 09     \xe2\x80\xa2     UNITRA 0.4" },
                           { 14, "Kyv / KEELSTONE", "TALMERE / 14     \xe2\x80\xa2     UNITRA 0.4" },
                           { 62, "Kyv / LOWDROP", "TALMERE / 62     \xe2\x80\xa2     UNITRA 0.4" } };
    for (const auto& c : cases)
    {
        const auto d = describeModel (c.id);
        const int h = designHeightFor (c.id, computePanelLayout (c.id, d));
        juce::Image panel (juce::Image::RGB, 1100, h, true);
        {
            // The inner scope ends the Graphics object, and with it the drawing, before the pixels
            // are read.
            juce::Graphics g (panel);
            paintFrontPanel (g, c.id, d, h, PanelReadings {});
        }
        const auto ink = titleColour (d);
        const juce::Rectangle<int> titleBox (55, 30, 700, 48), footerBox (50, h - 25, 1000, 18);
        const auto title = kyvtest::referenceText (1100, h, juce::Colours::black, ink, c.title, titleBox, 32.0f,
                                                   juce::Justification::centredLeft, 0);
        const auto footer = kyvtest::referenceText (1100, h, juce::Colours::black, ink.withAlpha (0.7f),
                                                    juce::String::fromUTF8 (c.footer), footerBox, 11.0f,
                                                    juce::Justification::centred, 0);
        // Without this check two empty boxes would also compare as equal.
        EXPECT_GT (countNear (title, titleBox, ink, 40), 200) << "the reference has ink";
        EXPECT_EQ (kyvtest::differingPixels (panel, title, titleBox, 2), 0) << c.title;
        // The frame's bottom edge runs through the footer box's last rows.
        EXPECT_EQ (kyvtest::differingPixels (panel, footer, footerBox.withTrimmedBottom (6), 2), 0) << c.footer;
    }
}

namespace
{
// Pixels of the window that differ (by more than `tolerance` in a colour channel) between painting from
// the image made once per window size and painting every layer, at the snapshot's scale.
int differsFromPlainPainting (kyvsuite::Editor& editor, float scale = 1.0f, int tolerance = 0)
{
    const auto fromImage = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    editor.setChromeImageEnabled (false);
    const auto plain = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    editor.setChromeImageEnabled (true);
    return kyvtest::differingPixels (fromImage, plain, fromImage.getBounds(), tolerance);
}

// Meters off their resting values, so the readings over the image have something to show.
void feedMeters (kyvsuite::Editor& editor, Processor& p)
{
    p.inputPeak = 0.7f;
    p.outputPeak = 0.3f;
    p.reductionMeter = 9.0f;
    for (size_t j = 0; j < p.scopeSamples.size(); ++j)
        p.scopeSamples[j] = 0.8f * std::sin (0.1f * (float) j);
    for (int tick = 0; tick < 10; ++tick)
        editor.refreshMeters();
}
} // namespace

TEST (PanelRender, TheImageMadeOncePerSizeGivesTheSamePixelsAsPaintingEveryLayerAtEverySize)
{
    // Wooden cheeks, every illustration family, the equaliser with its spectrum view, the cabinet
    // name, faders, keyboards and the tallest panels; each resized through all three sizes and back.
    for (const int id : { 2, 14, 33, 44, 52, 53, 55, 57, 60, 61 })
    {
        EditorFixture f (id);
        auto& editor = *f.editor;
        feedMeters (editor, f.processor);
        const auto* limits = editor.getConstrainer();
        const juce::Point<int> sizes[] = { { 1100, editor.getDesignHeight() },
                                           { limits->getMaximumWidth(), limits->getMaximumHeight() },
                                           { limits->getMinimumWidth(), limits->getMinimumHeight() },
                                           { 1100, editor.getDesignHeight() } };
        for (const auto size : sizes)
        {
            editor.setSize (size.x, size.y);
            EXPECT_EQ (differsFromPlainPainting (editor), 0) << "model " << id << " at " << size.x << " x " << size.y;
        }
    }
}

TEST (PanelRender, KnobsAndFadersShowTheirNewValuesOverTheImage)
{
    EditorFixture f (60); // knobs first, then faders from parameter 5 on
    auto& editor = *f.editor;
    editor.setSize (1320, (int) (1.2 * editor.getDesignHeight()));
    auto& knob = *editor.getSliders()[0];
    auto& fader = *editor.getSliders()[5];
    ASSERT_TRUE (knob.isRotary());
    ASSERT_FALSE (fader.isRotary());

    const auto before = editor.createComponentSnapshot (editor.getLocalBounds());
    for (auto* slider : { &knob, &fader }) // to the far end of its travel
        slider->setValue (slider->proportionOfLengthToValue (slider->valueToProportionOfLength (slider->getValue()) < 0.5 ? 1.0 : 0.0));
    const auto after = editor.createComponentSnapshot (editor.getLocalBounds());

    for (auto* slider : { &knob, &fader })
        EXPECT_GT (kyvtest::differingPixels (before, after, kyvtest::areaInEditor (editor, *slider).getSmallestIntegerContainer(), 40), 40)
            << slider->getName();
    EXPECT_EQ (differsFromPlainPainting (editor), 0);
}

namespace
{
// The window painted the way a scaled desktop's window peer paints it: into an opaque image of the
// display's pixels, the window `shift` pixels from its corner and clipped to whole pixels there,
// under one scale for both axes (so at 125 % the last row may be partly covered).
juce::Image paintOnDisplay (kyvsuite::Editor& editor, float scale, juce::Point<float> shift)
{
    const auto pixels = editor.getLocalBounds().toFloat().transformedBy (juce::AffineTransform::scale (scale).translated (shift));
    juce::Image image (juce::Image::RGB, (int) std::ceil (pixels.getRight()), (int) std::ceil (pixels.getBottom()), true);
    juce::Graphics g (image);
    g.reduceClipRegion (pixels.getSmallestIntegerContainer());
    g.addTransform (juce::AffineTransform::scale (scale).translated (shift));
    editor.paintEntireComponent (g, true);
    return image;
}

int displayDiffersFromPlainPainting (kyvsuite::Editor& editor, float scale, juce::Point<float> shift, int tolerance)
{
    const auto fromImage = paintOnDisplay (editor, scale, shift);
    editor.setChromeImageEnabled (false);
    const auto plain = paintOnDisplay (editor, scale, shift);
    editor.setChromeImageEnabled (true);
    return kyvtest::differingPixels (fromImage, plain, fromImage.getBounds(), tolerance);
}

} // namespace

TEST (PanelRender, ScaledDisplaysPaintEveryLayerSharp)
{
    // The image is made at the display's resolution, so it gives the pixels of painting every layer
    // there; a change of scale makes it again. The wooden cheeks, the busiest panels with knobs,
    // faders and keyboards, the cabinet name, and heights that do not scale to whole pixels.
    for (const int id : { 14, 44, 53, 57, 60 })
    {
        EditorFixture f (id);
        auto& editor = *f.editor;
        feedMeters (editor, f.processor);
        for (const float scale : { 2.0f, 1.25f, 1.5f, 1.0f, 2.0f })
        {
            EXPECT_EQ (differsFromPlainPainting (editor, scale), 0) << "model " << id << " at " << scale;
            EXPECT_EQ (editor.getChromeImageBounds(), editor.createComponentSnapshot (editor.getLocalBounds(), true, scale).getBounds())
                << "model " << id << " at " << scale;
        }
        editor.setSize (1320, (int) (1.2 * editor.getDesignHeight()));
        EXPECT_EQ (differsFromPlainPainting (editor, 2.0f), 0) << "model " << id << " resized";
        if (auto* keys = editor.getKeyboard()) // the image left a hole for it
        {
            EXPECT_EQ (differsFromPlainPainting (editor, 1.25f), 0) << "model " << id;
            keys->setVisible (false);
            EXPECT_EQ (differsFromPlainPainting (editor, 1.25f), 0) << "model " << id << " without its keyboard";
            keys->setVisible (true);
        }
    }
}

TEST (PanelRender, ADisplayPeerShiftedByWholePixelsUsesTheImageAndByAFractionPaintsEveryLayer)
{
    struct Case
    {
        float scale;
        juce::Point<float> shift;
        bool fromImage;
    };
    for (const int id : { 44, 60 })
    {
        EditorFixture f (id);
        auto& editor = *f.editor;
        feedMeters (editor, f.processor);
        for (const auto c : { Case { 1.25f, { 0.0f, 0.0f }, true }, Case { 1.5f, { 3.0f, 2.0f }, true },
                              Case { 2.0f, { 1.0f, 0.0f }, true }, Case { 1.5f, { 0.5f, 0.0f }, false },
                              Case { 1.0f, { 0.0f, 0.25f }, false } })
        {
            editor.setSize (editor.getWidth() + 2, editor.getHeight()); // empties the image
            const auto where = "model " + std::to_string (id) + " at " + std::to_string (c.scale) + " shifted " + c.shift.toString().toStdString();
            // Painted straight onto the display, a shifted window's points are scaled and shifted in one
            // float sum, which may round them to another 1/256 of a pixel than scaling them alone.
            const int tolerance = c.shift.isOrigin() ? 0 : 1;
            EXPECT_EQ (displayDiffersFromPlainPainting (editor, c.scale, c.shift, tolerance), 0) << where;
            EXPECT_EQ (editor.getChromeImageBounds().isEmpty(), ! c.fromImage) << where;
        }
    }
}
