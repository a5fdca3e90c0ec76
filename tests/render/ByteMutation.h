#pragma once

// Random damage for the fuzz tests, framework-free so that sanitized test programs can use it too.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

namespace rendertest
{

// Fuzz runs: KYV_FUZZ_SECONDS sets how long they last, KYV_FUZZ_SEED which sequence they take.
inline double fuzzSeconds (double byDefault)
{
    const char* text = std::getenv ("KYV_FUZZ_SECONDS");
    return text != nullptr ? std::atof (text) : byDefault;
}

inline uint32_t fuzzSeed (uint32_t byDefault)
{
    const char* text = std::getenv ("KYV_FUZZ_SEED");
    return text != nullptr ? (uint32_t) std::strtoul (text, nullptr, 10) : byDefault;
}

// One to four random damages: bits flipped, bytes replaced, four-byte fields overwritten with
// boundary values (either byte order), the end cut off, spans of up to 512 bytes doubled or dropped.
inline std::vector<unsigned char> mutateBytes (std::vector<unsigned char> b, std::mt19937& rng)
{
    auto pick = [&rng] (size_t n) { return n == 0 ? (size_t) 0 : (size_t) (rng() % n); };
    static constexpr uint32_t boundary[] = { 0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFu, 2u, 3u };
    for (int steps = 1 + (int) pick (4); --steps >= 0 && ! b.empty();)
    {
        switch (pick (6))
        {
            case 0: b[pick (b.size())] ^= (unsigned char) (1u << pick (8)); break;
            case 1: b[pick (b.size())] = (unsigned char) rng(); break;
            case 2:
            {
                const auto v = boundary[pick (std::size (boundary))];
                const auto at = pick (b.size());
                const bool big = rng() & 1;
                for (size_t k = 0; k < 4 && at + k < b.size(); ++k)
                    b[at + k] = (unsigned char) (v >> (8 * (big ? 3 - k : k)));
                break;
            }
            case 3: b.resize (pick (b.size())); break;
            case 4:
            {
                const auto from = pick (b.size()), length = std::min (pick (512), b.size() - from);
                const std::vector<unsigned char> span (b.begin() + (long) from, b.begin() + (long) (from + length));
                b.insert (b.begin() + (long) pick (b.size()), span.begin(), span.end());
                break;
            }
            default:
            {
                const auto from = pick (b.size()), length = std::min (pick (512), b.size() - from);
                b.erase (b.begin() + (long) from, b.begin() + (long) (from + length));
                break;
            }
        }
    }
    return b;
}

} // namespace rendertest
