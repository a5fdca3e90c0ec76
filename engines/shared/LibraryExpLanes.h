#pragma once
// TEMPORARY stand-in (plain library loop) until the lane build lands.
namespace kyvsuite
{
bool expLanesAvailable() noexcept;
void expLanes (const double* x, double* out, int count, bool available) noexcept;
} // namespace kyvsuite
