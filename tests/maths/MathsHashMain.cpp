// Hashes what every maths function gives over a fixed dense set of arguments, on every backend
// this processor has (forced one by one), as they are and under flush-to-zero (as the engines run
// them). The backends must agree with each other; the last line, "maths hash <hex> <hex>", must
// be the same on every platform (the cross-platform check compares it).
// No framework, so it cross-builds for Windows and ARM64 on its own.

#include "MathsCases.h"
#include "engines/shared/lanes/FlushToZero.h"

#include <cfloat>
#include <cinttypes>
#include <cstdio>

using namespace kyvmaths::testing;

namespace
{

struct Hash
{
    std::uint64_t h = 0xcbf29ce484222325ull; // 64-bit FNV-1a over the result bytes
    template <typename T>
    void add (const std::vector<T>& v)
    {
        const auto* p = reinterpret_cast<const unsigned char*> (v.data());
        for (size_t i = 0; i < v.size() * sizeof (T); ++i)
            h = (h ^ p[i]) * 0x100000001b3ull;
    }
};

// The arguments: the function's ranges densely, and the values every function must define. Only
// where our own code decides the result (trigonometry beyond 2^19 radians is left to the library).
std::vector<double> argumentsFor (const UnaryCase& c)
{
    std::vector<double> in { NAN, INFINITY, -INFINITY, 0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, 1.0, -1.0 };
    for (const auto& r : c.ranges)
    {
        const auto s = spread (r, 100000);
        in.insert (in.end(), s.begin(), s.end());
    }
    return in;
}

std::uint64_t hashAll()
{
    Hash all;
    for (const auto& c : unaryCases())
    {
        const auto in = argumentsFor (c);
        const std::vector<float> inFloats (in.begin(), in.end());
        std::vector<double> out (in.size());
        std::vector<float> outFloats (in.size());
        c.doubles (in.data(), out.data(), static_cast<int> (in.size()));
        c.floats (inFloats.data(), outFloats.data(), static_cast<int> (in.size()));
        all.add (out);
        all.add (outFloats);
    }
    const auto xs = spread ({ 0.0, 1.0e6 }, 100000), ys = spread ({ -64.0, 64.0 }, 100000);
    const std::vector<float> fx (xs.begin(), xs.end()), fy (ys.begin(), ys.end());
    std::vector<double> out (xs.size());
    std::vector<float> outFloats (xs.size());
    kyvmaths::pow (xs.data(), ys.data(), out.data(), static_cast<int> (xs.size()));
    kyvmaths::pow (fx.data(), fy.data(), outFloats.data(), static_cast<int> (xs.size()));
    all.add (out);
    all.add (outFloats);
    return all.h;
}

} // namespace

int main()
{
    std::uint64_t first[2] = {};
    bool agree = true, any = false;
    for (auto b : kyvmaths::allBackends)
    {
        if (! kyvmaths::useBackend (b))
            continue;
        std::uint64_t h[2];
        h[0] = hashAll();
        {
            kyvmaths::lanes::ScopedFlushToZero flush;
            h[1] = hashAll();
        }
        std::printf ("backend %-7s %016" PRIx64 " flushed %016" PRIx64 "\n", kyvmaths::backendName (b), h[0], h[1]);
        if (any && (h[0] != first[0] || h[1] != first[1]))
            agree = false;
        if (! any)
            first[0] = h[0], first[1] = h[1], any = true;
    }
    if (! agree)
    {
        std::printf ("backends disagree\n");
        return 1;
    }
    std::printf ("maths hash %016" PRIx64 " %016" PRIx64 "\n", first[0], first[1]);
    return 0;
}
