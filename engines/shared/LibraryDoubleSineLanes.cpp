#include "LibraryDoubleSineLanes.h"
#include <cmath>
namespace kyvsuite
{
bool doubleSineLanesAvailable() noexcept { return false; }
void doubleSineLanes (const double* x, double* out, int count, bool) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = std::sin (x[i]);
}
} // namespace kyvsuite
