#include "StateXml.h"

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

    // The framework's XML reader steps over whatever ends a numeric character reference, so a
    // text ending in one without its ';' ("&#x4F") makes it read past the end.
    bool endsInsideAReference (const char* text, size_t length)
    {
        const std::string_view view (text, length);
        const auto ampersand = view.rfind ('&');
        return ampersand != std::string_view::npos && view.find (';', ampersand) == std::string_view::npos;
    }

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
        || endsInsideAReference (chars, textLength))
        return {};

    auto xml = juce::parseXML (juce::String::fromUTF8 (chars, (int) length));
    if (xml == nullptr || hasUnsafeAttributes (*xml))
        return {};
    return xml;
}

std::optional<int> readStoredInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    const bool negative = (*p == '-');
    if (negative)
        ++p;

    long long value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
    {
        value = value * 10 + (long long) (c - '0');
        if (value > (long long) std::numeric_limits<int>::max() + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) value;
}

double readStoredDouble (const juce::String& text)
{
    const std::string s = text.trimStart().toStdString();
    size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;

    const auto word = juce::String (s.substr (i, 3)).toLowerCase();
    if (word == "inf")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (word == "nan")
        return std::numeric_limits<double>::quiet_NaN();

    // The longest prefix of the form digits [. digits] [e [sign] digits].
    const auto digitsFrom = [&s] (size_t k) { while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k; return k; };
    size_t end = digitsFrom (i);
    if (end < s.size() && s[end] == '.')
        end = digitsFrom (end + 1);
    if (end == i || (end == i + 1 && s[i] == '.'))
        return 0.0;
    bool negativeExponent = false;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E'))
    {
        size_t k = end + 1;
        negativeExponent = k < s.size() && s[k] == '-';
        if (k < s.size() && (s[k] == '-' || s[k] == '+'))
            ++k;
        if (const size_t afterExponent = digitsFrom (k); afterExponent > k)
            end = afterExponent;
    }

    double value = 0.0;
    const auto result = std::from_chars (s.data() + i, s.data() + end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

} // namespace kyvsuite
