#pragma once

#include "engines/shared/LibrarySineLanes.h"

// Work of several voices at once. Every lane performs the very operations the one-voice code
// performs, in the same order, so each voice's result is bit for bit the one it would get alone.
namespace kyvsuite
{

// The four-operator voices of Operix, one lane per voice, structure of arrays.
struct OperatorLanes
{
    static constexpr int size = 16;
    double phase[4][size] {};
    double step[4][size] {};
    float feedback[size] {};
    float index2[size] {}, index3[size] {}, index4[size] {};
    float out[size] {};
};

// Two sub-steps of every voice's operators: advances the phases and the feedback, writes the mean
// output of the two sub-steps.
void runOperatorLanes (OperatorLanes& lanes, int count, float feedbackAmount, float algorithm, bool available) noexcept;

// The band-limited sawtooth-to-pulse oscillators of Polyra (two per voice) and the voices'
// state-variable filters, one lane per voice. Lanes past the last voice keep what an earlier voice
// left there (any values the voices can hold are safe to compute on) and are not read back; until
// a voice has used them they stand mid-cycle, away from the oscillators' step corrections.
struct VoiceLanes
{
    static constexpr int size = 16;
    VoiceLanes() noexcept
    {
        for (auto& phases : phase)
            for (double& x : phases)
                x = 0.5;
    }
    double phase[2][size];
    double frequency[2][size] {};
    double gain[size] {};  // the filter's g for the voice's cutoff
    float input[size] {};  // the filter's input
    float band[size] {}, low[size] {}; // the filter's integrator states
    float output[size] {};
    // Scanyra: where each voice reads its two mip levels (level x table length + sample index),
    // the fraction between samples and the blend between the levels.
    int levelOffset[2][size] {};
    float fraction[size] {}, levelBlend[size] {};
};

// Both oscillators of every voice at the phase, which then advances; input takes their mean.
void runOscillatorLanes (VoiceLanes& lanes, int count, double rate, double shape, double width, bool wide) noexcept;
// Every voice's wavetable sample into input: tables holds the families' frames one after another,
// each as its mip levels of tableLength samples; the frame and family blends are the same for all.
void runWavetableLanes (VoiceLanes& lanes, int count, const float* tables, int tableLength, int levels, int family, float familyBlend,
                        int frame, float frameBlend, bool wide) noexcept;
// One voice's filter step without lanes (as one lane of the call below): the low-pass value.
float filterOneVoice (double gain, float x, double damping, float& band, float& low) noexcept;
// One step of every voice's filter with damping k; output takes the low-pass value.
void runFilterLanes (VoiceLanes& lanes, int count, double damping, bool wide) noexcept;

// phase = phase + step, less 1 where that reaches 1, for steps below a whole cycle; without a
// branch per phase, four at a time.
void stepPhases (double* phases, const double* steps, int count, bool wide) noexcept;

} // namespace kyvsuite
