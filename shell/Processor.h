#pragma once

#include "AnalysisFifo.h"
#include "CabinetInstall.h"
#include "Engine.h"
#include "ModelDescriptor.h"
#include "TransportWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace kyvsuite
{

// The plug-in's audio processor for one catalogue model. The model id picks the descriptor, the
// engine, the parameters and the few id-dependent behaviours; a processor never changes model.
// The public fields are what the editor reads (message thread) while audio runs.
class Processor : public juce::AudioProcessor
{
public:
    explicit Processor (int modelId);
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    // Double precision is not offered: the framework's double versions stay as they are.
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    // Cabinet impulse response (model 53): resamples the stored response to the current rate
    // and hands it to the engine; while none is stored, hands it the built-in response for the
    // current rate (the engine makes that one only while it has never been given another, and a
    // restored state may have taken a loaded response away).
    void sendCabinetToEngine();

    std::unique_ptr<Engine> engine;
    std::array<std::atomic<float>*, maxParameters> rawParameterValues {};
    std::array<float, maxParameters> smoothedValues {};
    std::atomic<float>* bypassValue = nullptr;
    float smoothingCoefficient = 0.001f;
    float wetAmount = 1.0f;
    std::vector<float> dryDelayLeft, dryDelayRight;
    size_t dryDelayIndex = 0;
    std::array<bool, 128> heldNotes {};
    std::array<bool, 128> sustainedNotes {};
    bool sustainPedalDown = false;
    double currentSampleRate = 48000.0;
    double cabinetSampleRate = 48000.0;
    std::vector<float> cabinetSamples;
    AnalysisFifo analysisFifo;
    std::array<std::atomic<float>, 4> bandValues {};
    const int modelId;
    const ModelDescriptor descriptor;
    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;
    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f }, reductionMeter { 0.0f };
    std::array<std::atomic<float>, 256> scopeSamples {};
    std::atomic<uint32_t> scopeWriteCount { 0 };
    uint32_t scopeSampleCounter = 0;
    juce::String cabinetName { proceduralCabinetName };
    // Guards cabinetSamples, cabinetSampleRate and cabinetName between the host's threads (state,
    // prepare) and the editor's (loading a file, showing the name). The audio thread never takes
    // it; where the callback lock is also held, that one is taken first.
    juce::CriticalSection cabinetLock;

private:
    static BusesProperties busesForModel (int modelId);
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool forceBypass) noexcept;
    // Copies the host's events that the MIDI front end reads into incomingMidi and merges the
    // on-screen keyboard's into it, without touching the heap.
    void gatherMidi (const juce::MidiBuffer& hostMidi, int numSamples) noexcept;
    void handleMidiEvent (const juce::MidiMessage&) noexcept;
    // Restarts the engine's free-running clocks when the host's transport starts playing or jumps.
    void followTransport (int numSamples) noexcept;
    bool smoothingIsSettled (const float* targets) const noexcept;
    // One step of the 15 ms glide shared by parameters and the bypass crossfade; lands exactly
    // on the target once the step no longer moves the value.
    static float glideStep (float value, float target, float coefficient) noexcept;

    // The events of the block being processed: the host's that are short enough to read as
    // messages without the heap, and the on-screen keyboard's. Sized once, at construction.
    juce::MidiBuffer incomingMidi;
    TransportWatch transport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};

} // namespace kyvsuite
