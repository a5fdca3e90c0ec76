#include "LibraryTanhLanes.h"
#include <cmath>
namespace kyvsuite
{
bool tanhLanesAvailable() noexcept { return false; }
void tanhLanes (const float* x, float* out, int count, bool) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = std::tanh (x[i]);
}
} // namespace kyvsuite
