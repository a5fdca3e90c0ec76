// An LV2 plug-in found by URI through lilv, with the features the measured plug-ins ask for: URID
// map, options with the block length, bounded block length, a log and a worker that does its work
// after run() (outside the timed call), so a file a plug-in loads is ready a block later.
#include "PeerPlugin.h"
#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

namespace kyvpeers
{
namespace
{
    // Hosts one LV2 plug-in behind the PeerPlugin interface. The constructor finds it through
    // lilv, builds the features, checks them against what the plug-in requires, creates the ports,
    // then instantiates, connects and activates. Each block goes through setEvents, run and
    // afterRun in that order: the first writes notes and pending file paths into an atom port, the
    // second processes audio, the third carries out work the plug-in queued. Features and ports
    // are handed over as pointers to members, so the object must stay at one address and its
    // containers must keep their storage while the instance lives.
    constexpr uint32_t atomCapacity = 1 << 16;

    int logPrintf (LV2_Log_Handle, LV2_URID, const char* format, va_list args)
    {
        return std::vfprintf (stderr, format, args);
    }
    // The variadic form hands its arguments to logPrintf, so both log entry points write to stderr
    // in the same way. The message type is ignored.
    int logPrint (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list args;
        va_start (args, format);
        const int n = logPrintf (handle, type, format, args);
        va_end (args);
        return n;
    }

    // Storage for one port. Only the member that matches kind is used, and connect gives the
    // plug-in its address, so a Port must not move afterwards.
    struct Port
    {
        enum class Kind { audio, control, cv, atom, other } kind = Kind::other;
        bool input = false;
        std::vector<float> samples; // audio and CV
        float value = 0.0f;         // control
        std::vector<uint64_t> atomBuffer; // 8-byte aligned
    };

    class Lv2Peer final : public PeerPlugin
    {
    public:
        // The order of steps matters: checkRequiredFeatures reads the list made by makeFeatures,
        // instantiation needs that list too, and connect needs both the instance and the finished
        // ports.
        explicit Lv2Peer (const LoadOptions& options) : blockSize (options.blockSize)
        {
            world = lilv_world_new();
            lilv_world_load_all (world);
            LilvNode* uri = lilv_new_uri (world, options.plugin.c_str());
            const LilvPlugin* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
            lilv_node_free (uri);
            if (found == nullptr)
                throw std::runtime_error ("no LV2 plug-in " + options.plugin + " on LV2_PATH");
            // The plug-in description belongs to world and is not freed separately.
            plugin = found;

            makeFeatures (options.sampleRate);
            checkRequiredFeatures();
            makePorts (options.settings);

            instance = lilv_plugin_instantiate (plugin, options.sampleRate, features.data());
            if (instance == nullptr)
                throw std::runtime_error ("could not instantiate " + options.plugin);
            // Null when the plug-in has no worker interface; afterRun then does nothing.
            worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface));
            for (uint32_t i = 0; i < ports.size(); ++i)
                connect (i);
            lilv_instance_activate (instance);
            activated = true;
            // Work the plug-in schedules while restoring waits in requests until the first
            // afterRun.
            if (! options.stateStrings.empty())
                restoreState (options.stateStrings);
            // Paths travel as atom messages, so they can only be kept here; setEvents sends them
            // with the first block.
            for (const auto& [property, path] : options.pathProperties)
                pendingPaths.emplace_back (property, path);
        }

        ~Lv2Peer() override
        {
            // The instance goes before the world that holds its plug-in's data. It is freed in the
            // destructor's body, while the members its features point to still exist.
            if (instance != nullptr)
            {
                if (activated)
                    lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }
            lilv_world_free (world);
        }

        int audioInputs() const override { return static_cast<int> (audioIns.size()); }
        int audioOutputs() const override { return static_cast<int> (audioOuts.size()); }
        bool takesNotes() const override { return eventInput >= 0; }
        float* inputBuffer (int index) override { return ports[audioIns[index]].samples.data(); }
        const float* outputBuffer (int index) const override { return ports[audioOuts[index]].samples.data(); }

        // Call this before every run, even without notes: the plug-in overwrites the headers of
        // its atom outputs, and they must offer their full space again. Atom inputs other than the
        // chosen one are left as empty sequences.
        void setEvents (const std::vector<NoteEvent>& events, uint32_t) override
        {
            for (auto& port : ports)
                if (port.kind == Port::Kind::atom)
                    resetAtomPort (port);
            if (eventInput < 0)
                return;
            auto& buffer = ports[eventInput].atomBuffer;
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (buffer.data()), buffer.size() * sizeof (uint64_t));
            LV2_Atom_Forge_Frame frame;
            // The sequence stays open in frame while events are added, and the forge updates its
            // size as they are written. The final pop closes it.
            lv2_atom_forge_sequence_head (&forge, &frame, 0);
            // Paths come first, at frame 0, so that time stamps do not run backwards when notes
            // follow. The notes themselves must arrive sorted by frame.
            for (auto& [property, path] : pendingPaths)
            {
                // patch:Set <property> to a path, as a host's file chooser would.
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
                lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                lv2_atom_forge_urid (&forge, urids.map (property.c_str()));
                lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                lv2_atom_forge_path (&forge, path.c_str(), static_cast<uint32_t> (path.size()));
                // The object must be closed before the next event, or that event would be counted
                // as part of it.
                lv2_atom_forge_pop (&forge, &object);
            }
            // Each path is sent once; later blocks carry notes only.
            pendingPaths.clear();
            for (const auto& event : events)
            {
                const uint8_t message[3] = { event.status, event.key, event.velocity };
                lv2_atom_forge_frame_time (&forge, event.frame);
                // Size and type form the atom's header and the three MIDI bytes its body. The
                // forge pads the body to 8 bytes, so a note takes 24: time stamp 8, header 8, body
                // 3, padding 5.
                lv2_atom_forge_atom (&forge, 3, midiEvent);
                lv2_atom_forge_write (&forge, message, 3);
            }
            lv2_atom_forge_pop (&forge, &frame);
        }

        // makeFeatures promises the plug-in a fixed block length, so frames should equal
        // blockSize. It must never exceed it, since the sample buffers have that length.
        void run (uint32_t frames) override { lilv_instance_run (instance, frames); }

        // Each round hands the queued requests to work, which may answer through respond, then
        // delivers the answers to work_response, which may schedule more work for the next round.
        // The queues have no lock, so the plug-in's calls into them must come from the thread that
        // drives this host.
        void afterRun() override
        {
            if (worker == nullptr)
                return;
            // Work asked for in run() is done now, its answers delivered, and any work those ask for.
            for (int rounds = 0; rounds < 8 && ! requests.empty(); ++rounds)
            {
                // The queue is moved out before the loop, because work scheduled during it would
                // grow the vector being walked. The clear puts the moved-from vector in a known
                // state.
                auto pending = std::move (requests);
                requests.clear();
                for (const auto& request : pending)
                    worker->work (lilv_instance_get_handle (instance), respond, this,
                                  static_cast<uint32_t> (request.size()), request.data());
                auto answers = std::move (responses);
                responses.clear();
                for (const auto& answer : answers)
                    worker->work_response (lilv_instance_get_handle (instance), static_cast<uint32_t> (answer.size()), answer.data());
            }
            // end_run is optional, and is called after each run, whether or not there was work.
            if (worker->end_run != nullptr)
                worker->end_run (lilv_instance_get_handle (instance));
        }

        // Has the plug-in save its whole state and keeps the one property asked for. The result is
        // empty if there is no save interface, if the key was not stored, or if its value is not a
        // string.
        std::string savedText (const std::string& key) override
        {
            const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
            if (state == nullptr || state->save == nullptr)
                return {};
            struct Wanted
            {
                LV2_URID key, stringType;
                std::string text;
            } wanted { urids.map (key.c_str()), urids.map (LV2_ATOM__String), {} };
            // The C callback cannot capture, so the wanted key and the result travel through the
            // handle. Other properties are accepted and dropped, which lets the save carry on.
            auto store = [] (LV2_State_Handle handle, uint32_t k, const void* value, size_t size, uint32_t type, uint32_t) {
                auto& w = *static_cast<Wanted*> (handle);
                if (k == w.key && type == w.stringType)
                    w.text.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
                return LV2_STATE_SUCCESS;
            };
            state->save (lilv_instance_get_handle (instance), store, &wanted, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
            return wanted.text;
        }

    private:
        // A saved state made of text properties, restored as a host restores a session.
        void restoreState (const std::vector<std::pair<std::string, std::string>>& strings)
        {
            // Throws when the plug-in cannot restore, so that it is not run in its default state
            // by mistake.
            const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
            if (state == nullptr || state->restore == nullptr)
                throw std::runtime_error ("the plug-in has no state interface to restore");
            struct Saved
            {
                // The texts are pointed to, not copied; they belong to the caller and outlive the
                // restore call.
                std::vector<std::pair<LV2_URID, const std::string*>> values;
                LV2_URID stringType;
            } saved { {}, urids.map (LV2_ATOM__String) };
            for (const auto& [key, text] : strings)
                saved.values.emplace_back (urids.map (key.c_str()), &text);
            auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
                const auto& s = *static_cast<const Saved*> (handle);
                // With a repeated key the first entry wins. A key that is not listed gives null,
                // which tells the plug-in that the property is absent.
                for (const auto& [id, text] : s.values)
                    if (id == key)
                    {
                        *size = text->size() + 1;
                        *type = s.stringType;
                        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                        return text->c_str();
                    }
                return nullptr;
            };
            if (state->restore (lilv_instance_get_handle (instance), retrieve, &saved, 0, features.data()) != LV2_STATE_SUCCESS)
                throw std::runtime_error ("the plug-in refused the state");
        }

        // Queues a request for afterRun instead of doing it inside run, which keeps its cost out
        // of the timed call. The bytes are copied because the plug-in's data need only last for
        // this call.
        static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
        {
            auto& self = *static_cast<Lv2Peer*> (handle);
            const auto* bytes = static_cast<const uint8_t*> (data);
            self.requests.emplace_back (bytes, bytes + size);
            return LV2_WORKER_SUCCESS;
        }
        // Collects answers given during work; afterRun delivers them once all requests of the
        // round are done.
        static LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
        {
            auto& self = *static_cast<Lv2Peer*> (handle);
            const auto* bytes = static_cast<const uint8_t*> (data);
            self.responses.emplace_back (bytes, bytes + size);
            return LV2_WORKER_SUCCESS;
        }

        void makeFeatures (double sampleRate)
        {
            // The option values live in members because the options hold their addresses. The rate
            // is narrowed to float to match the type declared for it.
            rate = static_cast<float> (sampleRate);
            minBlock = 1;
            maxBlock = static_cast<int32_t> (blockSize);
            nominalBlock = static_cast<int32_t> (blockSize);
            sequenceSize = static_cast<int32_t> (atomCapacity);
            const LV2_URID intType = urids.map (LV2_ATOM__Int);
            // The entry of zeros ends the array. The feature list takes options.data(), so options
            // must not change after that.
            options = {
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), urids.map (LV2_ATOM__Float), &rate },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &nominalBlock },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
            };
            schedule.handle = this;
            schedule.schedule_work = scheduleWork;
            log.handle = this;
            log.printf = logPrint;
            log.vprintf = logPrintf;
            // The list must be complete before the loop below takes the addresses of its elements;
            // growing it later would leave features with dangling pointers.
            featureList = {
                { LV2_URID__map, &urids.mapFeature },
                { LV2_URID__unmap, &urids.unmapFeature },
                { LV2_OPTIONS__options, options.data() },
                { LV2_BUF_SIZE__boundedBlockLength, nullptr },
                { LV2_BUF_SIZE__fixedBlockLength, nullptr },
                { LV2_WORKER__schedule, &schedule },
                { LV2_LOG__log, &log },
            };
            for (auto& feature : featureList)
                features.push_back (&feature);
            // lilv and the plug-in find the end of the array by this null.
            features.push_back (nullptr);
            lv2_atom_forge_init (&forge, &urids.mapFeature);
            midiEvent = urids.map (LV2_MIDI__MidiEvent);
            chunkType = urids.map (LV2_ATOM__Chunk);
            sequenceType = urids.map (LV2_ATOM__Sequence);
        }

        // Checking first gives an error that names the missing features, where a failed
        // instantiation only returns null.
        void checkRequiredFeatures()
        {
            std::set<std::string> offered;
            for (const auto& feature : featureList)
                offered.insert (feature.URI);
            LilvNodes* required = lilv_plugin_get_required_features (plugin);
            std::string missing;
            LILV_FOREACH (nodes, i, required)
            {
                const std::string uri = lilv_node_as_uri (lilv_nodes_get (required, i));
                // These two are accepted without being in the list, as they carry no data.
                // inPlaceBroken forbids sharing a buffer between input and output, and here each
                // audio port has its own.
                if (offered.count (uri) == 0 && uri != LV2_CORE__isLive && uri != LV2_CORE__inPlaceBroken)
                    missing += " " + uri;
            }
            lilv_nodes_free (required);
            if (! missing.empty())
                throw std::runtime_error ("the plug-in needs features this host lacks:" + missing);
        }

        void makePorts (const std::vector<PortSetting>& settings)
        {
            LilvNode* audio = lilv_new_uri (world, LV2_CORE__AudioPort);
            LilvNode* control = lilv_new_uri (world, LV2_CORE__ControlPort);
            LilvNode* cv = lilv_new_uri (world, LV2_CORE__CVPort);
            LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
            LilvNode* input = lilv_new_uri (world, LV2_CORE__InputPort);
            LilvNode* midi = lilv_new_uri (world, LV2_MIDI__MidiEvent);
            LilvNode* supports = lilv_new_uri (world, LV2_ATOM__supports);

            const uint32_t count = lilv_plugin_get_num_ports (plugin);
            // lilv fills in NaN where a port states no value.
            std::vector<float> minimum (count), maximum (count), defaults (count);
            lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());
            ports.resize (count);
            std::set<std::string> used;
            for (uint32_t i = 0; i < count; ++i)
            {
                const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
                auto& p = ports[i];
                // Direction and type are separate classes in LV2, so a port is tested for both.
                p.input = lilv_port_is_a (plugin, port, input);
                const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
                if (lilv_port_is_a (plugin, port, audio))
                {
                    p.kind = Port::Kind::audio;
                    p.samples.assign (blockSize, 0.0f);
                    (p.input ? audioIns : audioOuts).push_back (i);
                }
                else if (lilv_port_is_a (plugin, port, cv))
                {
                    p.kind = Port::Kind::cv;
                    p.samples.assign (blockSize, 0.0f);
                }
                else if (lilv_port_is_a (plugin, port, control))
                {
                    p.kind = Port::Kind::control;
                    // The default is preferred, then the minimum, then 0: a port with a minimum of
                    // 20 and no default starts at 20.
                    p.value = std::isnan (defaults[i]) ? (std::isnan (minimum[i]) ? 0.0f : minimum[i]) : defaults[i];
                    // Settings are matched by port symbol. If a symbol is given twice, the last
                    // value stays.
                    for (const auto& [name, value] : settings)
                        if (name == symbol && p.input)
                        {
                            p.value = value;
                            used.insert (name);
                        }
                }
                else if (lilv_port_is_a (plugin, port, atomPort))
                {
                    p.kind = Port::Kind::atom;
                    // 65536 bytes make 8192 elements; the 64-bit type gives the alignment atoms
                    // need.
                    p.atomBuffer.assign (atomCapacity / sizeof (uint64_t), 0);
                    // The first atom input is a fallback, so path properties have a port to go to
                    // even if none declares MIDI. With inputs 2 (plain) and 5 (MIDI), eventInput
                    // is first 2, then 5.
                    if (p.input && eventInput < 0)
                        eventInput = static_cast<int> (i);
                    if (p.input && lilv_port_supports_event (plugin, port, midi))
                        eventInput = static_cast<int> (i); // prefer the port that takes MIDI
                }
            }
            // A setting that matched no control input, perhaps a misspelt symbol or an output,
            // stops the load instead of being ignored.
            for (const auto& [name, value] : settings)
                if (used.count (name) == 0)
                    throw std::runtime_error ("no control input port with the symbol '" + name + "'");
            for (auto* node : { audio, control, cv, atomPort, input, midi, supports })
                lilv_node_free (node);
        }

        void resetAtomPort (Port& port)
        {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (port.atomBuffer.data());
            if (port.input)
            {
                // An atom's size leaves out its own header, so an empty sequence has just the 8
                // bytes of its body header.
                sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
                sequence->atom.type = sequenceType;
                sequence->body.unit = 0;
                sequence->body.pad = 0;
            }
            else
            {
                // An output sequence starts as an empty chunk of the space the plug-in may fill.
                sequence->atom.size = atomCapacity - sizeof (LV2_Atom);
                // The plug-in reads the chunk's size as its capacity, 65536 - 8 = 65528 bytes, and
                // replaces the header with that of its sequence.
                sequence->atom.type = chunkType;
            }
        }

        // Called once per port, after instantiation. The plug-in keeps the address, so later
        // blocks change the contents in place.
        void connect (uint32_t index)
        {
            auto& p = ports[index];
            void* location = nullptr;
            switch (p.kind)
            {
                case Port::Kind::audio:
                case Port::Kind::cv: location = p.samples.data(); break;
                case Port::Kind::control: location = &p.value; break;
                case Port::Kind::atom: resetAtomPort (p); location = p.atomBuffer.data(); break;
                // A port of an unknown type is connected to null.
                case Port::Kind::other: break;
            }
            lilv_instance_connect_port (instance, index, location);
        }

        uint32_t blockSize;
        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        bool activated = false;
        const LV2_Worker_Interface* worker = nullptr;
        UridMap urids;
        float rate = 0.0f;
        int32_t minBlock = 0, maxBlock = 0, nominalBlock = 0, sequenceSize = 0;
        std::vector<LV2_Options_Option> options;
        LV2_Worker_Schedule schedule {};
        LV2_Log_Log log {};
        std::vector<LV2_Feature> featureList;
        std::vector<const LV2_Feature*> features;
        LV2_Atom_Forge forge {};
        LV2_URID midiEvent = 0, chunkType = 0, sequenceType = 0;
        std::vector<Port> ports;
        std::vector<uint32_t> audioIns, audioOuts;
        // -1 means there is no atom input; takesNotes is then false and setEvents only resets the
        // ports.
        int eventInput = -1;
        // Property URI and file path, held until setEvents has written them.
        std::vector<std::pair<std::string, std::string>> pendingPaths;
        std::vector<std::vector<uint8_t>> requests, responses;
    };
} // namespace

std::unique_ptr<PeerPlugin> loadLv2 (const LoadOptions& options)
{
    return std::make_unique<Lv2Peer> (options);
}
} // namespace kyvpeers
