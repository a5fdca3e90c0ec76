#pragma once

// What the processor we run on offers, for the loops that have a wider build chosen at run time.
// Each wider build gives the same bits as the plain one; only the speed differs. Cheap enough to
// ask on the audio path: the answer is read from a table filled once.
namespace kyvsuite
{

#if defined(__GNUC__) && defined(__x86_64__)
inline bool processorHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}

inline bool processorHasAvx2AndFma() noexcept { return processorHasAvx2() && __builtin_cpu_supports ("fma"); }

inline bool processorHasAvx512f() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f");
}
#else
inline bool processorHasAvx2() noexcept { return false; }
inline bool processorHasAvx2AndFma() noexcept { return false; }
inline bool processorHasAvx512f() noexcept { return false; }
#endif

} // namespace kyvsuite
