#pragma once

#include "../../shell/ModelDescriptor.h"

namespace kyvsuite
{

// Ids 21 to 30 and 49 to 54; any other id gets the "Unknown" entry with Output and Mix.
ModelDescriptor& fillColourDescriptor (ModelDescriptor& d, int modelId) noexcept;

} // namespace kyvsuite
