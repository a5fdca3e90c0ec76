// The maths array routines on Neon lanes.
#include "MathsTable.h"

#if defined(__aarch64__) || defined(_M_ARM64)
#include "MathsArrays.h"
#include "engines/shared/lanes/NeonLanes.h"
#endif

namespace kyvmaths
{

const MathsTable* neonMathsTable() noexcept
{
#if defined(__aarch64__) || defined(_M_ARM64)
    return &arrays::Routines<lanes::NeonDoubles>::table;
#else
    return nullptr; // another architecture
#endif
}

} // namespace kyvmaths
