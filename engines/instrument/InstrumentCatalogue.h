#pragma once

#include "../../shell/ModelDescriptor.h"

namespace kyvsuite
{

// Ids 55 to 62; any other id gets the "Unknown Instrument" entry with no parameters.
ModelDescriptor& fillInstrumentDescriptor (ModelDescriptor& d, int modelId) noexcept;

} // namespace kyvsuite
