#pragma once

// The bit patterns of floats and doubles, for the tests that compare the lane maths with the library.
#include <cstdint>
#include <cstring>

namespace kyvtest
{

inline uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline float floatOf (uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

inline uint64_t bitsOf (double x)
{
    uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline double doubleOf (uint64_t b)
{
    double x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

} // namespace kyvtest
