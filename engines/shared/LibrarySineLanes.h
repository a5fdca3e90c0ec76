#pragma once

// The maths library's single-precision sine, several values at once, bit for bit.
namespace kyvsuite
{

// True when the lanes below may be used: the processor has AVX2 and FMA, which is also when the
// maths library's own single-precision sine is the FMA build these lanes reproduce, and the C
// library is the release they were taken from. Anywhere else the library itself runs. Asked once, outside the audio path, and handed to the calls below.
bool sineLanesAvailable() noexcept;

// out[i] = std::sin (x[i]) for i < count, exactly: the library's polynomial and argument reduction
// evaluated four lanes at a time for |x| < 120, the library itself beyond. x and out may be the
// same array.
void sineLanes (const float* x, float* out, int count, bool available) noexcept;

} // namespace kyvsuite
