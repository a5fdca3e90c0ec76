#pragma once
// TEMPORARY stand-in (plain library loop) until the lane build lands.
namespace kyvsuite
{
bool doubleSineLanesAvailable() noexcept;
void doubleSineLanes (const double* x, double* out, int count, bool available) noexcept;
} // namespace kyvsuite
