#include "CabinetInstall.h"

#include "CabinetResampler.h"
#include "Processor.h"

namespace kyvsuite
{

void installCabinet (Processor& processor, std::vector<float> samples, double sampleRate, const juce::String& name)
{
    // Resampled before the lock is taken: the audio thread waits only for the swap itself.
    const auto forEngine = resampleCabinet (samples, sampleRate, processor.currentSampleRate);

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

} // namespace kyvsuite
