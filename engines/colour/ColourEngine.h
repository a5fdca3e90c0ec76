#pragma once

#include "../../shell/ModelDescriptor.h"
#include "CabinetConvolution.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyvsuite
{

// The colour models (ids 21 to 30 and 49 to 54): saturation, tape, lo-fi, preamps, vocal, cabinet
// and pitch. One engine serves one model id for its whole life. All audio is single precision;
// time bases and phases are double. The models share the per-channel state pairs below, each using
// the ones it names; any id without a branch passes audio through.
class ColourEngine
{
public:
    explicit ColourEngine (int modelId) noexcept;

    // The only place that allocates: the delay lines follow the rate, and the first prepare makes
    // the procedural cabinet response. The block size is not used.
    void prepare (double sampleRate, int maximumBlockSize);
    // One stereo frame in place; values are the smoothed parameters in descriptor order, or null for defaults.
    // Before the first prepare every frame comes out as silence.
    void process (float& left, float& right, const float* values) noexcept;
    // Frames whose values stay the same: exactly process on each frame, with the values clamped once.
    void processBlock (float* left, float* right, int numFrames, const float* values) noexcept;
    int latency() const noexcept { return latencySamples; }
    // The host's transport started or jumped: the clocks, phases, counters and noise that run on
    // by themselves go back to where a run starts (the noise to its first seed, as prepare leaves
    // it alone), and so do the pitch models' glides and their detected pitch, so a render from the
    // same start repeats to the bit. Filter states and delay contents ring on.
    void restartFreeRunning() noexcept;
    // A cabinet response already at the engine's rate: at most 2048 taps; none means pass-through.
    void setImpulseResponse (const float* samples, size_t count);

    // Forgets every cached coefficient and gain, so the next frame computes all of them again.
    // The output must not change (the caches are keyed on exactly what they are computed from).
    void forgetCachedCoefficients() noexcept;

    // Left and right of one kind of per-channel state.
    struct Pair
    {
        float v[2] {};
        float& operator[] (int channel) noexcept { return v[channel]; }
        float operator[] (int channel) const noexcept { return v[channel]; }
    };

    // The per-frame view a model branch works on: it reads in, writes wet, and the tape and pitch
    // models replace dry with their latency-delayed input.
    struct Frame
    {
        float in[2];
        float dry[2];
        float wet[2];
        const float* p; // clamped parameter values
        double clock = 0.0; // the running clock at this frame
    };

    // Fields in the order the design lists them.
    int32_t modelId;
    int32_t parameterCount = 2;
    double sampleRate = 48000.0;
    Pair preA, preB, postC, shaperStage1, shaperStage2, shaperInput, dcInput, dcOutput, held;
    double clock = 0.0;
    double sampleClockPhase = 0.0;
    uint32_t noiseState = 73919u; // survives prepare: the noise runs on from run to run
    std::vector<float> tapeDelay[2], pitchBuffer[2], roomDelay[2];
    uint64_t tapeWrite = 0, pitchWrite = 0, roomWrite = 0;
    float vocalEnvelope = 0.0f;
    float detectionRing[1024] {};
    int32_t ringIndex = 0, decimationCounter = 0, analysisCounter = 0, decimationFactor = 6;
    float detectedFrequency = 0.0f;
    double mainRatio = 1.0; // double: a float one stalls short of its target on long glides
    double mainPhase = 0.0;
    double voicePhases[2] {};
    double voiceRatios[2] { 1.0, 1.0 };
    int32_t latencySamples = 0;
    bool prepared = false; // until the first prepare the lines are empty and the output is silence
    std::vector<float> impulseResponse;
    CabinetConvolution cabinet; // the response's working copy with the 2048-place history and its write position

    // The descriptor's ranges and defaults laid out contiguously for the per-frame clamping.
    float minimums[maxParameters] {};
    float maximums[maxParameters] {};
    float defaults[maxParameters] {};

    // ---- Shared building blocks -------------------------------------------------------------

    static constexpr double twoPi = 6.283185307179586;

    static float dbToGain (float db) noexcept { return std::pow (10.0f, db * 0.05f); }

    // The curves' tanh: evaluated in double and rounded once, so the float result is the exact
    // tanh to the last bit (the platform's float tanh misses it for some inputs, and is slower).
    // Below 1/16 the series keeps full precision where 1 - 2 / (e^2x + 1) would cancel.
    static float tanh (float v) noexcept
    {
        // Both forms are computed and one is selected: on noise the branch would mispredict.
        const double x = v;
        const double x2 = x * x;
        const double series = x * (1.0 + x2 * (-1.0 / 3.0 + x2 * (2.0 / 15.0 + x2 * (-17.0 / 315.0 + x2 * (62.0 / 2835.0 + x2 * (-1382.0 / 155925.0))))));
        const double exponential = 1.0 - 2.0 / (std::exp (2.0 * x) + 1.0);
        return static_cast<float> (std::fabs (x) < 0.0625 ? series : exponential);
    }

    // Filter states below 1e-20 are stored as 0 (no denormal slow-down). A state that overflowed
    // (a finite input near the float maximum) is stored as 0 as well: kept, it would turn every
    // later update into NaN and silence the model until the next prepare.
    static float flushState (float y) noexcept
    {
        const float m = std::fabs (y);
        return (m >= 1e-20f && m <= 3.4028235e38f) ? y : 0.0f;
    }

    // One-pole low-pass update with k = 1 - a, a = exp(-2 pi f / rate) formed in double.
    static float onePole (float& y, float x, float k) noexcept
    {
        y = flushState (y + k * (x - y));
        return y;
    }

    // 1 - a for a model filter at f, limited to 5 Hz .. 0.45 x rate.
    float clampedPoleCoefficient (double f) const noexcept
    {
        const double upper = 0.45 * sampleRate;
        const double fe = f < 5.0 ? 5.0 : (f > upper ? upper : f);
        return static_cast<float> (1.0 - std::exp (-twoPi * fe / sampleRate));
    }

    // 1 - a for a fixed filter given as 2 pi f; only the upper limit of 0.45 x rate applies.
    float fixedPoleCoefficient (double omega) const noexcept
    {
        const double upper = twoPi * (0.45 * sampleRate);
        return static_cast<float> (1.0 - std::exp (-(omega < upper ? omega : upper) / sampleRate));
    }

    // A clamped model filter whose frequency follows a parameter: exp runs only when the frequency moves.
    struct PoleCache
    {
        double frequency = NAN;
        float k = 0.0f;
    };
    float pole (PoleCache& cache, double f) noexcept
    {
        if (! (f == cache.frequency))
        {
            cache.frequency = f;
            cache.k = clampedPoleCoefficient (f);
        }
        return cache.k;
    }

    // A pure function of one parameter value, recomputed only when the value changes.
    struct Memo
    {
        float key = NAN;
        float value = 0.0f;
        template <typename F>
        float operator() (float newKey, F f) noexcept
        {
            if (! (newKey == key))
            {
                key = newKey;
                value = f (newKey);
            }
            return value;
        }
    };
    float cachedGain (Memo& m, float db) noexcept { return m (db, dbToGain); }

    // Drive gain g = 10^(dB / 20) and its square root, the divisor of most curves.
    struct Drive
    {
        float db = NAN;
        float g = 1.0f, rootG = 1.0f;
    };
    const Drive& drive (float db) noexcept
    {
        if (! (db == driveCache.db))
        {
            driveCache.db = db;
            driveCache.g = dbToGain (db);
            driveCache.rootG = std::sqrt (driveCache.g);
        }
        return driveCache;
    }

    // tanh() of eight values in place (both channels' four sub-samples): the very same floats,
    // computed four at a time in double by a formula of its own, which differs from tanh()'s
    // double in the last bits; a lane whose double lies too close to a rounding boundary of
    // float is computed by tanh() again. Every float argument has been checked to give tanh()'s result.
    static void tanhLanes (float* v) noexcept;
    // The same on the baseline instruction set (the tests hold both to tanh()).
    static void tanhLanesPortable (float* v) noexcept;

    // One float operation on every lane, in the order the curve's formula writes it:
    // a v + b, a v b, a (v - b) or (v - b) / a.
    struct LaneStep
    {
        enum Kind : uint8_t { mulAdd, mulMul, subMul, subDiv } kind;
        float a, b;
    };
    // Curves made of tanh and single operations: on each of the stages, its step and then tanh;
    // after the last, steps[stages]. tanhChain applies one to count lanes (a multiple of 8) in place.
    struct TanhChain
    {
        LaneStep steps[4];
        int stages;
    };
    static void tanhChain (float* v, int count, const TanhChain& chain) noexcept;
    static auto chainCurve (const TanhChain& chain) noexcept
    {
        return [chain] (float* v, int count) { tanhChain (v, count, chain); };
    }

    // (tanh (g b + bias) - biasTanh) / sqrt g, the curve of the biased tanh models.
    static auto biasedTanh (const Drive& d, float bias, float biasTanh) noexcept
    {
        return chainCurve ({ { { LaneStep::mulAdd, d.g, bias }, { LaneStep::subDiv, d.rootG, biasTanh } }, 1 });
    }

    // tanh (g b scale) / divisor.
    static auto scaledTanh (float g, float scale, float divisor) noexcept
    {
        return chainCurve ({ { { LaneStep::mulMul, g, scale }, { LaneStep::subDiv, divisor, 0.0f } }, 1 });
    }

    // A curve applied to the shaper lanes one value at a time.
    template <typename Curve>
    static auto eachLane (const Curve& curve) noexcept
    {
        return [&curve] (float* v, int count)
        {
            for (int i = 0; i < count; ++i)
                v[i] = curve (v[i]);
        };
    }

    // f on every lane, taken in the order of the lanes' classes 0 .. classes - 1 (each lane gets
    // f of its own value, whatever the order). The platform's float maths functions branch on
    // the range of their argument; on noise those branches mispredict, and lanes of one range
    // after another keep them predictable.
    template <int classes, typename Classify, typename F>
    static void byClass (float* v, int count, const Classify& classify, const F& f) noexcept
    {
        // Every lane is written to each class's list and counted in its own: no branch, and
        // the counts stay in registers. Each list has one slot more than the lanes, as the
        // slot after its last lane is written too.
        uint8_t order[classes][8 * maxRun + 1];
        int n[classes] {};
        for (int i = 0; i < count; ++i)
        {
            const int c = classify (v[i]);
            for (int k = 0; k < classes; ++k)
            {
                order[k][n[k]] = static_cast<uint8_t> (i);
                n[k] += c == k;
            }
        }
        for (int k = 0; k < classes; ++k)
            for (int m = 0; m < n[k]; ++m)
                v[order[k][m]] = f (v[order[k][m]]);
    }

    // The shaper models run over up to this many frames at once (processBlock's runs are cut
    // into pieces of it; a single frame is a run of one).
    static constexpr int maxRun = 8;

    // The four-times oversampled shaper of both channels over count frames: per channel,
    // linear interpolation from the previous input, the model's curve per sub-sample, two
    // one-poles at 0.42 x rate (at four times the rate), every fourth value kept. The curve
    // values depend neither on each other nor on the filters, so all of them are evaluated
    // together first: curveLanes maps 8 x count values in place (frame j, channel c at 8j + 4c).
    template <typename CurveLanes>
    void shapeFrames (const float (*x)[2], float (*y)[2], int count, const CurveLanes& curveLanes) noexcept
    {
        float v[8 * maxRun];
        for (int j = 0; j < count; ++j)
            for (int c = 0; c < 2; ++c)
            {
                const float previous = shaperInput[c];
                const float step = x[j][c] - previous;
                float* lane = v + 8 * j + 4 * c;
                lane[0] = previous + step * 0.25f;
                lane[1] = previous + step * 0.5f;
                lane[2] = previous + step * 0.75f;
                lane[3] = previous + step * 1.0f;
                shaperInput[c] = x[j][c];
            }
        curveLanes (v, 8 * count);
        // Frame by frame with both channels side by side: their filter chains are independent,
        // so the processor runs them together.
        const float k = shaperCoefficient;
        float s1[2] { shaperStage1[0], shaperStage1[1] }, s2[2] { shaperStage2[0], shaperStage2[1] };
        for (int j = 0; j < count; ++j)
        {
            for (int i = 0; i < 4; ++i)
                for (int c = 0; c < 2; ++c)
                {
                    s1[c] = flushState (s1[c] + k * (v[8 * j + 4 * c + i] - s1[c]));
                    s2[c] = flushState (s2[c] + k * (s1[c] - s2[c]));
                }
            y[j][0] = s2[0];
            y[j][1] = s2[1];
        }
        for (int c = 0; c < 2; ++c)
        {
            shaperStage1[c] = s1[c];
            shaperStage2[c] = s2[c];
        }
    }

    // A shaper model over count frames: before (frame, x) gives each frame's shaper inputs in
    // frame order, the shaper runs over all of them, then after (frame, y) makes each frame's
    // wet pair from the shaper's outputs, in frame order. The state before uses and the state
    // after uses are apart, so each frame sees exactly what it would frame by frame.
    // The shaper's inputs when they are the frame's input.
    static void inputAsIs (const Frame& f, float* x) noexcept
    {
        x[0] = f.in[0];
        x[1] = f.in[1];
    }
    // The wet pair when it is the shaper's output through the DC blocker, or through a low-pass
    // at k and the DC blocker.
    void blocked (Frame& f, const float* y) noexcept
    {
        for (int c = 0; c < 2; ++c)
            f.wet[c] = dcBlock (c, y[c]);
    }
    void lowPassedAndBlocked (Frame& f, const float* y, float k) noexcept
    {
        for (int c = 0; c < 2; ++c)
            f.wet[c] = dcBlock (c, onePole (postC[c], y[c], k));
    }

    template <typename Before, typename CurveLanes, typename After>
    void shaperRun (Frame* f, int count, Before before, const CurveLanes& curveLanes, After after) noexcept
    {
        float x[maxRun][2], y[maxRun][2];
        for (int j = 0; j < count; ++j)
            before (f[j], x[j]);
        shapeFrames (x, y, count, curveLanes);
        for (int j = 0; j < count; ++j)
            after (f[j], y[j]);
    }

    float dcBlock (int channel, float x) noexcept
    {
        const float y = x - dcInput[channel] + 0.995f * dcOutput[channel];
        dcInput[channel] = x;
        dcOutput[channel] = y;
        return y;
    }

    // Linear read delay samples behind write position w (where the current sample already is).
    static float fractionalRead (const std::vector<float>& b, uint64_t w, double delay) noexcept
    {
        const size_t n = b.size();
        double position = static_cast<double> (w) - delay;
        while (position < 0.0)
            position += static_cast<double> (n);
        // Integer division is slow and the index is already below n for every delay the models
        // read (positive and shorter than the line), so the modulo is taken only when needed.
        size_t i = static_cast<size_t> (position);
        if (i >= n)
            i %= n;
        const size_t next = i + 1 == n ? 0 : i + 1;
        const float frac = static_cast<float> (position - std::floor (position));
        return b[i] + frac * (b[next] - b[i]);
    }

    // The read at a whole number of samples: the fractional read with frac 0, without the
    // neighbour's difference (which can overflow for samples near the float maximum and give NaN).
    static float wholeRead (const std::vector<float>& b, uint64_t w, uint64_t delay) noexcept
    {
        const size_t n = b.size();
        const uint64_t d = delay < n ? delay : delay % n;
        return b[w >= d ? w - d : w + n - d];
    }

    // xorshift32; value in [-1, 1). One state for both channels and every model.
    float noise() noexcept
    {
        uint32_t s = noiseState;
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        noiseState = s;
        return static_cast<float> (s) * 4.656612873077393e-10f - 1.0f;
    }

private:
    void resetState() noexcept;
    void clampValues (const float* values, float* clamped) const noexcept;
    void processClamped (float* left, float* right, int numFrames, const float* p) noexcept;
    // The run's frames with sanitised input, each with the running clock of its time.
    void startFrames (Frame* f, float* left, float* right, int count, const float* p) noexcept;
    void outputStage (const Frame& f, float& left, float& right) noexcept;

    // Rate-dependent coefficients made in prepare.
    float shaperCoefficient = 0.0f;
    double inverseRate = 1.0 / 48000.0;
    float pole90 = 0.0f, pole120 = 0.0f, pole180 = 0.0f, pole1500 = 0.0f, pole2200 = 0.0f,
          pole3000 = 0.0f, pole6500 = 0.0f;

    // Caches of parameter-dependent values (forgotten together by forgetCachedCoefficients).
    Drive driveCache;
    Memo outputGain, gainA, gainB, gainC, offsetTanh;
    PoleCache poleA, poleC;

    // Model branches, one file per family. The shaper models take a run of up to maxRun frames.
    void processSpoolin (Frame*, int) noexcept; // 21
    void processTapford (Frame*, int) noexcept; // 22
    void processNimbrel (Frame*, int) noexcept; // 23
    void processGlowick (Frame*, int) noexcept; // 24
    void processFerrolt (Frame*, int) noexcept; // 25
    void processDesken (Frame*, int) noexcept;  // 26
    void processSnarlet (Frame*, int) noexcept; // 27
    void processFrizzel (Frame*, int) noexcept; // 28
    void processPlieron (Frame*, int) noexcept; // 29
    void processCrumbit (Frame&) noexcept;      // 30
    void processSingra (Frame&) noexcept;   // 49
    void processPitchel (Frame&) noexcept;  // 50
    void processChorwen (Frame&) noexcept;  // 51
    void processStackel (Frame*, int) noexcept; // 52
    void processBoxwell (Frame&) noexcept;  // 53
    void processGrowlan (Frame*, int) noexcept; // 54
    // The shaper models' branch for a run of frames.
    void processShaperRun (Frame*, int) noexcept;

    // The tape transport of ids 21 and 23: writes the input, replaces dry with the read at the
    // latency and returns the wow-and-flutter read of each channel in tape.
    void tapeTransport (Frame&, float depth, float tape[2]) noexcept;
    template <int Id> void preamp (Frame*, int) noexcept;

    // Vocal, cabinet and pitch models: rate-dependent constants made in prepare.
    void preparePitchAndCabinetModels() noexcept;
    float vocalAttack = 0.0f, vocalRelease = 0.0f, vocalPole3500 = 0.0f;
    float sideReflectionDelay[2] {}, sharedReflectionDelay = 0.0f;
    double grainSpan = 1920.0, grainOffset = 480.0; // 40 ms and 10 ms in samples
    float harmonyMainCoefficient = 0.0f, voiceCoefficient = 0.0f;
    Memo retuneCoefficient;

    // The detector's note and what follows from it and the parameters, recomputed only when one
    // of them changes (cleared whenever the detected frequency changes).
    struct PitchNotes
    {
        float frequency = NAN;
        double note = 60.0;
        int key = -1, scale = -1;
        float amount = NAN;
        float intervals[2] { NAN, NAN };
        double target = 1.0;
        double voiceTargets[2] { 1.0, 1.0 };
    };
    PitchNotes pitchNotes;

    // Decimates the input into the detection ring, analyses it every 128 values, and writes the
    // input into the pitch buffers.
    void trackPitch (const Frame&) noexcept;
    // The shifter: two taps half a window apart on the channel's pitch buffer, crossfaded by a
    // raised cosine of the phase (the delays and the window are the same for both channels).
    struct Grain
    {
        double nearDelay = 0.0, farDelay = 0.0;
        float window = 0.0f;
    };
    Grain grainAt (double phase) const noexcept;
    float grainRead (int channel, const Grain&) const noexcept;
    void advancePitchWrite() noexcept
    {
        if (++pitchWrite == pitchBuffer[0].size())
            pitchWrite = 0;
    }
};

// The cabinet response the engine uses until one is loaded: 256 taps made for the rate.
std::vector<float> proceduralCabinetResponse (double sampleRate);

} // namespace kyvsuite
