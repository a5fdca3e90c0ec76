#include "Processor.h"

// The framework's creation hook. Every member of the suite is this file built with its own
// catalogue id (KYV_MODEL_ID, set by the build for each member) over the same shared code.
#ifndef KYV_MODEL_ID
 #error "KYV_MODEL_ID must name the catalogue id of the member being built"
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kyvsuite::Processor (KYV_MODEL_ID);
}
