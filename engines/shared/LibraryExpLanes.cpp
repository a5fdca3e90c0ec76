#include "LibraryExpLanes.h"
#include <cmath>
namespace kyvsuite
{
bool expLanesAvailable() noexcept { return false; }
void expLanes (const double* x, double* out, int count, bool) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = std::exp (x[i]);
}
} // namespace kyvsuite
