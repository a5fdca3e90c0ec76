#pragma once

#include "../../shell/ModelDescriptor.h"

namespace kyvsuite
{

// Ids 2 to 20; any other id gets the "Dynamics / EQ" pass-through entry with no parameters.
ModelDescriptor& fillDynamicsDescriptor (ModelDescriptor& d, int modelId) noexcept;

} // namespace kyvsuite
