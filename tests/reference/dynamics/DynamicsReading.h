#pragma once

// The dynamics and EQ models read word for word from their design: one frame at a time, every
// filter designed from its formulas whenever its inputs change, every level and gain computed where
// the design computes it, in the precision the design names (32-bit unless it says 64), with the
// standard maths library. Nothing here is shared with the product's engine.
#include "reference/LiteralReading.h"
#include "shell/ModelDescriptor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kyvreference
{

enum class Kind { lowPass = 0, highPass, bandPass, peak, lowShelf, highShelf };

struct Section
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
    double cacheF = -1, cacheQ = -1, cacheGain = -999, cacheRate = -1;
    int cacheKind = 0;

    void design (Kind kind, double f, double q, double gainDb, double rate);
    double tick (double x);
};

struct WetFrame
{
    float left, right, mix, reduction = 0.0f;
    bool dynamicsStage = false;
};

class DynamicsReading final : public kyvsuite::Engine
{
public:
    explicit DynamicsReading (int modelId);
    void prepare (double rate, int) override;
    void process (float& left, float& right, const float* values) noexcept override;
    float bandValue (int band) const noexcept override { return bandValues[(size_t) band]; }
    int latency() const noexcept override { return latencySamples; }
    float overallReduction() const noexcept override { return reduction; }

private:
    // What one frame of a model hands to the output stage; p holds the clamped values.
    WetFrame korvel (float l, float r, const float* p);
    WetFrame ambrine (float l, float r, const float* p);
    WetFrame velmora (float l, float r, const float* p);
    WetFrame grizzen (float l, float r, float peak, const float* p);
    WetFrame stavrik (float l, float r, float peak, const float* p);
    WetFrame sarnet (float l, float r, float peak, const float* p);
    WetFrame whisra (float l, float r, const float* p);
    void bastrel (float& l, float& r, float peak, const float* p); // writes its own output
    WetFrame morvane (float l, float r, const float* p);
    WetFrame equaliser (float l, float r, const float* p);
    WetFrame fennick (float l, float r, const float* p);
    WetFrame cindral (float l, float r, float peak, const float* p);
    WetFrame oravel (float l, float r, const float* p);

    // Both sections of pair `pair`, each channel's result rounded to 32 bits.
    void processPair (int pair, Kind kind, double f, double q, double gainDb, float& l, float& r);
    float coefficient (float milliseconds) const;

    int id;
    kyvsuite::ModelDescriptor descriptor;
    double sampleRate = 44100.0;
    double lfoPhase = 0.0;
    int latencySamples = 0, holdCounter = 0;
    bool gateOpen = false;
    uint64_t frameCounter = 0;
    float reduction = 0.0f, feedbackLevel = 0.0f;
    std::array<float, 4> bandValues {};
    std::array<Section, 32> sections {};
    std::array<float, 8> envelopes {};
    std::array<float, 8> gains {};
    std::array<float, 4> crossover {};
    std::array<std::array<double, 4>, 2> ladder {};
    std::array<float, 2> previousInput {};
    std::array<double, 2> smoothers {};
    std::vector<std::array<float, 2>> ring; // id 9's lookahead frames, with their peaks beside them
    std::vector<float> ringPeaks;
};

// The shared 32-bit building blocks.
float follow (float envelope, float level, float c);
float flushed (float x);
float levelDb (float x);
float dbToGain (float x);
float kneeReduction (float over, float slope, float width);

} // namespace kyvreference
