#pragma once

#include <vector>

namespace kyvsuite
{

// Linear resampling of a stored cabinet response from its rate to the current rate, at most
// 2048 output samples and never empty (an empty input gives an empty output).
std::vector<float> resampleCabinet (const std::vector<float>& samples, double fromRate, double toRate);

} // namespace kyvsuite
