// kyv_peer_bench: times one plug-in's run() over a fixed input and prints nanoseconds per stereo
// frame. The same loop drives ours (LV2) and every peer (LV2, LADSPA, DSSI), so the figures compare.
#include "PeerPlugin.h"
#include "TestSignals.h"
#include "WavFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace kyvpeers;

namespace
{
    // Printed on stdout for --help and on stderr after a bad argument. The defaults quoted here
    // are held as initial values in Options and LoadOptions, so a change there needs one here.
    const char* usage =
        "usage: kyv_peer_bench [options] PLUGIN\n"
        "  PLUGIN                  an LV2 URI, or /path/file.so:label (LADSPA or DSSI)\n"
        "  --set NAME:VALUE        a control input: LV2 port symbol, or LADSPA port index (repeatable)\n"
        "  --instances N           run N instances, instance k on channel k (mono-only plug-ins: 2)\n"
        "  --notes PLAN            instruments: hold1, hold8, restrike1 or restrike8\n"
        "  --signal pink|voice     effect input: pink noise at -3 dBFS (default) or a sung-like tone\n"
        "  --seconds S             input length (default 60)\n"
        "  --rate HZ               sample rate (default 48000)\n"
        "  --block N               block length (default 512)\n"
        "  --input in.wav          the effect input from a file instead (its rate is used)\n"
        "  --output out.wav        write what the plug-in rendered (32-bit float stereo)\n"
        "  --path PROPERTY=FILE    LV2: set a file property with patch:Set before the first block\n"
        "  --state KEY=FILE        LV2: restore a state whose property KEY is the text in FILE\n"
        "  --save-state KEY=FILE   LV2: after the run, write the text the plug-in saves as KEY to FILE\n"
        "Prints: ns_per_frame=<run() time / frames> frames=<n> instances=<n>\n";

    // What parse() makes of the command line. An empty string means the option was not given, and
    // main() branches on that: empty notes means an effect, empty output means nothing is rendered
    // to a file.
    struct Options
    {
        // Handed unchanged to the loader for every instance, so all instances are set up alike.
        LoadOptions load;
        int instances = 1;
        std::string notes, signal = "pink", input, output, saveKey, saveFile;
        double seconds = 60.0;
    };

    // Accepts text only when strtof consumes all of it, so "12x" is refused. The label in what
    // goes into the message.
    float parseFloat (const std::string& text, const std::string& what)
    {
        char* end = nullptr;
        const float value = std::strtof (text.c_str(), &end);
        // The empty check is needed by itself: on "" strtof stops at the terminator, which would
        // look like a complete parse.
        if (text.empty() || *end != '\0')
            throw std::invalid_argument (what + ": not a number: " + text);
        return value;
    }

    // Turns the arguments into Options, throwing std::invalid_argument for whatever it refuses;
    // main() answers that with the usage text. Range checks wait until the loop ends, so the order
    // of options does not matter, and a repeated single-value option keeps its last value.
    Options parse (int argc, char** argv)
    {
        Options options;
        for (int i = 1; i < argc; ++i)
        {
            const std::string argument = argv[i];
            // Takes the following argument and moves i past it, so the loop does not see the value
            // as an option. argument is a copy of the option's name and still names it in errors
            // after i has moved.
            auto next = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::invalid_argument (argument + " needs a value");
                return argv[++i];
            };
            if (argument == "--set")
            {
                const std::string text = next();
                // Splits at the last colon, so a name may contain colons itself: "a:b:0.5" sets
                // "a:b" to 0.5. A colon in first place would leave no name.
                const auto colon = text.rfind (':');
                if (colon == std::string::npos || colon == 0)
                    throw std::invalid_argument ("--set takes NAME:VALUE, got " + text);
                options.load.settings.emplace_back (text.substr (0, colon), parseFloat (text.substr (colon + 1), "--set"));
            }
            else if (argument == "--path")
            {
                const std::string text = next();
                // The first equals sign ends the property, so the file path may contain more of
                // them.
                const auto equals = text.find ('=');
                if (equals == std::string::npos)
                    throw std::invalid_argument ("--path takes PROPERTY=FILE, got " + text);
                options.load.pathProperties.emplace_back (text.substr (0, equals), text.substr (equals + 1));
            }
            else if (argument == "--state")
            {
                const std::string text = next();
                const auto equals = text.find ('=');
                if (equals == std::string::npos)
                    throw std::invalid_argument ("--state takes KEY=FILE, got " + text);
                // The file is read here, in binary so its bytes stay as they are, and an
                // unreadable one stops the program before any plug-in is loaded.
                std::ifstream file (text.substr (equals + 1), std::ios::binary);
                if (! file)
                    throw std::invalid_argument ("--state: cannot read " + text.substr (equals + 1));
                std::stringstream contents;
                contents << file.rdbuf();
                options.load.stateStrings.emplace_back (text.substr (0, equals), contents.str());
            }
            else if (argument == "--save-state")
            {
                const std::string text = next();
                const auto equals = text.find ('=');
                if (equals == std::string::npos)
                    throw std::invalid_argument ("--save-state takes KEY=FILE, got " + text);
                options.saveKey = text.substr (0, equals);
                options.saveFile = text.substr (equals + 1);
            }
            else if (argument == "--instances")
                options.instances = static_cast<int> (parseFloat (next(), argument));
            else if (argument == "--notes")
                options.notes = next();
            else if (argument == "--signal")
                options.signal = next();
            else if (argument == "--seconds")
                options.seconds = parseFloat (next(), argument);
            else if (argument == "--rate")
                options.load.sampleRate = parseFloat (next(), argument);
            else if (argument == "--block")
                options.load.blockSize = static_cast<uint32_t> (parseFloat (next(), argument));
            else if (argument == "--input")
                options.input = next();
            else if (argument == "--output")
                options.output = next();
            else if (argument == "--help" || argument == "-h")
            {
                std::cout << usage;
                std::exit (0);
            }
            else if (argument.rfind ("--", 0) == 0 || ! options.load.plugin.empty())
                throw std::invalid_argument ("unexpected argument " + argument);
            else
                options.load.plugin = argument;
        }
        if (options.load.plugin.empty())
            throw std::invalid_argument ("say which plug-in to run");
        if (options.instances < 1 || options.instances > 2)
            throw std::invalid_argument ("--instances is 1 or 2");
        if (options.load.blockSize < 1 || options.load.blockSize > 8192)
            throw std::invalid_argument ("--block is 1 to 8192");
        // Written as a negated comparison so that NaN, which strtof accepts as "nan", is refused
        // too.
        if (! (options.seconds > 0.0) || options.seconds > 3600.0)
            throw std::invalid_argument ("--seconds is more than 0 and at most 3600");
        if (options.signal != "pink" && options.signal != "voice")
            throw std::invalid_argument ("--signal is pink or voice");
        return options;
    }

    // Chooses the loader: "urn:a:b" or anything containing "://" goes to LV2, while
    // "/path/file.so:label" has neither and goes to LADSPA or DSSI.
    bool isLv2Uri (const std::string& plugin)
    {
        return plugin.find ("://") != std::string::npos || plugin.rfind ("urn:", 0) == 0;
    }
} // namespace

int main (int argc, char** argv)
{
    try
    {
        Options options = parse (argc, argv);
        StereoSignal input;
        // Must come before rate is copied and the plug-ins are loaded, since the file's sample
        // rate replaces the one in options.load.
        if (! options.input.empty())
            input = readWav (options.input, options.load.sampleRate);
        const auto rate = options.load.sampleRate;
        // A file with samples sets the length and --seconds is ignored. Otherwise 60 s at 48000 Hz
        // gives 2,880,000 frames.
        const size_t frames = input.frames() > 0 ? input.frames() : static_cast<size_t> (options.seconds * rate);
        const bool instrument = ! options.notes.empty();
        // An instrument without a file leaves input empty, so the block loop must not read from it
        // in that case.
        if (input.frames() == 0 && ! instrument)
            input = options.signal == "voice" ? voiceTone (frames, rate) : pinkNoise (frames, -3.0);
        const ChordPlan plan = instrument ? chordPlan (options.notes, rate) : ChordPlan {};

        std::vector<std::unique_ptr<PeerPlugin>> plugins;
        for (int k = 0; k < options.instances; ++k)
            plugins.push_back (isLv2Uri (options.load.plugin) ? loadLv2 (options.load) : loadLadspaOrDssi (options.load));
        // Looking at the first instance is enough, because all are loaded from the same options.
        if (instrument && ! plugins.front()->takesNotes())
            throw std::runtime_error ("--notes given, but the plug-in takes no notes");
        if (plugins.front()->audioOutputs() == 0)
            throw std::runtime_error ("the plug-in has no audio output");

        // Sized in advance so that blocks are copied straight into place; a channel that no output
        // reaches stays silent.
        StereoSignal rendered;
        if (! options.output.empty())
            for (auto& channel : rendered.channel)
                channel.assign (frames, 0.0f);
        const uint32_t block = options.load.blockSize;
        std::vector<NoteEvent> events;
        events.reserve (64);
        std::chrono::steady_clock::duration timed {};
        for (size_t start = 0; start < frames; start += block)
        {
            // The last block may be short: 1000 frames in blocks of 512 run as 512 and then 488.
            const auto n = static_cast<uint32_t> (std::min<size_t> (block, frames - start));
            if (instrument)
                notesInBlock (plan, start, n, events);
            for (int k = 0; k < options.instances; ++k)
            {
                auto& plugin = *plugins[k];
                // Instance k of a mono plug-in takes channel k; a stereo one takes both.
                for (int in = 0; in < plugin.audioInputs(); ++in)
                {
                    float* buffer = plugin.inputBuffer (in);
                    // With two instances, every input of instance k reads channel k. With one,
                    // input 0 reads left, input 1 right, and further inputs get silence.
                    const int channel = options.instances > 1 ? k : in;
                    if (channel < 2 && ! instrument)
                        std::copy_n (input.channel[channel].data() + start, n, buffer);
                    else
                        std::fill_n (buffer, n, 0.0f);
                }
                // For an effect the list is empty, but it is still handed over each block.
                plugin.setEvents (events, n);
                // The clock brackets run() alone; filling buffers, passing events, deferred work
                // and copying output all stay outside it.
                const auto before = std::chrono::steady_clock::now();
                plugin.run (n);
                timed += std::chrono::steady_clock::now() - before;
                plugin.afterRun();
                if (! options.output.empty())
                    for (int out = 0; out < std::min (plugin.audioOutputs(), 2); ++out)
                    {
                        // Mirrors the input routing, so two mono instances render the left and
                        // right channels.
                        const int channel = options.instances > 1 ? k : out;
                        if (channel < 2)
                            std::copy_n (plugin.outputBuffer (out), n, rendered.channel[channel].data() + start);
                    }
            }
        }
        if (! options.output.empty())
        {
            // A lone mono output is copied to the right channel so that the file is not silent on
            // one side.
            if (options.instances == 1 && plugins.front()->audioOutputs() == 1)
                rendered.channel[1] = rendered.channel[0];
            writeWav (options.output, rendered, rate);
        }
        if (! options.saveFile.empty())
        {
            // Asks only the first instance, after the last block. Empty text ends the run with an
            // error before the figure is printed.
            const auto text = plugins.front()->savedText (options.saveKey);
            if (text.empty())
                throw std::runtime_error ("the plug-in saved no text as " + options.saveKey);
            std::ofstream (options.saveFile, std::ios::binary) << text;
        }
        // The time of all instances is summed but divided by the frames once, so two instances
        // give the cost of a whole stereo frame. For example, 288 ms over 2,880,000 frames is 100
        // ns.
        const double ns = std::chrono::duration<double, std::nano> (timed).count();
        std::printf ("ns_per_frame=%.3f frames=%zu instances=%d\n", ns / static_cast<double> (frames), frames, options.instances);
        return 0;
    }
    catch (const std::invalid_argument& e)
    {
        // This handler has to precede the one for std::exception, which is a base class and would
        // catch these errors too. Exit code 2 means a bad command line, 1 any other failure.
        std::fprintf (stderr, "kyv_peer_bench: %s\n%s", e.what(), usage);
        return 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "kyv_peer_bench: %s\n", e.what());
        return 1;
    }
}
