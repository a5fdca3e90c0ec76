// The maths array routines on one double at a time.
#include "MathsArrays.h"
#include "engines/shared/lanes/ScalarLanes.h"

namespace kyvmaths
{

const MathsTable* scalarMathsTable() noexcept
{
    return &arrays::Routines<lanes::ScalarDoubles>::table;
}

} // namespace kyvmaths
