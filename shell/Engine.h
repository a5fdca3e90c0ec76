#pragma once

// The processor drives every model through one virtual interface, Engine. The four engines are
// plain value classes without virtual functions; Model<T> owns one engine by value and forwards
// each operation to it, or answers with the neutral result where the engine has no such ability.
// What an engine must provide is stated as concepts below, so a missing operation fails to
// compile at the adaptor rather than silently taking the neutral path.

#include <concepts>
#include <cstddef>
#include <memory>
#include <vector>

namespace kyvsuite
{

class Engine
{
public:
    virtual ~Engine() = default;
    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void process (float& left, float& right, const float* values) noexcept = 0;
    // A run of frames in place whose values stay the same throughout: exactly what calling
    // process on each frame in turn gives, without a virtual call per frame.
    virtual void processBlock (float* left, float* right, int numFrames, const float* values) noexcept
    {
        for (int i = 0; i < numFrames; ++i)
            process (left[i], right[i], values);
    }
    virtual float bandValue (int band) const noexcept { (void) band; return 0.0f; }
    virtual int latency() const noexcept { return 0; }
    virtual float overallReduction() const noexcept { return 0.0f; }
    virtual void noteOn (int note, float velocity) noexcept { (void) note; (void) velocity; }
    virtual void noteOff (int note) noexcept { (void) note; }
    virtual void reset() noexcept {}
    virtual void pitchBend (float semitones) noexcept { (void) semitones; }
    virtual void setImpulseResponse (const std::vector<float>& samples) { (void) samples; }
    // The host's transport started playing or jumped: clocks, LFOs and noise that run on by
    // themselves restart where prepare leaves them, so a render from the same start repeats.
    virtual void restartFreeRunning() noexcept {}
};

template <typename T>
concept AudioEngine = requires (T e, float& l, float& r, const float* v) {
    e.prepare (48000.0, 512);
    { e.process (l, r, v) } noexcept;
    // Every engine says what of its state runs on by itself (an engine with none does nothing).
    { e.restartFreeRunning() } noexcept;
    { e.modelId } -> std::convertible_to<int>;
};

template <typename T>
concept ProcessesBlocks = requires (T e, float* l, float* r, const float* v) {
    { e.processBlock (l, r, 1, v) } noexcept;
};

template <typename T>
concept ReportsLatency = requires (const T e) { { e.latency() } -> std::convertible_to<int>; };

template <typename T>
concept ReportsDynamics = ReportsLatency<T> && requires (const T e) {
    { e.bandValue (0) } -> std::convertible_to<float>;
    { e.overallReduction() } -> std::convertible_to<float>;
};

template <typename T>
concept PlaysNotes = requires (T e) {
    e.noteOn (60, 1.0f);
    e.noteOff (60);
    e.allNotesOff();
    e.pitchBend = 0.0;
};

template <typename T>
concept TakesImpulseResponse = requires (T e, const float* s) { e.setImpulseResponse (s, std::size_t {}); };

template <AudioEngine T>
class Model final : public Engine
{
public:
    explicit Model (int modelId) : engine (modelId) {}

    void prepare (double sampleRate, int maximumBlockSize) override { engine.prepare (sampleRate, maximumBlockSize); }
    void process (float& left, float& right, const float* values) noexcept override { engine.process (left, right, values); }

    void processBlock (float* left, float* right, int numFrames, const float* values) noexcept override
    {
        if constexpr (ProcessesBlocks<T>)
            engine.processBlock (left, right, numFrames, values);
        else
            for (int i = 0; i < numFrames; ++i)
                engine.process (left[i], right[i], values);
    }

    float bandValue (int band) const noexcept override
    {
        if constexpr (ReportsDynamics<T>)
            return engine.bandValue (band < 0 ? 0 : (band > 3 ? 3 : band));
        else
            return 0.0f;
    }

    int latency() const noexcept override
    {
        if constexpr (ReportsLatency<T> && ! PlaysNotes<T>)
            return engine.latency();
        else
            return 0;
    }

    float overallReduction() const noexcept override
    {
        if constexpr (ReportsDynamics<T>)
            return engine.overallReduction();
        else
            return 0.0f;
    }

    void noteOn (int note, float velocity) noexcept override
    {
        if constexpr (PlaysNotes<T>) engine.noteOn (note, velocity);
    }

    void noteOff (int note) noexcept override
    {
        if constexpr (PlaysNotes<T>) engine.noteOff (note);
    }

    void reset() noexcept override
    {
        if constexpr (PlaysNotes<T>) engine.allNotesOff();
    }

    void pitchBend (float semitones) noexcept override
    {
        if constexpr (PlaysNotes<T>)
        {
            double s = semitones;
            if (! (s == s) || s - s != 0.0) s = 0.0; // NaN or infinity
            engine.pitchBend = s < -48.0 ? -48.0 : (s > 48.0 ? 48.0 : s);
        }
    }

    void setImpulseResponse (const std::vector<float>& samples) override
    {
        if constexpr (TakesImpulseResponse<T>) engine.setImpulseResponse (samples.data(), samples.size());
    }

    void restartFreeRunning() noexcept override
    {
        engine.restartFreeRunning();
    }

    T engine;
};

// The adaptor for the engine that serves the id (negative ids fall into the dynamics range).
std::unique_ptr<Engine> createEngine (int modelId);

// The tail the host is told for the model at these parameter values (descriptor order, clamped to
// the ranges; null means the defaults): how long its sound lasts after the input or the last note
// ends, 60 s at most.
double tailLengthSeconds (int modelId, double sampleRate, const float* values) noexcept;

// The cabinet model's built-in response at a rate: what its engine plays until it is handed
// another, and what the processor hands it again when a loaded response is taken away.
std::vector<float> builtInCabinetResponse (double sampleRate);

} // namespace kyvsuite
