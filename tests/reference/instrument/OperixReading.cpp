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
    // The design holds the operators in single precision: their angles, the modulation terms and
    // the sines. Where the chain runs through high indices or the feedback, the last bit of an
    // argument shows in the output, so the float operations are written out one by one (each
    // operator's index scaled by the modulation envelope first, as its effective index).
    double voiceSample (Voice& v, double f, double& position) override
    {
        const float feedback = p[12], algorithm = p[13];
        const double modDecay = p[14], modSustain = p[15];
        const float m = (float) (modSustain + (1.0 - modSustain) * std::exp (-v.age / modDecay));
        const float index2 = p[9] * m, index3 = p[10] * m, index4 = p[11] * m;
        double halfStep[4];
        for (int k = 0; k < 4; ++k)
            halfStep[k] = std::fmin (p[5 + k] * f, 0.8 * sampleRate) / (2.0 * sampleRate);
        float sum = 0.0f;
        for (int sub = 0; sub < 2; ++sub)
        {
            float angle[4];
            for (int k = 0; k < 4; ++k)
                angle[k] = (float) (twoPi * v.phases[k]);
            const float op4 = std::sin (angle[3] + v.feedback * feedback);
            v.feedback = op4;
            const float op3 = std::sin (angle[2] + op4 * index4);
            const float op2 = std::sin (angle[1] + op3 * index3);
            const float chain = std::sin (angle[0] + op2 * index2);
            const float parallel = (std::sin (angle[0] + std::sin (angle[1]) * index2) + op3) / 2.0f;
            sum += chain + (parallel - chain) * algorithm;
            for (int k = 0; k < 4; ++k)
                v.phases[k] = wrapped (v.phases[k] + halfStep[k]);
        }
        position = 0.0;
        return sum / 2.0f;
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> operixReading() { return std::make_unique<Operix>(); }

} // namespace kyvreference::instrument
