#pragma once

// The slow reading of the colour engine: one frame at a time, one channel at a time, every
// coefficient worked out again where it is used. Samples, filter states and the filters' update
// are single precision, as the design keeps its audio; the arithmetic of the curves and mixes is
// double unless the design names single precision for it (or, for the folder and the preamps'
// tone stack, unless their gain magnifies the last bit so that only the float steps agree). The
// models live in one file per family; the shared pieces are here.
#include "reference/LiteralReading.h"
#include "shell/ModelDescriptor.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kyvreference
{

class ColourReading final : public kyvsuite::Engine
{
public:
    explicit ColourReading (int modelId);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (float& left, float& right, const float* values) noexcept override;
    int latency() const noexcept override { return latencySamples; }
    void setImpulseResponse (const std::vector<float>& samples) override;

private:
    static constexpr double pi = 3.14159265358979323846;

    struct Frame
    {
        float in[2];
        float dry[2];
        float wet[2];
    };

    int id;
    kyvsuite::ModelDescriptor descriptor;
    const float* raw = nullptr; // this frame's values as the caller gave them

    double rate = 48000.0;
    float preA[2] {}, preB[2] {}, postC[2] {}, stage1[2] {}, stage2[2] {}, shaperPrevious[2] {};
    float dcIn[2] {}, dcOut[2] {}, held[2] {};
    double clock = 0.0;
    double sampleClockPhase = 0.0;
    uint32_t noiseState = 73919;
    std::vector<float> tapeLine[2], pitchLine[2], roomLine[2];
    uint64_t tapeWrite = 0, pitchWrite = 0, roomWrite = 0;
    float vocalEnvelope = 0.0f;

    float ring[1024] {};
    int ringIndex = 0, decimationCounter = 0, analysisCounter = 0, decimation = 6;
    float detectedFrequency = 0.0f;
    double mainRatio = 1.0, mainPhase = 0.0;
    double voicePhase[2] {}, voiceRatio[2] { 1.0, 1.0 };

    int latencySamples = 0;
    std::vector<float> response;
    float history[2][2048] {};
    uint64_t historyWrite = 0;

    // Parameter k, clamped to the model's range; a value that is not a number reads as the default.
    double p (int k) const;
    double output() const { return p (descriptor.count - 2); }
    double mix() const { return p (descriptor.count - 1); }

    static float gainOf (double db) { return std::pow (10.0f, (float) db * 0.05f); }
    static float flush (double y) { return std::fabs (y) < 1e-20 ? 0.0f : (float) y; }
    // One-pole low-pass with the pole at the given frequency, after it has been limited.
    float lowPass (float& state, double x, double frequency) const;
    float clampedLowPass (float& state, double x, double f) const { return lowPass (state, x, std::fmin (std::fmax (f, 5.0), 0.45 * rate)); }
    float fixedLowPass (float& state, double x, double f) const { return lowPass (state, x, std::fmin (f, 0.45 * rate)); }
    float dcBlock (int ch, float x);
    float nextNoise();
    static float readFractional (const std::vector<float>& line, uint64_t write, double delay);

    // The model's curve at one sub-sample, and the four-times shaper around it.
    double curve (double b) const;
    float shape (int ch, float x);

    void tapeModels (Frame& f);
    void tubeTransformerConsole (Frame& f);
    void clipperFuzzFolder (Frame& f);
    void loFi (Frame& f);
    void preamps (Frame& f);
    void vocal (Frame& f);
    void cabinet (Frame& f);
    void pitchModels (Frame& f);

    void makeProceduralResponse();
    void detectPitch (const Frame& f);
    double quantise (double note) const;
    double grain (int ch, double phase) const;
};

} // namespace kyvreference
