// The single-band compressors (ids 2 to 5): one linked gain from one detector, then each model's
// colouration.
#include "reference/dynamics/DynamicsReading.h"

#include <algorithm>
#include <cmath>

namespace kyvreference
{

// A feedback design: the detector hears the previous frame's compressed output, so the ratio
// follows from the loop. With p[3] = 4 and the output at -12 dB, u is (-18 + 12) x 3 = -18 dB,
// which means the input stood at +6: 24 dB over the threshold comes out as 6.
WetFrame DynamicsReading::korvel (float l, float r, const float* p)
{
    const auto G = dbToGain;
    const float xl = G (p[0]) * l, xr = G (p[0]) * r;
    const float level = feedbackLevel;
    float& envelope = envelopes[0];
    const float time = ! (envelope < level) ? p[2] : p[1];
    envelope = flushed (follow (envelope, level, coefficient (time)));
    const float u = (-18.0f - levelDb (envelope)) * (p[3] - 1.0f);
    float reductionDb = 0.0f, gain = 1.0f;
    if (u < 0.0f)
    {
        // Reduction stops at 72 dB; 10^-3.6 is that same limit as a gain.
        if (u < -72.0f)
        {
            reductionDb = 72.0f;
            gain = std::pow (10.0f, -3.6f);
        }
        else
        {
            reductionDb = -u;
            gain = G (u);
        }
    }
    const float yl = xl * gain, yr = xr * gain;
    // Taken before the colouration and the p[4] gain, so neither of them affects the compression.
    feedbackLevel = std::max (std::fabs (yr), std::fabs (yl));
    auto colour = [&] (float y)
    {
        // Dividing by 1.8 restores unit slope for quiet signals; p[5] fades between the plain and
        // the saturated value.
        const float s = std::tanh (1.8f * y) / 1.8f;
        return ((s - y) * p[5] + y) * G (p[4]);
    };
    return { colour (yl), colour (yr), 0.01f * p[6], reductionDb, true };
}

// A feedforward design. Only the detector's copies go through the high-pass, so low frequencies
// trigger less reduction while the audio itself is not filtered.
WetFrame DynamicsReading::ambrine (float l, float r, const float* p)
{
    float fl = l, fr = r;
    processPair (12, Kind::highPass, p[4], 0.707, 0.0, fl, fr);
    const float level = std::max (std::fabs (fr), std::fabs (fl));
    float& envelope = envelopes[0];
    const float time = ! (envelope < level) ? p[3] : p[2];
    envelope = flushed (follow (envelope, level, coefficient (time)));
    const float over = levelDb (envelope) - p[0];
    const float slope = 1.0f - 1.0f / p[1];
    const float reductionDb = kneeReduction (over, slope, p[5]);
    const float gain = dbToGain (-reductionDb);
    return { gain * l * dbToGain (p[6]), gain * r * dbToGain (p[6]), 0.01f * p[7], reductionDb, true };
}

WetFrame DynamicsReading::velmora (float l, float r, const float* p)
{
    const auto G = dbToGain;
    // The balance is split between the sides: p[3] = 2 raises the left by 1 dB and lowers the
    // right by 1 dB.
    const float gD = G (p[0]), gB = G (p[3] * 0.5f);
    const float x[2] = { (gB * gD) * l, (gD / gB) * r };
    const float power = (x[0] * x[0] + x[1] * x[1]) * 0.5f;

    float& follower = envelopes[0];
    // This envelope follows mean power, not amplitude, hence the square root below.
    follower = follow (follower, power, coefficient (follower < power ? p[4] : p[2]));
    float rms = 0.0f;
    if (std::fabs (follower) < 1e-25f)
        follower = 0.0f;
    else
        rms = std::sqrt (follower);

    float& program = envelopes[1];
    // A slow measure of how loud the material has been, used further down to stretch the release.
    program = flushed (follow (program, rms, coefficient (rms > program ? 100.0f : 3.0f * p[2])));

    const float over = levelDb (rms) - p[1];
    const float k = over > 0.0f ? std::exp (-over / 18.0f) : 1.0f;
    // The ratio grows with the overshoot, from 1.25 at the threshold towards 5: at 18 dB over, k
    // is 0.368 and the ratio about 3.6.
    const float ratio = (1.0f - k) * 3.75f + 1.25f;
    const float reductionDb = kneeReduction (over, 1.0f - 1.0f / ratio, 12.0f);

    float& smoothed = envelopes[2];
    // Falling reduction takes p[2] times (1 + program), so a program level of 0.5 makes recovery
    // one and a half times as long.
    smoothed = flushed (follow (smoothed, reductionDb, coefficient (reductionDb > smoothed ? p[4] : (program + 1.0f) * p[2])));
    const float gain = G (-smoothed);
    const double d = 1.0f + 3.0f * p[5];

    float out[2];
    for (int c = 0; c < 2; ++c)
    {
        const float y = x[c] * gain;
        double& smoother = smoothers[(size_t) c];
        // The saturation runs at twice the rate: first the midpoint between the previous and
        // present input, then the present one, both through the same smoother. previousInput may
        // change only after the midpoint is taken.
        const double a = std::tanh ((double) (previousInput[(size_t) c] + y) * 0.5 * d) / d;
        smoother = (a - smoother) * 0.65 + smoother;
        const double b = std::tanh ((double) y * d) / d;
        smoother = (b - smoother) * 0.65 + smoother;
        previousInput[(size_t) c] = y;
        out[c] = (float) smoother * G (p[6]);
    }
    return { out[0], out[1], 0.01f * p[7], smoothed, true };
}

// One control moves threshold, ratio and make-up together. At p[0] = 50, k is 18, giving a
// threshold of -30 dB, a ratio of 22 and 12 dB of gain.
WetFrame DynamicsReading::grizzen (float l, float r, float peak, const float* p)
{
    float& envelope = envelopes[0];
    const float time = ! (envelope < peak) ? p[2] : p[1];
    envelope = flushed (follow (envelope, peak, coefficient (time)));
    const float k = 0.36f * p[0];
    const float threshold = -12.0f - k, ratio = 4.0f + k;
    const float reductionDb = kneeReduction (levelDb (envelope) - threshold, 1.0f - 1.0f / ratio, 3.0f);
    const float gain = dbToGain (0.24f * p[0] - reductionDb);
    // The output cannot exceed 1 / 1.5, about 0.67, before the low-pass and the p[5] gain.
    float sl = std::tanh (1.5f * (l * gain)) / 1.5f, sr = std::tanh (1.5f * (r * gain)) / 1.5f;
    processPair (0, Kind::lowPass, p[4], 0.707, 0.0, sl, sr);
    return { sl * dbToGain (p[5]), sr * dbToGain (p[5]), 0.01f * p[3], reductionDb, true };
}

} // namespace kyvreference
