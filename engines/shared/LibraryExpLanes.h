#pragma once

// The maths library's double-precision exponential, several values at once, bit for bit.
namespace kyvsuite
{

// True when the lanes below may be used: the processor has AVX2 and FMA (which is when the maths
// library picks the FMA build of its exp that the lanes reproduce) and the C library is the
// version they were taken from. Anywhere else the library itself runs. Asked once, outside the
// audio path, and handed to the calls below.
bool expLanesAvailable() noexcept;

// out[i] = std::exp (x[i]) for i < count, exactly: the library's reduction, table and polynomial
// four lanes at a time for |x| < 512, the library itself beyond (and for infinities and NaNs).
// x and out may be the same array. Allocates nothing, locks nothing.
void expLanes (const double* x, double* out, int count, bool available) noexcept;

} // namespace kyvsuite
