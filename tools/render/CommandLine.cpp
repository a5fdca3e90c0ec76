/*
 * Turns the argument list into a checked RenderOptions in two stages. A single loop walks the
 * arguments, testing plain numbers on the spot but setting aside the --set and --automate texts
 * and the file names. The code after it settles help first, then the listing, then the kind of
 * model, and converts the texts it kept once the model id is known. Bad input leaves as a thrown
 * usage error, so a returned value has its action set and the file names that action needs.
 */
#include "CommandLine.h"

#include "ModelListing.h"
#include "RenderFailure.h"
#include "SampleRates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kyvrender
{

// The limits and model ids quoted here are plain text, not built from the constants the parser
// tests, so a changed limit has to be edited in both places.
const char* const usageText =
    "usage:\n"
    "  kyv-render --list [--json]\n"
    "  kyv-render --model ID [options] in.wav out.wav         effect models (ids 2-54)\n"
    "  kyv-render --model ID --midi file.mid --length SECONDS [--rate HZ] [options] out.wav\n"
    "                                                           instrument models (ids 55-62)\n"
    "\n"
    "options:\n"
    "  --set id=value              a parameter value, in place from the first sample (repeatable)\n"
    "  --automate id=value@SECONDS a parameter change at that time of the input, applied at the\n"
    "                              start of the block that contains it (repeatable)\n"
    "  --preset file.kyvpreset     start from a preset of this model (--set values override it)\n"
    "  --ir file.wav               cabinet model (53) only: load an impulse response (WAV, AIFF or\n"
    "                              FLAC) as the editor's LOAD IR does, after the preset\n"
    "  --bypass                    render with the bypass switch on\n"
    "  --block N                   processing block size, 1 to 65536 (default 512)\n"
    "  --quiet                     no progress bar\n"
    "Every model also takes the parameter id \"bypass\" (0 or 1) in --set and --automate.\n"
    "\n"
    "Input: WAV, AIFF or FLAC, mono or stereo, at 8000 to 384000 Hz (kept; --rate takes the same\n"
    "range). Output: 32-bit float WAV with the model's latency removed and its tail appended\n"
    "until the output has stayed below -120 dBFS for 0.5 s (at most the tail the model reports,\n"
    "and 60 s). An input whose header claims more audio than it holds, and a damaged MIDI file,\n"
    "are rendered for what they hold, with a warning. Exit codes: 0 done, 1 processing or file\n"
    "failure (also a MIDI file or input with nothing to play), 2 usage error.\n";

namespace
{
    // Passes only when strtol used up the whole text: "512" is accepted, "512x" stops at the x and
    // fails. A number too large for long comes back as the type's limit and still counts as
    // parsed, so callers must check the range themselves.
    bool parseInteger (const std::string& text, long& value)
    {
        // On empty text strtol stops where it began, which is also the end, so without this test
        // "" would pass as 0.
        if (text.empty())
            return false;
        char* end = nullptr;
        value = std::strtol (text.c_str(), &end, 10);
        return end == text.c_str() + text.size();
    }

    // Like parseInteger, this needs the whole text to be consumed. strtod also reads "inf" and
    // "nan" and turns "1e400" into infinity, which is why the result must be finite as well as
    // above zero.
    bool parsePositive (const std::string& text, double& value)
    {
        if (text.empty())
            return false;
        char* end = nullptr;
        value = std::strtod (text.c_str(), &end);
        return end == text.c_str() + text.size() && std::isfinite (value) && value > 0.0;
    }

    // Walks the caller's vector without copying it. The strings it hands out are references into
    // that vector, so they stay valid while the parsing loop holds them.
    class ArgumentCursor
    {
    public:
        explicit ArgumentCursor (const std::vector<std::string>& a) : arguments (a) {}

        bool done() const { return position >= arguments.size(); }
        // Has no bounds check of its own: both callers test done() first.
        const std::string& next() { return arguments[position++]; }

        // Takes the following argument whatever it looks like, so a value may begin with a dash;
        // only running out of arguments is an error.
        const std::string& valueFor (const std::string& option)
        {
            if (done())
                throw usageError (option + " needs a value");
            return next();
        }

    private:
        const std::vector<std::string>& arguments;
        size_t position = 0;
    };
} // namespace

RenderOptions parseCommandLine (const std::vector<std::string>& arguments)
{
    RenderOptions options;
    bool list = false, help = false, modelGiven = false, lengthGiven = false, rateGiven = false;
    // Raw texts wait here until the loop ends, because --model may come after the options that
    // depend on it.
    std::vector<std::string> settingTexts, automationTexts, positional;

    ArgumentCursor cursor (arguments);
    while (! cursor.done())
    {
        const auto& argument = cursor.next();
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--list")
            list = true;
        else if (argument == "--json")
            options.json = true;
        else if (argument == "--model")
        {
            const auto& text = cursor.valueFor (argument);
            long id = 0;
            // The last test catches ids that change when narrowed to int. Where long has 64 bits,
            // 4294967298 narrows to 2, a known id, but 2 no longer equals the number typed, so it
            // is refused.
            if (! parseInteger (text, id) || ! isKnownModelId ((int) id) || id != (int) id)
                throw usageError ("unknown model '" + text + "': model ids are " + std::to_string (firstModelId) + " to "
                                  + std::to_string (lastModelId) + " (see --list)");
            options.modelId = (int) id;
            modelGiven = true;
        }
        else if (argument == "--set")
            settingTexts.push_back (cursor.valueFor (argument));
        else if (argument == "--automate")
            automationTexts.push_back (cursor.valueFor (argument));
        else if (argument == "--preset")
            options.presetPath = cursor.valueFor (argument);
        else if (argument == "--ir")
            options.impulseResponsePath = cursor.valueFor (argument);
        else if (argument == "--bypass")
            options.bypass = true;
        else if (argument == "--block")
        {
            const auto& text = cursor.valueFor (argument);
            long n = 0;
            if (! parseInteger (text, n) || n < 1 || n > 65536)
                throw usageError ("--block takes a whole number from 1 to 65536, got '" + text + "'");
            options.blockSize = (int) n;
        }
        else if (argument == "--quiet")
            options.quiet = true;
        else if (argument == "--midi")
            options.midiPath = cursor.valueFor (argument);
        else if (argument == "--length")
        {
            const auto& text = cursor.valueFor (argument);
            // The number is parsed straight into options; a refused one never gets out, since the
            // throw discards the whole object.
            if (! parsePositive (text, options.lengthSeconds) || options.lengthSeconds > 3600.0)
                throw usageError ("--length takes seconds, more than 0 and at most 3600, got '" + text + "'");
            lengthGiven = true;
        }
        else if (argument == "--rate")
        {
            const auto& text = cursor.valueFor (argument);
            if (! parsePositive (text, options.sampleRate) || ! isSupportedSampleRate (options.sampleRate))
                throw usageError ("--rate takes a sample rate from 8000 to 384000 Hz (the rates every model runs at), got '"
                                  + text + "'");
            rateGiven = true;
        }
        else if (argument.size() > 1 && argument[0] == '-')
            throw usageError ("unknown option '" + argument + "'");
        else
            positional.push_back (argument);
    }

    // Help wins over a missing model or wrong file names, but not over a malformed option: the
    // loop has already run to its end, so "--help --block 0" is still a usage error.
    if (help)
    {
        options.action = RenderOptions::Action::help;
        return options;
    }

    if (list)
    {
        if (modelGiven || ! positional.empty())
            throw usageError ("--list takes no model and no files");
        options.action = RenderOptions::Action::list;
        return options;
    }

    if (! modelGiven)
        throw usageError ("say which model to render with --model ID, or ask for --list");
    // A listing has returned by now, so a --json seen here was given without --list.
    if (options.json)
        throw usageError ("--json goes with --list");
    if (options.impulseResponsePath && options.modelId != 53)
        throw usageError ("--ir loads a cabinet impulse response: it is for model 53 only");

    // Ids and ranges depend on the model, hence the conversion only now. Repeated settings are all
    // kept, in the order typed.
    for (const auto& text : settingTexts)
        options.settings.push_back (parseAssignment (text, options.modelId));
    for (const auto& text : automationTexts)
        options.automation.push_back (parseAutomationPoint (text, options.modelId));
    // AutomationSchedule stops at the first point beyond the block, so the times must ascend. The
    // sort is stable so that points at the same time keep their typed order: of two values for one
    // id at 1.5 s, the one typed later is applied last.
    std::stable_sort (options.automation.begin(), options.automation.end(),
                      [] (const AutomationPoint& a, const AutomationPoint& b) { return a.seconds < b.seconds; });

    if (kyvsuite::isInstrumentId (options.modelId))
    {
        // --rate may be left out, in which case the sample rate RenderOptions starts with stands.
        if (options.midiPath.empty() || ! lengthGiven)
            throw usageError ("model " + std::to_string (options.modelId)
                              + " is an instrument: it renders from --midi file.mid --length SECONDS");
        if (positional.size() != 1)
            throw usageError ("an instrument render takes one file name, the output");
        options.outputPath = positional[0];
        options.action = RenderOptions::Action::renderMidi;
        return options;
    }

    // The two flags record that an option was typed, which the numbers in options can't show by
    // themselves.
    if (! options.midiPath.empty() || lengthGiven || rateGiven)
        throw usageError ("--midi, --length and --rate are for instrument models (ids 55-62); model "
                          + std::to_string (options.modelId) + " processes an input file");
    if (positional.size() != 2)
        throw usageError ("an effect render takes two file names: in.wav out.wav");
    options.inputPath = positional[0];
    options.outputPath = positional[1];
    options.action = RenderOptions::Action::renderFile;
    return options;
}

} // namespace kyvrender
