#pragma once

// Which lane backends the processor (and the operating system, for the wide registers' state) can
// run. Read from the processor itself, never from the C library's version.

namespace kyvmaths::lanes
{

struct LaneFeatures
{
    bool sse2 = false, avx2 = false, avx512 = false, neon = false;
};

LaneFeatures detectLaneFeatures() noexcept;

} // namespace kyvmaths::lanes
