// The filters that move while they play (ids 17, 19 and 20): dynamic bells, the nonlinear ladder
// and the vowel resonators.
#include "reference/dynamics/DynamicsReading.h"

#include <algorithm>
#include <cmath>

namespace kyvreference
{

// Detection always listens to the dry input, while the four bells run in series on l and r, so one
// band's gain never disturbs another's detector. Pairs 12 to 15 hold the detectors' state and 1 to
// 4 the bells', which must stay apart.
WetFrame DynamicsReading::fennick (float l, float r, const float* p)
{
    const float base[] = { 120.0f, 600.0f, 2800.0f, 9000.0f };
    const float dryL = l, dryR = r;
    float deepest = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float f = p[4] * base[i];
        float dl = dryL, dr = dryR;
        processPair (12 + i, Kind::bandPass, f, p[5], 0.0, dl, dr);
        const float level = std::max (std::fabs (dr), std::fabs (dl));
        float& follower = envelopes[(size_t) i];
        follower = flushed (follow (follower, level, coefficient (level > follower ? 5.0f : 100.0f)));
        // The drive x rises from 0 at the threshold p[6] to 1 at 18 dB above it. A follower 9 dB
        // over gives 0.5, so p[i] = -6 becomes a 3 dB cut. The 1e-12f floor keeps the logarithm
        // finite in silence.
        const float x = std::clamp ((20.0f * std::log10 (std::max (1e-12f, follower)) - p[6]) / 18.0f, 0.0f, 1.0f);
        const float g = x * p[i];
        bandValues[(size_t) i] = g;
        processPair (1 + i, Kind::peak, f, p[5], g, l, r);
        // Only cuts are reported as reduction; a boosting band has a negative -g and leaves
        // deepest alone.
        deepest = std::max (deepest, -g);
    }
    return { l, r, 0.01f * p[7], deepest, true };
}

WetFrame DynamicsReading::cindral (float l, float r, float peak, const float* p)
{
    float& follower = envelopes[0];
    follower = flushed (follow (follower, peak, coefficient (peak > follower ? p[4] : 3.0f * p[4])));
    // The exponent counts octaves: p[3] = 2 with the follower at 0.5 doubles the cutoff p[0].
    const float exponent = follower == 0.0f ? 0.0f : p[3] * std::clamp (follower, 0.0f, 1.0f);
    const float cutoff = std::pow (2.0f, exponent) * p[0];
    // The upper limit keeps the tangent's argument at or below 0.2 pi, well short of its pole.
    const double fc = std::min (std::max ((double) cutoff, 20.0), 0.4 * sampleRate);

    const double g = std::tan (fc * 3.141592653589793 / (2.0 * sampleRate));
    const double G = g / (1.0 + g), G2 = G * G, G3 = G2 * G;
    const double k = 3.95 * p[1];
    const double d = std::pow (10.0f, 0.05f * p[2]);
    const double m = p[1] * 0.5 + 1.0;
    // den and S solve the feedback loop within the current half step: S is what the four stored
    // states feed back, and den accounts for the input's own trip through all four stages. Both
    // are the linear solution; the tanh calls are applied around it.
    const double den = G3 * G * k + 1.0;

    const float in[2] = { l, r };
    float out[2];
    for (int c = 0; c < 2; ++c)
    {
        auto& s = ladder[(size_t) c];
        double& smoother = smoothers[(size_t) c];
        for (int half = 0; half < 2; ++half)
        {
            // The ladder runs twice per frame, which is why g is designed for 2 * sampleRate. The
            // first half step takes the midpoint between frames: from 0.2 to 0.6 it sees 0.4, then
            // 0.6. previousInput may therefore be replaced only after both halves.
            const double u = half == 0 ? (double) (previousInput[(size_t) c] + in[c]) * 0.5 * d : (double) in[c] * d;
            const double S = (G3 * s[0] + G2 * s[1] + G * s[2] + s[3]) / (1.0 + g) * k;
            const double v = std::tanh ((u - S) / den);
            double input = std::tanh (v), y = 0.0;
            for (int j = 0; j < 4; ++j)
            {
                const double w = (input - std::tanh (s[(size_t) j])) * G;
                y = s[(size_t) j] + w;
                s[(size_t) j] = y + w;
                input = std::tanh (y);
            }
            // The smoother runs on both half steps but only its value after the second leaves, so
            // it filters before the rate is halved.
            smoother = (y - smoother) * 0.65 + smoother;
        }
        previousInput[(size_t) c] = in[c];
        out[c] = (float) (smoother * m) * dbToGain (p[5]);
    }
    return { out[0], out[1], 0.01f * p[6] };
}

WetFrame DynamicsReading::oravel (float l, float r, const float* p)
{
    static const float formants[5][3] = {
        { 800, 1150, 2900 }, { 400, 1700, 2600 }, { 300, 2200, 3000 }, { 500, 800, 2600 }, { 350, 650, 2400 }
    };
    const float s = (float) std::sin (lfoPhase);
    const float position = (p[0] + p[1]) + s * p[3];
    int a = 0, b = 1;
    float fraction = 0.0f;
    // Positions outside 0 to 4 hold the first or last vowel with no blending. Inside, 1.25 means
    // row 1 moved a quarter of the way to row 2.
    if (position < 0.0f)
        a = 0, b = 1;
    else if (position > 4.0f)
        a = 4, b = 4;
    else
    {
        a = (int) position;
        b = std::min (a + 1, 4);
        fraction = position - (float) a;
    }
    const float ratio = std::pow (2.0f, p[5] / 12.0f);
    const float weights[] = { 1.0f, 0.7f, 0.4f };
    float sumL = 0.0f, sumR = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Blending logarithms makes the glide even in pitch: halfway between 800 and 400 Hz is
        // about 566 Hz, not 600.
        const float f = std::exp (std::log (formants[b][i]) * fraction + (1.0f - fraction) * std::log (formants[a][i])) * ratio;
        float fl = l, fr = r;
        processPair (i, Kind::bandPass, std::max (5.0f, f), p[4], 0.0, fl, fr);
        sumL = sumL + fl * weights[i];
        sumR = sumR + fr * weights[i];
    }
    // The phase advances after it is used, so a frame hears the value left by the one before. One
    // subtraction is enough to wrap as long as p[2] stays below the sample rate.
    lfoPhase += p[2] * 6.283185307179586 / sampleRate;
    if (lfoPhase >= 6.283185307179586)
        lfoPhase -= 6.283185307179586;
    return { sumL * dbToGain (p[6]), sumR * dbToGain (p[6]), 0.01f * p[7] };
}

} // namespace kyvreference
