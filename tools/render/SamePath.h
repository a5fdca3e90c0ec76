#pragma once

#include <string>

namespace kyvrender
{

// True when the two paths name one file: after resolving ".", "..", symbolic links and the
// working folder, or, for files that exist, when both are the same file under other names
// (hard links).
bool namesSameFile (const std::string& a, const std::string& b);

} // namespace kyvrender
