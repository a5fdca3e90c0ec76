#pragma once

// What every instrument reading shares, read slowly from the design: the voice pool with its
// allocation, stealing and mono key stack, the envelope, the glide, the shared LFO, the two signal
// primitives, the noise generator, the placement and the output stage. Each model supplies one
// voice's sample and position. The fields the design stores as floats (envelope level, filter
// states, feedback, velocity, the output smoothing) are floats here too: their rounding is part
// of the sound.
#include "shell/Engine.h"
#include "shell/ModelDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kyvreference::instrument
{

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

struct Voice
{
    int note = -1;
    int stage = 0;
    int drumKind = 0;
    bool gate = false;
    uint64_t stamp = 0;
    double pitch = 60.0;
    double age = 0.0;
    float velocity = 0.0f;
    float level = 0.0f;
    float feedback = 0.0f;
    float filterBand = 0.0f, filterLow = 0.0f;
    float noiseLow = 0.0f;
    double phases[6] {};
};

// Phase in 0 .. 1 moved on by a step, wrapped back into 0 .. 1.
inline double wrapped (double phase) { return phase - std::floor (phase); }

// The band-limited oscillator's correction near the wrap.
inline double blepResidual (double t, double dt)
{
    if (t < dt)
    {
        const double x = t / dt;
        return 2.0 * x - x * x - 1.0;
    }
    if (t > 1.0 - dt)
    {
        const double x = (t - 1.0) / dt;
        return x * x + 2.0 * x + 1.0;
    }
    return 0.0;
}

inline double oscillatorStep (double frequency, double rate) { return std::fmin (std::fmax (frequency / rate, 0.0000001), 0.45); }

// Sawtooth blended toward a pulse of width w; the phase then moves on.
inline double sawToPulse (double& t, double dt, double shape, double w)
{
    const double saw = (2.0 * t - 1.0) - blepResidual (t, dt);
    const double pulse = (t < w ? 1.0 : -1.0) + blepResidual (t, dt) - blepResidual (wrapped (t - w), dt);
    t = wrapped (t + dt);
    return saw + (pulse - saw) * shape;
}

// Zero-delay-feedback state-variable filter, low-pass output; the voice keeps its two states.
inline double lowPass (Voice& v, double x, double cutoff, double resonance, double rate)
{
    cutoff = std::fmin (std::fmax (cutoff, 10.0), 0.42 * rate);
    const double g = std::tan (pi * cutoff / rate);
    const double k = 2.0 - 1.85 * resonance;
    const double band = (v.filterBand + g * (x - v.filterLow)) / (1.0 + g * (g + k));
    const double low = v.filterLow + g * band;
    v.filterBand = (float) (2.0 * band - v.filterBand);
    v.filterLow = (float) (2.0 * low - v.filterLow);
    return low;
}

class VoicePool : public kyvsuite::Engine
{
public:
    explicit VoicePool (int id) : modelId (id), descriptor (kyvsuite::describeModel (id)) {}

    void prepare (double rate, int) override
    {
        sampleRate = (std::isfinite (rate) && rate >= 8000.0) ? rate : 48000.0;
        for (auto& v : voices)
            v = Voice {};
        for (int k = 0; k < 128; ++k)
        {
            keyStamps[k] = 0;
            keyVelocities[k] = 0.0f;
        }
        bend = 0.0;
        noteCounter = 0;
        smoothing[0] = smoothing[1] = 0.0f;
        noiseState = 6464791u;
        prepareModel();
        prepared = true;
    }

    void reset() noexcept override
    {
        for (auto& v : voices)
            v = Voice {};
        for (int k = 0; k < 128; ++k)
        {
            keyStamps[k] = 0;
            keyVelocities[k] = 0.0f;
        }
        noteCounter = 0;
        smoothing[0] = smoothing[1] = 0.0f;
    }

    void pitchBend (float semitones) noexcept override
    {
        double s = semitones;
        bend = ! std::isfinite (s) ? 0.0 : std::fmin (std::fmax (s, -48.0), 48.0);
    }

    void noteOn (int note, float velocity) noexcept override
    {
        if (note > 127 || note < 0 || ! std::isfinite (velocity))
            return;
        if (velocity <= 0.0f)
        {
            noteOff (note);
            return;
        }
        velocity = std::fmin (velocity, 1.0f);
        if (isMono())
        {
            keyStamps[note] = ++noteCounter;
            keyVelocities[note] = velocity;
            Voice& v = voices[0];
            if (v.note >= 0 && v.gate)
            {
                v.note = note;
                v.stamp = noteCounter;
                v.velocity = velocity;
                return;
            }
            v = Voice {};
            v.note = note;
            v.gate = true;
            v.stage = 1;
            v.stamp = ++noteCounter;
            v.pitch = note;
            v.velocity = velocity;
            return;
        }
        int kind = 0;
        if (modelId == 61)
        {
            kind = drumKind (note);
            if (kind < 0)
                return;
            if (note == 42 || note == 44)
                for (auto& v : voices)
                    if (v.note >= 0 && v.drumKind == 3)
                        v = Voice {};
        }
        Voice& v = chooseVoice (note);
        v = Voice {};
        v.note = note;
        v.gate = true;
        v.stage = 1;
        v.velocity = velocity;
        v.pitch = note;
        v.stamp = ++noteCounter;
        v.drumKind = kind;
    }

    void noteOff (int note) noexcept override
    {
        if (note > 127 || note < 0 || modelId == 61)
            return;
        if (isMono())
        {
            keyStamps[note] = 0;
            Voice& v = voices[0];
            if (v.note != note)
                return;
            int newest = -1;
            for (int k = 0; k < 128; ++k)
                if (keyStamps[k] != 0 && (newest < 0 || keyStamps[k] > keyStamps[newest]))
                    newest = k;
            if (newest >= 0)
            {
                v.note = newest;
                v.velocity = keyVelocities[newest];
                return;
            }
        }
        for (auto& v : voices)
            if (v.note == note)
            {
                v.gate = false;
                v.stage = 4;
            }
    }

    void process (float& left, float& right, const float* values) noexcept override
    {
        left = right = 0.0f;
        if (! prepared || descriptor.count == 0)
            return;
        for (int k = 0; k < descriptor.count; ++k)
        {
            const auto& spec = descriptor.params[k];
            const float x = values != nullptr ? values[k] : spec.defaultValue;
            p[k] = ! std::isfinite (x) ? spec.defaultValue : std::fmin (std::fmax (x, spec.minimum), spec.maximum);
        }
        lfoPhase = wrapped (lfoPhase + lfoRate() / sampleRate);
        beforeVoices();

        double sumLeft = 0.0, sumRight = 0.0;
        for (auto& v : voices)
        {
            if (v.note < 0)
                continue;
            if (isMono())
            {
                const double g = p[glideIndex()];
                v.pitch = g > 0.0 ? v.pitch + (v.note - v.pitch) * (1.0 - std::exp (-1.0 / (g * sampleRate))) : (double) v.note;
            }
            else
                v.pitch = v.note;
            const double f = std::fmin (440.0 * std::pow (2.0, (v.pitch + bend - 69.0) / 12.0), 0.44 * sampleRate);

            double s = 0.0, position = 0.0;
            if (modelId == 61)
                s = drumSample (v) * v.velocity; // frees the voice itself when its tail ends
            else
            {
                if (! advanceEnvelope (v))
                    continue;
                s = voiceSample (v, f, position);
                s *= (double) v.level * v.velocity;
            }
            v.age += 1.0 / sampleRate;
            sumLeft += s * std::sqrt ((1.0 - position) / 2.0);
            sumRight += s * std::sqrt ((1.0 + position) / 2.0);
        }

        float outLeft = (float) sumLeft, outRight = (float) sumRight;
        if (modelId == 57 || modelId == 62)
        {
            smoothing[0] = (float) (smoothing[0] + (outLeft - smoothing[0]) * 0.89585245);
            smoothing[1] = (float) (smoothing[1] + (outRight - smoothing[1]) * 0.89585245);
            outLeft = smoothing[0];
            outRight = smoothing[1];
        }
        const double gain = std::pow (10.0, p[0] / 20.0) * ((modelId == 56 || modelId == 62) ? 0.8 : 0.35);
        left = (float) (outLeft * gain);
        right = (float) (outRight * gain);
    }

protected:
    // One voice's sample before envelope and velocity, and its stereo position (-1 .. 1).
    virtual double voiceSample (Voice& v, double f, double& position) = 0;
    virtual double drumSample (Voice&) { return 0.0; }
    virtual double lfoRate() const { return 0.0; }
    virtual void prepareModel() {}
    virtual void beforeVoices() {}

    // Uniform in -1 .. 1; every draw advances the shared generator once.
    double noise()
    {
        uint32_t x = noiseState;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        noiseState = x;
        return (double) (x >> 8) * 1.192093e-07 - 1.0;
    }

    void freeVoice (Voice& v) { v = Voice {}; }

    int modelId;
    kyvsuite::ModelDescriptor descriptor;
    double sampleRate = 48000.0;
    double bend = 0.0;
    double lfoPhase = 0.0;
    float p[kyvsuite::maxParameters] {};
    Voice voices[16];

private:
    bool isMono() const { return modelId == 56 || modelId == 62; }
    int glideIndex() const { return modelId == 56 ? 11 : 8; }

    // False once the release has died away: the voice is freed and adds nothing this sample.
    // The envelope runs in single precision, its step and coefficients as well as its level. (The
    // release coefficient's distance from 1 is only a few hundred float steps at long releases and
    // high rates: held in single precision, it makes an 8 s release at 96 kHz 0.2 % faster than
    // the double coefficient would, which shows within a second of the release.)
    bool advanceEnvelope (Voice& v)
    {
        const double attack = p[1], decay = p[2], sustain = p[3], release = p[4];
        switch (v.stage)
        {
            case 1:
                v.level = (float) (v.level + (float) (1.0 / (attack * sampleRate)));
                if (v.level >= 1.0f)
                {
                    v.level = 1.0f;
                    v.stage = 2;
                }
                break;
            case 2:
                v.level = (float) (v.level + (sustain - v.level) * (float) (1.0 - std::exp (-6.0 / (decay * sampleRate))));
                if (std::fabs (v.level - sustain) < 0.00001)
                {
                    v.level = (float) sustain;
                    v.stage = 3;
                }
                break;
            case 3:
                v.level = (float) sustain;
                break;
            default:
                v.level = (float) (v.level * (float) std::exp (-9.0 / (release * sampleRate)));
                if (v.level < 0.00001f)
                {
                    freeVoice (v);
                    return false;
                }
                break;
        }
        return true;
    }

    Voice& chooseVoice (int note)
    {
        for (auto& v : voices)
            if (v.note == note)
                return v;
        for (auto& v : voices)
            if (v.note < 0)
                return v;
        Voice* chosen = &voices[0];
        for (auto& v : voices)
        {
            const bool better = (! v.gate && chosen->gate) || (v.gate == chosen->gate && v.stamp < chosen->stamp);
            if (better)
                chosen = &v;
        }
        return *chosen;
    }

    static int drumKind (int note)
    {
        static constexpr int kinds[25] = { 0, 0, 1, 1, 4, 1, 5, 2, 5, 2, 5, 3, 5, 5, 6, 5, 6, 6, 6, -1, 6, 7, 6, -1, 6 };
        return (note < 35 || note > 59) ? -1 : kinds[note - 35];
    }

    bool prepared = false;
    uint64_t noteCounter = 0;
    uint32_t noiseState = 6464791u;
    uint64_t keyStamps[128] {};
    float keyVelocities[128] {};
    float smoothing[2] {};
};

} // namespace kyvreference::instrument
