#pragma once

#include <cstdint>
#include <vector>

namespace kyvsuite
{

// A maximum segment tree over `leaves` slots (a power of two) stored in 2 x leaves floats:
// node j (1 <= j < leaves) holds the larger of nodes 2j and 2j + 1, leaf i sits at leaves + i.
// Updates and range maxima cost O(log leaves), so the limiter's window maximum stays cheap even
// for a thousand frames of lookahead.
namespace peaktree
{

inline void set (std::vector<float>& tree, int32_t leaves, int32_t slot, float value) noexcept
{
    size_t node = static_cast<size_t> (leaves + slot);
    tree[node] = value;
    while (node > 1)
    {
        const size_t upper = node | 1u;
        const float a = tree[upper - 1];
        const float b = tree[upper];
        node >>= 1;
        tree[node] = a > b ? a : b;
    }
}

// Largest value among slots first .. last (inclusive, first <= last < leaves); 0 when all are below it.
inline float maximum (const std::vector<float>& tree, int32_t leaves, int32_t first, int32_t last) noexcept
{
    float m = 0.0f;
    size_t lo = static_cast<size_t> (leaves + first);
    size_t hi = static_cast<size_t> (leaves + last) + 1; // half-open
    while (lo < hi)
    {
        if (lo & 1u)
        {
            if (tree[lo] > m) m = tree[lo];
            ++lo;
        }
        if (hi & 1u)
        {
            --hi;
            if (tree[hi] > m) m = tree[hi];
        }
        lo >>= 1;
        hi >>= 1;
    }
    return m;
}

} // namespace peaktree
} // namespace kyvsuite
