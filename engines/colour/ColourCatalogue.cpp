/*
 * Maps a colour model's id to its fixed description: name, caption and a table of parameters with
 * id, label, minimum, maximum, default and unit. The engine's constructor fills a descriptor here
 * once and copies its count, ranges and defaults, which then clamp the values handed to each
 * frame. A model branch reads those values by index, so the row order here and the indices in the
 * branches have to move together. A new model needs a case here and one in the engine's own
 * switch, because an id known only here would just pass audio through.
 */
#include "ColourCatalogue.h"

#include "../../shell/CatalogueEntry.h"

namespace kyvsuite
{

// Parameter ids are host automation ids and state keys; their order is the engine's value order
// (Output and Mix are found by position: always the last two). Changing either breaks saved projects.
ModelDescriptor& fillColourDescriptor (ModelDescriptor& d, int modelId) noexcept
{
    // Rows count from 0 in the engine's value array. With n rows the engine takes Output from n -
    // 2 and Mix from n - 1, so a new control has to go before those two, and the indices of the
    // model's later controls shift with it.
    switch (modelId)
    {
    // Seven rows put Output at index 5 and Mix at 6. The key "tone" is labelled "HF trim" here: a
    // label can be reworded, while the key has to stay as it is.
    case 21: // Spoolin
        return setCatalogueEntry (d, "Spoolin", "MULTITRACK TAPE COLOUR", 0xFF626C51u, {
            { "drive", "Drive", 0.0f, 24.0f, 6.0f, "dB" },
            { "speed", "Speed", 7.5f, 30.0f, 15.0f, "ips" },
            { "bias", "Bias", -1.0f, 1.0f, 0.0f, "" },
            { "wow", "Wow", 0.0f, 1.0f, 0.1f, "" },
            { "tone", "HF trim", -12.0f, 6.0f, -1.0f, "dB" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // The engine reports no latency for this id, unlike the tape models 21 and 23, which report 4
    // ms.
    case 22: // Tapford
        return setCatalogueEntry (d, "Tapford", "MASTER TAPE PROCESSOR", 0xFFADB2AEu, {
            { "drive", "Drive", 0.0f, 18.0f, 3.0f, "dB" },
            { "bump", "Head bump", 0.0f, 8.0f, 2.0f, "dB" },
            { "air", "High trim", -9.0f, 6.0f, 0.0f, "dB" },
            { "softness", "Softness", 0.5f, 2.0f, 1.0f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    case 23: // Nimbrel
        return setCatalogueEntry (d, "Nimbrel", "CASSETTE / WOW / FLUTTER", 0xFF383D42u, {
            { "drive", "Drive", 0.0f, 24.0f, 4.0f, "dB" },
            { "age", "Age", 0.0f, 1.0f, 0.3f, "" },
            { "noise", "Noise", 0.0f, 1.0f, 0.05f, "" },
            { "flutter", "Flutter", 0.0f, 1.0f, 0.2f, "" },
            { "bandwidth", "Bandwidth", 2000.0f, 16000.0f, 9000.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // The key "bias" carries the label "Asymmetry". Its range is centred on zero but the default
    // is 0.12, so a fresh instance does not start at the middle of the range.
    case 24: // Glowick
        return setCatalogueEntry (d, "Glowick", "ASYMMETRIC TUBE-STYLE COLOUR", 0xFFBB9862u, {
            { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
            { "bias", "Asymmetry", -0.6f, 0.6f, 0.12f, "" },
            { "tone", "Tone", -1.0f, 1.0f, 0.0f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    case 25: // Ferrolt
        return setCatalogueEntry (d, "Ferrolt", "FREQUENCY-DEPENDENT SATURATION", 0xFF647889u, {
            { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
            { "low", "Low emphasis", 0.0f, 12.0f, 3.0f, "dB" },
            { "damp", "Damping", 1000.0f, 18000.0f, 12000.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Input comes first here, so Drive is value 2 and not value 0 as in the models that open with
    // it. Code shared between models cannot assume that Drive sits at index 0.
    case 26: // Desken
        return setCatalogueEntry (d, "Desken", "PRE-EMPHASIS CONSOLE COLOUR", 0xFF8B8F8Bu, {
            { "input", "Input", -18.0f, 18.0f, 0.0f, "dB" },
            { "tone", "Tone", -6.0f, 6.0f, 0.0f, "dB" },
            { "drive", "Drive", 0.0f, 24.0f, 3.0f, "dB" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Symmetry must stay above zero because the clipper divides by it on the negative half: at the
    // minimum of 0.1 the exponent is ten times x, at 1 both halves have the same shape. Tone is in
    // Hz here but in dB for 21 and 26 and without a unit for 24, so a "tone" value means nothing
    // without its model.
    case 27: // Snarlet
        return setCatalogueEntry (d, "Snarlet", "DIODE-STYLE CLIPPER", 0xFFA79752u, {
            { "drive", "Drive", 0.0f, 36.0f, 9.0f, "dB" },
            { "symmetry", "Symmetry", 0.1f, 1.0f, 0.6f, "" },
            { "tone", "Tone", 1000.0f, 18000.0f, 10000.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // A Bias of 0 also makes the subtracted bias output 0, leaving an odd curve. The default Fuzz
    // of 12 dB is a gain of about 3.98 ahead of the first tanh.
    case 28: // Frizzel
        return setCatalogueEntry (d, "Frizzel", "CASCADED FRIZZEL", 0xFF3C4140u, {
            { "fuzz", "Fuzz", 0.0f, 36.0f, 12.0f, "dB" },
            { "bias", "Bias", -0.5f, 0.5f, 0.0f, "" },
            { "tone", "Tone", 500.0f, 10000.0f, 4000.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Fold is a plain factor, not dB. With the defaults an input of 0.75 becomes 1.5 and folds
    // back to 0.5. Symmetry scales only negative values after Offset and Fold, so 1 leaves the two
    // sides alike.
    case 29: // Plieron
        return setCatalogueEntry (d, "Plieron", "SYMMETRIC WAVEFOLD ENGINE", 0xFFA66B43u, {
            { "fold", "Fold", 1.0f, 12.0f, 2.0f, "" },
            { "symmetry", "Symmetry", 0.2f, 1.0f, 1.0f, "" },
            { "offset", "Offset", -0.5f, 0.5f, 0.0f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // The "rate" row is a control of the model, separate from the sample rate given to prepare,
    // and its range does not follow the host's rate.
    case 30: // Crumbit
        return setCatalogueEntry (d, "Crumbit", "DIGITAL DEGRADATION", 0xFFC0B7A1u, {
            { "bits", "Bits", 3.0f, 16.0f, 12.0f, "" },
            { "rate", "Sample rate", 1000.0f, 48000.0f, 18000.0f, "Hz" },
            { "jitter", "Clock jitter", 0.0f, 0.8f, 0.1f, "" },
            { "filter", "Filter", 500.0f, 18000.0f, 10000.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    case 49: // Singra
        return setCatalogueEntry (d, "Singra", "PRESENCE / CLARITY / WEIGHT", 0xFFBBA579u, {
            { "front", "Front", 0.0f, 1.0f, 0.3f, "" },
            { "clarity", "Clarity", 0.0f, 12.0f, 3.0f, "dB" },
            { "weight", "Weight", 0.0f, 9.0f, 2.0f, "dB" },
            { "body", "Body frequency", 100.0f, 400.0f, 180.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Key counts semitones up from C, and Scale follows the order in its label, so the defaults 0
    // and 1 mean C major while 9 and 2 mean A minor. Reordering the scale names would change what
    // saved values select.
    case 50: // Pitchel
        return setCatalogueEntry (d, "Pitchel", "MONOPHONIC PITCH CORRECTION", 0xFF6B7885u, {
            { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" },
            { "scale", "Chromatic/Major/Minor", 0.0f, 2.0f, 1.0f, "" },
            { "retune", "Retune", 1.0f, 400.0f, 40.0f, "ms" },
            { "amount", "Amount", 0.0f, 1.0f, 1.0f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Mix starts at 0.5, where the other entries start at 1, so the harmony is heard beside the
    // dry voice. The default voices are 4 and 7 semitones up, a major third and a fifth.
    case 51: // Chorwen
        return setCatalogueEntry (d, "Chorwen", "KEY-AWARE DUAL HARMONY", 0xFFC8BEA5u, {
            { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" },
            { "scale", "Chromatic/Major/Minor", 0.0f, 2.0f, 1.0f, "" },
            { "interval1", "Voice 1", -12.0f, 12.0f, 4.0f, "st" },
            { "interval2", "Voice 2", -12.0f, 12.0f, 7.0f, "st" },
            { "spread", "Spread", 0.0f, 1.0f, 0.7f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 0.5f, "" },
        });
    case 52: // Stackel
        return setCatalogueEntry (d, "Stackel", "THREE-STAGE GUITAR PREAMP", 0xFF685241u, {
            { "gain", "Gain", 0.0f, 42.0f, 16.0f, "dB" },
            { "bass", "Bass", -12.0f, 12.0f, 0.0f, "dB" },
            { "mid", "Mid", -12.0f, 12.0f, 0.0f, "dB" },
            { "treble", "Treble", -12.0f, 12.0f, 0.0f, "dB" },
            { "presence", "Presence", 0.0f, 1.0f, 0.3f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // The two cut ranges do not overlap: Low cut ends at 500 Hz and High cut starts at 1000 Hz, so
    // no setting can cross them.
    case 53: // Boxwell
        return setCatalogueEntry (d, "Boxwell", "CABINET IR / EARLY REFLECTIONS", 0xFF7B603Du, {
            { "lowcut", "Low cut", 20.0f, 500.0f, 70.0f, "Hz" },
            { "highcut", "High cut", 1000.0f, 18000.0f, 8000.0f, "Hz" },
            { "room", "Room", 0.0f, 1.0f, 0.15f, "" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // There is no Presence row as in 52, so Output is value 4 here and value 5 there.
    case 54: // Growlan
        return setCatalogueEntry (d, "Growlan", "BASS PREAMP AND DRIVE", 0xFF414748u, {
            { "drive", "Drive", 0.0f, 30.0f, 9.0f, "dB" },
            { "low", "Low", -12.0f, 12.0f, 2.0f, "dB" },
            { "mid", "Mid", -12.0f, 12.0f, 0.0f, "dB" },
            { "high", "High", -12.0f, 12.0f, 0.0f, "dB" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Two rows are the least the engine can work with, since it reads count - 2 and count - 1.
    // With these defaults the gain is 1 and the mix is 1, so an unsupported id gives back its
    // input unchanged.
    default:
        return setCatalogueEntry (d, "Unknown", "UNSUPPORTED", 0xFF414748u, {
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    }
}

} // namespace kyvsuite
