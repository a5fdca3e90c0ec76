// Headless snapshots of the view at its design size: model 14 analysing pink noise, the twelve-band
// and the mid/side models. The PNGs land in the build tree for a human to look at; the assertions
// check what a snapshot can prove (curve drawn where the response is, flat when bypassed).
#include "ProcessorDriving.h"
#include "editor/EqResponse.h"
#include "editor/SpectrumView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Pink noise (-3 dB per octave) from white noise through a sum of one-pole filters.
std::vector<float> pinkNoise (size_t length, float gain)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> white (-1.0f, 1.0f);
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    std::vector<float> out (length);
    for (auto& y : out)
    {
        const float w = white (rng);
        b0 = 0.99886f * b0 + w * 0.0555179f;
        b1 = 0.99332f * b1 + w * 0.0750759f;
        b2 = 0.96900f * b2 + w * 0.1538520f;
        b3 = 0.86650f * b3 + w * 0.3104856f;
        b4 = 0.55000f * b4 + w * 0.5329522f;
        b5 = -0.7616f * b5 - w * 0.0168980f;
        y = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f) * 0.11f * gain;
        b6 = w * 0.115926f;
    }
    return out;
}

struct Shot
{
    int id;
    kyvtest::ParameterSettings settings;
    const char* file;
    double checkFrequency; // away from nodes and from the second curve
};

void feedPinkNoise (kyvsuite::Processor& processor, const kyvtest::ParameterSettings& settings)
{
    kyvtest::applySettings (processor, settings);
    processor.prepareToPlay (48000.0, 512);
    kyvtest::render (processor, { pinkNoise (16384, 0.5f), pinkNoise (16384, 0.5f) }, { 512 });
}

// A view opened on the processor now (it drains the feed on construction), at its design size.
juce::Image snapshot (kyvsuite::Processor& processor)
{
    kyvspectrum::View view (processor.parameters, processor.analysisFifo, processor.bandValues.data(), processor.modelId,
                            processor.descriptor);
    view.setSize (990, 240);
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

juce::Image snapshotAfterPinkNoise (kyvsuite::Processor& processor, const kyvtest::ParameterSettings& settings)
{
    feedPinkNoise (processor, settings);
    return snapshot (processor);
}

// Whether a curve of the given colour is drawn within 2 pixels of (x, y).
bool curveNear (const juce::Image& image, int x, int y, juce::Colour curve)
{
    for (int dy = -2; dy <= 2; ++dy)
    {
        const auto c = image.getPixelAt (x, y + dy);
        if (std::abs (c.getRed() - curve.getRed()) + std::abs (c.getGreen() - curve.getGreen())
                + std::abs (c.getBlue() - curve.getBlue()) < 60)
            return true;
    }
    return false;
}

bool goldNear (const juce::Image& image, int x, int y)
{
    return curveNear (image, x, y, juce::Colour (0xffefc478));
}

void savePng (const juce::Image& image, const char* file)
{
    const juce::File directory (KYV_SCREENSHOT_DIR);
    ASSERT_TRUE (directory.createDirectory());
    juce::FileOutputStream stream (directory.getChildFile (file));
    stream.setPosition (0);
    stream.truncate();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << file;
}

int curveColumn (const kyvspectrum::SpectrumGeometry& g, double frequency)
{
    return 42 + 2 * (int) std::lround ((g.frequencyToX (frequency) - 42.0) / 2.0);
}
} // namespace

TEST (SpectrumScreenshots, EqualiserViewsAnalysingPinkNoise)
{
    const Shot shots[] = {
        { 14, { { "boost", 9.0f }, { "resonance", 2.0f }, { "low_cut", 30.0f } }, "spectrum-model14-pink-noise.png", 1000.0 },
        { 16, { { "gain1", 12.0f }, { "gain3", -9.0f }, { "gain6", 6.0f }, { "gain9", -15.0f }, { "gain12", 10.0f } }, "spectrum-model16.png", 700.0 },
        { 18, { { "mid_low", 6.0f }, { "mid_high", -4.0f }, { "side_low", -12.0f }, { "side_high", 9.0f } }, "spectrum-model18.png", 100.0 },
    };
    for (const auto& shot : shots)
    {
        kyvsuite::Processor processor (shot.id);
        const auto image = snapshotAfterPinkNoise (processor, shot.settings);
        ASSERT_EQ (image.getWidth(), 990);

        // The gold curve passes where the response says.
        const auto values = kyvtest::rawValues (processor);
        const kyvspectrum::SpectrumGeometry g { 990.0, 240.0, 48000.0 };
        const double gain = 20.0 * std::log10 (std::abs (kyvspectrum::computeResponse (shot.id, values.data(), shot.checkFrequency, 48000.0, nullptr, 0)));
        const int x = curveColumn (g, shot.checkFrequency);
        EXPECT_TRUE (goldNear (image, x, (int) g.gainToY (gain))) << shot.file;

        savePng (image, shot.file);
    }
}

TEST (SpectrumScreenshots, BypassDrawsTheCurveOnTheZeroLine)
{
    const kyvspectrum::SpectrumGeometry g { 990.0, 240.0, 48000.0 };
    const int x = curveColumn (g, 45.0);
    kyvsuite::Processor active (14);
    const auto boosted = snapshotAfterPinkNoise (active, { { "boost", 18.0f } });
    EXPECT_FALSE (goldNear (boosted, x, (int) g.gainToY (0.0)));

    kyvsuite::Processor bypassed (14);
    const auto flat = snapshotAfterPinkNoise (bypassed, { { "boost", 18.0f }, { "bypass", 1.0f } });
    EXPECT_TRUE (goldNear (flat, x, (int) g.gainToY (0.0)));
}

TEST (SpectrumScreenshots, DynamicEqDrawsThePublishedBandGainsAsItsSecondCurve)
{
    kyvsuite::Processor processor (17);
    feedPinkNoise (processor, {});
    processor.bandValues[1].store (-12.0f); // as if the 600 Hz band were pulling down now
    const auto image = snapshot (processor);

    const kyvspectrum::SpectrumGeometry g { 990.0, 240.0, 48000.0 };
    const auto values = kyvtest::rawValues (processor);
    const float live[4] = { 0.0f, -12.0f, 0.0f, 0.0f };
    const double gain = 20.0 * std::log10 (std::abs (kyvspectrum::computeResponse (17, values.data(), 600.0, 48000.0, live, 1)));
    ASSERT_LT (gain, -10.0);
    const juce::Colour teal (0xff82d9cf);
    EXPECT_TRUE (curveNear (image, curveColumn (g, 600.0), (int) g.gainToY (gain), teal));
    EXPECT_FALSE (curveNear (image, curveColumn (g, 600.0), (int) g.gainToY (0.0), teal));
    savePng (image, "spectrum-model17-live-bands.png");
}
