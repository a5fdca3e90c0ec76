#pragma once

// Flush-to-zero for the scope's lifetime, as the processor runs the engines: subnormal results
// and inputs count as zero (x86: FTZ and DAZ; ARM64: FZ). For checks that the maths keep their
// bits under it.

namespace kyvmaths::lanes
{

class ScopedFlushToZero
{
public:
    ScopedFlushToZero() noexcept;
    ~ScopedFlushToZero();
    ScopedFlushToZero (const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator= (const ScopedFlushToZero&) = delete;

private:
    unsigned long long saved = 0;
};

} // namespace kyvmaths::lanes
