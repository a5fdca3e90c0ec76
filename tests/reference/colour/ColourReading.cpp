/*
 * Carries the shared parts of the colour reading: parameter lookup, state reset, per-frame
 * dispatch, small filters, a fractional delay read and the nonlinear shaper. prepare must run
 * first, since it sets the rate and sizes the delay lines. process then points raw at the caller's
 * values, zeroes non-finite input, lets one family method fill the frame's wet pair and blends it
 * with the dry pair. The filters and shape keep their memory per channel, so each state must
 * advance once per frame.
 */
#include "reference/colour/ColourReading.h"

#include <algorithm>
#include <memory>

namespace kyvreference
{

ColourReading::ColourReading (int modelId) : id (modelId), descriptor (kyvsuite::describeModel (modelId)) {}

// Reads through raw, which process sets at the start of each frame, so it must not be called
// before then.
double ColourReading::p (int k) const
{
    const auto& spec = descriptor.params[k];
    const float v = raw[k];
    if (! std::isfinite (v))
        return spec.defaultValue;
    return std::min (std::max (v, spec.minimum), spec.maximum);
}

void ColourReading::prepare (double sampleRate, int)
{
    voiceRatio[0] = voiceRatio[1] = mainRatio = 1.0;
    detectedFrequency = 0.0f;
    clock = sampleClockPhase = mainPhase = voicePhase[0] = voicePhase[1] = 0.0;
    tapeWrite = pitchWrite = roomWrite = historyWrite = 0;
    for (float* pair : { preA, preB, postC, stage1, stage2, shaperPrevious, dcIn, dcOut, held })
        pair[0] = pair[1] = 0.0f;
    vocalEnvelope = 0.0f;
    std::fill (std::begin (ring), std::end (ring), 0.0f);
    ringIndex = decimationCounter = analysisCounter = 0;

    rate = sampleRate;
    decimation = std::max (1, (int) (sampleRate / 8000.0));
    for (int ch = 0; ch < 2; ++ch)
    {
        tapeLine[ch].assign ((size_t) (0.12 * sampleRate) + 4, 0.0f);
        pitchLine[ch].assign ((size_t) (0.12 * sampleRate) + 4, 0.0f);
        roomLine[ch].assign ((size_t) (0.1 * sampleRate) + 4, 0.0f);
        std::fill (std::begin (history[ch]), std::end (history[ch]), 0.0f);
    }
    // The pitch models' 30 ms is the grain's delay at phase 0.5 (0.04 x 0.5 + 0.01 s), where that
    // tap has full weight. At 48 kHz this gives 1440 samples, and the tape's 4 ms gives 192.
    latencySamples = (id == 50 || id == 51) ? (int) (0.03 * sampleRate) : (id == 21 || id == 23) ? (int) (0.004 * sampleRate) : 0;
    // A response given through the setter is never empty, so it survives a later prepare. The
    // procedural one needs rate, which is set above.
    if (response.empty())
        makeProceduralResponse();
}

void ColourReading::process (float& left, float& right, const float* values) noexcept
{
    raw = values;
    if (! std::isfinite (left)) left = 0.0f;
    if (! std::isfinite (right)) right = 0.0f;
    // Dry starts as the input, and the tape and pitch models overwrite it with a delayed copy. Wet
    // starts silent.
    Frame f { { left, right }, { left, right }, { 0.0f, 0.0f } };

    clock += 1.0 / rate;
    // In 1000 s the tape's 0.8 Hz and 7.3 Hz sines complete 800 and 7300 whole cycles, so the wrap
    // causes no jump in the wow.
    if (clock > 1000.0)
        clock -= 1000.0;

    switch (id)
    {
        case 21: case 23: tapeModels (f); break;
        case 22: case 24: case 25: case 26: tubeTransformerConsole (f); break;
        case 27: case 28: case 29: clipperFuzzFolder (f); break;
        case 30: loFi (f); break;
        case 49: vocal (f); break;
        case 50: case 51: pitchModels (f); break;
        case 52: case 54: preamps (f); break;
        case 53: cabinet (f); break;
        default: break;
    }

    // The output gain acts on the wet path alone; at mix 0 the dry signal passes at its own level.
    const double gain = gainOf (output()), m = mix();
    left = (float) (f.dry[0] + m * (gain * f.wet[0] - f.dry[0]));
    right = (float) (f.dry[1] + m * (gain * f.wet[1] - f.dry[1]));
}

float ColourReading::lowPass (float& state, double x, double frequency) const
{
    // The update in single precision, as the samples are: the preamps' drive magnifies the
    // filters' last bit, so the precision of this step shows in their output.
    const float k = (float) (1.0 - std::exp (-2.0 * pi * frequency / rate));
    state = flush (state + k * ((float) x - state));
    return state;
}

float ColourReading::dcBlock (int ch, float x)
{
    const float y = (float) ((double) x - dcIn[ch] + 0.995 * dcOut[ch]);
    dcIn[ch] = x;
    dcOut[ch] = y;
    return y;
}

// A xorshift generator scaled to -1..1. Its state must never be zero, or it would stay zero. Both
// channels draw from the one sequence, so the order of calls is part of the result.
float ColourReading::nextNoise()
{
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return (float) (noiseState * (1.0 / 2147483648.0) - 1.0);
}

// Interpolates linearly between neighbouring slots: write 10 and delay 2.25 give position 7.75, a
// quarter of slot 7 and three quarters of slot 8. Delay 0 reads slot write itself, so the current
// sample must be stored first.
float ColourReading::readFractional (const std::vector<float>& line, uint64_t write, double delay)
{
    const size_t n = line.size();
    double position = (double) write - delay;
    while (position < 0.0)
        position += (double) n;
    const size_t i = (size_t) position % n;
    const double frac = position - std::floor (position);
    return (float) (line[i] + frac * (line[(i + 1) % n] - line[i]));
}

double ColourReading::curve (double b) const
{
    // Model 26 spends p (0) as a gain ahead of the shaper, so its curve takes the drive from p
    // (2).
    const double g = gainOf (id == 26 ? p (2) : p (0));
    // Dividing by the root gives back half the drive in dB: with g = 4, tanh (g * b) / root has
    // slope 2 at zero and a ceiling of 0.5.
    const double root = std::sqrt (g);
    switch (id)
    {
        // Subtracting the curve's value at b = 0 keeps silence at zero despite the bias.
        case 21: return (std::tanh (g * b + 0.2 * p (2)) - std::tanh (0.2 * p (2))) / root;
        case 22: return std::tanh (g * b * p (3)) / (p (3) * root);
        case 23: return std::tanh (g * b * (1.0 + p (1))) / root;
        case 24: return (std::tanh (g * b + p (1)) - std::tanh (p (1))) / root;
        case 25: case 54: return std::tanh (g * b) / root;
        case 26: return std::atan (g * b) / root;
        case 27:
        {
            const double d = g * b;
            // Both halves have slope 1 in d at zero, so they join smoothly; the positive side
            // tends to 1 and the negative to -p (1), before the division by root.
            return (d >= 0.0 ? 1.0 - std::exp (-d) : -p (1) * (1.0 - std::exp (d / p (1)))) / root;
        }
        case 28: return 0.55 * (std::tanh (3.0 * std::tanh (g * b + p (1))) - std::tanh (3.0 * std::tanh (p (1))));
        case 29:
        {
            // In single precision throughout, as the design's float constants say: near the
            // fold's turning points asin magnifies the last bit of sin, so the precision shows.
            float c = (float) p (0) * ((float) b + (float) p (2));
            if (c < 0.0f)
                c *= (float) p (1);
            // Folds c into -1..1 as a triangle: c = 1.5 comes back as 0.5.
            return 0.63661975f * std::asin (std::sin (1.5707964f * c));
        }
        // The constant subtracted is tanh (0.08), so zero in gives zero out.
        case 52: return 0.55 * std::tanh (1.5 * (std::tanh (2.0 * std::tanh (0.4 * g * b) + 0.08) - 0.07982977));
        default: return b;
    }
}

// Runs the curve at four points on the straight line from the previous input to x (0 to 1 gives
// 0.25, 0.5, 0.75, 1), then through two one-pole low-passes at four times the rate. Only the last
// filtered value is returned, but the filters must see all four to damp the harmonics before the
// rate drops.
float ColourReading::shape (int ch, float x)
{
    const double fc = std::min (1.8 * rate, std::max (5.0, (double) (float) (0.42 * rate)));
    const double a = std::exp (-2.0 * pi * fc / (4.0 * rate));
    const float previous = shaperPrevious[ch];
    for (int k = 1; k <= 4; ++k)
    {
        const float b = previous + (x - previous) * (float) k * 0.25f;
        const float c = (float) curve (b);
        stage1[ch] = flush (stage1[ch] + (1.0 - a) * (c - stage1[ch]));
        stage2[ch] = flush (stage2[ch] + (1.0 - a) * (stage1[ch] - stage2[ch]));
    }
    shaperPrevious[ch] = x;
    return stage2[ch];
}

LiteralReading createColourReading (int modelId)
{
    LiteralReading reading;
    reading.engine = std::make_unique<ColourReading> (modelId);
    return reading;
}

} // namespace kyvreference
