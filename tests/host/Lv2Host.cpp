/*
 * Drives LV2 plug-ins through lilv the way a host does, so that a member's sound, ports and state
 * can be compared with what its catalogue entry and its other format give. One world object owns
 * lilv's data and hands out the URIDs, and plug-in instances, event buffers and state keys all
 * take their ids from that one map. A plug-in is first loaded from its bundle, and the pointer
 * obtained is then used to count ports, render blocks or open an instance for state. Instances are
 * created at the fixed rate and block size of the member render. The world must outlive every
 * plug-in pointer and instance taken from it.
 */
#include "Lv2Host.h"

#include "MemberRender.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>

namespace kyvtest
{

namespace
{
// Bridges lilv's C callback to the object: the handle is the Lv2World address stored by its
// constructor.
LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<Lv2World*> (handle)->map (uri); }

// An instance at the member render's rate and block size, with the features the wrapper needs.
LilvInstance* instantiateMember (Lv2World& world, const LilvPlugin* plugin)
{
    // The option below carries the address of this local, so the value can be read only while the
    // instantiate call runs.
    int32_t maxBlock = memberBlockSize;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), world.map (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    LV2_Feature mapFeature { LV2_URID__map, &world.uridMap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Both this list and the options array are found to end by their last entry, a null pointer
    // here and a zeroed option there, so new entries go before it.
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
    return lilv_plugin_instantiate (plugin, memberRate, features);
}
} // namespace

// The map's handle is this object's own address, so the world has to stay where it was built for
// as long as a plug-in may call the map.
Lv2World::Lv2World() : lilvWorld (lilv_world_new())
{
    uridMap.handle = this;
    uridMap.map = mapUri;
}

Lv2World::~Lv2World()
{
    // Nodes belong to the lilv world, so they are freed before it.
    for (auto* node : owned)
        lilv_node_free (node);
    lilv_world_free (lilvWorld);
}

LilvNode* Lv2World::uri (const char* text) const { return lilv_new_uri (lilvWorld, text); }

LV2_URID Lv2World::map (const char* uri)
{
    // The size is taken before insertion, so the first URI gets 1, the second 2, and a repeated
    // one keeps the id it has. Zero is never given out, since LV2 reserves it for "no URID".
    const auto [it, added] = urids.emplace (uri, (LV2_URID) urids.size() + 1);
    return it->second;
}

const LilvPlugin* Lv2World::load (const juce::File& bundle, const juce::String& pluginUri)
{
    // lilv wants the bundle as a directory URI, with its closing slash.
    auto* bundleNode = lilv_new_file_uri (lilvWorld, nullptr, (bundle.getFullPathName() + "/").toRawUTF8());
    owned.push_back (bundleNode);
    lilv_world_load_bundle (lilvWorld, bundleNode);
    auto* pluginNode = uri (pluginUri.toRawUTF8());
    owned.push_back (pluginNode);
    return lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), pluginNode);
}

std::vector<std::string> Lv2World::objects (const std::string& subject, const char* predicate) const
{
    // The subject is read as a URI, and the null object in the search below matches anything. The
    // texts are copied into the result before the nodes that hold them are freed.
    auto* s = uri (subject.c_str());
    auto* p = uri (predicate);
    std::vector<std::string> result;
    if (auto* nodes = lilv_world_find_nodes (lilvWorld, s, p, nullptr))
    {
        LILV_FOREACH (nodes, i, nodes)
            result.emplace_back (lilv_node_as_string (lilv_nodes_get (nodes, i)));
        lilv_nodes_free (nodes);
    }
    lilv_node_free (s);
    lilv_node_free (p);
    return result;
}

std::string Lv2World::object (const std::string& subject, const char* predicate) const
{
    // Gives an empty string for several matches as well as for none, so an ambiguous description
    // cannot pass as one of its values.
    const auto all = objects (subject, predicate);
    return all.size() == 1 ? all.front() : std::string();
}

Lv2PortCounts countPorts (Lv2World& world, const LilvPlugin* plugin)
{
    auto* input = world.uri (LV2_CORE__InputPort);
    auto* output = world.uri (LV2_CORE__OutputPort);
    auto* audio = world.uri (LV2_CORE__AudioPort);
    auto* control = world.uri (LV2_CORE__ControlPort);
    auto* atom = world.uri (LV2_ATOM__AtomPort);
    auto* midi = world.uri (LV2_MIDI__MidiEvent);
    Lv2PortCounts counts;
    for (uint32_t p = 0; p < lilv_plugin_get_num_ports (plugin); ++p)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool in = lilv_port_is_a (plugin, port, input), out = lilv_port_is_a (plugin, port, output);
        // The classes are tested in turn, so a port counts once, under the first that fits. One
        // that is neither input nor output selects the output counter but adds 0 to it.
        if (lilv_port_is_a (plugin, port, audio))
            (in ? counts.audioIn : counts.audioOut) += (in || out) ? 1 : 0;
        else if (lilv_port_is_a (plugin, port, control))
            (in ? counts.controlIn : counts.controlOut) += (in || out) ? 1 : 0;
        else if (lilv_port_is_a (plugin, port, atom))
        {
            (in ? counts.atomIn : counts.atomOut) += (in || out) ? 1 : 0;
            counts.midiIn = counts.midiIn || (in && lilv_port_supports_event (plugin, port, midi));
        }
    }
    counts.latencyOut = lilv_plugin_has_latency (plugin);
    for (auto* node : { input, output, audio, control, atom, midi })
        lilv_node_free (node);
    return counts;
}

Lv2StateInstance::Lv2StateInstance (Lv2World& w, const LilvPlugin* plugin) : world (w)
{
    // A null plug-in leaves both pointers null, which isValid() reports. Check that before save()
    // or restore(), as both use the pointers directly.
    if (plugin == nullptr)
        return;
    instance = instantiateMember (world, plugin);
    if (instance != nullptr)
        state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
}

Lv2StateInstance::~Lv2StateInstance()
{
    if (instance != nullptr)
        lilv_instance_free (instance);
}

juce::MemoryBlock Lv2StateInstance::save()
{
    // Emptied first, so a plug-in that stores nothing yields an empty block instead of the bytes
    // of an earlier call.
    stored.clear();
    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) -> LV2_State_Status
    {
        auto& self = *static_cast<Lv2StateInstance*> (handle);
        self.stateKey = key;
        self.stateType = type;
        // The wrapper's string carries its terminating zero.
        self.stored.assign (static_cast<const char*> (value), size > 0 ? size - 1 : 0);
        return LV2_STATE_SUCCESS;
    };
    state->save (lilv_instance_get_handle (instance), store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    juce::MemoryBlock bytes;
    // This is JUCE's own text form for a MemoryBlock, with the byte count and a dot ahead of the
    // data, and not standard base-64; restore() writes the same form.
    bytes.fromBase64Encoding (juce::String::fromUTF8 (stored.data(), (int) stored.size()));
    return bytes;
}

void Lv2StateInstance::restore (const juce::MemoryBlock& bytes)
{
    // Zero can mean "not learned yet" because map() never returns it. The call has to precede the
    // assignment to stored, which save() overwrites.
    if (stateKey == 0)
        save(); // learns the key and type the wrapper keeps its state under
    stored = bytes.toBase64Encoding().toStdString();
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        auto& self = *static_cast<Lv2StateInstance*> (handle);
        if (key != self.stateKey)
            return nullptr;
        *size = self.stored.size() + 1;
        *type = self.stateType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // The pointer stays good through the restore call because stored is not changed meanwhile.
        // The size reported counts the terminating zero, matching what save() strips.
        return self.stored.c_str();
    };
    state->restore (lilv_instance_get_handle (instance), retrieve, this, 0, nullptr);
}

juce::String memberLv2Uri (int modelId)
{
    // Model 7 ends in "kv07" and model 12 in "kv12".
    return "https://kyv.audio/lv2/kv" + juce::String (modelId).paddedLeft ('0', 2);
}

StereoRender lv2Render (Lv2World& world, const LilvPlugin* plugin, int modelId, int* latency)
{
    // The default session means one full activation. On failure latency is left as the caller set
    // it.
    auto renders = lv2Renders (world, plugin, modelId, {}, latency);
    return renders.empty() ? StereoRender {} : renders.front();
}

std::vector<StereoRender> lv2Renders (Lv2World& world, const LilvPlugin* plugin, int modelId, const Lv2Session& session,
                                      int* latency)
{
    auto* instance = instantiateMember (world, plugin);
    if (instance == nullptr)
        return {};

    StereoRender out;
    std::vector<std::vector<float>> inputs { memberInput (modelId, 0), memberInput (modelId, 1) };
    std::vector<uint64_t> eventsIn (8192), eventsOut (8192); // 64 KiB each, 8-byte aligned for atoms
    // The latency starts at -1, so a caller can tell a port that was never written from a true
    // latency of 0.
    float latencyValue = -1.0f, freeWheeling = 0.0f, enabled = session.enabled;

    auto* inputClass = world.uri (LV2_CORE__InputPort);
    auto* audioClass = world.uri (LV2_CORE__AudioPort);
    auto* atomClass = world.uri (LV2_ATOM__AtomPort);
    struct AudioPort { uint32_t index; bool input; int channel; };
    std::vector<AudioPort> audioPorts;
    int audioIns = 0, audioOuts = 0;
    // Event and control buffers keep their address for the whole session and are connected once
    // here. Audio ports are only recorded, numbered from 0 in port order for each direction,
    // because their address moves with every block.
    for (uint32_t p = 0; p < lilv_plugin_get_num_ports (plugin); ++p)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        if (lilv_port_is_a (plugin, port, audioClass))
            audioPorts.push_back ({ p, isInput, isInput ? audioIns++ : audioOuts++ });
        else if (lilv_port_is_a (plugin, port, atomClass))
            lilv_instance_connect_port (instance, p, isInput ? eventsIn.data() : eventsOut.data());
        else if (symbol == "latency")
            lilv_instance_connect_port (instance, p, &latencyValue);
        else if (symbol == "freeWheeling")
            lilv_instance_connect_port (instance, p, &freeWheeling);
        else if (symbol == "enabled")
            lilv_instance_connect_port (instance, p, &enabled);
    }
    lilv_node_free (inputClass);
    lilv_node_free (audioClass);
    lilv_node_free (atomClass);

    const auto pluginUri = memberLv2Uri (modelId);
    const auto descriptor = kyvsuite::describeModel (modelId);
    const auto patchSet = world.map (LV2_PATCH__Set), patchProperty = world.map (LV2_PATCH__property),
               patchValue = world.map (LV2_PATCH__value), midiEvent = world.map (LV2_MIDI__MidiEvent),
               chunk = world.map (LV2_ATOM__Chunk);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &world.uridMap);

    // The plug-in's own parameters travel as patch:Set messages at the first frame.
    const auto sendParameter = [&] (const char* id, float plainValue)
    {
        const auto property = pluginUri + ":" + id;
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        lv2_atom_forge_urid (&forge, world.map (property.toRawUTF8()));
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, plainValue);
        // Closes the object, so that what is written next grows only the enclosing sequence.
        lv2_atom_forge_pop (&forge, &object);
    };

    std::vector<StereoRender> renders;
    for (int activation = 0; activation < session.activations; ++activation)
    {
        lilv_instance_activate (instance);
        // Gives both channels their full length. After a shortened first run, the frames beyond
        // the stop still hold the input, not plug-in output.
        out = { inputs[0], inputs[1] };
        // Only the first activation can be cut short; a negative count means the full length and a
        // larger one is clamped to it.
        const int frames = activation == 0 && session.firstRunFrames >= 0 ? std::min (session.firstRunFrames, memberRenderLength)
                                                                          : memberRenderLength;
        for (int start = 0; start < frames; start += memberBlockSize)
        {
            // The full 48000 frames make 93 blocks of 512 and a last one of 384.
            const int length = std::min (memberBlockSize, frames - start);
            for (const auto& port : audioPorts)
            {
                auto& channel = port.input ? inputs[(size_t) port.channel] : (port.channel == 0 ? out.left : out.right);
                lilv_instance_connect_port (instance, port.index, channel.data() + start);
            }

            // Rewinds the forge to the start of the buffer, so each block carries only its own
            // events.
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (eventsIn.data()), eventsIn.size() * sizeof (uint64_t));
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            // Settings are sent again in each activation, and ahead of the MIDI because events in
            // a sequence must be in time order and these are at frame 0.
            if (start == 0)
            {
                for (const auto& s : memberSettings (modelId))
                    sendParameter (descriptor.params[s.index].id, s.plainValue);
                if (session.bypass)
                    sendParameter ("bypass", 1.0f);
            }
            for (const auto metadata : memberMidiForBlock (modelId, start, length))
            {
                // The position is relative to the block: the note at sample 700 falls in the block
                // starting at 512 and is stamped 188.
                lv2_atom_forge_frame_time (&forge, metadata.samplePosition);
                lv2_atom_forge_atom (&forge, (uint32_t) metadata.numBytes, midiEvent);
                lv2_atom_forge_write (&forge, metadata.data, (uint32_t) metadata.numBytes);
            }
            lv2_atom_forge_pop (&forge, &sequence);

            auto* outAtom = reinterpret_cast<LV2_Atom*> (eventsOut.data());
            // Tells the plug-in how much room it has: 65536 bytes less the 8-byte header, so
            // 65528. The plug-in may replace this header with its own sequence, so it is set again
            // before every run.
            outAtom->type = chunk;
            outAtom->size = (uint32_t) (eventsOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));

            lilv_instance_run (instance, (uint32_t) length);
        }
        lilv_instance_deactivate (instance);
        renders.push_back (out);
    }
    lilv_instance_free (instance);
    // Reports what the port held after the last run of the last activation.
    if (latency != nullptr)
        *latency = (int) latencyValue;
    return renders;
}

} // namespace kyvtest
