#pragma once

#include "../../shell/ModelDescriptor.h"

namespace kyvsuite
{

// Ids 31 to 48; any other id gets the "Time / Space" entry with a single Mix.
ModelDescriptor& fillTimeDescriptor (ModelDescriptor& d, int modelId) noexcept;

} // namespace kyvsuite
