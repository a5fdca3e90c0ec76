// The synthesised drum kit: each note a one-shot drum of one of eight kinds, built from sines,
// sweeps and filtered noise, with no envelope and no placement.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

namespace kyvreference::instrument
{
namespace
{

// Renders percussion straight from each voice's age, so no envelope stage or note-off is involved.
// The base class picks the drum kind at note-on and calls drumSample for each sounding voice once
// per sample. That method draws noise, splits it into low and high parts, then mixes these with
// the voice's sines in the branch for its kind. The branches share the phase slots and one decay
// scale, and the method frees the voice itself when the tail is over.
class Kitrix final : public VoicePool
{
public:
    Kitrix() : VoicePool (61) {}

private:
    double voiceSample (Voice&, double, double&) override { return 0.0; }

    // Reads sin (2 pi phase), then moves the phase on by the frequency (at most 0.45 x rate).
    double oscillator (Voice& v, int k, double frequency)
    {
        const double s = std::sin (twoPi * v.phases[k]);
        v.phases[k] = wrapped (v.phases[k] + std::fmin (frequency, 0.45 * sampleRate) / sampleRate);
        return s;
    }

    double drumSample (Voice& v) override
    {
        const double attack = p[1], decay = p[2], body = p[3], tail = p[4], tone = p[6];
        const double P = std::pow (2.0, p[5] / 12.0);
        // Common decay scale: at tail 0.5 it equals decay, at tail 0 it is half of that.
        const double D = (tail + 0.5) * decay;
        const double t = v.age;
        // Drawn for all kinds, even those that ignore it, because the generator is shared between
        // voices: moving the draw into the branches would change the noise the other voices get.
        const double n = noise();
        const double c = std::exp (-twoPi * (900.0 + 10000.0 * tone) / sampleRate);
        v.noiseLow = (float) (v.noiseLow + (1.0 - c) * (n - v.noiseLow));
        const double hp = n - v.noiseLow;

        double s = 0.0;
        switch (v.drumKind)
        {
            case 0:
            {
                const double sine = oscillator (v, 0, P * (48.0 + 125.0 * std::exp (-t / 0.025)));
                s = (std::exp (-t / (0.65 * D)) * (0.2 + 0.8 * body) * sine + std::exp (-t / 0.008) * n * tone * 0.18) * p[7];
                break;
            }
            case 1:
            {
                const double sine180 = oscillator (v, 0, 180.0 * P);
                const double sine330 = oscillator (v, 1, 330.0 * P);
                s = ((0.2 * sine330 + body * sine180) * std::exp (-t / (0.17 * D)) + std::exp (-t / (0.32 * D)) * (tone + 0.3) * v.noiseLow)
                    * p[8];
                break;
            }
            case 2:
            case 3:
            case 6:
            {
                static constexpr double partials[6] = { 1.0, 1.342, 1.791, 2.137, 2.641, 3.173 };
                const double base = v.drumKind == 6 ? 1290.0 : 3700.0;
                // Multiplying six inharmonic sines gives a dense cluster of sum and difference
                // frequencies instead of six separate tones.
                double product = 1.0;
                for (int k = 0; k < 6; ++k)
                    product *= oscillator (v, k, base * P * partials[k]);
                const double time = v.drumKind == 2 ? 0.09 : (v.drumKind == 3 ? 0.65 : 1.5);
                s = (2.0 * product + 0.6 * hp) * std::exp (-t / (time * D)) * (v.drumKind == 6 ? p[12] : p[9]);
                break;
            }
            case 4:
            {
                // Three bursts start at 0, 11 and 23 ms, each with a 5 ms time constant; at 11 ms
                // the first is down to 0.11 when the second adds 1.
                double h = std::exp (-t / 0.005);
                if (t >= 0.011)
                    h += std::exp (-(t - 0.011) / 0.005);
                if (t >= 0.023)
                    h += std::exp (-(t - 0.023) / 0.005);
                s = (0.4 * std::exp (-t / (0.25 * D)) + h) * hp * p[10];
                break;
            }
            case 5:
            {
                // Note 45 settles at 440 x 2^(-21/12), about 131 Hz, after starting 1.4 times
                // higher.
                const double lower = 440.0 * std::pow (2.0, (v.note + 3 - 69) / 12.0) * P * (1.0 + 0.4 * std::exp (-t / 0.02));
                const double sineLower = oscillator (v, 0, lower);
                const double sineUpper = oscillator (v, 1, 1.59 * lower);
                s = std::exp (-t / (0.55 * D)) * (0.2 * sineUpper + (0.2 + 0.8 * body) * sineLower) * p[11];
                break;
            }
            default:
            {
                const double sine540 = oscillator (v, 0, 540.0 * P);
                const double sine800 = oscillator (v, 1, 800.0 * P);
                const double sine1130 = oscillator (v, 2, 1130.0 * P);
                s = (0.2 * sine1130 + sine800 * sine540) * std::exp (-t / (0.25 * D)) * p[12];
                break;
            }
        }
        // The slowest decay above is 1.5 x D, so 15 x D is at least ten time constants. The 0.1 s
        // floor lets the fixed-time bursts finish when D is tiny.
        if (t > std::fmax (15.0 * D, 0.1))
            freeVoice (v);
        // With a zero attack this branch is not entered, so the division cannot be by zero.
        if (t < attack)
            s *= t / attack;
        return s;
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> kitrixReading() { return std::make_unique<Kitrix>(); }

} // namespace kyvreference::instrument
