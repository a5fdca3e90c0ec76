#include "StateXml.h"

#include "XmlWellFormedness.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>

namespace kyvsuite
{

namespace
{
    constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!", the framework's wrapper

    // Our largest state has 34 elements. The XML reader recurses once per nesting level, so a
    // hostile text of a few hundred thousand nested tags would overflow the host thread's stack;
    // capping the number of tags caps the depth far below that.
    constexpr int maximumTags = 1024;

    bool hasTooManyTags (const char* text, size_t length)
    {
        int tags = 0;
        for (size_t i = 0; i < length; ++i)
            if (text[i] == '<' && ++tags > maximumTags)
                return true;
        return false;
    }

    // Refused attributes: a name that the tree reader decodes as a block whose stored size it
    // allocates ("base64:"), and a repeated name (not well-formed XML; the tree would keep one
    // value and write back the other, so a parameter could lose its id on the next save).
    bool hasUnsafeAttributes (const juce::XmlElement& element)
    {
        std::set<juce::String> names;
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto name = element.getAttributeName (i);
            if (name.startsWith ("base64:") || ! names.insert (name).second)
                return true;
        }
        for (auto* child : element.getChildIterator())
            if (hasUnsafeAttributes (*child))
                return true;
        return false;
    }
}

std::unique_ptr<juce::XmlElement> unwrapStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    const auto storedLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return {};
    const auto length = (size_t) juce::jmin (storedLength, sizeInBytes - 8);

    // The framework's UTF-8 handling trusts lead bytes: given a broken sequence its decoder
    // reads past the data and its XML reader steps over the terminating zero. The text is
    // copied (zero-terminated, in memory we own) and must be valid UTF-8, as every state we
    // write is.
    juce::MemoryBlock text (length + 1, true);
    memcpy (text.getData(), bytes + 8, length);
    const auto* chars = static_cast<const char*> (text.getData());
    const auto textLength = (size_t) (std::find (chars, chars + length, 0) - chars); // the framework's text ends at a zero byte
    if (! juce::CharPointer_UTF8::isValidString (chars, (int) length) || hasTooManyTags (chars, textLength)
        || ! isWellFormedXml (std::string_view (chars, textLength)))
        return {};

    juce::XmlDocument document (juce::String::fromUTF8 (chars, (int) textLength));
    auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty() || hasUnsafeAttributes (*xml))
        return {};
    return xml;
}

std::optional<int> parseStoredInt (const juce::String& text)
{
    const std::string s = text.toStdString();
    const char* first = s.data() + (! s.empty() && s[0] == '+' ? 1 : 0);
    if (first != s.data() && s.size() > 1 && s[1] == '-')
        return std::nullopt;
    int value = 0;
    const auto result = std::from_chars (first, s.data() + s.size(), value);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseStoredNumber (const juce::String& text)
{
    const std::string s = text.toStdString();
    size_t i = (! s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    const size_t signEnd = i;

    const auto digitsFrom = [&s] (size_t k) { while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k; return k; };
    size_t end = digitsFrom (i);
    size_t mantissaDigits = end - i;
    if (end < s.size() && s[end] == '.')
    {
        const auto fractionEnd = digitsFrom (end + 1);
        mantissaDigits += fractionEnd - (end + 1);
        end = fractionEnd;
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E'))
    {
        size_t k = end + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+'))
            ++k;
        const size_t exponentEnd = digitsFrom (k);
        if (exponentEnd == k)
            return std::nullopt;
        end = exponentEnd;
    }
    if (end != s.size())
        return std::nullopt;

    // from_chars takes no '+'; it reads the digits the same with or without one.
    double value = 0.0;
    const auto result = std::from_chars (s.data() + signEnd, s.data() + end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != s.data() + end || ! std::isfinite (value))
        return std::nullopt; // out of range is no usable number either
    return (signEnd == 1 && s[0] == '-') ? -value : value;
}

} // namespace kyvsuite
