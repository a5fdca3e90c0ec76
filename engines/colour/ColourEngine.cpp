#include "ColourEngine.h"

#include "ColourCatalogue.h"
#include "engines/shared/InputCeiling.h"
#include "engines/shared/ProcessorFeatures.h"
#include "engines/shared/SilentBuffer.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

ColourEngine::ColourEngine (int id) noexcept : modelId (id)
{
    ModelDescriptor descriptor;
    fillColourDescriptor (descriptor, id);
    parameterCount = descriptor.count;
    for (int k = 0; k < descriptor.count; ++k)
    {
        minimums[k] = descriptor.params[k].minimum;
        maximums[k] = descriptor.params[k].maximum;
        defaults[k] = descriptor.params[k].defaultValue;
    }
}

void ColourEngine::resetState() noexcept
{
    voiceRatios[0] = voiceRatios[1] = 1.0f;
    mainRatio = 1.0f;
    detectedFrequency = 0.0f;
    clock = 0.0;
    sampleClockPhase = 0.0;
    mainPhase = 0.0;
    voicePhases[0] = voicePhases[1] = 0.0;
    tapeWrite = pitchWrite = roomWrite = 0;
    for (auto* pair : { &preA, &preB, &postC, &shaperStage1, &shaperStage2, &shaperInput, &dcInput, &dcOutput, &held })
        *pair = Pair {};
    vocalEnvelope = 0.0f;
    std::fill (std::begin (detectionRing), std::end (detectionRing), 0.0f);
    ringIndex = decimationCounter = analysisCounter = 0;
}

void ColourEngine::restartFreeRunning() noexcept
{
    clock = 0.0;
    sampleClockPhase = 0.0;
    mainPhase = 0.0;
    voicePhases[0] = voicePhases[1] = 0.0;
    decimationCounter = analysisCounter = 0;
    noiseState = 73919u;
    mainRatio = 1.0;
    voiceRatios[0] = voiceRatios[1] = 1.0;
    detectedFrequency = 0.0f;

    // Where a fractional read lands depends in its last bit on the write position's size, so a
    // silent buffer starts again at its first place, as after prepare (it sounds the same from
    // any place). A buffer still ringing keeps its place: its reads go on undisturbed.
    const auto silent = [] (const std::vector<float> (&buffers)[2]) { return isSilent (buffers[0]) && isSilent (buffers[1]); };
    if (silent (tapeDelay))
        tapeWrite = 0;
    if (silent (pitchBuffer))
        pitchWrite = 0;
    if (silent (roomDelay))
        roomWrite = 0;
}

// A default-constructed cache has NaN as its key, which equals nothing, so the next lookup
// computes afresh. The pole caches are keyed on frequency alone and not on the rate, which is why
// prepare has to call this: an unmoved Tone would otherwise keep the old rate's coefficient.
void ColourEngine::forgetCachedCoefficients() noexcept
{
    driveCache = Drive {};
    for (auto* m : { &outputGain, &gainA, &gainB, &gainC, &offsetTanh })
        *m = Memo {};
    poleA = poleC = PoleCache {};
    retuneCoefficient = Memo {};
    pitchNotes = PitchNotes {};
}

void ColourEngine::prepare (double rate, int)
{
    resetState();

    // A rate no host sends (not finite, or below 8 kHz) would size the lines absurdly or divide
    // by zero; such a rate is taken as 44.1 kHz, as the dynamics engine does.
    sampleRate = (std::isfinite (rate) && rate >= 8000.0) ? rate : 44100.0;
    decimationFactor = std::max (1, static_cast<int32_t> (sampleRate / 8000.0));

    const auto lineLength = static_cast<size_t> (0.12 * sampleRate) + 4;
    const auto roomLength = static_cast<size_t> (0.1 * sampleRate) + 4;
    for (int c = 0; c < 2; ++c)
    {
        tapeDelay[c].assign (lineLength, 0.0f);
        pitchBuffer[c].assign (lineLength, 0.0f);
        roomDelay[c].assign (roomLength, 0.0f);
    }

    if (modelId == 50 || modelId == 51)
        latencySamples = static_cast<int32_t> (0.03 * sampleRate);
    else if (modelId == 21 || modelId == 23)
        latencySamples = static_cast<int32_t> (0.004 * sampleRate);
    else
        latencySamples = 0;

    if (impulseResponse.empty())
        impulseResponse = proceduralCabinetResponse (sampleRate);
    cabinet.setResponse (impulseResponse); // clears its history

    // Coefficients that depend on the rate alone.
    inverseRate = 1.0 / sampleRate;
    const double shaperCutoff = std::min (1.8 * sampleRate, std::max (5.0, static_cast<double> (static_cast<float> (0.42 * sampleRate))));
    shaperCoefficient = static_cast<float> (1.0 - std::exp (-twoPi * shaperCutoff / (4.0 * sampleRate)));
    pole90 = fixedPoleCoefficient (565.4866776461628);
    pole120 = fixedPoleCoefficient (twoPi * 120.0);
    pole180 = fixedPoleCoefficient (1130.9733552923256);
    pole1500 = fixedPoleCoefficient (9424.77796076938);
    pole2200 = fixedPoleCoefficient (13823.00767579509);
    pole3000 = fixedPoleCoefficient (18849.55592153876);
    pole6500 = fixedPoleCoefficient (40840.70449666731);
    preparePitchAndCabinetModels();
    forgetCachedCoefficients();
    prepared = true;
}

void ColourEngine::setImpulseResponse (const float* samples, size_t count)
{
    const size_t taps = std::min<size_t> (count, 2048);
    if (samples == nullptr || taps == 0)
        impulseResponse.assign (1, 1.0f);
    else
        impulseResponse.assign (samples, samples + taps);
    cabinet.setResponse (impulseResponse);
}

// The vector types below pass only between always-inlined functions, so the note that their
// calling convention depends on the instruction set does not apply (GCC gives it at the end of the file).
#pragma GCC diagnostic ignored "-Wpsabi"
namespace
{
    using Doubles = double __attribute__ ((vector_size (32)));
    using Floats = float __attribute__ ((vector_size (16)));
    using Longs = int64_t __attribute__ ((vector_size (32)));
    using Ints = int32_t __attribute__ ((vector_size (16)));

    // The bits of 2^(j / 32), less j << 47, so that adding k << 47 for k = 32 n + j gives 2^(k / 32).
    constexpr uint64_t powersOfTwo[32] {
        0x3ff0000000000000ull, 0x3fefd9b0d3158574ull, 0x3fefb5586cf9890full, 0x3fef9301d0125b51ull,
        0x3fef72b83c7d517bull, 0x3fef54873168b9aaull, 0x3fef387a6e756238ull, 0x3fef1e9df51fdee1ull,
        0x3fef06fe0a31b715ull, 0x3feef1a7373aa9cbull, 0x3feedea64c123422ull, 0x3feece086061892dull,
        0x3feebfdad5362a27ull, 0x3feeb42b569d4f82ull, 0x3feeab07dd485429ull, 0x3feea47eb03a5585ull,
        0x3feea09e667f3bcdull, 0x3fee9f75e8ec5f74ull, 0x3feea11473eb0187ull, 0x3feea589994cce13ull,
        0x3feeace5422aa0dbull, 0x3feeb737b0cdc5e5ull, 0x3feec49182a3f090ull, 0x3feed503b23e255dull,
        0x3feee89f995ad3adull, 0x3feeff76f2fb5e47ull, 0x3fef199bdd85529cull, 0x3fef3720dcef9069ull,
        0x3fef5818dcfba487ull, 0x3fef7c97337b9b5full, 0x3fefa4afa2a490daull, 0x3fefd0765b6e4540ull,
    };

    [[gnu::always_inline]] constexpr Doubles splat (double v) noexcept { return Doubles { v, v, v, v }; }

    // tanh x = (e^2x - 1) / (e^2x + 1) for |x| <= 20, to within a few units in the last place
    // of double. 2x = k ln2 / 32 + r with |r| <= ln2 / 64; e^2x = s (1 + p) with s = 2^(k / 32)
    // from the table and the exponent and p = e^r - 1 by its series to r^6, so that e^2x - 1 is
    // (s - 1) + s p without cancellation: near 0 it keeps full relative precision.
    [[gnu::always_inline]] inline Doubles tanhQuotient (Doubles x) noexcept
    {
        const Doubles shift = splat (0x1.8p52); // adding it rounds to a whole number, kept in the low bits
        Doubles kd = x * splat (2.0 * 0x1.71547652b82fep+5) + shift;
        const Longs ki = (Longs) kd;
        kd -= shift;
        // r = 2x - k ln2 / 32 (the halves of the constant are exact in double, so is the doubling).
        const Doubles r = 2.0 * ((x - kd * splat (0.5 * 0x1.62e42fefa4000p-6)) - kd * splat (0.5 * -0x1.8432a1b0e2634p-48));
        const Longs index = ki & 31;
        const Longs scaleBits = Longs { (int64_t) powersOfTwo[index[0]], (int64_t) powersOfTwo[index[1]],
                                        (int64_t) powersOfTwo[index[2]], (int64_t) powersOfTwo[index[3]] }
                                + (ki << 47);
        const Doubles scale = (Doubles) scaleBits;
        // e^r - 1 = r + r^2 (1/2 + r/6) + r^4 (1/24 + r/120 + r^2/720), in pairs: a shorter chain than Horner's.
        const Doubles r2 = r * r;
        const Doubles low = r + r2 * (splat (1.0 / 2.0) + r * splat (1.0 / 6.0));
        const Doubles high = (splat (1.0 / 24.0) + r * splat (1.0 / 120.0)) + r2 * splat (1.0 / 720.0);
        const Doubles sp = scale * (low + (r2 * r2) * high);
        return ((scale - 1.0) + sp) / ((scale + 1.0) + sp);
    }

    // Four tanh values; lanes whose result must be computed by the scalar tanh are set in the mask.
    // tanh() evaluates a series below 1/16 and 1 - 2 / (e^2x + 1) above; both are within an
    // ulp or two of tanh in double, as the quotient is, so only where one of them lies close to
    // a rounding boundary of float can their floats differ, and there the scalar tanh decides.
    [[gnu::always_inline]] inline Floats tanhFour (Floats v, Ints& recompute) noexcept
    {
        Doubles x = __builtin_convertvector (v, Doubles);
        // Beyond |x| = 20 the result is +-1 exactly, as it is from the unclamped argument.
        x = x > 20.0 ? splat (20.0) : x;
        x = x < -20.0 ? splat (-20.0) : x;
        // tanh is odd: the sign is x's, also for -0 (where the quotient gives +0).
        const Longs sign = (Longs) x & (int64_t) 0x8000000000000000ull;
        const Doubles t = (Doubles) (((Longs) tanhQuotient (x) & 0x7fffffffffffffffll) | sign);
        // Where t's error could round to another float, or the value is NaN.
        const Floats up = __builtin_convertvector (t * (1.0 + 0x1p-44), Floats);
        const Floats down = __builtin_convertvector (t * (1.0 - 0x1p-44), Floats);
        recompute = (up != down) | (v != v);
        return __builtin_convertvector (t, Floats);
    }

    using Step = ColourEngine::LaneStep;

    [[gnu::always_inline]] inline Floats applyStep (Floats v, const Step& s) noexcept
    {
        switch (s.kind)
        {
            case Step::mulAdd: return s.a * v + s.b;
            case Step::mulMul: return s.a * v * s.b;
            case Step::subMul: return s.a * (v - s.b);
            case Step::subDiv: break;
        }
        return (v - s.b) / s.a;
    }

    // Whether any lane of a comparison's mask is set (one instruction where the sign bits can be gathered).
    [[gnu::always_inline]] inline bool anyLane (Ints mask) noexcept
    {
#if defined(__GNUC__) && defined(__SSE__)
        return __builtin_ia32_movmskps ((Floats) mask) != 0;
#else
        return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
    }

    // The chain on count lanes, four at a time, stage by stage over all of them: the lanes'
    // evaluations are independent, so the processor overlaps them.
    [[gnu::always_inline]] inline void chainLanes (float* v, int count, const ColourEngine::TanhChain& chain) noexcept
    {
        for (int s = 0; s <= chain.stages; ++s)
            for (int q = 0; q < count; q += 4)
            {
                Floats a;
                __builtin_memcpy (&a, v + q, sizeof (a));
                a = applyStep (a, chain.steps[s]);
                if (s < chain.stages)
                {
                    Ints redo;
                    Floats t = tanhFour (a, redo);
                    if (anyLane (redo)) [[unlikely]]
                        for (int i = 0; i < 4; ++i)
                            if (redo[i])
                                t[i] = ColourEngine::tanh (a[i]);
                    a = t;
                }
                __builtin_memcpy (v + q, &a, sizeof (a));
            }
    }

    void chainPortable (float* v, int count, const ColourEngine::TanhChain& chain) noexcept { chainLanes (v, count, chain); }

#if defined(__GNUC__) && defined(__x86_64__)
    // Wider registers only: without fused multiply-adds, so every operation rounds as above.
    [[gnu::target ("avx2")]] void chainAvx2 (float* v, int count, const ColourEngine::TanhChain& chain) noexcept
    {
        chainLanes (v, count, chain);
    }
#endif

    using ChainFunction = void (*) (float*, int, const ColourEngine::TanhChain&) noexcept;
    ChainFunction fastestChain() noexcept
    {
#if defined(__GNUC__) && defined(__x86_64__)
        if (processorHasAvx2())
            return chainAvx2;
#endif
        return chainPortable;
    }
    const ChainFunction chainFunction = fastestChain();

    // A step that leaves every float as it is: 1 (v - 0).
    constexpr ColourEngine::TanhChain plainTanh { { { Step::subMul, 1.0f, 0.0f }, { Step::subMul, 1.0f, 0.0f } }, 1 };
} // namespace

void ColourEngine::tanhChain (float* v, int count, const TanhChain& chain) noexcept { chainFunction (v, count, chain); }
void ColourEngine::tanhLanes (float* v) noexcept { chainFunction (v, 8, plainTanh); }
void ColourEngine::tanhLanesPortable (float* v) noexcept { chainPortable (v, 8, plainTanh); }

std::vector<float> proceduralCabinetResponse (double sampleRate)
{
    std::vector<float> taps (256);
    double sum = 0.0;
    for (size_t i = 0; i < taps.size(); ++i)
    {
        const float t = static_cast<float> (static_cast<double> (i) / sampleRate);
        // Two sines at 2400 and 420 Hz under a fast decay: at 48 kHz the envelope has dropped to
        // about 0.00007 by the last tap.
        const double tone = std::sin (15079.644737231007 * t) + 0.35 * std::sin (2638.9378290154264 * t);
        taps[i] = static_cast<float> (tone * std::exp (-1800.0f * t));
        sum += std::fabs (taps[i]);
    }
    if (sum > 0.0)
    {
        // Afterwards the absolute taps add up to 1 / 0.45, about 2.22, which bounds the peak gain.
        const float divisor = static_cast<float> (0.45 * sum);
        for (auto& tap : taps)
            tap /= divisor;
    }
    return taps;
}

void ColourEngine::clampValues (const float* values, float* p) const noexcept
{
    clampToRanges (values, minimums, maximums, defaults, parameterCount, p);
}

void ColourEngine::process (float& left, float& right, const float* values) noexcept
{
    if (! prepared)
    {
        left = right = 0.0f;
        return;
    }
    float p[maxParameters];
    clampValues (values, p);
    processClamped (&left, &right, 1, p);
}

void ColourEngine::processBlock (float* left, float* right, int numFrames, const float* values) noexcept
{
    if (! prepared)
    {
        std::fill (left, left + std::max (numFrames, 0), 0.0f);
        std::fill (right, right + std::max (numFrames, 0), 0.0f);
        return;
    }
    float p[maxParameters];
    clampValues (values, p);
    processClamped (left, right, numFrames, p);
}

inline void ColourEngine::startFrames (Frame* f, float* left, float* right, int count, const float* p) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        left[j] = boundedInput (left[j]);
        right[j] = boundedInput (right[j]);
        clock += inverseRate;
        if (clock > 1000.0)
            clock -= 1000.0;
        f[j] = Frame { { left[j], right[j] }, { left[j], right[j] }, { 0.0f, 0.0f }, p, clock };
    }
}

inline void ColourEngine::outputStage (const Frame& f, float& left, float& right) noexcept
{
    const float gain = outputGain (f.p[parameterCount - 2], dbToGain);
    const float mix = f.p[parameterCount - 1];
    left = f.dry[0] + mix * (gain * f.wet[0] - f.dry[0]);
    right = f.dry[1] + mix * (gain * f.wet[1] - f.dry[1]);
}

inline void ColourEngine::processShaperRun (Frame* f, int count) noexcept
{
    switch (modelId)
    {
        case 21: processSpoolin (f, count); break;
        case 22: processTapford (f, count); break;
        case 23: processNimbrel (f, count); break;
        case 24: processGlowick (f, count); break;
        case 25: processFerrolt (f, count); break;
        case 26: processDesken (f, count); break;
        case 27: processSnarlet (f, count); break;
        case 28: processFrizzel (f, count); break;
        case 29: processPlieron (f, count); break;
        case 52: processStackel (f, count); break;
        case 54: processGrowlan (f, count); break;
        default: break;
    }
}

void ColourEngine::processClamped (float* left, float* right, int numFrames, const float* p) noexcept
{
    Frame frames[maxRun];
    // The shaper models take runs of frames (their curves are evaluated for the whole run at
    // once); every other model takes one frame at a time.
    if ((modelId >= 21 && modelId <= 29) || modelId == 52 || modelId == 54)
    {
        for (int start = 0; start < numFrames; start += maxRun)
        {
            const int count = std::min (maxRun, numFrames - start);
            startFrames (frames, left + start, right + start, count, p);
            processShaperRun (frames, count);
            for (int j = 0; j < count; ++j)
                outputStage (frames[j], left[start + j], right[start + j]);
        }
        return;
    }

    Frame& f = frames[0];
    for (int i = 0; i < numFrames; ++i)
    {
        startFrames (&f, left + i, right + i, 1, p);
        switch (modelId)
        {
            case 30: processCrumbit (f); break;
            case 49: processSingra (f); break;
            case 50: processPitchel (f); break;
            case 51: processChorwen (f); break;
            case 53: processBoxwell (f); break;
            default: f.wet[0] = f.in[0]; f.wet[1] = f.in[1]; break;
        }
        outputStage (f, left[i], right[i]);
    }
}

} // namespace kyvsuite
