#pragma once

// Counts every allocation and every free of a block, by any code in the process (the plug-ins a
// test hosts included), while counting is on. HeapCounting.cpp hooks the C allocator (malloc,
// calloc, realloc and free, which operator new and every library's allocations reach), or,
// under the address sanitizer, whose allocator replaces the C one, that allocator's own hooks.
#include <atomic>

namespace kyvtest
{

extern std::atomic<bool> heapCounting;
extern std::atomic<int> heapOperations;

// Counts from zero for its lifetime.
struct HeapCountingScope
{
    HeapCountingScope() { heapOperations = 0; heapCounting = true; }
    ~HeapCountingScope() { heapCounting = false; }
};

} // namespace kyvtest
