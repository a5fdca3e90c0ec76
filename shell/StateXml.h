#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace kyvsuite
{

// Names stored in every saved project and preset: never rename them.
namespace stateNames
{
    inline constexpr const char* rootType = "KyvState";
    inline constexpr const char* product = "product";
    inline constexpr const char* cabinetIR = "cabinetIR";
    inline constexpr const char* cabinetName = "cabinetName";
    inline constexpr const char* cabinetRate = "cabinetRate";
}

// The XML inside the framework's binary wrapper (magic "VC2!", 32-bit little-endian text length,
// the text, a zero byte), read with the framework's own rules: more than 8 bytes, the magic, a
// positive length clipped to the bytes present. Unlike a plain unwrap it never reads past the
// data and refuses texts that are not valid UTF-8 (up to a zero byte, where the text ends), texts
// that the recursive XML reader could not survive (absurd element counts) or would overrun (a
// character reference left open at the end),
// elements that repeat an attribute, and "base64:" attributes, which would make the tree reader
// allocate whatever size they claim (our states contain neither). Returns null when refused.
std::unique_ptr<juce::XmlElement> unwrapStateXml (const void* data, int sizeInBytes);

// A stored integer read the way the framework reads one (leading spaces, sign, digits, anything
// after ignored, no digits = 0), except that a value that does not fit an int gives nothing
// instead of overflowing.
std::optional<int> readStoredInt (const juce::String& text);

// A stored number read the way the framework reads one (leading spaces, sign, decimal digits
// with an optional fraction and exponent, "inf" and "nan", anything after ignored, no number =
// 0), without its overflow on long exponents (too large gives infinity, too small 0) and
// independent of the C locale.
double readStoredDouble (const juce::String& text);

} // namespace kyvsuite
