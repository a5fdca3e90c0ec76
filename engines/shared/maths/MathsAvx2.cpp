// The maths array routines on Avx2 lanes.
#include "MathsTable.h"

#if defined(__x86_64__) || defined(_M_X64)
#include "MathsArrays.h"
#include "engines/shared/lanes/Avx2Lanes.h"
#endif

namespace kyvmaths
{

const MathsTable* avx2MathsTable() noexcept
{
#if defined(__x86_64__) || defined(_M_X64)
    return &arrays::Routines<lanes::Avx2Doubles>::table;
#else
    return nullptr; // another architecture
#endif
}

} // namespace kyvmaths
