// The two subtractive synthesisers: the polyphonic pair of detuned oscillators into a key-tracked
// filter, and the mono lead with its sub-oscillator and drive.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

namespace kyvreference::instrument
{
namespace
{

// Two voices built from the same parts: sawToPulse oscillators feeding the shared low-pass filter.
// The base class advances the envelope before it calls voiceSample, so v.level is already this
// sample's value when it opens the filter. The oscillators and the filter keep their state in the
// voice, so each must run exactly once per sample. The first class is polyphonic; the second uses
// the base class's single gliding voice.
class Polyra final : public VoicePool
{
public:
    Polyra() : VoicePool (55) {}

private:
    double lfoRate() const override { return p[12]; }

    double voiceSample (Voice& v, double f, double& position) override
    {
        const double shape = p[5], detune = p[6], width = p[7], cutoff = p[8], resonance = p[9];
        const double filterEnv = p[10], tracking = p[11], depth = p[13], spread = p[14];
        const double vibrato = std::pow (2.0, std::sin (twoPi * lfoPhase) * depth / 12.0);
        // Half the detune goes each way: 12 cents puts one oscillator 6 down and the other 6 up.
        const double d = std::pow (2.0, detune / 2400.0);
        const double f1 = f * vibrato / d, f2 = f * vibrato * d;
        const double o1 = sawToPulse (v.phases[0], oscillatorStep (f1, sampleRate), shape, width);
        const double o2 = sawToPulse (v.phases[1], oscillatorStep (f2, sampleRate), shape, width);
        // The exponent is in octaves: with tracking 1, note 72 doubles the cutoff. It follows the
        // note, not the bend or vibrato.
        const double c = cutoff * std::pow (2.0, (v.note - 60) * tracking / 12.0 + v.level * filterEnv);
        // The remainder 0 .. 6 maps to -1 .. 1, so a given note keeps its place.
        position = ((v.note % 7) / 3.0 - 1.0) * spread * 0.7;
        return lowPass (v, (o1 + o2) * 0.5, c, resonance, sampleRate);
    }
};

class Leadwin final : public VoicePool
{
public:
    Leadwin() : VoicePool (56) {}

private:
    double voiceSample (Voice& v, double f, double& position) override
    {
        const double shape = p[5], width = p[6], sub = p[7], resonance = p[9], drive = p[12];
        const double main = sawToPulse (v.phases[0], oscillatorStep (f, sampleRate), shape, width);
        const double square = sawToPulse (v.phases[1], oscillatorStep (f / 2.0, sampleRate), 1.0, 0.5);
        // Dividing by 1 + sub keeps the drive level steady as the sub-oscillator is raised.
        const double mix = std::tanh ((main + square * sub) / (1.0 + sub) * (1.0 + drive));
        const float cutoff = p[8] * std::exp2 (v.level * p[10]); // single precision, as designed
        position = 0.0;
        return lowPass (v, mix, cutoff, resonance, sampleRate);
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> polyraReading() { return std::make_unique<Polyra>(); }
std::unique_ptr<kyvsuite::Engine> leadwinReading() { return std::make_unique<Leadwin>(); }

} // namespace kyvreference::instrument
