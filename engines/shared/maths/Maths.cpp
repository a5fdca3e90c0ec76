/*
 * Chooses one table of array routines for the processor and forwards the public calls through it.
 * A backend qualifies when its table function returns a table and the detected features include
 * it. The choice sits in an atomic pointer that table() fills when it finds it null, and
 * useBackend can replace it later. The backend value is stored beside it for activeBackend to
 * report.
 */
#include "Maths.h"

#include "MathsTable.h"
#include "engines/shared/lanes/LaneFeatures.h"

#include <atomic>

namespace kyvmaths
{

namespace
{
    const MathsTable* tableOf (Backend b) noexcept
    {
        switch (b)
        {
            case Backend::scalar: return scalarMathsTable();
            case Backend::sse2: return sse2MathsTable();
            case Backend::avx2: return avx2MathsTable();
            case Backend::avx512: return avx512MathsTable();
            case Backend::neon: return neonMathsTable();
        }
        return nullptr;
    }

    bool supported (Backend b) noexcept
    {
        // Detected once, on the first call, and kept for later ones.
        static const auto features = lanes::detectLaneFeatures();
        switch (b)
        {
            case Backend::scalar: return true;
            case Backend::sse2: return features.sse2;
            case Backend::avx2: return features.avx2;
            case Backend::avx512: return features.avx512;
            case Backend::neon: return features.neon;
        }
        return false;
    }

    Backend widest() noexcept
    {
        // The order is the preference: with both avx2 and sse2 available, avx2 is returned.
        for (auto b : { Backend::avx512, Backend::avx2, Backend::neon, Backend::sse2 })
            if (backendAvailable (b))
                return b;
        // Returned unchecked, so scalarMathsTable must not give null: table() dereferences what it
        // gets.
        return Backend::scalar;
    }

    struct Active
    {
        std::atomic<const MathsTable*> table { nullptr };
        std::atomic<Backend> backend { Backend::scalar };
    };

    Active& active() noexcept
    {
        static Active a;
        return a;
    }

    // Chosen on the first call (normally from prepare, outside the audio path), then a plain load.
    const MathsTable& table() noexcept
    {
        auto* t = active().table.load (std::memory_order_acquire);
        // Threads that arrive together may each choose; they reach the same answer and store the
        // same pointer.
        if (t == nullptr)
        {
            const auto b = widest();
            // Stored before the pointer, so a thread that acquires the pointer also sees the
            // matching backend.
            active().backend.store (b, std::memory_order_relaxed);
            t = tableOf (b);
            active().table.store (t, std::memory_order_release);
        }
        return *t;
    }

    // Made before main, so that the first audio call does not choose.
    [[maybe_unused]] const bool chosenAtStart = (table(), true);
} // namespace

const char* backendName (Backend b) noexcept
{
    switch (b)
    {
        case Backend::scalar: return "scalar";
        case Backend::sse2: return "sse2";
        case Backend::avx2: return "avx2";
        case Backend::avx512: return "avx512";
        case Backend::neon: return "neon";
    }
    return "?";
}

bool backendAvailable (Backend b) noexcept { return tableOf (b) != nullptr && supported (b); }

Backend activeBackend() noexcept
{
    // Called for its effect: before a choice is made, backend still holds its initial scalar.
    table();
    return active().backend.load (std::memory_order_relaxed);
}

bool useBackend (Backend b) noexcept
{
    if (! backendAvailable (b))
        return false;
    active().backend.store (b, std::memory_order_relaxed);
    // A routine already running keeps the table it loaded; later calls pick up this one.
    active().table.store (tableOf (b), std::memory_order_release);
    return true;
}

#define KYV_MATHS_DEFINE(name)                                                                            \
    void name (const double* in, double* out, int count) noexcept { table().name##Doubles (in, out, count); } \
    void name (const float* in, float* out, int count) noexcept { table().name##Floats (in, out, count); }
// For sin this defines a double overload calling sinDoubles and a float one calling sinFloats.
KYV_MATHS_UNARY_FUNCTIONS (KYV_MATHS_DEFINE)
#undef KYV_MATHS_DEFINE

void pow (const double* x, const double* y, double* out, int count) noexcept { table().powDoubles (x, y, out, count); }
void pow (const float* x, const float* y, float* out, int count) noexcept { table().powFloats (x, y, out, count); }

} // namespace kyvmaths
