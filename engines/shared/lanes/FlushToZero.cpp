/*
 * Saves the running thread's floating-point control register, turns on flushing of subnormals and
 * restores the register at scope end; on other processors it does nothing.
 */
#include "FlushToZero.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace kyvmaths::lanes
{

#if defined(__x86_64__) || defined(_M_X64)
ScopedFlushToZero::ScopedFlushToZero() noexcept : saved (_mm_getcsr())
{
    _mm_setcsr (static_cast<unsigned> (saved) | 0x8040u); // flush to zero, denormals are zero
}

// Writes back the whole register, so exception flags raised inside the scope are dropped too.
ScopedFlushToZero::~ScopedFlushToZero() { _mm_setcsr (static_cast<unsigned> (saved)); }
#elif defined(__aarch64__) && defined(__GNUC__)
ScopedFlushToZero::ScopedFlushToZero() noexcept
{
    unsigned long long fpcr;
    __asm__ volatile ("mrs %0, fpcr" : "=r"(fpcr));
    saved = fpcr;
    fpcr |= 1ull << 24; // FZ
    __asm__ volatile ("msr fpcr, %0" : : "r"(fpcr));
}

ScopedFlushToZero::~ScopedFlushToZero() { __asm__ volatile ("msr fpcr, %0" : : "r"(saved)); }
#else
ScopedFlushToZero::ScopedFlushToZero() noexcept {}
ScopedFlushToZero::~ScopedFlushToZero() {}
#endif

} // namespace kyvmaths::lanes
