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
// positive length clipped to the bytes present; the text ends at a zero byte. Unlike a plain
// unwrap it never reads past the data and refuses, rather than reading what it can of, a text
// that is not valid UTF-8 or not well-formed XML (XmlWellFormedness.h), one that the recursive
// XML reader could not survive (absurd element counts), elements that repeat an attribute, and
// "base64:" attributes, which would make the tree reader allocate whatever size they claim (our
// states contain neither). Returns null when refused.
std::unique_ptr<juce::XmlElement> unwrapStateXml (const void* data, int sizeInBytes);

// A stored integer: the whole text is an optional sign and decimal digits, and fits an int.
// Anything else (spaces, a fraction, trailing characters, no digits) gives nothing.
std::optional<int> parseStoredInt (const juce::String& text);

// A stored number: the whole text is a decimal number (optional sign, digits with an optional
// fraction, optional exponent) with a finite value, read independently of the C locale. Anything
// else ("nan", "inf", "1e999", "10 dB", spaces, an empty text) gives nothing. The framework writes
// every number it stores in this form.
std::optional<double> parseStoredNumber (const juce::String& text);

} // namespace kyvsuite
