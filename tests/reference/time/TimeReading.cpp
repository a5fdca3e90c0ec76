/*
 * Runs one stereo sample at a time through the model chosen by id, between input and output stages
 * that the models share. prepare() has to come first: it sizes and zeroes the delay lines and sets
 * the latency, and until then process() leaves the samples as they are. Each call clamps the
 * parameters, puts the input into a Frame with non-finite samples as 0, lets one model fill the
 * wet values and blends them with the dry ones. Model state stays in the engine between calls, so
 * frames must arrive in order.
 */
#include "reference/LiteralReading.h"
#include "reference/time/TimeReadingEngine.h"

#include <cmath>

namespace kyvreference
{
namespace timereading
{

TimeReadingEngine::TimeReadingEngine (int id) : modelId (id), descriptor (kyvsuite::describeModel (id)) {}

void TimeReadingEngine::prepare (double rate, int)
{
    sr = std::isfinite (rate) ? rate : 48000.0;
    sr = std::min (std::max (sr, 8000.0), 384000.0);

    for (auto& l : longLines) l.clear (std::max (8, (int) (2.2 * sr) + 256));
    for (auto& l : grainLines) l.clear (std::max (8, (int) (0.3 * sr) + 16));
    for (auto& l : tankLines) l.clear (std::max (8, (int) (0.4 * sr) + 256));
    for (auto& l : diffuserLines) l.clear (std::max (8, (int) (0.06 * sr) + 16));

    for (auto& s : damping) s = 0.0f;
    for (auto& c : phaser)
        for (auto& s : c) s = 0.0f;
    phaserFeedback[0] = phaserFeedback[1] = 0.0f;
    hold[0] = hold[1] = 0.0f;
    mainPhase = drumPhase = rotorSpeed = clockPhase = 0.0;
    voicePhase[0] = voicePhase[1] = 0.0;
    for (auto& c : hilbertHistory)
        for (auto& s : c) s = 0.0f;
    hilbertIndex = 0;
    noiseState = 1;

    for (int j = 0; j <= 128; ++j)
    {
        const int i = j - 64;
        // Testing for even i first also avoids dividing by zero at i = 0.
        hilbert[j] = i % 2 == 0 ? 0.0f
                                : (float) (2.0 / (pi * i) * (0.42 - 0.5 * std::cos (2.0 * pi * j / 128.0) + 0.08 * std::cos (4.0 * pi * j / 128.0)));
    }

    // Model 42 rounds up so that a lead of 12 ms fits: 44.1 kHz gives 530 samples, from 529.2.
    latencySamples = modelId == 42 ? (int) std::ceil (0.012 * sr) : (modelId == 48 ? 64 : 0);
    prepared = true;
}

void TimeReadingEngine::process (float& left, float& right, const float* values) noexcept
{
    if (! prepared || modelId < 31 || modelId > 48)
        return;

    float p[32] {};
    for (int i = 0; i < descriptor.count; ++i)
    {
        const auto& spec = descriptor.params[i];
        if (values == nullptr || ! std::isfinite (values[i]))
            p[i] = spec.defaultValue;
        else
            p[i] = std::min (std::max (values[i], spec.minimum), spec.maximum);
    }

    auto sanitised = [] (float x) { return (x != x || std::fabs (x) > 3.4028235e38f) ? 0.0 : (double) x; };
    Frame f { sanitised (left), sanitised (right), 0.0, 0.0, 0.0, 0.0, p };
    f.dryL = f.inL;
    f.dryR = f.inR;
    const double mix = p[descriptor.count - 1];

    switch (modelId)
    {
        case 31: case 32: case 33: case 34: case 35: case 40: reverb (f); break;
        case 36: case 37: case 38: stereoEcho (f); break;
        case 39: fourTaps (f); break;
        case 41: chorus (f); break;
        case 42: flanger (f); break;
        case 43: phaserModel (f); break;
        case 44: rotor (f); break;
        case 45: tremolo (f); break;
        case 46: widthTool (f); break;
        case 47: doubler (f); break;
        case 48: shifter (f); break;
        default: break;
    }

    // At mix 0 this returns dryL, which models 42 and 48 have replaced with a delayed copy.
    left = (float) (f.dryL + mix * (f.wetL - f.dryL));
    right = (float) (f.dryR + mix * (f.wetR - f.dryR));
}

} // namespace timereading

// An id outside 31 to 48 gives a reading whose engine has not been set.
LiteralReading createTimeReading (int modelId)
{
    LiteralReading reading;
    if (modelId >= 31 && modelId <= 48)
        reading.engine = std::make_unique<timereading::TimeReadingEngine> (modelId);
    return reading;
}

} // namespace kyvreference
