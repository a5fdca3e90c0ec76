/*
 * Builds the equaliser models' spectrum view over the processor's own parameters, analysis FIFO,
 * band values and descriptor, and returns null for other ids.
 */
#include "DisplayView.h"

#include "SpectrumView.h"
#include "../shell/Processor.h"

namespace kyvsuite
{

std::unique_ptr<juce::Component> createDisplayView (Processor& processor)
{
    if (! isEqualiserId (processor.modelId))
        return nullptr;
    return std::make_unique<kyvspectrum::View> (processor.parameters, processor.analysisFifo, processor.bandValues.data(),
                                                 processor.modelId, processor.descriptor);
}

} // namespace kyvsuite
