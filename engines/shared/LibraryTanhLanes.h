#pragma once
// TEMPORARY stand-in (plain library loop) until the lane build lands.
namespace kyvsuite
{
bool tanhLanesAvailable() noexcept;
void tanhLanes (const float* x, float* out, int count, bool available) noexcept;
} // namespace kyvsuite
