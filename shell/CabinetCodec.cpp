#include "CabinetCodec.h"

#include <cmath>

namespace kyvsuite
{

namespace
{
    constexpr int maximumBytes = 8192; // 2048 samples

    // The framework's own base-64 alphabet (not the RFC one): '.', letters, digits and '+'.
    constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
}

juce::String encodeCabinetSamples (const std::vector<float>& samples)
{
    juce::MemoryOutputStream out;
    for (const float s : samples)
        out.writeFloat (s); // little-endian on every platform
    return out.getMemoryBlock().toBase64Encoding();
}

std::optional<std::vector<float>> decodeCabinetSamples (const juce::String& text)
{
    // The framework's decoder allocates whatever byte count the text claims and silently pads a
    // short payload with zeros, so the count and the payload are checked here first.
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 5)
        return std::nullopt;
    const auto countText = text.substring (0, dot);
    if (! countText.containsOnly ("0123456789"))
        return std::nullopt;
    const int byteCount = countText.getIntValue();
    if (byteCount < 4 || byteCount > maximumBytes || byteCount % 4 != 0)
        return std::nullopt;

    const auto payload = text.substring (dot + 1);
    if (payload.length() != (byteCount * 8 + 5) / 6 || ! payload.containsOnly (base64Alphabet))
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (text) || (int) bytes.getSize() != byteCount)
        return std::nullopt;

    std::vector<float> samples ((size_t) byteCount / 4);
    juce::MemoryInputStream in (bytes, false);
    for (auto& s : samples)
    {
        s = in.readFloat();
        if (! std::isfinite (s) || std::abs (s) > 4.0f)
            return std::nullopt;
    }
    return samples;
}

} // namespace kyvsuite
