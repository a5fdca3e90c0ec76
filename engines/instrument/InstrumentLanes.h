#pragma once

#include "engines/shared/LibrarySineLanes.h"

#include <cstdint>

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

// The indices of each frame of a run of frames, and each frame's output, lane by lane.
struct OperatorRun
{
    static constexpr int frames = 32;
    float index2[frames][OperatorLanes::size] {}, index3[frames][OperatorLanes::size] {}, index4[frames][OperatorLanes::size] {};
    float out[frames][OperatorLanes::size] {};
};

// Two sub-steps of every voice's operators in each of frames consecutive frames (at most
// OperatorRun::frames), each frame with its own indices: advances the phases and the feedback,
// writes each frame's mean output of its two sub-steps. The sub-steps of the run overlap (only
// the feedback sines wait for the sub-step before).
void runOperatorFrames (OperatorLanes& lanes, OperatorRun& run, int count, int frames, float feedbackAmount, float algorithm,
                        bool available) noexcept;

// The band-limited sawtooth-to-pulse oscillators of Polyra (two per voice) and the voices'
// state-variable filters, one lane per voice: lane i is voice i, and its phases and filter states
// stay here from frame to frame. Lanes of free voices among sounding ones are computed and not
// read (any values a voice can leave there are safe to compute on); until a voice has used a lane
// it stands mid-cycle, away from the oscillators' step corrections.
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
    double frequency[size] {}; // Polyra: the voice's frequency before vibrato and detune
    double gain[size] {};  // the filter's g for the voice's cutoff
    float input[size] {};  // the filter's input
    float band[size] {}, low[size] {}; // the filter's integrator states
    // The filter's output times amplitude (envelope x velocity), then times each side's
    // placement gain: the voice's share of the left and right sums.
    float amplitude[size] {}, gainLeft[size] {}, gainRight[size] {};
    float left[size] {}, right[size] {};
    // Scanyra: where each voice reads its two mip levels (level x table length + sample index),
    // the fraction between samples and the blend between the levels.
    int levelOffset[2][size] {};
    float fraction[size] {}, levelBlend[size] {};
};

// What Polyra's oscillators share in a frame: the vibrato and detune factors multiply each
// voice's frequency, (f x vibrato) / detune for one oscillator and (f x vibrato) x detune for the
// other.
struct Oscillators
{
    double rate, vibrato, detune, shape, width;
};

// Both oscillators of every voice at the phase, which then advances; input takes their mean.
void runOscillatorLanes (VoiceLanes& lanes, int count, const Oscillators& settings, bool wide) noexcept;
// Every voice's wavetable sample into input: tables holds the families' frames one after another,
// each as its mip levels of tableLength samples; the frame and family blends are the same for all.
void runWavetableLanes (VoiceLanes& lanes, int count, const float* tables, int tableLength, int levels, int family, float familyBlend,
                        int frame, float frameBlend, bool wide) noexcept;
// One voice's filter step without lanes (as one lane of the call below): the low-pass value.
float filterOneVoice (double gain, float x, double damping, float& band, float& low) noexcept;
// One step of every voice's filter with damping k; left and right take the low-pass value times
// the voice's amplitude and placement gains.
void runFilterLanes (VoiceLanes& lanes, int count, double damping, bool wide) noexcept;

// out[i] = c x[i] / d for i < count (the product rounded, then the quotient), four at a time.
void scaledQuotients (const double* x, double c, double d, double* out, int count, bool wide) noexcept;

// Sets of phases through frames frames together (any count; steps below a whole cycle, so a
// wrapping phase is less 1): each frame first writes 2 pi x every phase to the set's next count angles, then steps them by
// steps + f x stepStride (stepStride 0: the same steps every frame). Phases and each row of steps
// are read in fours: leave 3 readable values past their last; up to 3 angles past a set's last
// are overwritten (after the last frame too, so sets' angles need that room between them).
struct PhaseRows
{
    double* phases;
    const double* steps;
    int stepStride, count;
    double* angles;
};
void stepPhaseRows (const PhaseRows* sets, int setCount, int frames, bool wide) noexcept;

// Drawbel's tonewheels through a run of frames: row w holds wheel w's sample at each frame.
struct WheelRun
{
    static constexpr int frames = 32, wheels = 176;
    alignas (32) float sample[wheels][frames] {};
};

// The listed wheels' rows through frames frames (at most WheelRun::frames): (float) sin (2 pi x
// phase), each phase stepped from frame to frame as stepPhases steps it (all steps below a whole
// cycle). The phases themselves stay. sineLanes: doubleSineLanes may be used.
void wheelSampleRun (WheelRun& run, const int* wheels, int count, const double* phases, const double* steps, int frames,
                     bool sineLanes) noexcept;
// stepPhases over the first wholeFrom phases, frames times over; the phases from there to count
// step a cycle or more and lose their whole cycles (phase - floor (phase)) at each step.
void stepPhaseFrames (double* phases, const double* steps, int count, int wholeFrom, int frames, bool wide) noexcept;

// One Drawbel voice through the first frames frames of a run, added to each frame's sums: its
// sample from eleven wheel rows (the leakage wheel's, the percussion wheel's, the nine drawbars')
// and their weights (leakage, percussion level, the drawbar gains), the percussion at decay[n],
// times 0.23, times amplitude[n]; then times each side's placement gain of the frame.
struct DrawbarVoice
{
    const float* rows[11];
    const float* decay;
    const float* amplitude;
    int frames;
};
void addDrawbarVoice (const DrawbarVoice& voice, const float* weights, const float* gainLeft, const float* gainRight, float* left,
                      float* right, bool wide) noexcept;

// The next count draws (at most noiseRunLimit) of a xorshift generator (13, 17, 5) from state,
// each uniform in -1 .. 1, in draw order; state ends advanced count times. Runs of 32 draws go
// side by side, each from its first state (the generator jumped ahead, which is linear in the bits).
constexpr int noiseRunLimit = 512;
void noiseRun (uint32_t& state, float* draws, int count, bool wide) noexcept;

} // namespace kyvsuite
