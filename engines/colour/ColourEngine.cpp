/*
 * Runs one colour model on stereo audio, frame by frame. The constructor fixes the model and its
 * parameter ranges; prepare then has to run before audio, since it sizes the delay lines and makes
 * the coefficients that depend on the rate. Each frame has its values clamped and its input
 * checked, goes through the branch chosen by the model id, and is blended from the dry and wet
 * pairs that the branch leaves behind. Filter states, write positions and phases carry over
 * between frames until the next prepare.
 */
#include "ColourEngine.h"

#include "ColourCatalogue.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

ColourEngine::ColourEngine (int id) noexcept : modelId (id)
{
    ModelDescriptor descriptor;
    fillColourDescriptor (descriptor, id);
    parameterCount = descriptor.count;
    for (int k = 0; k < descriptor.count; ++k)
    {
        minimums[k] = descriptor.params[k].minimum;
        maximums[k] = descriptor.params[k].maximum;
        defaults[k] = descriptor.params[k].defaultValue;
    }
}

void ColourEngine::resetState() noexcept
{
    voiceRatios[0] = voiceRatios[1] = 1.0f;
    mainRatio = 1.0f;
    detectedFrequency = 0.0f;
    clock = 0.0;
    sampleClockPhase = 0.0;
    mainPhase = 0.0;
    voicePhases[0] = voicePhases[1] = 0.0;
    tapeWrite = pitchWrite = roomWrite = 0;
    for (auto* pair : { &preA, &preB, &postC, &shaperStage1, &shaperStage2, &shaperInput, &dcInput, &dcOutput, &held })
        *pair = Pair {};
    vocalEnvelope = 0.0f;
    std::fill (std::begin (detectionRing), std::end (detectionRing), 0.0f);
    ringIndex = decimationCounter = analysisCounter = 0;
}

// A default-constructed cache has NaN as its key, which equals nothing, so the next lookup
// computes afresh. The pole caches are keyed on frequency alone and not on the rate, which is why
// prepare has to call this: an unmoved Tone would otherwise keep the old rate's coefficient.
void ColourEngine::forgetCachedCoefficients() noexcept
{
    driveCache = Drive {};
    for (auto* m : { &outputGain, &gainA, &gainB, &gainC, &offsetTanh })
        *m = Memo {};
    poleA = poleC = PoleCache {};
    retuneCoefficient = Memo {};
    pitchNotes = PitchNotes {};
}

void ColourEngine::prepare (double rate, int)
{
    resetState();

    // A rate no host sends (not finite, or below 8 kHz) would size the lines absurdly or divide
    // by zero; such a rate is taken as 44.1 kHz, as the dynamics engine does.
    sampleRate = (std::isfinite (rate) && rate >= 8000.0) ? rate : 44100.0;
    // Truncated, so the detector runs at 8 kHz or a little above: 48000 gives 6, while 44100 gives
    // 5 and a detection rate of 8820 Hz.
    decimationFactor = std::max (1, static_cast<int32_t> (sampleRate / 8000.0));

    // At 48 kHz these are 5764 and 4804 samples. The assign below also zeroes the lines, so no
    // sound from an earlier run remains.
    const auto lineLength = static_cast<size_t> (0.12 * sampleRate) + 4;
    const auto roomLength = static_cast<size_t> (0.1 * sampleRate) + 4;
    for (int c = 0; c < 2; ++c)
    {
        tapeDelay[c].assign (lineLength, 0.0f);
        pitchBuffer[c].assign (lineLength, 0.0f);
        roomDelay[c].assign (roomLength, 0.0f);
    }

    // Truncated to whole samples: at 48 kHz the pitch models report 1440 and the tape models 192.
    // The dry signal is delayed by the same amount, so changing this also moves the blend.
    if (modelId == 50 || modelId == 51)
        latencySamples = static_cast<int32_t> (0.03 * sampleRate);
    else if (modelId == 21 || modelId == 23)
        latencySamples = static_cast<int32_t> (0.004 * sampleRate);
    else
        latencySamples = 0;

    // A response that was loaded earlier is kept when the host prepares again.
    if (impulseResponse.empty())
        impulseResponse = proceduralCabinetResponse (sampleRate);
    cabinet.setResponse (impulseResponse); // clears its history

    // Coefficients that depend on the rate alone.
    inverseRate = 1.0 / sampleRate;
    // The shaper's filters run at four times the rate, so the upper limit of 1.8 x rate is 0.45 of
    // that. The cutoff of 0.42 x rate gives a coefficient of about 0.483 at any accepted rate.
    const double shaperCutoff = std::min (1.8 * sampleRate, std::max (5.0, static_cast<double> (static_cast<float> (0.42 * sampleRate))));
    shaperCoefficient = static_cast<float> (1.0 - std::exp (-twoPi * shaperCutoff / (4.0 * sampleRate)));
    pole90 = fixedPoleCoefficient (565.4866776461628);
    pole120 = fixedPoleCoefficient (twoPi * 120.0);
    pole180 = fixedPoleCoefficient (1130.9733552923256);
    pole1500 = fixedPoleCoefficient (9424.77796076938);
    pole2200 = fixedPoleCoefficient (13823.00767579509);
    pole3000 = fixedPoleCoefficient (18849.55592153876);
    pole6500 = fixedPoleCoefficient (40840.70449666731);
    preparePitchAndCabinetModels();
    forgetCachedCoefficients();
}

void ColourEngine::setImpulseResponse (const float* samples, size_t count)
{
    const size_t taps = std::min<size_t> (count, 2048);
    // A single tap of 1 returns the newest sample, so the convolution passes its input through.
    if (samples == nullptr || taps == 0)
        impulseResponse.assign (1, 1.0f);
    else
        impulseResponse.assign (samples, samples + taps);
    cabinet.setResponse (impulseResponse);
}

std::vector<float> proceduralCabinetResponse (double sampleRate)
{
    std::vector<float> taps (256);
    double sum = 0.0;
    for (size_t i = 0; i < taps.size(); ++i)
    {
        const float t = static_cast<float> (static_cast<double> (i) / sampleRate);
        // Two sines at 2400 and 420 Hz under a fast decay: at 48 kHz the envelope has dropped to
        // about 0.00007 by the last tap.
        const double tone = std::sin (15079.644737231007 * t) + 0.35 * std::sin (2638.9378290154264 * t);
        taps[i] = static_cast<float> (tone * std::exp (-1800.0f * t));
        sum += std::fabs (taps[i]);
    }
    if (sum > 0.0)
    {
        // Afterwards the absolute taps add up to 1 / 0.45, about 2.22, which bounds the peak gain.
        const float divisor = static_cast<float> (0.45 * sum);
        for (auto& tap : taps)
            tap /= divisor;
    }
    return taps;
}

void ColourEngine::clampValues (const float* values, float* p) const noexcept
{
    clampToRanges (values, minimums, maximums, defaults, parameterCount, p);
}

void ColourEngine::process (float& left, float& right, const float* values) noexcept
{
    float p[maxParameters];
    clampValues (values, p);
    processClamped (left, right, p);
}

void ColourEngine::processBlock (float* left, float* right, int numFrames, const float* values) noexcept
{
    float p[maxParameters];
    clampValues (values, p);
    for (int i = 0; i < numFrames; ++i)
        processClamped (left[i], right[i], p);
}

void ColourEngine::processClamped (float& left, float& right, const float* p) noexcept
{
    // The negated test also catches NaN, for which every comparison is false. It has to come
    // before the frame is built, as both dry and in are copied from these values.
    if (! (std::fabs (left) <= 3.4028235e38f)) left = 0.0f;
    if (! (std::fabs (right) <= 3.4028235e38f)) right = 0.0f;
    Frame f { { left, right }, { left, right }, { 0.0f, 0.0f }, p };

    clock += inverseRate;
    if (clock > 1000.0)
        clock -= 1000.0;

    switch (modelId)
    {
        case 21: processSpoolin (f); break;
        case 22: processTapford (f); break;
        case 23: processNimbrel (f); break;
        case 24: processGlowick (f); break;
        case 25: processFerrolt (f); break;
        case 26: processDesken (f); break;
        case 27: processSnarlet (f); break;
        case 28: processFrizzel (f); break;
        case 29: processPlieron (f); break;
        case 30: processCrumbit (f); break;
        case 49: processSingra (f); break;
        case 50: processPitchel (f); break;
        case 51: processChorwen (f); break;
        case 52: processStackel (f); break;
        case 53: processBoxwell (f); break;
        case 54: processGrowlan (f); break;
        default: f.wet[0] = f.in[0]; f.wet[1] = f.in[1]; break;
    }

    const float gain = outputGain (p[parameterCount - 2], dbToGain);
    const float mix = p[parameterCount - 1];
    // Output scales only the wet side. With dry 1, wet 0.8, Output -6 dB and Mix 0.5 the result is
    // 1 + 0.5 * (0.401 - 1), about 0.70.
    left = f.dry[0] + mix * (gain * f.wet[0] - f.dry[0]);
    right = f.dry[1] + mix * (gain * f.wet[1] - f.dry[1]);
}

} // namespace kyvsuite
