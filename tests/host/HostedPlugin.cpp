/*
 * Loads built VST3 bundles as a host would, plays a member's test input through them and fetches
 * the in-process processor's render of the same settings for comparison. Scanning a bundle gives a
 * description, the description gives an instance, and hostedRender prepares that instance, applies
 * settings or a state, and processes in blocks. The reference render runs in a separate process
 * and comes back through a raw file. Failures to scan, load or read show up as null pointers or
 * empty renders, so callers check those before comparing sound.
 */
#include "HostedPlugin.h"

#include "BuiltMembers.h"
#include "MemberRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <stdexcept>

namespace juce
{
// The framework's own step of its message loop, on Linux and on Windows alike (the tests are built
// without modal loops, so the framework's public loop functions are not there).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kyvtest
{

void dispatchHostMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // Sleeps only when the queue was empty, so a backlog is drained at full speed while an idle
    // wait does not spin.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

const std::vector<BuiltMember>& builtMembers()
{
    // Built once and never changed, so the references builtMember hands out into it stay valid for
    // the rest of the run.
    static const std::vector<BuiltMember> members (std::begin (kyvBuiltMembers), std::end (kyvBuiltMembers));
    return members;
}

const BuiltMember& builtMember (int modelId)
{
    for (const auto& m : builtMembers())
        if (m.id == modelId)
            return m;
    // An id that was not built throws, so a caller never receives a reference to nothing.
    throw std::out_of_range ("member not built for the host tests: " + std::to_string (modelId));
}

std::vector<int> builtMemberIds()
{
    std::vector<int> ids;
    for (const auto& m : builtMembers())
        ids.push_back (m.id);
    return ids;
}

const std::vector<int>& installedMemberIds()
{
    static const std::vector<int> ids (std::begin (kyvInstalledMemberIds), std::end (kyvInstalledMemberIds));
    return ids;
}

juce::File builtBundle()
{
    return juce::File (builtMember (14).vst3Bundle);
}

std::unique_ptr<juce::PluginDescription> describePlugin (const juce::File& vst3Bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3Bundle.getFullPathName());
    // A bundle must hold exactly one plug-in type: none found, or several, both give null.
    if (found.size() != 1)
        return nullptr;
    // removeAndReturn takes the description out of the array without deleting it, so ownership
    // passes to the caller.
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& vst3Bundle, double sampleRate, int blockSize)
{
    const auto description = describePlugin (vst3Bundle);
    if (description == nullptr)
        return nullptr;
    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

std::unique_ptr<juce::PluginDescription> describeBuiltPlugin() { return describePlugin (builtBundle()); }

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate, int blockSize)
{
    return loadPlugin (builtBundle(), sampleRate, blockSize);
}

// Exact zeros only: the faintest residue counts as sound. An empty render is silent too, so check
// the length first to tell a failed render from a quiet one.
bool StereoRender::isSilent() const
{
    const auto zero = [] (float s) { return s == 0.0f; };
    return std::all_of (left.begin(), left.end(), zero) && std::all_of (right.begin(), right.end(), zero);
}

StereoRender referenceRender (int modelId, const juce::StringArray& settings)
{
    const auto file = juce::File::createTempFile (".raw");
    juce::StringArray args { KYV_REFERENCE_RENDER, juce::String (modelId), file.getFullPathName() };
    args.addArray (settings);
    juce::ChildProcess reference;
    StereoRender out;
    if (! reference.start (args))
        return out;
    reference.waitForProcessToFinish (120000);
    // Output counts only after exit code 0; otherwise the render stays empty.
    if (reference.getExitCode() == 0)
        out = readRawRender (file, memberRenderLength);
    file.deleteFile();
    return out;
}

// Headerless floats in native byte order, the whole left channel and then the whole right, which
// is the layout readRawRender expects.
bool writeRawRender (const juce::File& file, const StereoRender& render)
{
    juce::MemoryBlock bytes;
    bytes.append (render.left.data(), render.left.size() * sizeof (float));
    bytes.append (render.right.data(), render.right.size() * sizeof (float));
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

StereoRender readRawRender (const juce::File& file, int length)
{
    StereoRender out;
    juce::MemoryBlock bytes;
    // The size must match exactly: a length of 1000 needs 1000 * 2 * 4 = 8000 bytes, with the
    // right channel starting at float 1000. Anything else yields an empty render.
    if (! file.loadFileAsData (bytes) || bytes.getSize() != (size_t) length * 2 * sizeof (float))
        return out;
    const auto* data = static_cast<const float*> (bytes.getData());
    out.left.assign (data, data + length);
    out.right.assign (data + length, data + 2 * length);
    return out;
}

juce::MemoryBlock stateWithTestSettings (juce::AudioPluginInstance& plugin)
{
    const float values[] = { 0.3f, 0.62f, 0.8f, 0.45f, 0.55f, 0.9f }; // bypass stays off
    const auto& params = plugin.getParameters();
    for (int i = 0; i < (int) std::size (values) && i < params.size(); ++i)
    {
        params[i]->beginChangeGesture();
        params[i]->setValueNotifyingHost (values[i]);
        params[i]->endChangeGesture();
    }
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

StereoRender hostedRender (juce::AudioPluginInstance& plugin, int modelId)
{
    return hostedRender (plugin, modelId, { memberInput (modelId, 0), memberInput (modelId, 1) }, nullptr);
}

StereoRender hostedRender (juce::AudioPluginInstance& plugin, int modelId, StereoRender input,
                           const juce::MemoryBlock* state)
{
    // Settings or state go in after prepare and before the first block, so the whole render hears
    // them. A given state replaces the member settings rather than adding to them.
    plugin.prepareToPlay (memberRate, memberBlockSize);
    if (state != nullptr)
        plugin.setStateInformation (state->getData(), (int) state->getSize());
    else
        for (const auto& s : memberSettings (modelId))
            plugin.getParameters()[s.index]->setValue (s.normalisedValue);

    // The input buffers become the output, since processBlock works in place.
    auto out = std::move (input);
    const int total = (int) std::min (out.left.size(), out.right.size());
    for (int start = 0; start < total; start += memberBlockSize)
    {
        // The last block may be short: with blocks of 512, 1000 samples would run as 512 and then
        // 488.
        const int length = std::min (memberBlockSize, total - start);
        float* ptrs[] = { out.left.data() + start, out.right.data() + start };
        juce::AudioBuffer<float> block (ptrs, 2, length);
        auto midi = memberMidiForBlock (modelId, start, length);
        plugin.processBlock (block, midi);
    }
    plugin.releaseResources();
    return out;
}

// Takes the state as the plug-in's own processor wrote it and wraps it in the XML that the
// framework's VST3 host keeps its state in. A state read from a hosted instance is already wrapped
// and goes straight to setStateInformation.
void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginState)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (hostState, bytes);
    plugin.setStateInformation (bytes.getData(), (int) bytes.getSize());
}

} // namespace kyvtest
