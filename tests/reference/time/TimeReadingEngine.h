#pragma once

// One reading engine for every time model: the state the design lists, the per-frame wrapper
// (clamped values, sanitised input, the mix) in TimeReading.cpp and each family's models in a
// file of their own.
#include "reference/time/TimeReadingBlocks.h"
#include "shell/Engine.h"
#include "shell/ModelDescriptor.h"

namespace kyvreference::timereading
{

struct Frame
{
    double inL, inR;   // the sanitised input
    double dryL, dryR; // what the mix blends from
    double wetL = 0.0, wetR = 0.0;
    const float* p;
};

class TimeReadingEngine final : public kyvsuite::Engine
{
public:
    explicit TimeReadingEngine (int id);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (float& left, float& right, const float* values) noexcept override;
    int latency() const noexcept override { return latencySamples; }

private:
    int modelId;
    kyvsuite::ModelDescriptor descriptor;
    double sr = 48000.0;
    bool prepared = false;
    int latencySamples = 0;

    Line longLines[2], grainLines[2], tankLines[8], diffuserLines[12];
    float damping[8] {};
    float phaser[2][12] {};
    float phaserFeedback[2] {};
    float hold[2] {};
    double mainPhase = 0.0, drumPhase = 0.0, rotorSpeed = 0.0, clockPhase = 0.0;
    double voicePhase[2] {};
    uint32_t noiseState = 1;
    float hilbertHistory[2][129] {};
    float hilbert[129] {};
    int hilbertIndex = 0;

    struct ReverbRoles
    {
        double size, decay, predelay, damping, diffusion, modulation, width;
    };
    ReverbRoles rolesOf (const float* p) const;
    void reverb (Frame& f);
    void network (Frame& f, const ReverbRoles& r, double pL, double pR, double k, double& oL, double& oR);
    void plate (Frame& f, const ReverbRoles& r, double pL, double pR, double k, double& oL, double& oR);
    void spring (Frame& f, const ReverbRoles& r, double k, double& oL, double& oR);
    void hall (Frame& f, const ReverbRoles& r, double pL, double pR, double k, double& oL, double& oR);

    void stereoEcho (Frame& f);
    void fourTaps (Frame& f);

    void chorus (Frame& f);
    void flanger (Frame& f);
    void phaserModel (Frame& f);
    void rotor (Frame& f);
    void tremolo (Frame& f);
    void widthTool (Frame& f);
    void doubler (Frame& f);
    void shifter (Frame& f);
};

} // namespace kyvreference::timereading
