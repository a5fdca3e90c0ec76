#pragma once

#include <cstdint>

namespace kyvsuite
{

// The pitch analysis shared by the pitch corrector and the harmoniser, on a ring of 1024 values
// of the mono input decimated to about 8 kHz.
inline constexpr int pitchRingLength = 1024;

// The period of the newest 512 ring values (the newest is just before writeIndex) found by
// normalised autocorrelation over lags from decimatedRate / 1000 to decimatedRate / 65 (at most
// 400): the first correlation peak above 0.88, else the best lag if its correlation exceeds 0.7.
// Returns the frequency in Hz, or 0 for no pitch (also for a window with energy below 0.0001).
float detectPitch (const float* ring, int32_t writeIndex, double decimatedRate) noexcept;

// The nearest allowed note to `note`: any semitone for scale 0, otherwise the notes of the major
// (scale 1) or natural minor (scale 2) scale on tonic `key` (a pitch class, 0 = C), searched
// within seven semitones of the rounded note; of two equally near, the lower.
double quantiseNote (double note, int key, int scale) noexcept;

// The note number (69 = 440 Hz) of a detected frequency, or 60 when none (0) is detected.
double noteOfFrequency (float hertz) noexcept;

} // namespace kyvsuite
