// Voice synthesis of the eight instruments: each turns a voice's pitch, age and envelope and the
// parameter values into one sample (and, where it has one, a stereo position).
#include "InstrumentEngine.h"

#include "engines/shared/LibraryExpLanes.h"
#include "engines/shared/LibraryTanhLanes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kyvsuite
{

namespace
{
    // Each instrument call makes one sample for one voice: it reads the voice's phases, which are
    // counted in cycles from 0 up to 1, and leaves them advanced for the next call, so it must run
    // once per sample. The subtractive voices and the wavetable voice end in the shared filter,
    // which is told the voice's index; the others shape their own level and return directly.
    // Wavetables must be built before the wavetable voice first plays, and the wheel samples must
    // be filled before the organ reads them.
    constexpr double twoPi = 6.283185307179586476925286766559;

    // phase - floor (phase) once the phase reaches 1, chosen without a branch (phases wrap at
    // no predictable frame).
    double wrap (double phase) noexcept
    {
        const double wrapped = phase - std::floor (phase);
        return phase >= 1.0 ? wrapped : phase;
    }

    // The band-limited step correction at phase t for a phase increment dt.
    double blepResidual (double t, double dt) noexcept
    {
        // Just after the wrap, x runs from 0 to 1 and the result rises from -1 to 0; at x = 0.5 it
        // is -0.25. The division needs dt above zero, which increment() ensures.
        if (t < dt)
        {
            const double x = t / dt;
            return 2.0 * x - x * x - 1.0;
        }
        // The mirror case just before the wrap: x runs from -1 to 0 and the result climbs from 0
        // to 1. As dt is at most 0.45, the two windows cannot overlap.
        if (t > 1.0 - dt)
        {
            const double x = (t - 1.0) / dt;
            return x * x + 2.0 * x + 1.0;
        }
        return 0.0;
    }

    // At the jump the correction brings both sides to zero: -1 - (-1) just after the wrap and 1 -
    // 1 just before it.
    double sawtooth (double t, double dt) noexcept { return (2.0 * t - 1.0) - blepResidual (t, dt); }

    double pulse (double t, double dt, double width) noexcept
    {
        // Moves the falling edge to phase 0, so the same residual serves both edges. It is
        // subtracted there because that step goes down, not up.
        const double shifted = t >= width ? t - width : t - width + 1.0;
        return (t < width ? 1.0 : -1.0) + blepResidual (t, dt) - blepResidual (shifted, dt);
    }

    // The floor keeps dt usable as a divisor in blepResidual(); the ceiling keeps its two
    // correction windows apart.
    double increment (double frequency, double rate) noexcept { return std::clamp (frequency / rate, 0.0000001, 0.45); }

    // Sawtooth morphing into a pulse, read at the phase, which then advances.
    double sawPulse (double& phase, double frequency, double rate, double shape, double width) noexcept
    {
        const double dt = increment (frequency, rate);
        const double t = phase;
        const double saw = sawtooth (t, dt);
        // Both waves are read at the same phase, so their rising steps coincide and one phase slot
        // is enough. Shape 0 is the pure saw, 1 the pure pulse.
        const double out = saw + (pulse (t, dt, width) - saw) * shape;
        phase = wrap (t + dt);
        return out;
    }


} // namespace

float InstrumentEngine::loadPolyraLane (int index, const InstrumentVoice& v, const float* p, double f) noexcept
{
    // The oscillators apply the frame's vibrato and detune when they run.
    voiceLanes.frequency[index] = f;
    auto& t = polyraTerms[index];
    if (! (v.note == t.note && p[11] == t.tracking && v.level == t.level && p[10] == t.envelope && p[8] == t.cutoff))
    {
        t.note = v.note;
        t.tracking = p[11];
        t.level = v.level;
        t.envelope = p[10];
        t.cutoff = p[8];
        const double tracking = (v.note - 60) * (double) p[11] / 12.0;
        const double octaves = tracking + (double) v.level * p[10];
        const double cutoff = p[8] * cutoffFactors[index] (octaves, [] (double x) { return std::pow (2.0, x); });
        t.gain = filterGain (index, cutoff);
    }
    voiceLanes.gain[index] = t.gain;
    if (! (v.note == t.placedNote && p[14] == t.spread))
    {
        t.placedNote = v.note;
        t.spread = p[14];
        const double position = (double) (v.note % 7) / 3.0 - 1.0;
        t.pan = (float) (position * p[14] * 0.7);
    }
    return t.pan;
}

float InstrumentEngine::leadwin (int index, InstrumentVoice& v, const float* p, double f) noexcept
{
    const double rate = sampleRate;
    const double main = sawPulse (v.phases[0], f, rate, p[5], p[6]);
    // The sub square runs an octave below the note. pulse() does not move its phase, so it is
    // advanced by hand after the read.
    const double dt = increment (0.5 * f, rate);
    const double square = pulse (v.phases[1], dt, 0.5);
    v.phases[1] = wrap (v.phases[1] + dt);

    const double sub = p[7];
    // Dividing by 1 + sub stops the sub from raising the level into the tanh, so saturation is
    // governed by p[12]. Even at p[12] = 0 the mix still passes through the tanh.
    const double mix = std::tanh ((main + square * sub) / (1.0 + sub) * (1.0 + p[12]));
    const float octaves = v.level * p[10];
    const float cutoff = p[8] * (float) cutoffFactors[index] (octaves, [] (double x) { return (double) std::exp2 ((float) x); });
    return filter (index, v, (float) mix, cutoff, p[9]);
}

void InstrumentEngine::loadOperatorLane (int index, InstrumentVoice& v, const float* p, double f, int lane) noexcept
{
    const double rate = sampleRate;
    auto& t = operatorTerms[index];
    if (! (f == t.frequency && rate == t.rate && p[5] == t.ratios[0] && p[6] == t.ratios[1] && p[7] == t.ratios[2] && p[8] == t.ratios[3]))
    {
        t.frequency = f;
        t.rate = rate;
        for (int k = 0; k < 4; ++k)
        {
            t.ratios[k] = p[5 + k];
            t.step[k] = std::min ((double) p[5 + k] * f, 0.8 * rate) / (2.0 * rate);
        }
    }
    auto& l = operatorLanes;
    for (int k = 0; k < 4; ++k)
    {
        l.step[k][lane] = t.step[k];
        l.phase[k][lane] = v.phases[k];
    }
    l.feedback[lane] = v.feedback;
}

void InstrumentEngine::loadScanyraLane (int index, InstrumentVoice& v, const float* p, double f) noexcept
{
    auto& t = scanyraTerms[index];
    if (! (f == t.frequency))
    {
        t.frequency = f;
        // Mip level: the highest harmonic of the level read stays below 0.45 x rate.
        const double r = f * 128.0 / (0.45 * sampleRate);
        t.levelA = t.levelB = 1;
        t.levelBlend = 0.0f;
        if (r > 1.0)
        {
            const double lambda = std::log2 (r) + 1.0;
            if (lambda > 7.0)
                t.levelA = t.levelB = 7;
            else
            {
                t.levelA = (int) lambda;
                t.levelB = std::min (t.levelA + 1, 7);
                t.levelBlend = (float) (lambda - t.levelA);
            }
        }
        t.increment = f / sampleRate;
    }

    const double position = v.phases[0] * tableSize;
    const int n = (int) position;
    auto& l = voiceLanes;
    l.fraction[index] = (float) (position - n);
    l.levelOffset[0][index] = t.levelA * (tableSize + 1) + n;
    l.levelOffset[1][index] = t.levelB * (tableSize + 1) + n;
    l.levelBlend[index] = t.levelBlend;

    v.phases[0] = wrap (v.phases[0] + t.increment);
    // The table sample, the filter's input, is read when the lanes run.
    l.gain[index] = filterGain (index, p[8]);
}

void InstrumentEngine::buildWavetables() noexcept
{
    constexpr int harmonics = 128;
    // sin(2 pi k n / 1024) depends only on k n modulo 1024.
    double sines[tableSize];
    // One cycle is computed up front, so the nested sums below look sines up instead of calling
    // std::sin for every harmonic of every sample.
    for (int m = 0; m < tableSize; ++m)
        sines[m] = std::sin (twoPi * m / tableSize);

    for (int family = 0; family < 3; ++family)
        for (int frame = 0; frame < 3; ++frame)
        {
            double amplitude[harmonics + 1] {};
            double divisor = 0.0;
            for (int k = 1; k <= harmonics; ++k)
            {
                const double j = frame;
                double a = 0.0;
                // Harmonics fall by a power law that steepens with the frame, from 1.2 to 2.1,
                // under a cosine ripple.
                if (family == 0)
                    a = std::pow (1.0 / k, 0.45 * j + 1.2) * (1.0 + 0.35 * std::cos ((0.3 * j + 0.6) * k));
                else if (family == 1)
                    a = (0.6 + 0.4 * std::cos (0.7 * k + j)) * (k % 2 == 1 ? 1.0 : 0.12) * std::exp (-k / (14.0 * j + 8.0)) / std::sqrt ((double) k);
                else
                {
                    // A resonant bump centred on harmonic 3, 8 or 13 by frame, over a 0.2 floor
                    // that keeps the other harmonics present.
                    const double centred = (k - 5.0 * j - 3.0) / 3.0;
                    a = (std::exp (-centred * centred) + 0.2) * std::pow (1.0 / k, 1.1);
                }
                amplitude[k] = a;
                // Summed over all 128 harmonics and used for every level, so a harmonic keeps the
                // same strength across levels and blending them changes only brightness. It also
                // bounds the samples to 1 in size.
                divisor += std::abs (a);
            }

            for (int level = 0; level < tableLevels; ++level)
            {
                float* table = wavetables[family][frame][level];
                // Each level halves the harmonics, from 128 at level 0 to 1 at level 7.
                const int highest = harmonics >> level;
                for (int n = 0; n < tableSize; ++n)
                {
                    double sum = 0.0;
                    for (int k = 1; k <= highest; ++k)
                        sum += amplitude[k] * sines[(k * n) & (tableSize - 1)];
                    table[n] = (float) (sum / divisor);
                }
                // Repeats the first sample so that interpolation past the last one wraps round
                // without a test.
                table[tableSize] = table[0];
            }
        }
}

void InstrumentEngine::runTinellaLanes (const float* p, int count) noexcept
{
    // The modes' decays exp (-(1 + 1.8 i) t / decay time) and the modulation's exp (-6 t), a row
    // of lanes each.
    auto& m = modeLanes;
    auto& e = m.exponent;
    const double decayTime = p[2];
    for (int i = 0; i < 4; ++i)
        scaledQuotients (m.age, -(1.0 + 1.8 * i), decayTime, e[i], count, wideLanes);
    for (int j = 0; j < count; ++j)
        e[4][j] = -6.0 * m.age[j];
    for (auto& row : e)
        expLanes (row, row, count, expLanesOn);

    // As with the operators, one or two voices finish sooner with the library's sines one by one.
    // Lanes past the last voice hold earlier voices' angles (or zero) and are computed whole.
    const bool wide = wideLanes && count > 2;
    const int lanes = wide ? (count + 3) / 4 * 4 : count;
    for (int i = 1; i < 4; ++i)
        sineLanes (m.angle[i], m.sine[i], lanes, wide);
    for (int j = 0; j < count; ++j)
    {
        const auto modulation = (float) (m.modulationScale[j] * e[4][j]);
        m.angle[0][j] += modulation * m.sine[1][j];
    }
    sineLanes (m.angle[0], m.sine[0], lanes, wide);

    const float tine = p[6], tone = p[5];
    float weights[4];
    for (int i = 0; i < 4; ++i)
        weights[i] = i == 0 ? 1.0f : tine * tone / (float) (i + 1);
    // A mode above the limit adds +0 in place of its term: the sum starts at +0 and, rounding to
    // nearest, never becomes -0, so adding +0 leaves it as it was (and no branch is taken).
    // Four lanes at a time, each with the very operations of one; the lanes past the last (up to
    // three, their values finite) are computed and not read.
    typedef float Four __attribute__ ((vector_size (16)));
    typedef int FourMasks __attribute__ ((vector_size (16)));
    typedef double FourDoubles __attribute__ ((vector_size (32)));
    const float gain = 1.0f + p[10];
    for (int j = 0; j < count; j += 4)
    {
        Four sum {};
        for (int i = 0; i < 4; ++i)
        {
            Four sine;
            FourMasks silent;
            FourDoubles decay;
            std::memcpy (&sine, &m.sine[i][j], sizeof sine);
            std::memcpy (&silent, &m.silent[i][j], sizeof silent);
            std::memcpy (&decay, &e[i][j], sizeof decay);
            const Four term = weights[i] * sine * __builtin_convertvector (decay, Four);
            sum += silent != 0 ? Four {} : term;
        }
        const Four shaped = gain * sum;
        std::memcpy (&m.shaped[j], &shaped, sizeof shaped);
    }
    tanhLanes (m.shaped, m.shaped, count, tanhLanesOn);
}

void InstrumentEngine::drawbarGainsOfFrame (const float* p, float* gains) noexcept
{
    for (int d = 0; d < 9; ++d)
        gains[d] = (float) drawbarGains[d] (p[5 + d], [] (double setting) {
            if (setting == 0.0)
                return 0.0;
            const double g = std::pow (10.0, (setting - 8.0) * 0.15);
            return setting < 1.0 ? g * setting : g;
        });
}

int InstrumentEngine::drumSineCount (int kind) noexcept
{
    static constexpr int counts[8] = { 1, 2, 6, 6, 0, 2, 6, 3 };
    return counts[kind & 7];
}

int InstrumentEngine::kitrixDecayArguments (const InstrumentVoice& v, const double* ages, int frames, const float* p, double* e) noexcept
{
    // A drum's decays depend only on its age: each decay's arguments for all frames, one row
    // after another, -t / time (the negated age, then the quotient).
    const double D = ((double) p[4] + 0.5) * p[2];
    int rows = 0;
    const auto row = [&] (double time) { scaledQuotients (ages, -1.0, time, e + frames * rows++, frames, wideLanes); };
    switch (v.drumKind)
    {
        case 0:
            row (0.025);
            row (0.65 * D);
            row (0.008);
            break;
        case 1:
            row (0.17 * D);
            row (0.32 * D);
            break;
        case 2:
        case 3:
        case 6: row ((v.drumKind == 2 ? 0.09 : (v.drumKind == 3 ? 0.65 : 1.5)) * D); break;
        case 4:
            row (0.005);
            for (const double delay : { 0.011, 0.023 })
            {
                double* burst = e + frames * rows++;
                for (int j = 0; j < frames; ++j)
                    burst[j] = ages[j] >= delay ? -(ages[j] - delay) / 0.005 : 0.0;
            }
            row (0.25 * D);
            break;
        case 5:
            row (0.02);
            row (0.55 * D);
            break;
        default: row (0.25 * D); break;
    }
    return rows * frames;
}

namespace
{
    constexpr double hatPartials[6] = { 1.0, 1.342, 1.791, 2.137, 2.641, 3.173 };
}

void InstrumentEngine::kitrixSteps (const InstrumentVoice& v, const float* p, const double* exps, int frames, int count, double* steps,
                                    int stride) noexcept
{
    // Each phase advances by its frequency, at most 0.45 x rate, a cycle of the rate. Only the
    // kick's and the tom's frequencies sweep; the others' steps stay.
    const double rate = sampleRate;
    const double P = kitPitch (p[5], [] (double st) { return std::pow (2.0, st / 12.0); });
    auto& memo = drumSteps[&v - voices];
    if (! (rate == memo.rate))
    {
        std::fill (std::begin (memo.frequency), std::end (memo.frequency), NAN);
        memo.rate = rate;
    }
    const auto stepFor = [&] (int k, double frequency) {
        if (! (frequency == memo.frequency[k]))
        {
            memo.frequency[k] = frequency;
            memo.step[k] = std::min (frequency, 0.45 * rate) / rate;
        }
        return memo.step[k];
    };

    if (drumSweeps (v.drumKind))
    {
        // The limited frequencies of every frame, then their quotients by the rate together (1 x
        // a frequency is the frequency).
        const int sines = drumSineCount (v.drumKind);
        double limited[2 * OperatorRun::frames], quotients[2 * OperatorRun::frames];
        const double tuning = v.drumKind == 0 ? 0.0 : tomTunings[&v - voices] (v.note, [] (double note) { return 440.0 * std::pow (2.0, (note + 3 - 69) / 12.0); });
        for (int j = 0; j < frames; ++j)
        {
            const double e = exps[j];
            if (v.drumKind == 0)
                limited[j] = std::min (P * (48.0 + 125.0 * e), 0.45 * rate);
            else
            {
                const double frequency = tuning * P * (1.0 + 0.4 * e);
                limited[j] = std::min (frequency, 0.45 * rate);
                limited[frames + j] = std::min (1.59 * frequency, 0.45 * rate);
            }
        }
        scaledQuotients (limited, 1.0, rate, quotients, sines * frames, wideLanes);
        for (int k = 0; k < sines; ++k)
            for (int j = 0; j < count; ++j)
                steps[j * stride + k] = j < frames ? quotients[k * frames + j] : 0.0;
        return;
    }

    switch (v.drumKind)
    {
        case 1:
            steps[0] = stepFor (0, 180.0 * P);
            steps[1] = stepFor (1, 330.0 * P);
            break;
        case 2:
        case 3:
        case 6:
        {
            const double base = (v.drumKind == 6 ? 1290.0 : 3700.0) * P;
            for (int k = 0; k < 6; ++k)
                steps[k] = stepFor (k, base * hatPartials[k]);
            break;
        }
        case 7:
            steps[0] = stepFor (0, 540.0 * P);
            steps[1] = stepFor (1, 800.0 * P);
            steps[2] = stepFor (2, 1130.0 * P);
            break;
        default: break; // the clap has no oscillator
    }
}

void InstrumentEngine::kitrix (const InstrumentVoice& v, const float* p, int frames, const double* ages, const DrumNoise& noise,
                               const double* sines, int sineStride, const double* exps, float* out) noexcept
{
    // Per frame j: sine (k, j), oscillator k's sine at the frame's phase; e (k, j), the
    // exponential of kitrixDecayArguments' row k; n, the frame's noise draw, low, the low-passed
    // noise, and hp = n - low. The sample is scaled by the velocity. Each drum's formula runs over
    // all the frames in its own loop (no frame waits for another).
    const float body = p[3], tone = p[6];
    const double bodyMix = 0.2 + 0.8 * body;
    const auto sine = [sines, sineStride] (int k, int j) { return sines[j * sineStride + k]; };
    const auto e = [exps, frames] (int k, int j) { return exps[k * frames + j]; };
    const float* const draws = noise.draws;
    const float* const lows = noise.lows;
    const int stride = noise.stride;
    const auto n = [draws, stride] (int j) { return draws[j * stride]; };
    const auto low = [lows, stride] (int j) { return lows[j * stride]; };
    const auto hp = [n, low] (int j) { return n (j) - low (j); };
    double s[OperatorRun::frames];
    const auto each = [&s, frames] (auto sample) {
        for (int j = 0; j < frames; ++j)
            s[j] = sample (j);
    };
    switch (v.drumKind)
    {
        case 0: // kick
            each ([&] (int j) { return (e (1, j) * bodyMix * sine (0, j) + e (2, j) * n (j) * tone * 0.18) * p[7]; });
            break;
        case 1: // snare
            each ([&] (int j) { return ((0.2 * sine (1, j) + body * sine (0, j)) * e (0, j) + e (1, j) * (tone + 0.3) * low (j)) * p[8]; });
            break;
        case 2:
        case 3:
        case 6: // hi-hats and cymbal: six inharmonic partials and noise
        {
            const double level = v.drumKind == 6 ? p[12] : p[9];
            each ([&] (int j) {
                double product = 1.0;
                for (int k = 0; k < 6; ++k)
                    product *= sine (k, j);
                return (2.0 * product + 0.6 * hp (j)) * e (0, j) * level;
            });
            break;
        }
        case 4: // clap: three bursts 11 and 12 ms apart over a noise tail
            each ([&] (int j) {
                const double t = ages[j];
                double h = e (0, j);
                h = t >= 0.011 ? h + e (1, j) : h;
                h = t >= 0.023 ? h + e (2, j) : h;
                return (0.4 * e (3, j) + h) * hp (j) * p[10];
            });
            break;
        case 5: // tom: follows the played note, not the bend
            each ([&] (int j) { return e (1, j) * (0.2 * sine (1, j) + bodyMix * sine (0, j)) * p[11]; });
            break;
        default: // 7 cowbell
            each ([&] (int j) { return (0.2 * sine (2, j) + sine (1, j) * sine (0, j)) * e (0, j) * p[12]; });
            break;
    }

    // The ages rise through the run: the attack's frames come first.
    for (int j = 0; j < frames && ages[j] < p[1]; ++j)
        s[j] *= ages[j] / p[1];
    const float velocity = v.velocity;
    for (int j = 0; j < frames; ++j)
        out[j] = (float) s[j] * velocity;
}

float InstrumentEngine::lowdrop (InstrumentVoice& v, const float* p, double f) noexcept
{
    const double rate = sampleRate;
    const double t = v.age;
    // The pitch offset starts at p[5] + p[6] semitones and falls to p[5]: with 0 and 24 the note
    // begins at four times f and is near 1.67 f after p[7] seconds.
    const double f2 = std::min (f * std::pow (2.0, (p[5] + p[6] * std::exp (-t / p[7])) / 12.0), 0.44 * rate);
    const double click = p[10] * std::exp (-t / 0.004);
    const double drive = 1.0 + p[9];
    double sum = 0.0;
    // Two half steps are saturated separately and averaged, so the tanh works at twice the sample
    // rate. Each draws its own noise for the click, which fades with a 4 ms time constant.
    for (int half = 0; half < 2; ++half)
    {
        const double s = std::sin (twoPi * v.phases[0]);
        v.phases[0] = wrap (v.phases[0] + f2 / (2.0 * rate));
        const double n = noise();
        sum += std::tanh (drive * (n * click + s)) * 0.5;
    }
    return (float) sum;
}

} // namespace kyvsuite
