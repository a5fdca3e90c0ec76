/*
 * Renders a metal background into an RGB image, layer over layer: the accent gradient, one faint
 * line per row, speckles, scratches, and a light top and dark bottom edge. One seeded generator
 * feeds the three random layers in turn, so changing how many numbers one layer takes shifts the
 * layers after it.
 */
#include "PanelImage.h"

namespace kyvsuite
{

juce::Image makePanelImage (int width, int height, juce::Colour accent, juce::int64 seed)
{
    const int w = std::max (width, 1), h = std::max (height, 1);
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    // Every random draw below comes from this one generator in a fixed order: reordering them
    // changes every panel's texture.
    juce::Random random (seed);
    const auto fw = (float) w, fh = (float) h;

    juce::ColourGradient base (accent.brighter (0.24f), 0.0f, 0.0f, accent.darker (0.26f), fw, fh, false);
    base.addColour (0.4, accent.brighter (0.07f));
    base.addColour (0.65, accent);
    g.setGradientFill (base);
    g.fillAll();

    const bool brightMetal = accent.getPerceivedBrightness() > 0.48f;
    const auto shade = [] (int i, float alpha)
    { return (i % 2 == 1 ? juce::Colours::white : juce::Colours::black).withAlpha (alpha); };

    for (int y = 0; y < h; ++y)
    {
        g.setColour (shade (y, random.nextFloat() * (brightMetal ? 0.035f : 0.018f)));
        g.fillRect (0, y, w, 1);
    }

    if ((juce::int64) w * h > 4)
    {
        const int n = w * h / 5;
        for (int i = 0; i < n; ++i)
        {
            const int px = random.nextInt (w), py = random.nextInt (h);
            g.setColour (shade (i, random.nextFloat() * 0.035f));
            // Bright metal takes one more random number per speckle, so with the same seed its
            // scratches land elsewhere than on a darker accent.
            g.fillRect (px, py, brightMetal ? random.nextInt (9) + 1 : 1, 1);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.045f));
    for (int i = 0; i < 65; ++i)
    {
        const auto px = (float) random.nextInt (w), py = (float) random.nextInt (h);
        const float length = random.nextFloat() * 24.0f;
        // Scratches run 4 to 28 units to the right and drop by 0.3.
        g.drawLine (px, py, px + 4.0f + length, py + 0.3f, 0.45f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.32f));
    g.drawLine (31.0f, 2.0f, fw - 31.0f, 2.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawLine (31.0f, fh - 3.0f, fw - 31.0f, fh - 3.0f, 2.0f);
    return image;
}

} // namespace kyvsuite
