#pragma once

// The bit patterns of floats and doubles, for the tests that compare the lane maths with the library.
#include <cstdint>
#include <cstring>

namespace kyvtest
{

// The same bits seen as another type of the same size.
template <typename To, typename From>
inline To sameBits (From x)
{
    static_assert (sizeof (To) == sizeof (From));
    To y;
    std::memcpy (&y, &x, sizeof y);
    return y;
}

inline uint32_t bitsOf (float x) { return sameBits<uint32_t> (x); }
inline float floatOf (uint32_t b) { return sameBits<float> (b); }
inline uint64_t bitsOf (double x) { return sameBits<uint64_t> (x); }
inline double doubleOf (uint64_t b) { return sameBits<double> (b); }

} // namespace kyvtest
