#pragma once

// Reading rendered panels back: colour distances, counts of pixels near a colour, and text
// compared with a reference rendering of the expected string.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kyvtest
{

// Largest difference of the three colour channels.
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// Pixels of the region within `tolerance` of the colour.
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += distance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}

inline juce::Colour average (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed(), g += c.getGreen(), b += c.getBlue();
        }
    const double n = (double) area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

// Pixels of `area` that differ by more than `tolerance` between two images.
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += distance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > tolerance ? 1 : 0;
    return n;
}

// `text` drawn on a plain background the way the panel draws its texts (bold face at `height`,
// fitted or single-line), for comparison with the panel's own rendering of that box.
inline juce::Image referenceText (int width, int height, juce::Colour background, juce::Colour ink,
                                  const juce::String& text, juce::Rectangle<int> box, float fontHeight,
                                  juce::Justification justification, int fittedLines)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.setColour (ink);
    g.setFont (juce::Font (fontHeight, juce::Font::bold));
    if (fittedLines > 0)
        g.drawFittedText (text, box, justification, fittedLines);
    else
        g.drawText (text, box, justification, true);
    return image;
}

} // namespace kyvtest

#define EXPECT_PIXEL(image, x, y, colour, tolerance) \
    EXPECT_LE (kyvtest::distance ((image).getPixelAt (x, y), juce::Colour (colour)), tolerance) \
        << "pixel (" << (x) << ", " << (y) << ") is " << (image).getPixelAt (x, y).toDisplayString (false) << ", expected " << juce::Colour (colour).toDisplayString (false)
