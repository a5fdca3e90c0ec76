// A LADSPA or DSSI plug-in from file.so:label. A DSSI library is asked for its DSSI descriptors
// first (its instruments take notes through run_synth); a plain LADSPA library for its LADSPA
// ones. Control ports start at the default their hints give; settings name ports by index.
#include "PeerPlugin.h"

#include <dlfcn.h>
#include <dssi.h>
#include <ladspa.h>

#include <cmath>
#include <stdexcept>

namespace kyvpeers
{
namespace
{
    // Loads one LADSPA or DSSI plug-in from a shared library and drives it through the PeerPlugin
    // interface. The constructor finds the descriptor, gives the ports their storage, sets the
    // control inputs, then instantiates, connects and activates the plug-in. For each block the
    // caller fills the input buffers, calls setEvents and then run, and reads the output buffers.
    // The plug-in keeps raw pointers into values and buffers, so neither may be resized once the
    // ports are connected.
    float defaultValue (const LADSPA_PortRangeHint& range, double sampleRate)
    {
        const auto hints = range.HintDescriptor;
        float low = LADSPA_IS_HINT_BOUNDED_BELOW (hints) ? range.LowerBound : 0.0f;
        float high = LADSPA_IS_HINT_BOUNDED_ABOVE (hints) ? range.UpperBound : 1.0f;
        // Bounds flagged this way are fractions of the sample rate: an upper bound of 0.5 at 48000
        // Hz becomes 24000. Scaling comes first, so the interpolation works on the real range.
        if (LADSPA_IS_HINT_SAMPLE_RATE (hints))
        {
            low *= static_cast<float> (sampleRate);
            high *= static_cast<float> (sampleRate);
        }
        // A logarithm needs bounds above zero; a port hinted logarithmic with a lower bound of 0
        // is interpolated linearly instead.
        const bool logarithmic = LADSPA_IS_HINT_LOGARITHMIC (hints) && low > 0.0f && high > 0.0f;
        // Weighted mean of the bounds, taken on their logarithms for a logarithmic port. From 20
        // to 20000, between (0.5f) gives about 632 on a logarithmic port and 10010 on a linear
        // one.
        auto between = [&] (float part) {
            return logarithmic ? std::exp (std::log (low) * (1.0f - part) + std::log (high) * part)
                               : low * (1.0f - part) + high * part;
        };
        float value = 0.0f;
        switch (hints & LADSPA_HINT_DEFAULT_MASK)
        {
            case LADSPA_HINT_DEFAULT_MINIMUM: value = low; break;
            case LADSPA_HINT_DEFAULT_LOW: value = between (0.25f); break;
            case LADSPA_HINT_DEFAULT_MIDDLE: value = between (0.5f); break;
            case LADSPA_HINT_DEFAULT_HIGH: value = between (0.75f); break;
            case LADSPA_HINT_DEFAULT_MAXIMUM: value = high; break;
            // The fixed defaults from here on are plain values, neither scaled by the sample rate
            // nor held within the bounds.
            case LADSPA_HINT_DEFAULT_0: value = 0.0f; break;
            case LADSPA_HINT_DEFAULT_1: value = 1.0f; break;
            case LADSPA_HINT_DEFAULT_100: value = 100.0f; break;
            case LADSPA_HINT_DEFAULT_440: value = 440.0f; break;
            default: value = LADSPA_IS_HINT_BOUNDED_BELOW (hints) ? low : 0.0f; break;
        }
        // Rounding comes last, because interpolation can land between steps: the low default of a
        // linear port from 0 to 10 is 2.5, which becomes 3.
        if (LADSPA_IS_HINT_INTEGER (hints))
            value = std::round (value);
        return value;
    }

    class LadspaPeer final : public PeerPlugin
    {
    public:
        explicit LadspaPeer (const LoadOptions& options)
        {
            // The last colon splits the name, so the path itself may contain colons.
            const auto colon = options.plugin.rfind (':');
            if (colon == std::string::npos)
                throw std::runtime_error ("a LADSPA or DSSI plug-in is named file.so:label, got " + options.plugin);
            const std::string file = options.plugin.substr (0, colon), label = options.plugin.substr (colon + 1);
            // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a run,
            // and RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded
            // later.
            library = dlopen (file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                throw std::runtime_error ("cannot load " + file + ": " + dlerror());
            findDescriptor (file, label);

            const unsigned long count = descriptor->PortCount;
            // One slot per port of either kind, so a port index addresses values directly; the
            // slots of audio ports stay unused.
            values.assign (count, 0.0f);
            buffers.resize (count);
            for (unsigned long i = 0; i < count; ++i)
            {
                const auto kind = descriptor->PortDescriptors[i];
                if (LADSPA_IS_PORT_AUDIO (kind))
                {
                    buffers[i].assign (options.blockSize, 0.0f);
                    (LADSPA_IS_PORT_INPUT (kind) ? audioIns : audioOuts).push_back (i);
                }
                else if (LADSPA_IS_PORT_INPUT (kind))
                    values[i] = defaultValue (descriptor->PortRangeHints[i], options.sampleRate);
            }
            for (const auto& [name, value] : options.settings)
            {
                char* end = nullptr;
                const unsigned long index = std::strtoul (name.c_str(), &end, 10);
                // strtoul stops at the first character it cannot use, so "3x" leaves end on the x
                // and is refused. An empty name would read as port 0, hence its own test. The
                // range check must come before the descriptors are indexed.
                if (name.empty() || *end != '\0' || index >= count || ! LADSPA_IS_PORT_CONTROL (descriptor->PortDescriptors[index])
                    || ! LADSPA_IS_PORT_INPUT (descriptor->PortDescriptors[index]))
                    throw std::runtime_error ("'" + name + "' is not the index of a control input port");
                values[index] = value;
            }

            handle = descriptor->instantiate (descriptor, static_cast<unsigned long> (options.sampleRate));
            if (handle == nullptr)
                throw std::runtime_error ("could not instantiate " + options.plugin);
            // Control outputs are connected too, since the plug-in writes to them during run.
            for (unsigned long i = 0; i < count; ++i)
                descriptor->connect_port (handle, i, LADSPA_IS_PORT_AUDIO (descriptor->PortDescriptors[i]) ? buffers[i].data() : &values[i]);
            if (descriptor->activate != nullptr)
                descriptor->activate (handle);
            // Up to 256 notes per block fit without setEvents having to allocate.
            events.reserve (256);
        }

        ~LadspaPeer() override
        {
            if (handle != nullptr)
            {
                if (descriptor->deactivate != nullptr)
                    descriptor->deactivate (handle);
                descriptor->cleanup (handle);
            }
            // The library stays loaded: some keep static state their exit handlers still use.
        }

        int audioInputs() const override { return static_cast<int> (audioIns.size()); }
        int audioOutputs() const override { return static_cast<int> (audioOuts.size()); }
        bool takesNotes() const override { return synth != nullptr && synth->run_synth != nullptr; }
        // The index counts audio inputs only and is not checked; audioIns turns it into the
        // plug-in's port index.
        float* inputBuffer (int index) override { return buffers[audioIns[index]].data(); }
        const float* outputBuffer (int index) const override { return buffers[audioOuts[index]].data(); }

        // Replaces the notes of the previous block. They are passed on in the order given, so the
        // caller must supply them sorted by frame.
        void setEvents (const std::vector<NoteEvent>& notes, uint32_t) override
        {
            events.clear();
            for (const auto& note : notes)
            {
                snd_seq_event_t event {};
                // A note-on with velocity 0 counts as a note-off, as in MIDI: status 0x93 with
                // velocity 0 becomes a note-off on channel 3.
                const bool on = (note.status & 0xf0) == 0x90 && note.velocity > 0;
                event.type = on ? SND_SEQ_EVENT_NOTEON : SND_SEQ_EVENT_NOTEOFF;
                // DSSI reads the tick field as a frame offset within the block.
                event.time.tick = note.frame;
                event.data.note.channel = note.status & 0x0f;
                event.data.note.note = note.key;
                event.data.note.velocity = note.velocity;
                events.push_back (event);
            }
        }

        // frames must not exceed the block size given at load, which is the length of the audio
        // buffers. The events stay in place afterwards, so a second run without setEvents would
        // send them again.
        void run (uint32_t frames) override
        {
            if (takesNotes())
                synth->run_synth (handle, frames, events.data(), events.size());
            else
                descriptor->run (handle, frames);
        }

    private:
        // Sets descriptor, and synth as well for a DSSI library, or throws. A library that exports
        // dssi_descriptor is searched through that alone; its LADSPA entry point is not tried when
        // the label is absent.
        void findDescriptor (const std::string& file, const std::string& label)
        {
            if (auto entry = reinterpret_cast<DSSI_Descriptor_Function> (dlsym (library, "dssi_descriptor")))
            {
                // The entry function returns null past the last plug-in, which ends the search.
                for (unsigned long i = 0; const auto* d = entry (i); ++i)
                    if (d->LADSPA_Plugin != nullptr && label == d->LADSPA_Plugin->Label)
                    {
                        synth = d;
                        descriptor = d->LADSPA_Plugin;
                        return;
                    }
            }
            else if (auto ladspa = reinterpret_cast<LADSPA_Descriptor_Function> (dlsym (library, "ladspa_descriptor")))
            {
                for (unsigned long i = 0; const auto* d = ladspa (i); ++i)
                    if (label == d->Label)
                    {
                        descriptor = d;
                        return;
                    }
            }
            throw std::runtime_error ("no plug-in labelled '" + label + "' in " + file);
        }

        void* library = nullptr;
        // Stays null for a plain LADSPA plug-in, which is how takesNotes and run tell the two
        // apart.
        const DSSI_Descriptor* synth = nullptr;
        const LADSPA_Descriptor* descriptor = nullptr;
        LADSPA_Handle handle = nullptr;
        std::vector<float> values;
        std::vector<std::vector<float>> buffers;
        std::vector<unsigned long> audioIns, audioOuts;
        std::vector<snd_seq_event_t> events;
    };
} // namespace

std::unique_ptr<PeerPlugin> loadLadspaOrDssi (const LoadOptions& options)
{
    return std::make_unique<LadspaPeer> (options);
}
} // namespace kyvpeers
