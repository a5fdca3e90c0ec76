// The mono pitch-drop bass: a sine that starts high and falls back, with a noise click, both
// through a drive, at twice the sample rate.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

namespace kyvreference::instrument
{
namespace
{

class Lowdrop final : public VoicePool
{
public:
    Lowdrop() : VoicePool (62) {}

private:
    double voiceSample (Voice& v, double f, double& position) override
    {
        const double tune = p[5], drop = p[6], dropDecay = p[7], drive = p[9], click = p[10];
        const double t = v.age;
        const double f2 = std::fmin (f * std::pow (2.0, (tune + drop * std::exp (-t / dropDecay)) / 12.0), 0.44 * sampleRate);
        double sum = 0.0;
        for (int step = 0; step < 2; ++step)
        {
            const double s = std::sin (twoPi * v.phases[0]);
            v.phases[0] = wrapped (v.phases[0] + f2 / (2.0 * sampleRate));
            const double n = noise();
            sum += std::tanh ((1.0 + drive) * (n * click * std::exp (-t / 0.004) + s)) * 0.5;
        }
        position = 0.0;
        return sum;
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> lowdropReading() { return std::make_unique<Lowdrop>(); }

} // namespace kyvreference::instrument
