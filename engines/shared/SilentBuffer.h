#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kyvsuite
{

// True when every sample is zero (of either sign). Written as an OR over the bit patterns, so the
// compiler runs it several samples at a time; it looks at every sample of a silent buffer and
// stops at the first block of a ringing one.
inline bool isSilent (const std::vector<float>& samples) noexcept
{
    constexpr size_t block = 256;
    const float* data = samples.data();
    const size_t n = samples.size();
    for (size_t start = 0; start < n; start += block)
    {
        const size_t end = start + block < n ? start + block : n;
        uint32_t bits = 0;
        for (size_t i = start; i < end; ++i)
        {
            uint32_t b;
            std::memcpy (&b, data + i, sizeof b);
            bits |= b & 0x7FFFFFFFu;
        }
        if (bits != 0)
            return false;
    }
    return true;
}

} // namespace kyvsuite
