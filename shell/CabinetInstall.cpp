#include "CabinetInstall.h"

#include "CabinetResampler.h"
#include "Processor.h"


namespace kyvsuite
{

namespace
{
    // The swap happens with processing suspended and the callback lock held, so no audio block
    // sees half of it; a suspension that was already in place stays.
    void swapCabinet (Processor& processor, std::vector<float> samples, double sampleRate,
                      const std::vector<float>& forEngine, const juce::String& name)
    {
        const bool wasSuspended = processor.isSuspended();
        processor.suspendProcessing (true);
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            const juce::ScopedLock cabinet (processor.cabinetLock);
            processor.cabinetSamples = std::move (samples);
            processor.cabinetSampleRate = sampleRate;
            if (! forEngine.empty())
                processor.engine->setImpulseResponse (forEngine);
            processor.cabinetName = name;
        }
        processor.suspendProcessing (wasSuspended);
    }
}

void installCabinet (Processor& processor, std::vector<float> samples, double sampleRate, const juce::String& name)
{
    // Resampled before the lock is taken: the audio thread waits only for the swap itself.
    const auto forEngine = resampleCabinet (samples, sampleRate, processor.currentSampleRate);
    swapCabinet (processor, std::move (samples), sampleRate, forEngine, name);
}

void returnToProceduralCabinet (Processor& processor)
{
    {
        const juce::ScopedLock cabinet (processor.cabinetLock);
        if (processor.cabinetSamples.empty())
            return; // the engine already plays its own response
    }
    swapCabinet (processor, {}, 48000.0, builtInCabinetResponse (processor.currentSampleRate), proceduralCabinetName);
}

} // namespace kyvsuite
