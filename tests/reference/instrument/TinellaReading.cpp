// The electric piano: four struck modes, the first frequency-modulated by the second in
// proportion to the velocity, through a pickup drive and a tremolo.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

namespace kyvreference::instrument
{
namespace
{

// Sums four decaying sine modes per voice, with both the decays and the modulation computed from
// the voice's age. The base class still applies its own envelope and velocity afterwards, and p[2]
// serves as the decay time in both places. The sum is driven through tanh, then scaled by a
// tremolo that all voices share.
class Tinella final : public VoicePool
{
public:
    Tinella() : VoicePool (59) {}

private:
    double lfoRate() const override { return p[8]; }

    double voiceSample (Voice& v, double f, double& position) override
    {
        const double tone = p[5], tine = p[6], inharmonic = p[7], tremDepth = p[9], drive = p[10], decay = p[2];
        static constexpr double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
        const double t = v.age;
        const double limit = 0.45 * sampleRate;
        double sum = 0.0;
        // Read before the loop, which advances phase 1; the first mode needs its value from the
        // start of this sample.
        const double modulator = std::sin ((float) (twoPi * v.phases[1]));
        for (int i = 0; i < 4; ++i)
        {
            const double frequency = (1.0 + i * i * inharmonic) * ratios[i] * f;
            const bool silent = frequency >= limit;
            const double modeDecay = std::exp (-(1.0 + 1.8 * i) * t / decay);
            double angle = twoPi * v.phases[i];
            double weight = tine * tone / (i + 1);
            if (i == 0)
            {
                // At full tine and velocity the index starts at 2 radians and halves about every
                // 0.12 s.
                angle += 2.0 * tine * v.velocity * std::exp (-6.0 * t) * modulator;
                weight = 1.0;
            }
            if (! silent)
                sum += weight * std::sin ((float) angle) * modeDecay;
            // A mode too high to sound still advances, because phase 1 also feeds the modulator.
            v.phases[i] = wrapped (v.phases[i] + (silent ? limit : frequency) / sampleRate);
        }
        const double tremolo = 1.0 - (0.5 + 0.5 * std::sin (twoPi * lfoPhase)) * tremDepth;
        position = (v.note - 60) * 0.25 / 60.0;
        return std::tanh ((1.0 + drive) * sum) / (1.0 + 0.5 * drive) * tremolo;
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> tinellaReading() { return std::make_unique<Tinella>(); }

} // namespace kyvreference::instrument
