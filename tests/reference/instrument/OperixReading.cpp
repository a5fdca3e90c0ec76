// The four-operator FM voice, every sample evaluated twice at half steps: the 4 -> 3 -> 2 -> 1
// stack blended toward two parallel pairs, operator 4 fed back on itself.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

namespace kyvreference::instrument
{
namespace
{

class Operix final : public VoicePool
{
public:
    Operix() : VoicePool (57) {}

private:
    // The operators' sines are single precision, as designed.
    static double sine (double angle) { return std::sin ((float) angle); }

    double voiceSample (Voice& v, double f, double& position) override
    {
        const double index2 = p[9], index3 = p[10], index4 = p[11], feedback = p[12], algorithm = p[13];
        const double modDecay = p[14], modSustain = p[15];
        const double m = modSustain + (1.0 - modSustain) * std::exp (-v.age / modDecay);
        double halfStep[4];
        for (int k = 0; k < 4; ++k)
            halfStep[k] = std::fmin (p[5 + k] * f, 0.8 * sampleRate) / (2.0 * sampleRate);
        double sum = 0.0;
        for (int sub = 0; sub < 2; ++sub)
        {
            double angle[4];
            for (int k = 0; k < 4; ++k)
                angle[k] = twoPi * v.phases[k];
            const double op4 = sine (angle[3] + v.feedback * feedback);
            v.feedback = (float) op4;
            const double op3 = sine (angle[2] + op4 * index4 * m);
            const double op2 = sine (angle[1] + op3 * index3 * m);
            const double chain = sine (angle[0] + op2 * index2 * m);
            const double parallel = (sine (angle[0] + sine (angle[1]) * index2 * m) + op3) / 2.0;
            sum += chain + (parallel - chain) * algorithm;
            for (int k = 0; k < 4; ++k)
                v.phases[k] = wrapped (v.phases[k] + halfStep[k]);
        }
        position = 0.0;
        return sum / 2.0;
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> operixReading() { return std::make_unique<Operix>(); }

} // namespace kyvreference::instrument
