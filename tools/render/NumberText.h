#pragma once

#include <charconv>
#include <string>

namespace kyvrender
{

// The shortest text that reads back as the same float: "0.1", not "0.100000001490116".
inline std::string shortestText (float value)
{
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    return std::string (text, result.ptr);
}

} // namespace kyvrender
