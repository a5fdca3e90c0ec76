#pragma once

#include <vector>

namespace kyvsuite
{

// The longest response the engine is given: 2048 samples at the current rate.
inline constexpr int maximumCabinetSamples = 2048;

// Linear resampling of a stored cabinet response from its rate to the current rate, at most
// 2048 output samples and never empty (an empty input gives an empty output). Rates that are
// not positive numbers are treated as equal, giving a plain copy.
std::vector<float> resampleCabinet (const std::vector<float>& samples, double fromRate, double toRate);

// A freshly read impulse response (`frames` frames of `numChannels` channels at `fileRate`)
// resampled to `currentRate` and folded to mono (the mean of the channels), at most 2048
// samples; a mean that is not finite becomes 0. Empty when nothing usable results (no frames,
// no channels, a rate that is not a positive number, or a result shorter than one sample).
std::vector<float> foldImpulseResponse (const float* const* channels, int numChannels, int frames,
                                        double fileRate, double currentRate);

} // namespace kyvsuite
