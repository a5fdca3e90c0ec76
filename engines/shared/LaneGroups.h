#pragma once

// What the lane maths routines share around their kernels: the loop over an array a vector at a
// time, and the lanes a kernel leaves to the library. Always inlined into each routine's own
// wider build.

#include <cstring>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace kyvsuite
{

// True with the C library release the lane maths copy the routines of (another release may have
// changed them). Asked once, outside the audio path.
inline bool isLanesLibraryRelease() noexcept
{
#if defined(__GLIBC__)
    return std::strcmp (gnu_get_libc_version(), "2.36") == 0;
#else
    return false;
#endif
}

// group (in, out) for every whole vector of the count values; a last part vector is computed on a
// copy padded with zeros (which every kernel takes), and only its own values are written.
template <int Width, typename T, typename Group>
[[gnu::always_inline]] inline void overLaneGroups (const T* x, T* out, int count, Group&& group) noexcept
{
    int i = 0;
    for (; i + Width <= count; i += Width)
        group (x + i, out + i);
    if (i < count)
    {
        alignas (64) T in[Width] {}, result[Width];
        for (int k = 0; i + k < count; ++k)
            in[k] = x[i + k];
        group (in, result);
        for (int k = 0; i + k < count; ++k)
            out[i + k] = result[k];
    }
}

// The kernel's result with the lanes it marked in slow (bit k: lane k) taken from the library.
template <typename T, typename Vector, typename Library>
[[gnu::target ("avx2"), gnu::always_inline]] inline Vector withLibraryLanes (Vector result, Vector input, int slow, Library&& library) noexcept
{
    if (slow == 0)
        return result;
    constexpr int width = sizeof (Vector) / sizeof (T);
    alignas (64) T in[width], out[width];
    __builtin_memcpy (in, &input, sizeof input);
    __builtin_memcpy (out, &result, sizeof result);
    for (int k = 0; k < width; ++k)
        if ((slow >> k) & 1)
            out[k] = library (in[k]);
    __builtin_memcpy (&result, out, sizeof result);
    return result;
}

} // namespace kyvsuite
