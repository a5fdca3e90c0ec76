#pragma once

namespace kyvsuite
{

// Centre frequencies (Hz) of the fixed-band equalisers. The engine, the editor's response curves
// and the spectrum view's nodes all read these tables, so a band can only move in one place.
inline constexpr float scalvinBands[6] = { 60.0f, 180.0f, 540.0f, 1600.0f, 4800.0f, 12000.0f };
inline constexpr float dozmarBands[12] = { 31.0f,   63.0f,   125.0f,  250.0f,  500.0f,  1000.0f,
                                           2000.0f, 3000.0f, 4000.0f, 6000.0f, 8000.0f, 16000.0f };
inline constexpr float fennickBands[4] = { 120.0f, 600.0f, 2800.0f, 9000.0f };

// Twelve-band model: Q grows with the band's gain (1.1 at 0 dB, 2.45 at +-15 dB), 32-bit.
inline float dozmarQ (float gainDb) noexcept
{
    return (gainDb < 0.0f ? -gainDb : gainDb) * 0.09f + 1.1f;
}

// The mid/side matrices use the 32-bit value of sqrt(0.5) both ways, so k * k is 0.5 within rounding.
inline constexpr float midSideScale = 0.70710677f;

} // namespace kyvsuite
