#pragma once

// Counts every allocation and every free of a block made on the thread that counts, by any code
// (the plug-ins a test hosts included), while counting is on. Other threads of the process (the
// framework's, a hosted plug-in's) are not the audio path under test and may allocate at any
// time, most often on a loaded machine. HeapCounting.cpp hooks the C allocator (malloc,
// calloc, realloc and free, which operator new and every library's allocations reach), or,
// under the address sanitizer, whose allocator replaces the C one, that allocator's own hooks.
#include <atomic>

namespace kyvtest
{

extern std::atomic<bool> heapCounting;
extern std::atomic<int> heapOperations;
extern thread_local bool heapCountingOnThisThread;

// Counts from zero for its lifetime, on the thread that made it.
struct HeapCountingScope
{
    HeapCountingScope()
    {
        heapOperations = 0;
        heapCountingOnThisThread = true;
        heapCounting = true;
    }
    ~HeapCountingScope()
    {
        heapCounting = false;
        heapCountingOnThisThread = false;
    }
};

} // namespace kyvtest
