#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace kyvsuite
{

// A cabinet response as stored in the state's "cabinetIR" text: raw 32-bit little-endian IEEE
// floats in the framework's base-64 form ("<byte count>.<encoded bytes>"). Stored files depend
// on this exact form.
juce::String encodeCabinetSamples (const std::vector<float>& samples);

// The samples of a stored "cabinetIR" text, or nothing when the text is not a usable response:
// undecodable (no byte count, a count that does not match the encoded bytes), fewer than 4 or
// more than 8192 bytes, a size that is not a whole number of floats, or a sample that is not
// finite or has a magnitude above 4.
std::optional<std::vector<float>> decodeCabinetSamples (const juce::String& text);

} // namespace kyvsuite
