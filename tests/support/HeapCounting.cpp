/*
 * Each heap call passes through one gate that adds to a shared counter when both the process-wide
 * switch and the calling thread's own flag are set. Calls reach it from replaced C entry points
 * or, under the address sanitizer, from hooks registered with its runtime. The replacements
 * forward to the __libc_ names, because calling malloc from malloc would recurse without end.
 */
#include "HeapCounting.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace kyvtest
{
std::atomic<bool> heapCounting { false };
std::atomic<int> heapOperations { 0 };
thread_local bool heapCountingOnThisThread = false;
} // namespace kyvtest

namespace
{
void countHeapOperation() noexcept
{
    // Relaxed order is enough: the counting thread sets both values itself, and other threads stop
    // at their own flag, which starts false.
    if (kyvtest::heapCounting.load (std::memory_order_relaxed) && kyvtest::heapCountingOnThisThread)
        ++kyvtest::heapOperations;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook interface (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void sanitizerMallocHook (const volatile void*, std::size_t) { countHeapOperation(); }
void sanitizerFreeHook (const volatile void* p)
{
    if (p != nullptr)
        countHeapOperation();
}
// Initialising this constant installs the hooks during static initialisation.
const int sanitizerHooksInstalled = __sanitizer_install_malloc_and_free_hooks (sanitizerMallocHook, sanitizerFreeHook);
} // namespace
#else
// glibc's own entry points: the replacements count and hand over to them.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);

extern "C" void* malloc (std::size_t size)
{
    countHeapOperation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    countHeapOperation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    countHeapOperation();
    return __libc_realloc (p, size);
}

extern "C" void free (void* p)
{
    // Freeing nothing is no work on the heap.
    if (p != nullptr)
        countHeapOperation();
    __libc_free (p);
}

void* operator new (std::size_t size)
{
    countHeapOperation();
    // malloc (0) may return null, which would be taken for exhaustion and throw; asking for one
    // byte avoids that.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#endif
