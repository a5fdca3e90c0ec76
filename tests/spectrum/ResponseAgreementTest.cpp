// The curve the editor draws is the sound the plug-in makes: for every equaliser model and a table
// of settings, |computeResponse| matches the DFT of the impulse response measured through the
// real processor within 0.05 dB from 20 Hz to 0.45 x the rate, at 44.1 and 48 kHz.
//
// Id 18's second curve (side) is measured with an antiphase impulse, its first (mid) with an
// in-phase one. Id 17 is dynamic: it is measured at rest (an impulse far below any threshold, so
// the detectors stay at silence) and compared with its live curve drawn from the processor's
// published band values.
#include "ProcessorDriving.h"
#include "editor/EqResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using kyvtest::ParameterSettings;

namespace
{
struct Case
{
    int id;
    int curve;
    ParameterSettings settings;
};

const Case cases[] = {
    { 11, 0, {} },
    { 11, 0, { { "low_boost", 10.0f }, { "low_cut", 6.0f }, { "low_freq", 60.0f }, { "high_boost", 8.0f }, { "bandwidth", 2.0f }, { "high_cut", 12.0f }, { "high_freq", 12000.0f }, { "output", -4.0f } } },
    { 11, 0, { { "low_cut", 18.0f }, { "low_freq", 300.0f }, { "high_boost", 18.0f }, { "high_freq", 16000.0f }, { "bandwidth", 0.3f } } },
    { 12, 0, {} },
    { 12, 0, { { "hpf", 400.0f }, { "low", 9.0f }, { "mid_freq", 2500.0f }, { "mid_gain", -12.0f }, { "mid_q", 5.0f }, { "high", 6.0f }, { "output", 3.0f }, { "mix", 70.0f } } },
    { 12, 0, { { "hpf", 80.0f }, { "low", -18.0f }, { "mid_freq", 150.0f }, { "mid_gain", 18.0f }, { "mid_q", 0.3f }, { "high", -18.0f } } },
    { 13, 0, { { "frequency", 4000.0f }, { "gain", 12.0f }, { "slope", 0.25f } } },
    { 13, 0, { { "frequency", 20000.0f }, { "gain", -18.0f }, { "slope", 1.0f }, { "output", 6.0f }, { "mix", 40.0f } } },
    { 14, 0, {} },
    { 14, 0, { { "low_cut", 15.0f }, { "resonance", 3.0f }, { "boost", 0.0f } } },
    { 14, 0, { { "low_cut", 150.0f }, { "fundamental", 350.0f }, { "boost", -18.0f }, { "resonance", 0.5f }, { "output", 9.0f }, { "mix", 60.0f } } },
    { 15, 0, { { "gain1", 12.0f }, { "gain2", -6.0f }, { "gain3", 3.0f }, { "gain4", -18.0f }, { "gain5", 18.0f }, { "gain6", 9.0f } } },
    { 15, 0, { { "gain1", -9.0f }, { "gain6", 12.0f }, { "frequency", 1.5f }, { "q", 10.0f } } },
    { 15, 0, { { "gain3", 6.0f }, { "frequency", 0.5f }, { "q", 0.25f } } },
    { 16, 0, { { "gain1", 15.0f }, { "gain2", -15.0f }, { "gain4", 7.5f }, { "gain6", -3.0f }, { "gain8", 12.0f }, { "gain10", -9.0f }, { "gain12", 15.0f }, { "master", -6.0f } } },
    { 16, 0, { { "gain3", -15.0f }, { "gain5", 15.0f }, { "gain7", -15.0f }, { "gain9", 15.0f }, { "gain11", -15.0f }, { "master", 12.0f } } },
    { 17, 1, {} },
    { 17, 1, { { "range1", 18.0f }, { "range3", -18.0f }, { "frequency", 2.0f }, { "q", 5.0f }, { "mix", 50.0f } } },
    { 18, 0, { { "mid_low", 9.0f }, { "mid_high", -6.0f }, { "side_low", -18.0f }, { "side_high", 12.0f }, { "low_freq", 400.0f }, { "high_freq", 3000.0f } } },
    { 18, 1, { { "mid_low", 9.0f }, { "mid_high", -6.0f }, { "side_low", -18.0f }, { "side_high", 12.0f }, { "low_freq", 400.0f }, { "high_freq", 3000.0f } } },
    { 18, 1, { { "side_low", 6.0f }, { "side_high", -18.0f }, { "low_freq", 40.0f }, { "high_freq", 16000.0f }, { "output", -3.0f }, { "mix", 80.0f } } },
};

// DFT of h at one frequency; the phasor is advanced by multiplication, renormalised now and then.
double dftMagnitude (const std::vector<float>& h, double frequency, double rate)
{
    const double w = -2.0 * M_PI * frequency / rate;
    const std::complex<double> step = std::polar (1.0, w);
    std::complex<double> phasor (1.0, 0.0), sum;
    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += (double) h[n] * phasor;
        phasor *= step;
        if ((n & 1023) == 1023)
            phasor = std::polar (1.0, w * (double) (n + 1));
    }
    return std::abs (sum);
}
} // namespace

TEST (ResponseAgreement, CurveMatchesTheProcessorsMeasuredResponseForEveryEqualiser)
{
    constexpr size_t length = 65536;
    for (const auto& c : cases)
        for (double rate : { 44100.0, 48000.0 })
        {
            kyvsuite::Processor processor (c.id);
            kyvtest::applySettings (processor, c.settings);
            processor.prepareToPlay (rate, 4096); // after the settings: no parameter glide

            // Id 17 listens for level: keep its detectors at rest with a tiny impulse.
            const float amplitude = c.id == 17 ? 1e-6f : 1.0f;
            std::vector<std::vector<float>> impulse (2, std::vector<float> (length, 0.0f));
            impulse[0][0] = amplitude;
            impulse[1][0] = c.curve == 1 && c.id == 18 ? -amplitude : amplitude;
            const auto left = kyvtest::render (processor, impulse, { 4096 })[0];

            const auto values = kyvtest::rawValues (processor);
            float live[4];
            for (int k = 0; k < 4; ++k)
                live[k] = processor.bandValues[(size_t) k].load();

            for (double f = 20.0; f <= 0.45 * rate; f *= 1.07)
            {
                const double measured = 20.0 * std::log10 (dftMagnitude (left, f, rate) / amplitude);
                const auto r = kyvspectrum::computeResponse (c.id, values.data(), f, rate, live, c.curve);
                ASSERT_NEAR (20.0 * std::log10 (std::abs (r)), measured, 0.05)
                    << "id " << c.id << " curve " << c.curve << " case " << (&c - cases) << " at " << f << " Hz, rate " << rate;
            }
        }
}
