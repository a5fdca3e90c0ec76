#include "Processor.h"

#include "CabinetResampler.h"
#include "ParameterLayout.h"
#include "PluginState.h"
#include "../editor/Editor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kyvsuite
{

namespace
{
// The framework keeps a message of up to eight bytes inside the message itself; a longer one
// (system exclusive) goes on the heap as soon as it is read as a message.
constexpr int longestInlineEvent = 8;
// One block reads at most this many of the host's events (the rest are dropped); the buffer holds
// them with their headers (a time and a size in the framework's layout) and leaves room for the
// on-screen keyboard's events.
constexpr int maxHostEvents = 1024;
constexpr int eventHeaderBytes = 6;
constexpr int keyboardEventRoom = 2048;
constexpr int incomingMidiCapacity = maxHostEvents * (longestInlineEvent + eventHeaderBytes) + keyboardEventRoom;
} // namespace

juce::AudioProcessor::BusesProperties Processor::busesForModel (int modelId)
{
    BusesProperties buses;
    if (! isInstrumentId (modelId))
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

Processor::Processor (int id)
    : juce::AudioProcessor (busesForModel (id)),
      engine (createEngine (id)),
      modelId (id),
      descriptor (describeModel (id)),
      parameters (*this, nullptr, "KyvState", createParameterLayout (id))
{
    for (int j = 0; j < descriptor.count; ++j)
        rawParameterValues[(size_t) j] = parameters.getRawParameterValue (descriptor.params[j].id);
    bypassValue = parameters.getRawParameterValue ("bypass");
    incomingMidi.ensureSize ((size_t) incomingMidiCapacity);
}

Processor::~Processor() = default;

const juce::String Processor::getName() const
{
    return juce::String ("Kyv ") + juce::String (descriptor.name);
}

void Processor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    currentSampleRate = sampleRate;
    analysisFifo.sampleRate.store (sampleRate);
    engine->prepare (sampleRate, maximumBlockSize);
    if (modelId == 53)
        sendCabinetToEngine();
    setLatencySamples (engine->latency());

    // A corrupt latency must not give a line of zero or negative length.
    const long long length = (long long) engine->latency() + 1;
    const size_t lineLength = (length >= 1 && length <= (1LL << 30)) ? (size_t) length : 1;
    dryDelayLeft.assign (lineLength, 0.0f);
    dryDelayRight.assign (lineLength, 0.0f);
    dryDelayIndex = 0;

    for (int j = 0; j < descriptor.count; ++j)
        smoothedValues[(size_t) j] = rawParameterValues[(size_t) j]->load();
    smoothingCoefficient = (float) (1.0 - std::exp (-1.0 / (0.015 * sampleRate)));
    wetAmount = bypassValue->load() > 0.5f ? 0.0f : 1.0f;

    heldNotes.fill (false);
    sustainedNotes.fill (false);
    sustainPedalDown = false;
    engine->reset();
    keyboardState.reset();
    transport.reset();
}

void Processor::releaseResources()
{
    engine->reset();
}

void Processor::sendCabinetToEngine()
{
    std::vector<float> stored;
    double storedRate = 0.0;
    {
        const juce::ScopedLock cabinet (cabinetLock);
        stored = cabinetSamples;
        storedRate = cabinetSampleRate;
    }
    engine->setImpulseResponse (stored.empty() ? builtInCabinetResponse (currentSampleRate)
                                               : resampleCabinet (stored, storedRate, currentSampleRate));
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processAudio (buffer, midi, false);
}

// The host's own bypass only forces the wet target to 0. The engine keeps running and the dry
// signal keeps its delay, so switching fades without a jump in timing.
void Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processAudio (buffer, midi, true);
}

float Processor::glideStep (float value, float target, float coefficient) noexcept
{
    // In single precision the one-pole step rounds to no change a little short of the target
    // (about 1e-5 relative for a 15 ms constant at 48 kHz) and would stay there for good, so the
    // same setting reached by different routes would differ. Where the step stops moving the
    // value, the value is the target.
    const float next = value + (target - value) * coefficient;
    return next == value ? target : next;
}

// The exact comparison can succeed because glideStep ends on the target itself and not merely near
// it.
bool Processor::smoothingIsSettled (const float* targets) const noexcept
{
    // Values at their targets stay there, so they need no per-sample smoothing.
    for (int j = 0; j < descriptor.count; ++j)
        if (smoothedValues[(size_t) j] != targets[j])
            return false;
    return true;
}

void Processor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool forceBypass) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    followTransport (numSamples);
    const bool instrument = isInstrumentId (modelId);
    if (instrument)
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        gatherMidi (midi, numSamples);
    }

    float* left = buffer.getWritePointer (0);
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    const bool bypassed = forceBypass || bypassValue->load() > 0.5f;
    const float wetTarget = bypassed ? 0.0f : 1.0f;

    const int count = descriptor.count;
    float targets[maxParameters];
    for (int j = 0; j < count; ++j)
        targets[j] = rawParameterValues[(size_t) j]->load (std::memory_order_relaxed);

    const float coefficient = smoothingCoefficient;
    const bool delayedDry = engine->latency() != 0;
    const size_t lineLength = dryDelayLeft.size();
    const bool feedsAnalysis = isEqualiserId (modelId);

    auto midiEvent = incomingMidi.cbegin();
    const auto midiEnd = incomingMidi.cend();

    // The block goes through in chunks that stay in the first-level cache: the input side (peaks,
    // dry line), the engine, then the output side (crossfade, finite check, meters). Each stage is
    // per sample in effect; splitting them changes no result.
    constexpr int chunkSize = 256;
    float wetLeft[chunkSize], wetRight[chunkSize];
    float delayedLeft[chunkSize], delayedRight[chunkSize];

    float inPeak = 0.0f, outPeak = 0.0f;
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        float* chunkLeft = left + start;
        float* chunkRight = right != nullptr ? right + start : chunkLeft;

        for (int i = 0; i < n; ++i)
        {
            const float x = chunkLeft[i];
            const float y = chunkRight[i];
            wetLeft[i] = x;
            wetRight[i] = y;
            inPeak = std::max (inPeak, std::max (std::abs (x), std::abs (y)));
        }

        // Without latency the dry pair is the input itself and the one-sample line is never read.
        const float* dryLeft = chunkLeft;
        const float* dryRight = chunkRight;
        if (delayedDry)
        {
            for (int i = 0; i < n; ++i)
            {
                dryDelayLeft[dryDelayIndex] = wetLeft[i];
                dryDelayRight[dryDelayIndex] = wetRight[i];
                dryDelayIndex = dryDelayIndex + 1 == lineLength ? 0 : dryDelayIndex + 1;
                delayedLeft[i] = dryDelayLeft[dryDelayIndex];
                delayedRight[i] = dryDelayRight[dryDelayIndex];
            }
            dryLeft = delayedLeft;
            dryRight = delayedRight;
        }

        // Settled values go to the engine a run at a time (up to the next MIDI event); otherwise
        // the values glide and the engine runs frame by frame.
        const bool settled = smoothingIsSettled (targets);
        for (int i = 0; i < n;)
        {
            if (instrument)
                for (; midiEvent != midiEnd && (*midiEvent).samplePosition <= start + i; ++midiEvent)
                    handleMidiEvent ((*midiEvent).getMessage());

            if (settled)
            {
                int end = n;
                if (instrument && midiEvent != midiEnd)
                    end = std::min (n, (*midiEvent).samplePosition - start);
                engine->processBlock (wetLeft + i, wetRight + i, end - i, smoothedValues.data());
                i = end;
            }
            else
            {
                for (int j = 0; j < count; ++j)
                    smoothedValues[(size_t) j] = glideStep (smoothedValues[(size_t) j], targets[j], coefficient);
                engine->process (wetLeft[i], wetRight[i], smoothedValues.data());
                ++i;
            }
        }

        const bool crossfadeSettled = wetAmount == wetTarget;
        for (int i = 0; i < n; ++i)
        {
            if (! crossfadeSettled)
                wetAmount = glideStep (wetAmount, wetTarget, coefficient);
            float outL = dryLeft[i] + (wetLeft[i] - dryLeft[i]) * wetAmount;
            float outR = dryRight[i] + (wetRight[i] - dryRight[i]) * wetAmount;
            if (! std::isfinite (outL)) outL = 0.0f;
            if (! std::isfinite (outR)) outR = 0.0f;
            wetLeft[i] = outL;
            wetRight[i] = outR;
            outPeak = std::max (outPeak, std::max (std::abs (outL), std::abs (outR)));
        }

        std::copy (wetLeft, wetLeft + n, chunkLeft);
        if (right != nullptr)
            std::copy (wetRight, wetRight + n, chunkRight);

        if (feedsAnalysis)
            analysisFifo.push (wetLeft, wetRight, n);

        for (int i = 0; i < n; ++i)
        {
            if ((++scopeSampleCounter & 7u) == 0)
            {
                const uint32_t w = scopeWriteCount.load (std::memory_order_relaxed);
                scopeSamples[w & 255u].store (wetLeft[i], std::memory_order_relaxed);
                scopeWriteCount.store (w + 1, std::memory_order_release);
            }
        }
    }

    inputPeak.exchange (inPeak);
    outputPeak.exchange (outPeak);
    reductionMeter.exchange (engine->overallReduction());
    for (int k = 0; k < 4; ++k)
        bandValues[(size_t) k].exchange (engine->bandValue (k));

    midi.clear();
}

void Processor::followTransport (int numSamples) noexcept
{
    // A host without a play head gets what it always got: the clocks run on from the prepare.
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    std::optional<TransportWatch::Position> position;
    if (const auto info = head->getPosition())
    {
        position.emplace();
        position->playing = info->getIsPlaying();
        if (const auto time = info->getTimeInSamples())
            position->timeInSamples = *time;
    }
    if (transport.startsRun (position, numSamples))
        engine->restartFreeRunning();
}

void Processor::gatherMidi (const juce::MidiBuffer& hostMidi, int numSamples) noexcept
{
    incomingMidi.clear();
    int taken = 0;
    for (const auto event : hostMidi)
    {
        // Nothing here plays system exclusive, and reading it as a message would allocate.
        if (event.numBytes > longestInlineEvent)
            continue;
        if (++taken > maxHostEvents)
            break;
        incomingMidi.addEvent (event.data, event.numBytes, event.samplePosition);
    }
    // The keyboard state reads every event as a message, so it sees only these; it adds the
    // on-screen keyboard's events, which the front end then plays like the host's.
    keyboardState.processNextMidiBuffer (incomingMidi, 0, numSamples, true);
}

void Processor::handleMidiEvent (const juce::MidiMessage& m) noexcept
{
    // A damaged file or a host can hand over data bytes above 127 (note 200 reads as 200): such a
    // note reaches neither the note tables nor the engine.
    if ((m.isNoteOn() || m.isNoteOff()) && ! juce::isPositiveAndBelow (m.getNoteNumber(), 128))
        return;

    // A note-on with velocity 0 is not a note-on to the framework and takes the note-off branch,
    // as MIDI running status expects.
    if (m.isNoteOn())
    {
        const int n = m.getNoteNumber();
        heldNotes[(size_t) n] = true;
        sustainedNotes[(size_t) n] = false;
        engine->noteOn (n, (float) m.getVelocity() / 127.0f);
    }
    else if (m.isNoteOff())
    {
        const int n = m.getNoteNumber();
        heldNotes[(size_t) n] = false;
        // Under the pedal the note-off is only remembered; the engine hears of it when the pedal
        // comes up.
        if (sustainPedalDown)
            sustainedNotes[(size_t) n] = true;
        else
            engine->noteOff (n);
    }
    else if (m.isAllNotesOff() || m.isAllSoundOff())
    {
        engine->reset();
        heldNotes.fill (false);
        sustainedNotes.fill (false);
        sustainPedalDown = false;
    }
    else if (m.isPitchWheel())
    {
        // The 14-bit range; damaged data bytes could otherwise read as up to 32895.
        const int value = std::min (m.getPitchWheelValue(), 16383);
        // Centre 8192 gives 0, the lowest value 0 gives -2 and the highest 16383 just under +2.
        engine->pitchBend (((float) (value - 8192) * (1.0f / 8192.0f)) * 2.0f);
    }
    else if (m.isControllerOfType (64))
    {
        sustainPedalDown = m.getControllerValue() > 63;
        // Key 60 let go under the pedal is ended here, while a key struck again and still down is
        // held and keeps sounding.
        if (! sustainPedalDown)
            for (int n = 0; n < 128; ++n)
                if (sustainedNotes[(size_t) n] && ! heldNotes[(size_t) n])
                {
                    engine->noteOff (n);
                    sustainedNotes[(size_t) n] = false;
                }
    }
}

double Processor::getTailLengthSeconds() const
{
    // The tail follows the settings in the tree now (feedback, decay, release), not the smoothed ones.
    float values[maxParameters] {};
    for (int j = 0; j < descriptor.count; ++j)
        values[j] = rawParameterValues[(size_t) j]->load();
    return tailLengthSeconds (modelId, currentSampleRate, values);
}

bool Processor::acceptsMidi() const
{
    return isInstrumentId (modelId);
}

juce::AudioProcessorParameter* Processor::getBypassParameter() const
{
    // The framework's LV2 wrapper writes the host's enable state into the bypass parameter before
    // every block, so the plug-in's own Bypass could never be switched there. Without a bypass
    // parameter the wrapper calls processBlockBypassed while the host disables the plug-in, and
    // Bypass stays the user's: either one bypasses.
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return parameters.getParameter ("bypass");
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    // The caller owns the editor, which refers to this processor and so must be deleted before it.
    return new Editor (*this);
}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (*this, destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (*this, data, sizeInBytes);
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    if (isInstrumentId (modelId))
        return true;
    // An effect needs equal input and output, so mono to stereo is refused; instruments returned
    // above, whatever their input set.
    return layouts.getMainInputChannelSet() == out;
}

} // namespace kyvsuite
