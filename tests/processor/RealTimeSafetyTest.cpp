// Steady-state processing must not touch the heap or take a lock. Both are counted by hooks
// that wrap the global allocator and the pthread mutex for the duration of a scope.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };

struct CountingScope
{
    CountingScope() { allocations = 0; locks = 0; counting = true; }
    ~CountingScope() { counting = false; }
};
} // namespace

void* operator new (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    using Fn = int (*) (pthread_mutex_t*);
    static Fn real = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting.load (std::memory_order_relaxed))
        ++locks;
    return real (m);
}

using namespace kyvsuite;
using namespace kyvtest;

TEST (RealTimeSafety, SteadyStateProcessingNeitherAllocatesNorLocks)
{
    // Effects of every engine and the fallbacks; instruments share the keyboard state's own lock
    // with the on-screen keyboard, so only allocation is checked for them.
    for (int id : { 14, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53,
                    54, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 55, 56, 57, 58, 59, 60, 61, 62 })
    {
        Processor p (id);
        p.prepareToPlay (48000.0, 512);
        auto signal = stereoSignal (512);
        render (p, signal, { 512 });
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        juce::AudioBuffer<float> block (2, 512);
        {
            CountingScope scope;
            // Settled blocks first (values reach the engine a run at a time), then moving values.
            for (int i = 0; i < 70; ++i)
            {
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, signal[(size_t) c].data(), 512);
                // Notes start and stop (drum notes among them), bend and hit the pedal, so voices
                // are stolen and released while counted.
                if (isInstrumentId (id))
                {
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (i * 7) % 40, (juce::uint8) 100), i);
                    midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (i * 5) % 40), 200 + i);
                    midi.addEvent (juce::MidiMessage::pitchWheel (1, (i * 997) % 16384), 300);
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (i % 4) * 40), 400);
                }
                p.processBlock (block, midi);
                // A host moves parameters from its own thread: not part of what is counted.
                counting = false;
                if (i >= 20)
                    setParameter (p, p.descriptor.count > 0 ? p.descriptor.params[0].id : "bypass", (float) (i % 3));
                counting = true;
            }
        }
        EXPECT_EQ (allocations.load(), 0) << "model " << id;
        if (! isInstrumentId (id))
            EXPECT_EQ (locks.load(), 0) << "model " << id;
    }
}

TEST (RealTimeSafety, HooksSeeWhatTheyCount)
{
    CountingScope scope;
    int* volatile p = new int (3);
    delete p;
    juce::CriticalSection lock;
    { const juce::ScopedLock sl (lock); }
    EXPECT_GE (allocations.load(), 1);
    EXPECT_GE (locks.load(), 1);
}
