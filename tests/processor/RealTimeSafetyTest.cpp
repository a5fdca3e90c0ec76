// Steady-state processing must not touch the heap or take a lock. Both are counted for the
// duration of a scope: the heap by the hooks of support/HeapCounting, locks by a hook that wraps
// the pthread mutex.
#include "ProcessorFixture.h"
#include "support/HeapCounting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <pthread.h>

namespace
{
// Locks taken on the thread that counts: other threads of the process are not the audio path.
std::atomic<bool> countingLocks { false };
thread_local bool countingLocksOnThisThread = false;
std::atomic<int> locks { 0 };

struct CountingScope
{
    kyvtest::HeapCountingScope heap;
    CountingScope() { locks = 0; countingLocksOnThisThread = true; countingLocks = true; }
    ~CountingScope() { countingLocks = false; countingLocksOnThisThread = false; }
};

void pauseCounting (bool paused)
{
    kyvtest::heapCounting = ! paused;
    countingLocks = ! paused;
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    using Fn = int (*) (pthread_mutex_t*);
    static Fn real = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (countingLocks.load (std::memory_order_relaxed) && countingLocksOnThisThread)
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
        midi.ensureSize (65536);
        juce::AudioBuffer<float> block (2, 512);
        // System exclusive of many lengths, around the eight bytes a message keeps inline and far
        // beyond, built before counting starts.
        std::vector<std::vector<juce::uint8>> sysex;
        for (int length : { 2, 3, 6, 8, 9, 10, 17, 64, 255, 1000, 4096 })
        {
            std::vector<juce::uint8> bytes ((size_t) length, (juce::uint8) 0x11);
            bytes.front() = 0xF0;
            bytes.back() = 0xF7;
            sysex.push_back (bytes);
        }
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
                for (size_t k = 0; k < 3; ++k)
                {
                    const auto& bytes = sysex[((size_t) i + 4 * k) % sysex.size()];
                    midi.addEvent (bytes.data(), (int) bytes.size(), (int) (k * 150) + i);
                }
                p.processBlock (block, midi);
                // A host moves parameters from its own thread: not part of what is counted.
                pauseCounting (true);
                if (i >= 20)
                    setParameter (p, p.descriptor.count > 0 ? p.descriptor.params[0].id : "bypass", (float) (i % 3));
                pauseCounting (false);
            }
        }
        EXPECT_EQ (heapOperations.load(), 0) << "model " << id;
        if (! isInstrumentId (id))
        {
            EXPECT_EQ (locks.load(), 0) << "model " << id;
        }
    }
}

TEST (RealTimeSafety, HooksSeeWhatTheyCount)
{
    // Called through volatile pointers: the compiler may drop an allocation it sees freed unused.
    void* (*volatile allocate) (std::size_t) = std::malloc;
    void* (*volatile allocateCleared) (std::size_t, std::size_t) = std::calloc;
    void* (*volatile reallocate) (void*, std::size_t) = std::realloc;
    void (*volatile release) (void*) = std::free;

    void* block = allocate (16);
    const auto counts = [] (const std::function<void()>& f)
    {
        CountingScope scope;
        f();
        return heapOperations.load();
    };
    EXPECT_GE (counts ([] {
        int* volatile p = new int (3);
        delete p;
    }), 1) << "new";
    EXPECT_GE (counts ([&] { release (allocate (24)); }), 1) << "malloc";
    EXPECT_GE (counts ([&] { release (allocateCleared (3, 8)); }), 1) << "calloc";
    EXPECT_GE (counts ([&] { block = reallocate (block, 4096); }), 1) << "realloc";
    EXPECT_GE (counts ([&] { release (block); }), 1) << "free";

    CountingScope scope;
    juce::CriticalSection lock;
    { const juce::ScopedLock sl (lock); }
    EXPECT_GE (locks.load(), 1);
}
