#include "Processor.h"

// This build is the model 14 plug-in; other products of the suite differ only in this id and
// their identity in the build files.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kyvsuite::Processor (14);
}
