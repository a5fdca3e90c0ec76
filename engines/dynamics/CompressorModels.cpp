#include "DynamicsEngine.h"

#include <cmath>

namespace kyvsuite
{

// Ids 2 to 5: single-band compressors. Each computes one reduction in dB, applies one gain to
// both channels (always linked), adds its own colour and leaves the blend to the output stage.

// Id 2: the detector hears the previous frame's compressed output, so the ratio acts through the
// loop against a fixed -18 dB threshold.
void DynamicsEngine::processKorvel (Frame& f) noexcept
{
    const float* p = f.p;
    const float drive = inputGain (p[0]);
    const float xLeft = drive * f.dryLeft;
    const float xRight = drive * f.dryRight;

    float& e = envelopes[0];
    const float level = feedbackLevel;
    // Attack only while the envelope is below the level: equality and NaN take the release.
    const float c = followerCoefficient (0, e < level, p[1], p[2]);
    e = flushTiny (follow (e, level, c));

    const float u = (-18.0f - levelDb (e)) * (p[3] - 1.0f);
    float reductionDb = 0.0f;
    float gain = 1.0f;
    if (u < 0.0f)
    {
        if (u < -72.0f)
        {
            reductionDb = 72.0f;
            gain = 2.51188643150958e-4f; // 10^-3.6
        }
        else
        {
            reductionDb = -u;
            gain = dbToGain (u);
        }
    }

    const float yLeft = xLeft * gain;
    const float yRight = xRight * gain;
    const float al = std::fabs (yLeft), ar = std::fabs (yRight);
    feedbackLevel = ar > al ? ar : al;

    const float iron = p[5];
    const float trim = outputGain (p[4]);
    const float sLeft = std::tanh (1.8f * yLeft) / 1.8f;
    const float sRight = std::tanh (1.8f * yRight) / 1.8f;
    const float wetLeft = ((sLeft - yLeft) * iron + yLeft) * trim;
    const float wetRight = ((sRight - yRight) * iron + yRight) * trim;
    dynamicsOutput (f, wetLeft, wetRight, 0.01f * p[6], reductionDb);
}

// Id 3: soft-knee bus compressor whose detector hears a high-passed copy of the input.
void DynamicsEngine::processAmbrine (Frame& f) noexcept
{
    const float* p = f.p;
    float sideLeft = f.dryLeft, sideRight = f.dryRight;
    processPair (12, FilterKind::HighPass, p[4], 0.707, 0.0, sideLeft, sideRight);
    const float al = std::fabs (sideLeft), ar = std::fabs (sideRight);
    const float level = heardLevel (ar > al ? ar : al);

    float& e = envelopes[0];
    const float c = followerCoefficient (0, e < level, p[2], p[3]);
    e = flushTiny (follow (e, level, c));

    const float over = levelDb (e) - p[0];
    const float slope = 1.0f - 1.0f / p[1];
    const float reductionDb = kneeReduction (over, slope, p[5]);
    const float gain = levelGain (-reductionDb);
    const float makeup = outputGain (p[6]);
    dynamicsOutput (f, gain * f.dryLeft * makeup, gain * f.dryRight * makeup, 0.01f * p[7], reductionDb);
}

// Id 4: the ratio grows with the level above the threshold, the release slows with the program
// level, and a tanh saturation runs at twice the rate with a one-pole decimator.
void DynamicsEngine::processVelmora (Frame& f) noexcept
{
    const float* p = f.p;
    const float drive = inputGain (p[0]);
    const float balance = parameterGain (p[3] * 0.5f);
    const float xLeft = (balance * drive) * f.dryLeft;
    const float xRight = (drive / balance) * f.dryRight;
    float power = (xLeft * xLeft + xRight * xRight) * 0.5f;
    // The detector hears the input at most at its ceiling (before the drive): the power follower
    // and the programme level behind the release would otherwise hold a click for many seconds.
    const float heardDrive = drive * detectorCeiling;
    const float heardPower = heardDrive * heardDrive * (balance * balance + 1.0f / (balance * balance)) * 0.5f;
    if (! (power <= heardPower))
        power = heardPower;

    float& powerFollower = envelopes[0];
    const float cp = followerCoefficient (0, powerFollower < power, p[4], p[2]);
    powerFollower = flushTiny (follow (powerFollower, power, cp));
    const float rms = powerFollower == 0.0f ? 0.0f : std::sqrt (powerFollower);

    float& program = envelopes[1];
    const float cl = followerCoefficient (1, rms > program, 100.0f, 3.0f * p[2]);
    program = flushTiny (follow (program, rms, cl));

    const float over = levelDb (rms) - p[1];
    const float k = over > 0.0f ? std::exp (-over / 18.0f) : 1.0f;
    const float ratio = (1.0f - k) * 3.75f + 1.25f;
    const float slope = 1.0f - 1.0f / ratio;
    const float target = kneeReduction (over, slope, 12.0f);

    float& smoothed = envelopes[2];
    // The recovery time moves with the program level; it is looked up only when it applies.
    const float cr = target > smoothed ? attackCoefficients[2] (p[4], sampleRate)
                                       : releaseCoefficients[2] ((program + 1.0f) * p[2], sampleRate);
    smoothed = flushTiny (follow (smoothed, target, cr));
    const float gain = levelGain (-smoothed);

    const double d = static_cast<double> (1.0f + 3.0f * p[5]);
    auto saturate = [gain, d] (float x, float& previous, double& smoother) noexcept
    {
        // At the largest floats the product overflows (or is infinity times a zero gain); passed
        // into the smoother it would leave it NaN for good.
        const float y = finiteOrZero (x * gain);
        const double a = std::tanh (static_cast<double> (previous + y) * 0.5 * d) / d;
        smoother = (a - smoother) * 0.65 + smoother;
        const double b = std::tanh (static_cast<double> (y) * d) / d;
        smoother = (b - smoother) * 0.65 + smoother;
        previous = y;
        return static_cast<float> (smoother);
    };
    const float trim = outputGain (p[6]);
    const float wetLeft = saturate (xLeft, previousInput[0], smoothers[0]) * trim;
    const float wetRight = saturate (xRight, previousInput[1], smoothers[1]) * trim;
    dynamicsOutput (f, wetLeft, wetRight, 0.01f * p[7], smoothed);
}

// Id 5: one "crush" amount sets threshold, ratio and make-up together; then a soft clip and a
// low-pass tone filter. The blend parameter is the mix.
void DynamicsEngine::processGrizzen (Frame& f) noexcept
{
    const float* p = f.p;
    const float level = heardLevel (f.inputPeak);
    float& e = envelopes[0];
    const float c = followerCoefficient (0, e < level, p[1], p[2]);
    e = flushTiny (follow (e, level, c));

    const float k = 0.36f * p[0];
    const float threshold = -12.0f - k;
    const float ratio = 4.0f + k;
    const float slope = 1.0f - 1.0f / ratio;
    const float over = levelDb (e) - threshold;
    const float reductionDb = kneeReduction (over, slope, 3.0f);
    const float gain = levelGain (0.24f * p[0] - reductionDb);

    float l = std::tanh (1.5f * (f.dryLeft * gain)) / 1.5f;
    float r = std::tanh (1.5f * (f.dryRight * gain)) / 1.5f;
    processPair (0, FilterKind::LowPass, p[4], 0.707, 0.0, l, r);
    const float trim = outputGain (p[5]);
    dynamicsOutput (f, l * trim, r * trim, 0.01f * p[3], reductionDb);
}

} // namespace kyvsuite
