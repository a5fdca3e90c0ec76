#pragma once

// Work of several voices at once. Every lane performs the very operations the one-voice code
// performs, in the same order, so each voice's result is bit for bit the one it would get alone.
namespace kyvsuite
{

// True when the lanes below may be used: the processor has AVX2 and FMA, which is also when the
// maths library's own single-precision sine is the FMA build these lanes reproduce. Anywhere else
// the one-voice code runs. Asked once, outside the audio path, and handed to the calls below.
bool sineLanesAvailable() noexcept;

// out[i] = std::sin (x[i]) for i < count (at most 16), exactly: the library's polynomial and
// argument reduction evaluated four lanes at a time for |x| < 120, the library itself beyond.
void sineLanes (const float* x, float* out, int count, bool available) noexcept;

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

} // namespace kyvsuite
