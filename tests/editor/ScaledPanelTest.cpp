// A window at any size shows the design-size panel resampled: every control (its text, text box,
// switch and keyboard included) grows and shrinks with the painting around it. Compared region by
// region (each control, and a grid over the whole panel) by mean colour and by brightness in
// small blocks, which resampling keeps within antialiasing while a control drawn at another size
// moves them.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using kyvtest::EditorFixture;

namespace
{
// Brightness of the image averaged over blocks of 4 x 4 pixels: what survives resampling, while
// text or a switch drawn at another size moves its ink into other blocks.
constexpr int block = 4;

double blockBrightness (const juce::Image& image, int bx, int by)
{
    double sum = 0;
    for (int y = by; y < by + block; ++y)
        for (int x = bx; x < bx + block; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += c.getRed() + c.getGreen() + c.getBlue();
        }
    return sum / (3.0 * block * block);
}

struct Difference
{
    double meanColour = 0; // largest difference of a channel's mean over the region
    double blocks = 0;     // mean difference of the blocks' brightness
};

Difference differenceOf (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;
    double meanA[3] {}, meanB[3] {};
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto ca = a.getPixelAt (x, y), cb = b.getPixelAt (x, y);
            meanA[0] += ca.getRed(), meanA[1] += ca.getGreen(), meanA[2] += ca.getBlue();
            meanB[0] += cb.getRed(), meanB[1] += cb.getGreen(), meanB[2] += cb.getBlue();
        }
    const double n = (double) area.getWidth() * area.getHeight();
    for (int c = 0; c < 3; ++c)
        d.meanColour = std::max (d.meanColour, std::abs (meanA[c] - meanB[c]) / n);

    int count = 0;
    for (int y = area.getY(); y + block <= area.getBottom(); y += block)
        for (int x = area.getX(); x + block <= area.getRight(); x += block, ++count)
            d.blocks += std::abs (blockBrightness (a, x, y) - blockBrightness (b, x, y));
    d.blocks /= std::max (1, count);
    return d;
}

struct Region
{
    juce::String name;
    juce::Rectangle<int> design;
};

// Every control where it sits in design units, then the panel in 110 x 60 unit cells.
std::vector<Region> regionsOf (const kyvsuite::Editor& editor)
{
    std::vector<Region> regions;
    for (auto* child : editor.getDesignContent().getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty())
            regions.push_back ({ child->getName().isEmpty() ? juce::String (typeid (*child).name()) : child->getName(), child->getBounds() });
    for (int y = 0; y + 60 <= editor.getDesignHeight(); y += 60)
        for (int x = 0; x < 1100; x += 110)
            regions.push_back ({ "cell " + juce::String (x) + "," + juce::String (y), { x, y, 110, 60 } });
    return regions;
}
} // namespace

TEST (ScaledPanel, TheSmallestAndLargestWindowsShowTheDesignSizePanelResampled)
{
    for (const int id : { 14, 44, 53, 57, 60 })
    {
        EditorFixture f (id);
        auto& editor = *f.editor;
        const int h = editor.getDesignHeight();
        const auto design = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        const auto regions = regionsOf (editor);
        const auto* limits = editor.getConstrainer();
        for (const auto size : { juce::Point<int> { limits->getMinimumWidth(), limits->getMinimumHeight() },
                                 juce::Point<int> { limits->getMaximumWidth(), limits->getMaximumHeight() } })
        {
            editor.setSize (size.x, size.y);
            const auto shown = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            const auto expected = design.rescaled (size.x, size.y, juce::Graphics::highResamplingQuality);
            const auto toWindow = juce::AffineTransform::scale ((float) size.x / 1100.0f, (float) size.y / (float) h);
            for (const auto& region : regions)
            {
                // Inside the region by a pixel, where resampling blurs in its neighbours.
                const auto area = region.design.toFloat().transformedBy (toWindow).reduced (1.0f).getSmallestIntegerContainer()
                                      .getIntersection (shown.getBounds());
                if (area.getWidth() < 2 * block || area.getHeight() < 2 * block)
                    continue;
                const auto d = differenceOf (shown, expected, area);
                const auto where = "model " + std::to_string (id) + " at " + std::to_string (size.x) + ": " + region.name.toStdString();
                // Measured: at most 3.5 and 4.6 here; controls whose text and switch keep their size
                // while the window scales reach 4.6 to 14.5 and 11.7 to 30.
                EXPECT_LT (d.meanColour, 5.0) << where;
                EXPECT_LT (d.blocks, 7.0) << where;
            }
        }
    }
}
