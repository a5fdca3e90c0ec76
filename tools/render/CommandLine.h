#pragma once

#include "RenderOptions.h"

#include <string>
#include <vector>

namespace kyvrender
{

// Reads the arguments (without the program name). Throws a usage error for anything malformed,
// unknown or out of range, before any file is touched.
RenderOptions parseCommandLine (const std::vector<std::string>& arguments);

extern const char* const usageText;

} // namespace kyvrender
