/*
 * Allocates the processor for a model id; the caller owns it.
 */
#include "ProcessorCreation.h"

#include "Processor.h"

namespace kyvsuite
{

juce::AudioProcessor* createProcessor (int modelId)
{
    return new Processor (modelId);
}

} // namespace kyvsuite
