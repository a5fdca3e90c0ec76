#include "CabinetLoader.h"

#include "Processor.h"

namespace kyvsuite
{

// NOT BUILT YET: refuses every file until the loader lands.
bool loadCabinetFile (Processor&, const juce::File&)
{
    return false;
}

} // namespace kyvsuite
