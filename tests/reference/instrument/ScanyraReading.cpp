// The wavetable voice: three families of three spectral frames, each band-limited into mip
// levels, scanned by the LFO and read with linear interpolation in every direction.
#include "reference/instrument/InstrumentModelReadings.h"
#include "reference/instrument/InstrumentVoicePool.h"

#include <vector>

namespace kyvreference::instrument
{
namespace
{

// Plays a voice from precomputed single-cycle tables. prepareModel fills them by summing sines,
// using the harmonic weights from amplitude, before any sample is rendered. voiceSample then picks
// two neighbours along each of four axes (family, frame, level and sample) and blends them, which
// makes sixteen table reads per voice and sample. The LFO phase is shared, so all voices scan the
// frames together, and the result passes through the voice's own low-pass filter.
class Scanyra final : public VoicePool
{
public:
    Scanyra() : VoicePool (58), tables (3 * 3 * 8 * 1025) {}

private:
    std::vector<float> tables; // family x frame x level x sample, one guard sample per cycle

    float& table (int family, int frame, int level, int n) { return tables[(size_t) (((family * 3 + frame) * 8 + level) * 1025 + n)]; }

    // Weight of harmonic k (from 1) in frame j. Family 0 is a power-law slope with a ripple,
    // steeper as j rises; family 1 holds even harmonics down to 0.12; family 2 has a bump centred
    // on harmonic 3, 8 or 13.
    static double amplitude (int family, int j, int k)
    {
        if (family == 0)
            return std::pow (1.0 / k, 0.45 * j + 1.2) * (1.0 + 0.35 * std::cos ((0.3 * j + 0.6) * k));
        if (family == 1)
            return (0.6 + 0.4 * std::cos (0.7 * k + j)) * (k % 2 ? 1.0 : 0.12) * std::exp (-k / (14.0 * j + 8.0)) / std::sqrt ((double) k);
        const double x = (k - 5.0 * j - 3.0) / 3.0;
        return (std::exp (-x * x) + 0.2) * std::pow (1.0 / k, 1.1);
    }

    void prepareModel() override
    {
        for (int family = 0; family < 3; ++family)
            for (int j = 0; j < 3; ++j)
            {
                // The sum of all 128 absolute weights keeps a frame within -1 .. 1. All levels
                // share it, so a harmonic keeps its loudness when the level changes.
                double divisor = 0.0;
                for (int k = 1; k <= 128; ++k)
                    divisor += std::fabs (amplitude (family, j, k));
                for (int level = 0; level < 8; ++level)
                {
                    for (int n = 0; n < 1024; ++n)
                    {
                        double sum = 0.0;
                        for (int k = 1; k <= (128 >> level); ++k)
                            sum += amplitude (family, j, k) * std::sin (twoPi * k * n / 1024.0);
                        table (family, j, level, n) = (float) (sum / divisor);
                    }
                    // The guard repeats the first sample, so interpolating from sample 1023 can
                    // read n + 1 without wrapping.
                    table (family, j, level, 1024) = table (family, j, level, 0);
                }
            }
    }

    double lfoRate() const override { return p[10]; }

    double voiceSample (Voice& v, double f, double& position) override
    {
        const double tableKnob = p[5], spectral = p[6], warp = p[7], cutoff = p[8], resonance = p[9], depth = p[11];

        int levelA = 1, levelB = 1;
        double levelBlend = 0.0;
        // How far harmonic 128 overshoots 0.45 x rate. For 440 Hz at 48 kHz r is 2.61 and lambda
        // 2.38: level 2 (32 harmonics, up to 14080 Hz) blends 38 % toward level 3.
        const double r = f * 128.0 / (0.45 * sampleRate);
        if (r > 1.0)
        {
            const double lambda = std::log2 (r) + 1.0;
            if (lambda > 7.0)
                levelA = levelB = 7;
            else
            {
                levelA = (int) lambda;
                levelB = std::min (levelA + 1, 7);
                levelBlend = lambda - levelA;
            }
        }

        // Capped at 1 so that family0 + 1 stays in the table: a knob at 2.0 becomes family 1 with
        // a blend of 1.
        const int family0 = std::min ((int) tableKnob, 1);
        const double familyBlend = tableKnob - family0;

        // Clamped before the power below, since a negative base would give NaN. At warp 0.5 the
        // exponent is 1 and the scan is linear.
        const double q = std::fmin (std::fmax (std::sin (twoPi * lfoPhase) * depth + spectral, 0.0), 1.0);
        const double u = 2.0 * std::pow (q, std::pow (2.0, 2.0 * warp - 1.0));
        const int frame0 = std::min ((int) u, 1);
        const double frameBlend = u - frame0;

        const double scaled = v.phases[0] * 1024.0;
        const int n = (int) scaled;
        const double x = scaled - n;
        auto read = [&] (int family, int frame, int level)
        {
            const double a = table (family, frame, level, n), b = table (family, frame, level, n + 1);
            return a + (b - a) * x;
        };
        auto levels = [&] (int family, int frame)
        {
            const double a = read (family, frame, levelA);
            return a + (read (family, frame, levelB) - a) * levelBlend;
        };
        auto frames = [&] (int family)
        {
            const double a = levels (family, frame0);
            return a + (levels (family, frame0 + 1) - a) * frameBlend;
        };
        const double a = frames (family0);
        const double value = a + (frames (family0 + 1) - a) * familyBlend;
        v.phases[0] = wrapped (v.phases[0] + f / sampleRate);

        position = 0.0;
        return lowPass (v, value, cutoff, resonance, sampleRate);
    }
};

} // namespace

std::unique_ptr<kyvsuite::Engine> scanyraReading() { return std::make_unique<Scanyra>(); }

} // namespace kyvreference::instrument
