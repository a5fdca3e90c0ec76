// Compiled with -ffp-contract=off: every fused multiply-add below is written out where the maths
// library's routine has one, and no other product may be fused with a sum.
#include "InstrumentLanes.h"

#include "engines/shared/LibrarySineKernel.h"
#include "engines/shared/LibraryDoubleSineKernel.h"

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

    // A set of up to 4 x G phases held in registers through the frames, its groups' steps apart.
    template <int G>
    [[gnu::always_inline]] inline void phaseRowsHeld (const PhaseRows& set, int frames) noexcept
    {
        Doubles phase[G], step[G];
        for (int g = 0; g < G; ++g)
        {
            phase[g] = loadDoubles (set.phases + 4 * g);
            step[g] = loadDoubles (set.steps + 4 * g);
        }
        for (int f = 0; f < frames; ++f)
        {
            double* angles = set.angles + f * set.count;
            const double* steps = set.steps + f * set.stepStride;
            for (int g = 0; g < G; ++g)
            {
                store (angles + 4 * g, twoPi * phase[g]);
                const Doubles next = phase[g] + (set.stepStride == 0 ? step[g] : loadDoubles (steps + 4 * g));
                phase[g] = next - select (next >= 1.0, splat (1.0), Doubles {});
            }
        }
        for (int g = 0; g < G; ++g)
            store (set.phases + 4 * g, phase[g]);
    }

    // Larger sets through memory from frame to frame.
    [[gnu::always_inline]] inline void phaseRowsInMemory (const PhaseRows& set, int frames) noexcept
    {
        for (int f = 0; f < frames; ++f)
        {
            const double* steps = set.steps + f * set.stepStride;
            double* angles = set.angles + f * set.count;
            for (int i = 0; i < set.count; i += 4)
            {
                const Doubles phase = loadDoubles (set.phases + i);
                store (angles + i, twoPi * phase);
                const Doubles next = phase + loadDoubles (steps + i);
                store (set.phases + i, next - select (next >= 1.0, splat (1.0), Doubles {}));
            }
        }
    }

    [[gnu::always_inline]] inline void phaseRowGroups (const PhaseRows* sets, int setCount, int frames) noexcept
    {
        for (int k = 0; k < setCount; ++k)
            switch ((sets[k].count + 3) / 4)
            {
                case 0: break;
                case 1: phaseRowsHeld<1> (sets[k], frames); break;
                case 2: phaseRowsHeld<2> (sets[k], frames); break;
                case 3: phaseRowsHeld<3> (sets[k], frames); break;
                case 4: phaseRowsHeld<4> (sets[k], frames); break;
                case 5: phaseRowsHeld<5> (sets[k], frames); break;
                case 6: phaseRowsHeld<6> (sets[k], frames); break;
                case 7: phaseRowsHeld<7> (sets[k], frames); break;
                case 8: phaseRowsHeld<8> (sets[k], frames); break;
                default: phaseRowsInMemory (sets[k], frames); break;
            }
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
    [[gnu::target ("avx2"), gnu::noipa]] void phaseRowGroupsAvx2 (const PhaseRows* sets, int setCount, int frames) noexcept
    {
        phaseRowGroups (sets, setCount, frames);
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

    // Four or eight voices in a vector, for the operators below.
    struct FourVoices
    {
        using V = __m128;
        static constexpr int width = 4;
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static V load (const float* p) noexcept { return _mm_loadu_ps (p); }
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static void store (float* p, V x) noexcept { _mm_storeu_ps (p, x); }
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static V splat (float x) noexcept { return _mm_set1_ps (x); }
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static V sine (V x) noexcept { return sine4Exact (x); }
    };
    struct EightVoices
    {
        using V = __m256;
        static constexpr int width = 8;
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static V load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static void store (float* p, V x) noexcept { _mm256_storeu_ps (p, x); }
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static V splat (float x) noexcept { return _mm256_set1_ps (x); }
        [[gnu::target ("avx2,fma"), gnu::always_inline]] static V sine (V x) noexcept { return sine8Exact (x); }
    };

    // G vectors of voices side by side over the frames of a run, two sub-steps a frame. Only
    // the first operator of a sub-step waits for the sub-step before (its feedback); the others
    // wait only for the operator above them in the same sub-step. So the sub-steps run as a
    // wavefront: each turn takes the feedback sine of one sub-step and the next operator down of
    // each of the three before it, four independent sines per vector that overlap in the processor.
    // Frame f's indices are at index + f x stride; its output goes to out + f x stride.
    template <typename Voices, int G>
    [[gnu::target ("avx2,fma")]] void runOperatorGroups (OperatorLanes& l, const float* const index[3], float* out, int frames, int stride,
                                                        float feedbackAmount, float algorithm) noexcept
    {
        using V = typename Voices::V;
        constexpr int width = Voices::width, lanes = G * width;
        constexpr int maxSteps = 2 * OperatorRun::frames;
        const int steps = 2 * frames;
        const V amount = Voices::splat (feedbackAmount), blend = Voices::splat (algorithm);
        // A step is at most 0.4 of a cycle, so a wrapping phase is under 2, and less 1 is less its
        // floor. Each sub-step steps every group's phases, so the chains of steps overlap.
        alignas (32) float angles[maxSteps][4][lanes];
        for (int s = 0; s < steps; ++s)
            for (int k = 0; k < 4; ++k)
                for (int g = 0; g < lanes; g += 4)
                {
                    double* phases = l.phase[k] + g;
                    const __m256d phase = _mm256_loadu_pd (phases);
                    _mm_store_ps (angles[s][k] + g, _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_set1_pd (twoPi), phase)));
                    const __m256d next = _mm256_add_pd (phase, _mm256_loadu_pd (l.step[k] + g));
                    const __m256d whole = _mm256_and_pd (_mm256_cmp_pd (next, _mm256_set1_pd (1.0), _CMP_GE_OQ), _mm256_set1_pd (1.0));
                    _mm256_storeu_pd (phases, _mm256_sub_pd (next, whole));
                }

        const auto angle = [&] (int s, int k, int g) __attribute__ ((target ("avx2,fma"))) { return Voices::load (angles[s][k] + width * g); };
        const auto indices = [&] (int which, int s, int g) __attribute__ ((target ("avx2,fma"))) { return Voices::load (index[which] + (s / 2) * stride + width * g); };
        V feedback[G];
        for (int g = 0; g < G; ++g)
            feedback[g] = Voices::load (l.feedback + width * g);
        V op4[maxSteps][G], op3[maxSteps][G], op2[maxSteps][G], chain[maxSteps][G];
        for (int turn = 0; turn < steps + 3; ++turn)
        {
            if (turn < steps)
                for (int g = 0; g < G; ++g)
                    op4[turn][g] = feedback[g] = Voices::sine (angle (turn, 3, g) + feedback[g] * amount);
            if (const int s = turn - 1; s >= 0 && s < steps)
                for (int g = 0; g < G; ++g)
                    op3[s][g] = Voices::sine (angle (s, 2, g) + op4[s][g] * indices (2, s, g));
            if (const int s = turn - 2; s >= 0 && s < steps)
                for (int g = 0; g < G; ++g)
                    op2[s][g] = Voices::sine (angle (s, 1, g) + op3[s][g] * indices (1, s, g));
            if (const int s = turn - 3; s >= 0)
                for (int g = 0; g < G; ++g)
                    chain[s][g] = Voices::sine (angle (s, 0, g) + op2[s][g] * indices (0, s, g));
        }

        for (int s = 0; s < steps; s += 2)
            for (int g = 0; g < G; ++g)
            {
                V sum = Voices::splat (0.0f);
                for (int half = s; half < s + 2; ++half)
                {
                    V o = chain[half][g];
                    if (algorithm != 0.0f)
                    {
                        const V pair = Voices::sine (angle (half, 0, g) + Voices::sine (angle (half, 1, g)) * indices (0, half, g));
                        const V parallel = (pair + op3[half][g]) / Voices::splat (2.0f);
                        o = chain[half][g] + (parallel - chain[half][g]) * blend;
                    }
                    sum = sum + o;
                }
                Voices::store (out + (s / 2) * stride + width * g, sum * Voices::splat (0.5f));
            }
        for (int g = 0; g < G; ++g)
            Voices::store (l.feedback + width * g, feedback[g]);
    }

    // Eight voices to a vector where the groups of four pair up; a lone group stays four wide.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void runOperatorLanesAvx2 (OperatorLanes& l, const float* const index[3], float* out, int count,
                                                                       int frames, int stride, float feedbackAmount, float algorithm) noexcept
    {
        switch ((count + 3) / 4)
        {
            case 1: runOperatorGroups<FourVoices, 1> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
            case 2: runOperatorGroups<EightVoices, 1> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
            case 3: runOperatorGroups<FourVoices, 3> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
            default: runOperatorGroups<EightVoices, 2> (l, index, out, frames, stride, feedbackAmount, algorithm); break;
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

void scaledQuotients (const double* x, double c, double d, double* out, int count, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return quotientGroupsAvx2 (x, c, d, out, count);
#endif
    quotientGroups (x, c, d, out, count);
}

void stepPhaseRows (const PhaseRows* sets, int setCount, int frames, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return phaseRowGroupsAvx2 (sets, setCount, frames);
#endif
    phaseRowGroups (sets, setCount, frames);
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

namespace
{
    // One step of a phase below a whole cycle, as phaseGroups takes it.
    template <typename D>
    [[gnu::always_inline]] inline D stepOnce (D phase, D step) noexcept
    {
        phase = phase + step;
        return phase - (phase >= 1.0 ? D {} + 1.0 : D {});
    }

    // A step of a cycle or more: the phase less its whole cycles.
    struct PlainSteps
    {
        [[gnu::always_inline]] static Doubles below (Doubles phase, Doubles step) noexcept { return stepOnce (phase, step); }
        [[gnu::always_inline]] static Doubles whole (Doubles phase, Doubles step) noexcept
        {
            phase = phase + step;
            Doubles whole;
            for (int k = 0; k < 4; ++k)
                whole[k] = __builtin_floor (phase[k]);
            return phase - whole;
        }
    };

    // Each phase carries its chain of steps through the frames in a register; G x 4 phases side
    // by side keep the chains' latencies overlapped.
    template <int G, bool whole, typename Steps>
    [[gnu::always_inline]] inline int phaseFrameBlocks (double* phases, const double* steps, int begin, int end, int frames) noexcept
    {
        int i = begin;
        for (; i + 4 * G <= end; i += 4 * G)
        {
            Doubles phase[G];
            for (int g = 0; g < G; ++g)
                phase[g] = loadDoubles (phases + i + 4 * g);
            for (int f = 0; f < frames; ++f)
                for (int g = 0; g < G; ++g)
                {
                    const Doubles step = loadDoubles (steps + i + 4 * g);
                    phase[g] = whole ? Steps::whole (phase[g], step) : Steps::below (phase[g], step);
                }
            for (int g = 0; g < G; ++g)
                store (phases + i + 4 * g, phase[g]);
        }
        return i;
    }

    template <typename Steps>
    [[gnu::always_inline]] inline void phaseFrameGroups (double* phases, const double* steps, int count, int wholeFrom, int frames) noexcept
    {
        // Below a whole cycle a phase stays under 2, where phase - floor (phase) is the phase less
        // 1 once it reaches 1: the whole steps may start a few phases early, at a group of four.
        const int below = wholeFrom & ~3;
        int i = phaseFrameBlocks<8, false, Steps> (phases, steps, 0, below, frames);
        i = phaseFrameBlocks<4, false, Steps> (phases, steps, i, below, frames);
        i = phaseFrameBlocks<1, false, Steps> (phases, steps, i, below, frames);
        i = phaseFrameBlocks<4, true, Steps> (phases, steps, i, count, frames);
        i = phaseFrameBlocks<1, true, Steps> (phases, steps, i, count, frames);
        for (; i < count; ++i)
            for (int f = 0; f < frames; ++f)
            {
                const double phase = phases[i] + steps[i];
                phases[i] = phase - std::floor (phase);
            }
    }

#if KYV_SINE_LANES
    // The same steps in fewer instructions. Below a whole cycle: sum - 1 is negative exactly where
    // the sum is below 1 (and never -0), so its sign bit picks the sum there and the difference
    // elsewhere, as the comparison with 1 does.
    struct Avx2Steps
    {
        [[gnu::target ("avx2")]] static Doubles below (Doubles phase, Doubles step) noexcept
        {
            const __m256d sum = _mm256_add_pd (phase, step);
            const __m256d less = _mm256_sub_pd (sum, _mm256_set1_pd (1.0));
            return _mm256_blendv_pd (less, sum, less);
        }
        [[gnu::target ("avx2")]] static Doubles whole (Doubles phase, Doubles step) noexcept
        {
            const __m256d sum = _mm256_add_pd (phase, step);
            return _mm256_sub_pd (sum, _mm256_floor_pd (sum));
        }
    };
#endif

    // The library's sine of every listed wheel at every frame, one value at a time: the reference
    // the lanes reproduce.
    void wheelSampleRunScalar (WheelRun& run, const int* wheels, int count, const double* phases, const double* steps, int frames) noexcept
    {
        for (int k = 0; k < count; ++k)
        {
            const int w = wheels[k];
            double phase = phases[w];
            for (int n = 0; n < frames; ++n)
            {
                run.sample[w][n] = (float) std::sin (twoPi * phase);
                phase = stepOnce (phase, steps[w]);
            }
        }
    }

    // Eight frames side by side (two registers of four without AVX).
    typedef float Floats8 __attribute__ ((vector_size (32)));
    typedef int Ints8 __attribute__ ((vector_size (32)));

    [[gnu::always_inline]] inline Floats8 loadFloats8 (const float* x) noexcept
    {
        Floats8 v;
        __builtin_memcpy (&v, x, sizeof v);
        return v;
    }

    // Eight frames of one voice at a time: every frame performs the one-frame sum's operations in
    // its order; frames past the voice's end keep the sums they had. The rows hold whole groups
    // of eight frames.
    [[gnu::always_inline]] inline void drawbarVoiceGroups (const DrawbarVoice& v, const float* weights, const float* gainLeft,
                                                          const float* gainRight, float* left, float* right) noexcept
    {
        for (int n = 0; n < v.frames; n += 8)
        {
            Floats8 s = weights[0] * loadFloats8 (v.rows[0] + n);
            s += loadFloats8 (v.rows[1] + n) * weights[1] * loadFloats8 (v.decay + n);
            for (int d = 2; d < 11; ++d)
                s += weights[d] * loadFloats8 (v.rows[d] + n);
            s = s * 0.23f * loadFloats8 (v.amplitude + n);
            const Floats8 oldLeft = loadFloats8 (left + n), oldRight = loadFloats8 (right + n);
            const Floats8 newLeft = oldLeft + s * loadFloats8 (gainLeft + n), newRight = oldRight + s * loadFloats8 (gainRight + n);
            const auto sounding = (Ints8 { 0, 1, 2, 3, 4, 5, 6, 7 } + n) < v.frames;
            const Floats8 l = sounding ? newLeft : oldLeft, r = sounding ? newRight : oldRight;
            __builtin_memcpy (left + n, &l, sizeof l);
            __builtin_memcpy (right + n, &r, sizeof r);
        }
    }

#if KYV_SINE_LANES
    [[gnu::target ("avx2"), gnu::noipa]] void phaseFrameGroupsAvx2 (double* phases, const double* steps, int count, int wholeFrom,
                                                                   int frames) noexcept
    {
        phaseFrameGroups<Avx2Steps> (phases, steps, count, wholeFrom, frames);
    }
    [[gnu::target ("avx2"), gnu::noipa]] void drawbarVoiceGroupsAvx2 (const DrawbarVoice& v, const float* weights, const float* gainLeft,
                                                                     const float* gainRight, float* left, float* right) noexcept
    {
        drawbarVoiceGroups (v, weights, gainLeft, gainRight, left, right);
    }
#endif

#if KYV_DOUBLE_SINE_LANES
    // Sixteen wheels at a time, in four groups of four side by side: each group steps through four
    // frames at a time, its angles turned to run along the frames (lane f: frame n + f), the four
    // groups' chains of steps overlapping. Then each wheel's frames go through the sine kernel
    // four at a time (the kernel for angles in [0, 2 pi]: the phases stay in [0, 1), and the
    // frames past the run's end are further steps of the same phases). A short last group steps its last wheel in the lanes it lacks, and takes no
    // sines there.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void wheelSampleRunAvx2 (WheelRun& run, const int* wheels, int count, const double* phases,
                                                                     const double* steps, int frames) noexcept
    {
        constexpr int G = 4;
        const __m256d twoPis = _mm256_set1_pd (twoPi);
        alignas (32) double angles[4 * G][WheelRun::frames];
        for (int first = 0; first < count; first += 4 * G)
        {
            int w[4 * G];
            for (int j = 0; j < 4 * G; ++j)
                w[j] = wheels[std::min (first + j, count - 1)];
            __m256d phase[G], step[G];
            for (int g = 0; g < G; ++g)
            {
                const int* four = w + 4 * g;
                phase[g] = _mm256_set_pd (phases[four[3]], phases[four[2]], phases[four[1]], phases[four[0]]);
                step[g] = _mm256_set_pd (steps[four[3]], steps[four[2]], steps[four[1]], steps[four[0]]);
            }
            for (int n = 0; n < frames; n += 4)
                for (int g = 0; g < G; ++g)
                {
                    __m256d f[4];
                    for (int j = 0; j < 4; ++j)
                    {
                        f[j] = _mm256_mul_pd (twoPis, phase[g]);
                        phase[g] = Avx2Steps::below (phase[g], step[g]);
                    }
                    const __m256d lo01 = _mm256_unpacklo_pd (f[0], f[1]), hi01 = _mm256_unpackhi_pd (f[0], f[1]);
                    const __m256d lo23 = _mm256_unpacklo_pd (f[2], f[3]), hi23 = _mm256_unpackhi_pd (f[2], f[3]);
                    _mm256_store_pd (angles[4 * g] + n, _mm256_permute2f128_pd (lo01, lo23, 0x20));
                    _mm256_store_pd (angles[4 * g + 1] + n, _mm256_permute2f128_pd (hi01, hi23, 0x20));
                    _mm256_store_pd (angles[4 * g + 2] + n, _mm256_permute2f128_pd (lo01, lo23, 0x31));
                    _mm256_store_pd (angles[4 * g + 3] + n, _mm256_permute2f128_pd (hi01, hi23, 0x31));
                }
            for (int j = 0; j < std::min (4 * G, count - first); ++j)
                for (int n = 0; n < frames; n += 4)
                    _mm_storeu_ps (run.sample[w[j]] + n, _mm256_cvtpd_ps (doubleSineOfTurns4 (_mm256_load_pd (angles[j] + n))));
        }
    }

    // The library computes its sine in round-to-nearest whatever mode is set; the kernel computes
    // in the mode that is set, so it stands aside for any other.
    bool roundsToNearest() noexcept { return (_mm_getcsr() & 0x6000u) == 0; }
#endif
} // namespace

void wheelSampleRun (WheelRun& run, const int* wheels, int count, const double* phases, const double* steps, int frames,
                     [[maybe_unused]] bool sineLanes) noexcept
{
#if KYV_DOUBLE_SINE_LANES
    if (sineLanes && roundsToNearest())
        return wheelSampleRunAvx2 (run, wheels, count, phases, steps, frames);
#endif
    wheelSampleRunScalar (run, wheels, count, phases, steps, frames);
}

void stepPhaseFrames (double* phases, const double* steps, int count, int wholeFrom, int frames, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return phaseFrameGroupsAvx2 (phases, steps, count, wholeFrom, frames);
#endif
    phaseFrameGroups<PlainSteps> (phases, steps, count, wholeFrom, frames);
}

void addDrawbarVoice (const DrawbarVoice& voice, const float* weights, const float* gainLeft, const float* gainRight, float* left,
                      float* right, bool wide) noexcept
{
#if KYV_SINE_LANES
    if (wide)
        return drawbarVoiceGroupsAvx2 (voice, weights, gainLeft, gainRight, left, right);
#endif
    drawbarVoiceGroups (voice, weights, gainLeft, gainRight, left, right);
}

namespace
{
    template <typename W>
    [[gnu::always_inline]] constexpr W xorshift (W x) noexcept
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }

    // Jumps of 32 x j draws for j < 16, as the image of each state bit: the generator is linear
    // over the bits, so a state's image is the exclusive or of its set bits' images.
    struct NoiseJumps
    {
        uint32_t image[32][16];
    };
    constexpr NoiseJumps makeNoiseJumps() noexcept
    {
        NoiseJumps jumps {};
        for (int b = 0; b < 32; ++b)
        {
            uint32_t x = 1u << b;
            for (int j = 0; j < 16; ++j)
            {
                jumps.image[b][j] = x;
                for (int s = 0; s < 32; ++s)
                    x = xorshift (x);
            }
        }
        return jumps;
    }
    constexpr NoiseJumps noiseJumps = makeNoiseJumps();

    typedef uint32_t Words __attribute__ ((vector_size (32)));
    typedef int32_t SignedWords __attribute__ ((vector_size (32)));
    typedef float Floats8 __attribute__ ((vector_size (32)));

    // Eight runs of 32 draws side by side: run j's k-th draw at draws[32 j + k].
    [[gnu::always_inline]] inline void noiseRunGroups (uint32_t& state, float* draws, int count) noexcept
    {
        const uint32_t start = state;
        const int runs = (count + 31) / 32;
        for (int first = 0; first < runs; first += 8)
        {
            Words x {};
            for (int b = 0; b < 32; ++b)
            {
                Words image;
                __builtin_memcpy (&image, &noiseJumps.image[b][first], sizeof image);
                x ^= image & (Words {} - ((start >> b) & 1u));
            }
            alignas (32) float lanes[32][8];
            uint32_t last[32][8];
            for (int k = 0; k < 32; ++k)
            {
                x = xorshift (x);
                __builtin_memcpy (last[k], &x, sizeof x);
                const Floats8 f = __builtin_convertvector ((SignedWords) (x >> 8), Floats8) * 1.192093e-07f - 1.0f;
                __builtin_memcpy (lanes[k], &f, sizeof f);
            }
            const int done = first * 32, here = std::min (count - done, 256);
            for (int i = 0; i < here; ++i)
                draws[done + i] = lanes[i & 31][i >> 5];
            state = last[(here - 1) & 31][(here - 1) >> 5];
        }
    }

#if KYV_SINE_LANES
    [[gnu::target ("avx2"), gnu::noipa]] void noiseRunGroupsAvx2 (uint32_t& state, float* draws, int count) noexcept
    {
        noiseRunGroups (state, draws, count);
    }
#endif
} // namespace

void noiseRun (uint32_t& state, float* draws, int count, bool wide) noexcept
{
    if (count <= 32)
    {
        // One run: the generator itself.
        for (int i = 0; i < count; ++i)
        {
            state = xorshift (state);
            draws[i] = (float) (state >> 8) * 1.192093e-07f - 1.0f;
        }
        return;
    }
#if KYV_SINE_LANES
    if (wide)
        return noiseRunGroupsAvx2 (state, draws, count);
#endif
    noiseRunGroups (state, draws, count);
}

} // namespace kyvsuite
