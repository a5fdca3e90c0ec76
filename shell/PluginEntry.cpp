#include "ProcessorCreation.h"

// The framework's creation hook. Every member of the suite is this file built with its own
// catalogue id (KYV_MODEL_ID, set by the build for each member) over the same shared code.
#ifndef KYV_MODEL_ID
 #error "KYV_MODEL_ID must name the catalogue id of the member being built"
#endif

// The framework declares the hook with its calling-convention macro, which is empty on every
// 64-bit target.
#ifndef JUCE_CALLTYPE
 #define JUCE_CALLTYPE
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return kyvsuite::createProcessor (KYV_MODEL_ID);
}
