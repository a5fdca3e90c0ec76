/*
 * Checks a text for XML well-formedness from front to back without building a tree. The Checker
 * takes the optional declaration, then comments and processing instructions, the root element and
 * more of the same, and the text must end there. Its methods share one cursor, pos: each moves it
 * past what it matches, so the order of calls is the grammar. A false from a required piece fails
 * the whole check, so most methods leave the cursor where they stopped; skip() leaves it unmoved
 * on a mismatch, and declaration() rewinds it around its optional parts.
 */
#include "XmlWellFormedness.h"

#include <cstdint>
#include <vector>

namespace kyvsuite
{

namespace
{
    // Characters XML allows anywhere in a document.
    bool isXmlChar (uint32_t c)
    {
        // Leaves out zero and the other control characters below space, the surrogates, U+FFFE and
        // U+FFFF.
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF);
    }

    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    // Zero must stay outside this set: peek() gives zero at the end of the text, which is what
    // stops the loop in name().
    bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    class Checker
    {
    public:
        explicit Checker (std::string_view t) : text (t) {}

        bool document()
        {
            // The character after "<?xml" decides: a target that merely begins with those letters,
            // such as "<?xml-stylesheet", is left to misc() as a processing instruction.
            if (startsWith ("<?xml") && pos + 5 < text.size() && (isSpace (text[pos + 5]) || text[pos + 5] == '?'))
                if (! declaration())
                    return false;
            if (! misc())
                return false;
            // An empty text fails here. "<!DOCTYPE" gets as far as element(), which refuses it
            // because no name starts with '!'.
            if (! startsWith ("<") || ! element())
                return false;
            // A second root element or stray text stops misc() short of the end, so the position
            // has to be compared as well.
            return misc() && pos == text.size();
        }

    private:
        bool atEnd() const { return pos >= text.size(); }
        // Gives zero past the end, so callers can look ahead without a bounds check; a loop that
        // must tell the end from a zero byte asks atEnd().
        char peek (size_t ahead = 0) const { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
        bool startsWith (std::string_view s) const { return text.substr (pos, s.size()) == s; }
        // All or nothing: a mismatch leaves pos alone, so callers can try one alternative after
        // another.
        bool skip (std::string_view s)
        {
            if (! startsWith (s))
                return false;
            pos += s.size();
            return true;
        }
        // True when at least one space was passed; callers use the result only where the grammar
        // demands a separator.
        bool skipSpaces()
        {
            const auto start = pos;
            while (! atEnd() && isSpace (text[pos]))
                ++pos;
            return pos > start;
        }

        // One UTF-8 character, which must be well encoded and allowed by XML.
        bool character (uint32_t& c)
        {
            if (atEnd())
                return false;
            const auto lead = (unsigned char) text[pos];
            // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong
            // forms, and leads above 0xF4 would pass U+10FFFF.
            if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
                return false;
            const size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            // pos + extra is the character's last byte, so a sequence cut off by the end of the
            // text is refused before it is read.
            if (pos + extra >= text.size())
                return false;
            // The shifted mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further
            // bytes. For C3 A9, 0xC3 gives 3, then 3 * 64 + 0x29 = 0xE9.
            c = extra == 0 ? lead : (uint32_t) (lead & (0x3F >> extra));
            for (size_t i = 1; i <= extra; ++i)
            {
                const auto next = (unsigned char) text[pos + i];
                if ((next & 0xC0) != 0x80)
                    return false;
                c = (c << 6) | (next & 0x3Fu);
            }
            // The least value each length may encode. E0 80 AF decodes to 0x2F, below 0x800, so
            // this longer spelling of '/' is refused.
            static constexpr uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
            pos += extra + 1;
            return c >= smallest[extra] && isXmlChar (c);
        }

        bool name (std::string_view* result = nullptr)
        {
            const auto start = pos;
            if (! isNameStart (peek()))
                return false;
            while (isNameChar (peek()))
                ++pos;
            if (result != nullptr)
                *result = text.substr (start, pos - start);
            return true;
        }

        bool equals()
        {
            skipSpaces();
            if (! skip ("="))
                return false;
            skipSpaces();
            return true;
        }

        // &name; or &#digits; or &#xhex;, naming a character XML allows.
        bool reference()
        {
            if (! skip ("&"))
                return false;
            if (skip ("#"))
            {
                // Only a small x marks hexadecimal; "&#X41;" finds no digit and is refused.
                const bool hex = skip ("x");
                uint32_t value = 0;
                int digits = 0;
                for (;; ++pos, ++digits)
                {
                    const char d = peek();
                    int v = -1;
                    if (d >= '0' && d <= '9') v = d - '0';
                    else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                    else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                    if (v < 0)
                        break;
                    value = value * (hex ? 16u : 10u) + (uint32_t) v;
                    // Tested after every digit, so the next multiplication starts from at most
                    // 0x10FFFF and cannot overflow 32 bits, however many digits follow.
                    if (value > 0x10FFFF)
                        return false;
                }
                // The framework's writer stores every character outside printable ASCII as a
                // reference (control characters and non-characters included), so any character a
                // string can hold is taken: all but zero, which would end the text early, and the
                // surrogates, which are no characters at all.
                return digits > 0 && skip (";") && value != 0 && (value < 0xD800 || value > 0xDFFF);
            }
            // The semicolon is part of each entry, so "&ampx;" does not pass as "&amp;".
            for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                if (skip (entity))
                    return true;
            return false;
        }

        bool attributeValue()
        {
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return false;
            ++pos;
            while (! atEnd() && peek() != quote)
            {
                if (peek() == '<')
                    return false;
                if (peek() == '&')
                {
                    if (! reference())
                        return false;
                    continue;
                }
                uint32_t c;
                if (! character (c))
                    return false;
            }
            // Fails when the loop ran to the end of the text without meeting the closing quote.
            return skip (std::string_view (&quote, 1));
        }

        // Characters up to `terminator`, each one XML allows; the terminator is consumed.
        bool charactersUntil (std::string_view terminator)
        {
            // A missing terminator cannot loop for ever: character() fails at the end of the text.
            while (! startsWith (terminator))
            {
                uint32_t c;
                if (! character (c))
                    return false;
            }
            pos += terminator.size();
            return true;
        }

        bool comment()
        {
            if (! skip ("<!--"))
                return false;
            // Stops at the first "--", which must then be the start of "-->"; a double hyphen
            // inside a comment is therefore refused.
            while (! startsWith ("--"))
            {
                uint32_t c;
                if (! character (c))
                    return false;
            }
            return skip ("-->");
        }

        bool processingInstruction()
        {
            if (! skip ("<?"))
                return false;
            std::string_view target;
            if (! name (&target))
                return false;
            // Setting bit 0x20 folds capitals, so the target "xml" is refused in any case. A
            // declaration that follows a space or a comment ends up here.
            if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
                return false;
            if (skip ("?>"))
                return true;
            return skipSpaces() && charactersUntil ("?>");
        }

        bool misc()
        {
            for (;;)
            {
                skipSpaces();
                if (startsWith ("<!--"))
                {
                    if (! comment())
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! processingInstruction())
                        return false;
                }
                else
                    return true;
            }
        }

        // Does not check the characters between the quotes: declaration() compares each value with
        // the few forms it accepts.
        bool quotedValue (std::string_view& value)
        {
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return false;
            const auto end = text.find (quote, pos + 1);
            if (end == std::string_view::npos)
                return false;
            value = text.substr (pos + 1, end - pos - 1);
            pos = end + 1;
            return true;
        }

        static bool equalsIgnoringCase (std::string_view a, std::string_view b)
        {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                if ((a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i]) != (b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i]))
                    return false;
            return true;
        }

        // <?xml version="1.x" [encoding="UTF-8"] [standalone="yes|no"] ?>
        bool declaration()
        {
            pos += 5;
            std::string_view value;
            if (! skipSpaces() || ! skip ("version") || ! equals() || ! quotedValue (value))
                return false;
            // At least one digit must follow "1.": "1.0" and "1.1" pass, "1." and "2.0" do not.
            if (value.size() < 3 || value.substr (0, 2) != "1." || value.find_first_not_of ("0123456789", 2) != std::string_view::npos)
                return false;
            // Without going back here when no encoding follows, the space before "standalone"
            // would already be used up, and the skipSpaces() that requires it would fail.
            const auto afterVersion = pos;
            if (skipSpaces() && skip ("encoding"))
            {
                if (! equals() || ! quotedValue (value) || ! (equalsIgnoringCase (value, "UTF-8") || equalsIgnoringCase (value, "UTF8")))
                    return false;
            }
            else
                pos = afterVersion;
            const auto afterEncoding = pos;
            if (skipSpaces() && skip ("standalone"))
            {
                if (! equals() || ! quotedValue (value) || (value != "yes" && value != "no"))
                    return false;
            }
            else
                pos = afterEncoding;
            skipSpaces();
            return skip ("?>");
        }

        // An element from its '<' to the end of its end tag; iterative, so nesting costs no stack.
        bool element()
        {
            // Names of the elements still open, innermost last, as views into the text.
            std::vector<std::string_view> open;
            do
            {
                // The longer openings are tried before the bare "<", which would match them all.
                if (skip ("</"))
                {
                    std::string_view closing;
                    // Only the innermost element may close: in "<a><b></a>" the name on top is b,
                    // so the text is refused.
                    if (open.empty() || ! name (&closing) || closing != open.back())
                        return false;
                    skipSpaces();
                    if (! skip (">"))
                        return false;
                    open.pop_back();
                }
                else if (startsWith ("<!--"))
                {
                    if (open.empty() || ! comment())
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    // Steps over the 9 characters of the opening; '<' and '&' are then plain
                    // characters up to the first "]]>".
                    pos += 9;
                    if (open.empty() || ! charactersUntil ("]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (open.empty() || ! processingInstruction())
                        return false;
                }
                else if (skip ("<"))
                {
                    std::string_view tag;
                    if (! name (&tag))
                        return false;
                    for (;;)
                    {
                        const bool spaced = skipSpaces();
                        // An empty element is never pushed, so an empty root leaves the list empty
                        // and ends the outer loop at once.
                        if (skip ("/>"))
                            break;
                        if (skip (">"))
                        {
                            open.push_back (tag);
                            break;
                        }
                        // An attribute needs a space before it, so a="1"b="2" is refused, while
                        // the space before ">" or "/>" is optional.
                        if (! spaced || ! name() || ! equals() || ! attributeValue())
                            return false;
                    }
                }
                else if (open.empty())
                    return false;
                else if (peek() == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    // Text: anything XML allows except ']]>'.
                    if (startsWith ("]]>"))
                        return false;
                    // One character a turn, so markup, '&' and "]]>" are looked for at every
                    // position.
                    uint32_t c;
                    if (! character (c))
                        return false;
                }
            } while (! open.empty());
            return true;
        }

        // A view, not a copy: the characters must outlive the checker.
        std::string_view text;
        // Never passes text.size(); startsWith() relies on this, since substr() throws for a start
        // beyond the end.
        size_t pos = 0;
    };
}

bool isWellFormedXml (std::string_view utf8Text)
{
    return Checker (utf8Text).document();
}

} // namespace kyvsuite
