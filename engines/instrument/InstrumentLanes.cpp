// Compiled with -ffp-contract=off: every fused multiply-add below is written out where the maths
// library's routine has one, and no other product may be fused with a sum.
#include "InstrumentLanes.h"

#include "engines/shared/LibrarySineKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The four-lane helpers below are always inlined, so their vector returns never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kyvsuite
{

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // Four doubles or floats; the compiler maps them to the widest registers of each function's target.
    typedef double Doubles __attribute__ ((vector_size (32)));
    typedef float Floats __attribute__ ((vector_size (16)));
    using Mask = decltype (Doubles {} < Doubles {});

    [[gnu::always_inline]] inline Doubles splat (double x) noexcept { return Doubles {} + x; }
    template <typename D> [[gnu::always_inline]] inline D convert (Floats x) noexcept { return __builtin_convertvector (x, Doubles); }
    template <typename D> [[gnu::always_inline]] inline D convert (float x) noexcept { return x; }
    [[gnu::always_inline]] inline Doubles select (Mask m, Doubles a, Doubles b) noexcept { return m ? a : b; }
    [[gnu::always_inline]] inline bool anyLane (Mask m) noexcept { return (m[0] | m[1] | m[2] | m[3]) != 0; }

    [[gnu::always_inline]] inline Doubles loadDoubles (const double* x) noexcept
    {
        Doubles v;
        __builtin_memcpy (&v, x, sizeof v);
        return v;
    }
    [[gnu::always_inline]] inline Floats loadFloats (const float* x) noexcept
    {
        Floats v;
        __builtin_memcpy (&v, x, sizeof v);
        return v;
    }
    [[gnu::always_inline]] inline void store (double* x, Doubles v) noexcept { __builtin_memcpy (x, &v, sizeof v); }
    [[gnu::always_inline]] inline void store (float* x, Floats v) noexcept { __builtin_memcpy (x, &v, sizeof v); }

    // phase - floor (phase) once the phase reaches 1.
    [[gnu::always_inline]] inline Doubles wrap (Doubles phase) noexcept
    {
        const Mask over = phase >= 1.0;
        if (! anyLane (over))
            return phase;
        Doubles whole;
        for (int k = 0; k < 4; ++k)
            whole[k] = __builtin_floor (phase[k]);
        return select (over, phase - whole, phase);
    }

    // The band-limited step correction at phase t for the increment dt (zero away from the step).
    [[gnu::always_inline]] inline Doubles blepResidual (Doubles t, Doubles dt) noexcept
    {
        const Mask rising = t < dt, falling = t > 1.0 - dt;
        if (! anyLane (rising | falling))
            return Doubles {};
        const Doubles x = t / dt, y = (t - 1.0) / dt;
        return select (rising, 2.0 * x - x * x - 1.0, select (falling, y * y + 2.0 * y + 1.0, Doubles {}));
    }

    [[gnu::always_inline]] inline Doubles sawPulse (double* phases, Doubles frequency, double rate, double shape, double width) noexcept
    {
        const Doubles ratio = frequency / rate;
        const Doubles dt = select (ratio < 0.0000001, splat (0.0000001), select (0.45 < ratio, splat (0.45), ratio));
        const Doubles t = loadDoubles (phases);
        const Doubles step = blepResidual (t, dt);
        const Doubles saw = (2.0 * t - 1.0) - step;
        const Doubles shifted = select (t >= width, t - width, t - width + 1.0);
        const Doubles pulse = select (t < width, splat (1.0), splat (-1.0)) + step - blepResidual (shifted, dt);
        store (phases, wrap (t + dt));
        return saw + (pulse - saw) * shape;
    }

    [[gnu::always_inline]] inline void oscillatorGroups (VoiceLanes& l, int count, const Oscillators& o) noexcept
    {
        for (int i = 0; i < count; i += 4)
        {
            const Doubles f = loadDoubles (l.frequency + i) * o.vibrato;
            const Doubles one = sawPulse (l.phase[0] + i, f / o.detune, o.rate, o.shape, o.width);
            const Doubles two = sawPulse (l.phase[1] + i, f * o.detune, o.rate, o.shape, o.width);
            store (l.input + i, __builtin_convertvector ((one + two) * 0.5, Floats));
        }
    }

    [[gnu::always_inline]] inline Floats lerp (Floats a, Floats b, Floats x) noexcept { return a + (b - a) * x; }

    [[gnu::always_inline]] inline Floats gather (const float* base, const int* offsets) noexcept
    {
        return Floats { base[offsets[0]], base[offsets[1]], base[offsets[2]], base[offsets[3]] };
    }

    struct WavetableRead
    {
        const float* tables;
        int frameLength, family, frame;
        float familyBlend, frameBlend;
    };

    // A blend of zero gives exactly its first operand: the second frame and family are read only
    // when their blend is not zero (the same for every voice), the second level in every lane.
    [[gnu::always_inline]] inline Floats readLevels (const VoiceLanes& l, int i, const float* table) noexcept
    {
        const Floats x = loadFloats (l.fraction + i);
        const Floats a = lerp (gather (table, l.levelOffset[0] + i), gather (table + 1, l.levelOffset[0] + i), x);
        const Floats b = lerp (gather (table, l.levelOffset[1] + i), gather (table + 1, l.levelOffset[1] + i), x);
        const Floats blend = loadFloats (l.levelBlend + i);
        return blend == 0.0f ? a : lerp (a, b, blend);
    }

    [[gnu::always_inline]] inline Floats readFrames (const VoiceLanes& l, int i, const WavetableRead& w, int family) noexcept
    {
        const float* set = w.tables + (family * 3 + w.frame) * w.frameLength;
        const Floats a = readLevels (l, i, set);
        return w.frameBlend == 0.0f ? a : lerp (a, readLevels (l, i, set + w.frameLength), Floats {} + w.frameBlend);
    }

    [[gnu::always_inline]] inline void wavetableGroups (VoiceLanes& l, int count, const WavetableRead& w) noexcept
    {
        for (int i = 0; i < count; i += 4)
        {
            const Floats a = readFrames (l, i, w, w.family);
            store (l.input + i, w.familyBlend == 0.0f ? a : lerp (a, readFrames (l, i, w, w.family + 1), Floats {} + w.familyBlend));
        }
    }

    [[gnu::always_inline]] inline void phaseGroups (double* phases, const double* steps, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const Doubles phase = loadDoubles (phases + i) + loadDoubles (steps + i);
            store (phases + i, phase - select (phase >= 1.0, splat (1.0), Doubles {}));
        }
        for (; i < count; ++i)
        {
            const double phase = phases[i] + steps[i];
            phases[i] = phase - (phase >= 1.0 ? 1.0 : 0.0);
        }
    }

    // A few phases kept in registers through the frames (through memory every step would wait for
    // the store before).
    template <int N>
    [[gnu::always_inline]] inline void phaseRunOf (double* phases, const double* steps, int frames, double* angles) noexcept
    {
        double phase[N], step[N];
        for (int i = 0; i < N; ++i)
        {
            phase[i] = phases[i];
            step[i] = steps[i];
        }
        for (int f = 0; f < frames; ++f, angles += N)
            for (int i = 0; i < N; ++i)
            {
                angles[i] = twoPi * phase[i];
                const double next = phase[i] + step[i];
                phase[i] = next - (next >= 1.0 ? 1.0 : 0.0);
            }
        for (int i = 0; i < N; ++i)
            phases[i] = phase[i];
    }

    // Up to eight phases in two groups of four kept in registers; each frame's angles are stored
    // four at a time, the lanes past count spilling into the next frame's places (written again
    // there) or, after the last frame, into the slack the caller leaves.
    template <int Groups>
    [[gnu::always_inline]] inline void phaseRunGrouped (double* phases, const double* steps, int count, int frames, double* angles) noexcept
    {
        double phase[4 * Groups] {}, step[4 * Groups] {};
        for (int i = 0; i < count; ++i)
        {
            phase[i] = phases[i];
            step[i] = steps[i];
        }
        Doubles p[Groups], s[Groups];
        for (int g = 0; g < Groups; ++g)
        {
            p[g] = loadDoubles (phase + 4 * g);
            s[g] = loadDoubles (step + 4 * g);
        }
        for (int f = 0; f < frames; ++f, angles += count)
            for (int g = 0; g < Groups; ++g)
            {
                store (angles + 4 * g, twoPi * p[g]);
                const Doubles next = p[g] + s[g];
                p[g] = next - select (next >= 1.0, splat (1.0), Doubles {});
            }
        for (int g = 0; g < Groups; ++g)
            store (phase + 4 * g, p[g]);
        for (int i = 0; i < count; ++i)
            phases[i] = phase[i];
    }

    [[gnu::always_inline]] inline void phaseRunGroups (double* phases, const double* steps, int count, int frames, double* angles) noexcept
    {
        if (count == 1)
            phaseRunOf<1> (phases, steps, frames, angles);
        else if (count > 1 && count <= 4)
            phaseRunGrouped<1> (phases, steps, count, frames, angles);
        else if (count > 4)
            phaseRunGrouped<2> (phases, steps, count, frames, angles);
    }

    // Tiny integrator states are stored as zero, so a voice held at zero level costs no denormals.
    [[gnu::always_inline]] inline Floats flush (Doubles s) noexcept
    {
        return __builtin_convertvector (select (s < 1e-20 && s > -1e-20, Doubles {}, s), Floats);
    }
    [[gnu::always_inline]] inline float flush (double s) noexcept { return (float) (std::abs (s) < 1e-20 ? 0.0 : s); }

    // One step of the zero-delay-feedback filter: the new band and low integrator states, the
    // low-pass value returned.
    template <typename D, typename F>
    [[gnu::always_inline]] inline D filterStep (D g, D x, double k, F& ic1State, F& ic2State) noexcept
    {
        const D ic1 = convert<D> (ic1State), ic2 = convert<D> (ic2State);
        const D band = (ic1 + g * (x - ic2)) / (1.0 + g * (g + k));
        const D low = ic2 + g * band;
        ic1State = flush (2.0 * band - ic1);
        ic2State = flush (2.0 * low - ic2);
        return low;
    }

    [[gnu::always_inline]] inline void filterGroups (VoiceLanes& l, int count, double k) noexcept
    {
        for (int i = 0; i < count; i += 4)
        {
            Floats band = loadFloats (l.band + i), low = loadFloats (l.low + i);
            const Doubles y = filterStep (loadDoubles (l.gain + i), convert<Doubles> (loadFloats (l.input + i)), k, band, low);
            store (l.band + i, band);
            store (l.low + i, low);
            const Floats s = __builtin_convertvector (y, Floats) * loadFloats (l.amplitude + i);
            store (l.left + i, s * loadFloats (l.gainLeft + i));
            store (l.right + i, s * loadFloats (l.gainRight + i));
        }
    }

    [[gnu::always_inline]] inline void quotientGroups (const double* x, double c, double d, double* out, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            store (out + i, c * loadDoubles (x + i) / d);
        for (; i < count; ++i)
            out[i] = c * x[i] / d;
    }

#if KYV_SINE_LANES
    // The entry points of the wide code are kept out of interprocedural analysis: GCC 12 dropped a
    // call to such a function (its stores unseen) when it was left to it.
    [[gnu::target ("avx2"), gnu::noipa]] void oscillatorGroupsAvx2 (VoiceLanes& l, int count, const Oscillators& o) noexcept
    {
        oscillatorGroups (l, count, o);
    }
    [[gnu::target ("avx2"), gnu::noipa]] void wavetableGroupsAvx2 (VoiceLanes& l, int count, const WavetableRead& w) noexcept
    {
        wavetableGroups (l, count, w);
    }
    [[gnu::target ("avx2"), gnu::noipa]] void phaseGroupsAvx2 (double* phases, const double* steps, int count) noexcept
    {
        phaseGroups (phases, steps, count);
    }
    [[gnu::target ("avx2"), gnu::noipa]] void phaseRunGroupsAvx2 (double* phases, const double* steps, int count, int frames, double* angles) noexcept
    {
        phaseRunGroups (phases, steps, count, frames, angles);
    }
    [[gnu::target ("avx2"), gnu::noipa]] void filterGroupsAvx2 (VoiceLanes& l, int count, double k) noexcept { filterGroups (l, count, k); }
    [[gnu::target ("avx2"), gnu::noipa]] void quotientGroupsAvx2 (const double* x, double c, double d, double* out, int count) noexcept
    {
        quotientGroups (x, c, d, out, count);
    }
#endif

    // One voice's operators, the reference the lanes reproduce.
    void runOperatorLanesScalar (OperatorLanes& l, int count, float feedbackAmount, float algorithm) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            for (int half = 0; half < 2; ++half)
            {
                float angle[4];
                for (int k = 0; k < 4; ++k)
                    angle[k] = (float) (twoPi * l.phase[k][i]);

                const float op4 = std::sin (angle[3] + l.feedback[i] * feedbackAmount);
                l.feedback[i] = op4;
                const float op3 = std::sin (angle[2] + op4 * l.index4[i]);
                const float op2 = std::sin (angle[1] + op3 * l.index3[i]);
                const float chain = std::sin (angle[0] + op2 * l.index2[i]);
                float out = chain;
                // With the parallel pairs fully off they would add exactly zero.
                if (algorithm != 0.0f)
                {
                    const float parallel = (std::sin (angle[0] + std::sin (angle[1]) * l.index2[i]) + op3) / 2.0f;
                    out = chain + (parallel - chain) * algorithm;
                }
                sum += out;

                for (int k = 0; k < 4; ++k)
                {
                    const double phase = l.phase[k][i] + l.step[k][i];
                    l.phase[k][i] = phase >= 1.0 ? phase - std::floor (phase) : phase;
                }
            }
            l.out[i] = sum * 0.5f;
        }
    }

#if KYV_SINE_LANES

    [[gnu::target ("avx2,fma")]] inline __m128 angle (const double* phase) noexcept
    {
        return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_set1_pd (twoPi), _mm256_loadu_pd (phase)));
    }

    // G groups of four voices side by side over the frames of a run, two sub-steps a frame. Only
    // the first operator of a sub-step waits for the sub-step before (its feedback); the others
    // wait only for the operator above them in the same sub-step. So the sub-steps run as a
    // wavefront: each turn takes the feedback sine of one sub-step and the next operator down of
    // each of the three before it, four independent sines per group that overlap in the processor.
    // Frame f's indices are at index + f x stride; its output goes to out + f x stride.
    template <int G>
    [[gnu::target ("avx2,fma")]] void runOperatorGroups (OperatorLanes& l, const float* const index[3], float* out, int frames, int stride,
                                                        float feedbackAmount, float algorithm) noexcept
    {
        constexpr int maxSteps = 2 * OperatorRun::frames;
        const int steps = 2 * frames;
        const __m128 amount = _mm_set1_ps (feedbackAmount), blend = _mm_set1_ps (algorithm);
        // A step is at most 0.4 of a cycle, so a wrapping phase is under 2, and less 1 is less its
        // floor. Each sub-step steps every group's phases, so the chains of steps overlap.
        __m128 angles[maxSteps][4][G];
        for (int s = 0; s < steps; ++s)
            for (int k = 0; k < 4; ++k)
                for (int g = 0; g < G; ++g)
                {
                    double* phases = l.phase[k] + 4 * g;
                    angles[s][k][g] = angle (phases);
                    const __m256d next = _mm256_add_pd (_mm256_loadu_pd (phases), _mm256_loadu_pd (l.step[k] + 4 * g));
                    const __m256d whole = _mm256_and_pd (_mm256_cmp_pd (next, _mm256_set1_pd (1.0), _CMP_GE_OQ), _mm256_set1_pd (1.0));
                    _mm256_storeu_pd (phases, _mm256_sub_pd (next, whole));
                }

        const auto indices = [&] (int which, int s, int g) { return _mm_loadu_ps (index[which] + (s / 2) * stride + 4 * g); };
        __m128 feedback[G];
        for (int g = 0; g < G; ++g)
            feedback[g] = _mm_loadu_ps (l.feedback + 4 * g);
        __m128 op4[maxSteps][G], op3[maxSteps][G], op2[maxSteps][G], chain[maxSteps][G];
        for (int turn = 0; turn < steps + 3; ++turn)
        {
            if (turn < steps)
                for (int g = 0; g < G; ++g)
                    op4[turn][g] = feedback[g] = sine4Exact (_mm_add_ps (angles[turn][3][g], _mm_mul_ps (feedback[g], amount)));
            if (const int s = turn - 1; s >= 0 && s < steps)
                for (int g = 0; g < G; ++g)
                    op3[s][g] = sine4Exact (_mm_add_ps (angles[s][2][g], _mm_mul_ps (op4[s][g], indices (2, s, g))));
            if (const int s = turn - 2; s >= 0 && s < steps)
                for (int g = 0; g < G; ++g)
                    op2[s][g] = sine4Exact (_mm_add_ps (angles[s][1][g], _mm_mul_ps (op3[s][g], indices (1, s, g))));
            if (const int s = turn - 3; s >= 0)
                for (int g = 0; g < G; ++g)
                    chain[s][g] = sine4Exact (_mm_add_ps (angles[s][0][g], _mm_mul_ps (op2[s][g], indices (0, s, g))));
        }

        for (int s = 0; s < steps; s += 2)
            for (int g = 0; g < G; ++g)
            {
                __m128 sum = _mm_setzero_ps();
                for (int half = s; half < s + 2; ++half)
                {
                    __m128 o = chain[half][g];
                    if (algorithm != 0.0f)
                    {
                        const __m128 index2 = indices (0, half, g);
                        const __m128 pair = sine4Exact (_mm_add_ps (angles[half][0][g], _mm_mul_ps (sine4Exact (angles[half][1][g]), index2)));
                        const __m128 parallel = _mm_div_ps (_mm_add_ps (pair, op3[half][g]), _mm_set1_ps (2.0f));
                        o = _mm_add_ps (chain[half][g], _mm_mul_ps (_mm_sub_ps (parallel, chain[half][g]), blend));
                    }
                    sum = _mm_add_ps (sum, o);
                }
                _mm_storeu_ps (out + (s / 2) * stride + 4 * g, _mm_mul_ps (sum, _mm_set1_ps (0.5f)));
            }
        for (int g = 0; g < G; ++g)
            _mm_storeu_ps (l.feedback + 4 * g, feedback[g]);
    }

    [[gnu::target ("avx2,fma"), gnu::noipa]] void runOperatorLanesAvx2 (OperatorLanes& l, const float* const index[3], float* out, int count,
                                                                       int frames, int stride, float feedbackAmount, float algorithm) noexcept
    {
        switch ((count + 3) / 4)
        {
            case 1: runOperatorGroups<1> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
            case 2: runOperatorGroups<2> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
            case 3: runOperatorGroups<3> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
            default: runOperatorGroups<4> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
        }
    }
#endif
} // namespace

void runOscillatorLanes (VoiceLanes& lanes, int count, const Oscillators& settings, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return oscillatorGroupsAvx2 (lanes, count, settings);
#endif
    oscillatorGroups (lanes, count, settings);
}

void runWavetableLanes (VoiceLanes& lanes, int count, const float* tables, int tableLength, int levels, int family, float familyBlend,
                        int frame, float frameBlend, bool wide) noexcept
{
    const WavetableRead w { tables, tableLength * levels, family, frame, familyBlend, frameBlend };
#if KYV_SINE_LANES
    if (wide)
        return wavetableGroupsAvx2 (lanes, count, w);
#endif
    wavetableGroups (lanes, count, w);
}

void stepPhases (double* phases, const double* steps, int count, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return phaseGroupsAvx2 (phases, steps, count);
#endif
    phaseGroups (phases, steps, count);
}

void scaledQuotients (const double* x, double c, double d, double* out, int count, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return quotientGroupsAvx2 (x, c, d, out, count);
#endif
    quotientGroups (x, c, d, out, count);
}

void stepPhaseRun (double* phases, const double* steps, int count, int frames, double* angles, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return phaseRunGroupsAvx2 (phases, steps, count, frames, angles);
#endif
    phaseRunGroups (phases, steps, count, frames, angles);
}

float filterOneVoice (double gain, float x, double damping, float& band, float& low) noexcept
{
    return (float) filterStep (gain, (double) x, damping, band, low);
}

void runFilterLanes (VoiceLanes& lanes, int count, double damping, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return filterGroupsAvx2 (lanes, count, damping);
#endif
    filterGroups (lanes, count, damping);
}

void runOperatorFrames (OperatorLanes& lanes, OperatorRun& run, int count, int frames, float feedbackAmount, float algorithm,
                        bool available) noexcept
{
#if KYV_SINE_LANES
    if (available)
    {
        const float* const index[3] = { &run.index2[0][0], &run.index3[0][0], &run.index4[0][0] };
        return runOperatorLanesAvx2 (lanes, index, &run.out[0][0], count, frames, OperatorLanes::size, feedbackAmount, algorithm);
    }
#endif
    for (int f = 0; f < frames; ++f)
    {
        std::copy (run.index2[f], run.index2[f] + count, lanes.index2);
        std::copy (run.index3[f], run.index3[f] + count, lanes.index3);
        std::copy (run.index4[f], run.index4[f] + count, lanes.index4);
        runOperatorLanesScalar (lanes, count, feedbackAmount, algorithm);
        std::copy (lanes.out, lanes.out + count, run.out[f]);
    }
}

} // namespace kyvsuite
