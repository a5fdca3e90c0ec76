// The tonewheel organ: one bank of wheels shared by every note, nine drawbars, percussion,
// leakage from the neighbouring wheel and a rotary pan of all notes together.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

namespace kyvreference::instrument
{
namespace
{

class Drawbel final : public VoicePool
{
public:
    Drawbel() : VoicePool (60) {}

private:
    // Wheel numbers are note + 12 + offset, so notes 0 to 127 with offsets -12 to 36 reach exactly
    // 0 to 175. A wider offset needs more wheels.
    static constexpr int wheels = 176;
    double wheelPhases[wheels] {};
    float wheelSamples[wheels] {};

    double lfoRate() const override { return p[18]; }

    void prepareModel() override
    {
        for (auto& phase : wheelPhases)
            phase = 0.0;
    }

    void beforeVoices() override
    {
        for (int i = 0; i < wheels; ++i)
        {
            // Wheel 81 is note 69, 440 Hz. The bend, in semitones, moves the whole bank.
            const double frequency = 440.0 * std::pow (2.0, (i - 12 - 69) / 12.0) * std::pow (2.0, bend / 12.0);
            // Wheels too near half the sample rate are silenced, yet their phases keep turning, so
            // a falling bend brings them back in step.
            wheelSamples[i] = frequency >= 0.45 * sampleRate ? 0.0f : (float) std::sin (twoPi * wheelPhases[i]);
            wheelPhases[i] = wrapped (wheelPhases[i] + frequency / sampleRate);
        }
    }

    // Each step is 3 dB: 8 gives 1 and 7 about 0.71. Below 1 the extra factor d fades the curve to
    // 0 instead of letting it jump there.
    static double drawbarGain (double d)
    {
        if (d == 0.0)
            return 0.0;
        const double gain = std::pow (10.0, (d - 8.0) * 0.15);
        return d < 1.0 ? gain * d : gain;
    }

    double voiceSample (Voice& v, double, double& position) override
    {
        static constexpr int offsets[9] = { -12, 7, 0, 12, 19, 24, 28, 31, 36 };
        const double percussion = p[14], harmonic = p[15], percDecay = p[16], leakage = p[17], depth = p[19];
        auto wheel = [&] (int offset) { return (double) wheelSamples[v.note + 12 + offset]; };
        double drawbars = 0.0;
        for (int d = 0; d < 9; ++d)
            drawbars += drawbarGain (p[5 + d]) * wheel (offsets[d]);
        const double struck = wheel (harmonic >= 2.5 ? 19 : 12) * percussion * std::exp (-v.age / percDecay);
        const double leak = wheel (1) * leakage;
        // The position depends on nothing in the voice, so all notes swing together, by at most
        // 0.7 at full depth.
        position = depth * 0.7 * std::sin (twoPi * lfoPhase);
        return (leak + struck + drawbars) * 0.23;
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> drawbelReading() { return std::make_unique<Drawbel>(); }

} // namespace kyvreference::instrument
