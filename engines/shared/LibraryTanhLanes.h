#pragma once

// The maths library's single-precision hyperbolic tangent, several values at once, bit for bit.
namespace kyvsuite
{

// True when the lanes below may be used: the GNU C library of the version these lanes were derived
// from (its float routines changed in later versions) on a processor with AVX2. The library's tanh
// uses no fused operations, so FMA is not needed. Anywhere else the library itself runs. Asked
// once, outside the audio path, and handed to the calls below.
bool tanhLanesAvailable() noexcept;

// out[i] = std::tanh (x[i]) for i < count, exactly: the library's routine evaluated eight lanes at a
// time, the library itself for infinities and NaNs. x and out may be the same array.
void tanhLanes (const float* x, float* out, int count, bool available) noexcept;

} // namespace kyvsuite
