#pragma once

// The maths library's double-precision sine, several values at once, bit for bit.
namespace kyvsuite
{

// True when the lanes below may be used: the processor has AVX2 and FMA (which is when the maths
// library picks the FMA build of its sine that the lanes reproduce) and the C library is the
// version they were taken from. Anywhere else the library itself runs. Asked once, outside the
// audio path, and handed to the calls below.
bool doubleSineLanesAvailable() noexcept;

// out[i] = std::sin (x[i]) for i < count, exactly: the library's argument reduction, table and
// polynomials evaluated four lanes at a time for |x| < 105414350, the library itself beyond (and
// for infinities and NaNs, and whenever the rounding mode is not round-to-nearest). x and out may
// be the same array. Allocates nothing, takes no lock.
void doubleSineLanes (const double* x, double* out, int count, bool available) noexcept;

// The same for angles 2 pi times a phase in [0, 1), cheaper: the caller promises
// 0 <= x[i] <= 2 pi for i < count (the double nearest 2 pi included; +0 and subnormals too; no
// negative value, not -0, no NaN). Within that it equals std::sin (x[i]) to the bit.
void doubleSineOfTurnsLanes (const double* x, double* out, int count, bool available) noexcept;

} // namespace kyvsuite
