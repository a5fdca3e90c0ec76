#pragma once

// Where things sit in the spectrum view: a logarithmic frequency axis from 20 Hz to the top
// frequency, +-24 dB of curve gain and 96 dB of spectrum level over the same plot. Painting and
// the mouse share these mappings, so a node is always dragged where it is drawn.
#include <algorithm>
#include <cmath>

namespace kyvspectrum
{

struct SpectrumGeometry
{
    static constexpr double left = 42.0;
    static constexpr double top = 28.0;
    static constexpr double gainRange = 24.0;   // the plot spans +-24 dB of curve gain
    static constexpr double spectrumFloor = -96.0;

    double width = 0.0;   // the view's current size in pixels
    double height = 0.0;
    double sampleRate = 48000.0;

    double plotWidth() const noexcept { return width - 84.0; }
    double plotHeight() const noexcept { return height - 60.0; }
    double bottom() const noexcept { return height - 32.0; }

    // Above 44.4 kHz the axis ends at 20 kHz; below, at the highest frequency a section can be designed.
    double topFrequency() const noexcept { return 0.45 * sampleRate < 20000.0 ? 0.45 * sampleRate : 20000.0; }

    double frequencyToX (double f) const noexcept
    {
        const double clamped = std::clamp (f, 20.0, topFrequency());
        return left + plotWidth() * std::log (clamped / 20.0) / std::log (topFrequency() / 20.0);
    }

    double xToFrequency (double x) const noexcept
    {
        const double t = std::clamp ((x - left) / plotWidth(), 0.0, 1.0);
        return 20.0 * std::pow (topFrequency() / 20.0, t);
    }

    // Frequency of pixel column j of the plot (j = 0 to plotWidth).
    double columnFrequency (double j) const noexcept
    {
        return 20.0 * std::pow (topFrequency() / 20.0, j / plotWidth());
    }

    double gainToY (double gainDb) const noexcept
    {
        return top + plotHeight() / 2.0 - plotHeight() * gainDb / (2.0 * gainRange);
    }

    // Inverse of gainToY, for dragging.
    double yToGain (double y) const noexcept
    {
        return (top + plotHeight() / 2.0 - y) * (2.0 * gainRange) / plotHeight();
    }

    // Height above the plot's bottom edge of a spectrum level: -96 dB at the bottom, 0 dB at the top.
    double levelToHeight (double levelDb) const noexcept
    {
        return std::clamp ((levelDb - spectrumFloor) / -spectrumFloor, 0.0, 1.0) * plotHeight();
    }
};

} // namespace kyvspectrum
