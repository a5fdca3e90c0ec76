#include "DynamicsEngine.h"

#include <cmath>

namespace kyvsuite
{

// Id 17 dynamic EQ, id 19 ladder filter, id 20 formant filter: filters that move while they play.

// Id 17: four bells in series, each with its own band-pass detector on the dry input. A bell
// reaches its full range 18 dB above the threshold, linearly in dB.
void DynamicsEngine::processFennick (Frame& f) noexcept
{
    static constexpr float baseFrequencies[4] = { 120.0f, 600.0f, 2800.0f, 9000.0f };
    const float* p = f.p;
    float l = f.dryLeft, r = f.dryRight;
    float deepestCut = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float frequency = p[4] * baseFrequencies[i];
        float bandLeft = f.dryLeft, bandRight = f.dryRight;
        processPair (12 + i, FilterKind::BandPass, frequency, p[5], 0.0, bandLeft, bandRight);
        const float al = std::fabs (bandLeft), ar = std::fabs (bandRight);
        const float level = ar > al ? ar : al;

        float& e = envelopes[i];
        const float c = followerCoefficient (i, level > e, 5.0f, 100.0f);
        e = flushTiny (follow (e, level, c));

        float x = (levelDb (e) - p[6]) / 18.0f;
        x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
        const float bandGain = x * p[i];
        bandValues[i] = bandGain;
        processPair (1 + i, FilterKind::Peak, frequency, p[5], bandGain, l, r);
        if (-bandGain > deepestCut) deepestCut = -bandGain;
    }
    dynamicsOutput (f, l, r, 0.01f * p[7], deepestCut);
}

// Id 19: four tanh-saturated zero-delay-feedback one-pole stages with global feedback, run as two
// half-steps per frame (twice the rate) and decimated by a 0.65 one-pole. The cutoff follows the
// input peak by up to +-4 octaves.
void DynamicsEngine::processCindral (Frame& f) noexcept
{
    const float* p = f.p;
    float& e = envelopes[0];
    const float c = followerCoefficient (0, f.inputPeak > e, p[4], 3.0f * p[4]);
    e = flushTiny (follow (e, f.inputPeak, c));

    const float amount = e < 0.0f ? 0.0f : (e > 1.0f ? 1.0f : e);
    const float exponent = e == 0.0f ? 0.0f : p[3] * amount;
    // 2^0 is exactly 1: with tracking off the power is never needed.
    const float octaves = exponent == 0.0f ? 1.0f : std::pow (2.0f, exponent);
    double fc = static_cast<double> (octaves * p[0]);
    fc = fc < 20.0 ? 20.0 : fc;
    fc = fc > 0.4 * sampleRate ? 0.4 * sampleRate : fc;

    if (! (fc == ladderCutoff && sampleRate == ladderRate))
    {
        ladderCutoff = fc;
        ladderRate = sampleRate;
        ladderTangent = std::tan (fc * 3.141592653589793 / (2.0 * sampleRate));
    }
    const double g = ladderTangent;
    const double G = g / (1.0 + g);
    const double G2 = G * G;
    const double G3 = G2 * G;
    const double k = 3.95 * static_cast<double> (p[1]);
    const double d = static_cast<double> (inputGain (p[2]));
    const double m = static_cast<double> (p[1]) * 0.5 + 1.0;
    const double den = G3 * G * k + 1.0;

    auto halfStep = [&] (double u, double* s, double& smoother) noexcept
    {
        const double feedback = (G3 * s[0] + G2 * s[1] + G * s[2] + s[3]) / (1.0 + g) * k;
        const double v = std::tanh ((u - feedback) / den);
        double input = std::tanh (v);
        double y = 0.0;
        for (int j = 0; j < 4; ++j)
        {
            const double w = (input - std::tanh (s[j])) * G;
            y = s[j] + w;
            s[j] = y + w;
            if (j < 3)
                input = std::tanh (y);
        }
        smoother = (y - smoother) * 0.65 + smoother;
    };

    auto channel = [&] (float x, int ch) noexcept
    {
        double* s = ladderStates[ch];
        halfStep (static_cast<double> (previousInput[ch] + x) * 0.5 * d, s, smoothers[ch]);
        halfStep (static_cast<double> (x) * d, s, smoothers[ch]);
        previousInput[ch] = x;
        return static_cast<float> (smoothers[ch] * m);
    };

    const float trim = outputGain (p[5]);
    const float wetLeft = channel (f.dryLeft, 0) * trim;
    const float wetRight = channel (f.dryRight, 1) * trim;
    equaliserOutput (f, wetLeft, wetRight, 0.01f * p[6]);
}

namespace
{
// Formant frequencies (Hz) of the five vowels, three formants each, and their logarithms for the
// geometric glide.
constexpr float vowelFormants[5][3] = {
    { 800.0f, 1150.0f, 2900.0f },
    { 400.0f, 1700.0f, 2600.0f },
    { 300.0f, 2200.0f, 3000.0f },
    { 500.0f, 800.0f, 2600.0f },
    { 350.0f, 650.0f, 2400.0f },
};

struct FormantLogs
{
    float values[5][3];
    FormantLogs() noexcept
    {
        for (int v = 0; v < 5; ++v)
            for (int i = 0; i < 3; ++i)
                values[v][i] = std::log (vowelFormants[v][i]);
    }
};
const FormantLogs formantLogs;
} // namespace

// Id 20: three parallel band-pass resonators gliding geometrically between vowel formants, the
// position moved by a sine LFO.
void DynamicsEngine::processOravel (Frame& f) noexcept
{
    const float* p = f.p;
    const auto s = static_cast<float> (std::sin (lfoPhase));
    const float position = (p[0] + p[1]) + s * p[3];

    int a, b;
    float fraction;
    if (position < 0.0f)
    {
        a = 0; b = 1; fraction = 0.0f;
    }
    else if (position > 4.0f)
    {
        a = 4; b = 4; fraction = 0.0f;
    }
    else
    {
        a = static_cast<int> (position);
        b = a + 1 < 4 ? a + 1 : 4;
        fraction = position - static_cast<float> (a);
    }

    // 2^0 is exactly 1: without a shift the power is never needed.
    const float shift = p[5] == 0.0f ? 1.0f : std::pow (2.0f, p[5] / 12.0f);

    float formant[3][2];
    for (int i = 0; i < 3; ++i)
    {
        float frequency = std::exp (formantLogs.values[b][i] * fraction + (1.0f - fraction) * formantLogs.values[a][i]) * shift;
        frequency = frequency > 5.0f ? frequency : 5.0f;
        formant[i][0] = f.dryLeft;
        formant[i][1] = f.dryRight;
        processPair (i, FilterKind::BandPass, frequency, p[4], 0.0, formant[i][0], formant[i][1]);
    }
    const float sumLeft = (formant[0][0] * 1.0f + formant[1][0] * 0.7f) + formant[2][0] * 0.4f;
    const float sumRight = (formant[0][1] * 1.0f + formant[1][1] * 0.7f) + formant[2][1] * 0.4f;

    lfoPhase += static_cast<double> (p[2]) * 6.283185307179586 / sampleRate;
    if (lfoPhase >= 6.283185307179586)
        lfoPhase -= 6.283185307179586;

    const float trim = outputGain (p[6]);
    equaliserOutput (f, sumLeft * trim, sumRight * trim, 0.01f * p[7]);
}

} // namespace kyvsuite
