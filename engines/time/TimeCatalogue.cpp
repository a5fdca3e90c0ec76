/*
 * Turns a model id into its name, short description and table of parameters. The TimeEngine
 * constructor calls it once, copies the minimum, maximum and default of each row into its own
 * arrays, and later clamps incoming values against them, so the ranges here also keep the signal
 * code within its working limits. A row's position is its index in the array p that the models
 * read, so a row moved here must move in the model as well. Mix closes every entry, because the
 * engine takes the blend from index count - 1.
 */
#include "TimeCatalogue.h"

#include "../../shell/CatalogueEntry.h"

namespace kyvsuite
{

// Parameter ids are host automation ids and state keys; their order is the engine's value order.
// Changing either breaks users' saved projects and presets.
ModelDescriptor& fillTimeDescriptor (ModelDescriptor& d, int modelId) noexcept
{
    // A row holds id, label, minimum, maximum, default and unit, so Size in the first entry runs
    // from 0.4 to 2.0 and starts at 1.0. Decay rows begin at 0.15 s and not at 0 because decayGain
    // divides by the decay time.
    switch (modelId)
    {
    // Size scales line delays of 23 + 9.71 k ms: the shortest is 23 * 0.4 = 9.2 ms, the longest
    // (23 + 67.97) * 2 = 181.94 ms. A wider range needs tank lines long enough for it, since a
    // read beyond the buffer is silently limited. Diffusion ends at 0.8 because an all-pass gain
    // has to stay below 1 to be stable.
    case 31: // Vaultis
        return setCatalogueEntry (d, "Vaultis", "Diffused eight-line chamber", 0xFFBBA06Au, {
            { "size", "Size", 0.4f, 2.0f, 1.0f, "" },
            { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
            { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "diffusion", "Diffusion", 0.0f, 0.8f, 0.65f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Decay comes first here and diffusion second, unlike the entry above, and processSheeton
    // reads p[0] and p[1] in that order. Modulation is a share of a 0.6 ms swing, so the default
    // 0.2 moves the taps by 0.12 ms either way.
    case 32: // Sheeton
        return setCatalogueEntry (d, "Sheeton", "Cross-coupled all-pass plate", 0xFFB6BBBEu, {
            { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
            { "diffusion", "Diffusion", 0.0f, 0.8f, 0.7f, "" },
            { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "modulation", "Modulation", 0.0f, 1.0f, 0.2f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Tension shortens the guides through the factor 1.35 - 0.7 * tension: the default 0.5 gives
    // 1.0 and delays of 31, 44 and 57 ms, while 1 gives 0.65 and a first delay of 20.15 ms. Drive
    // must not reach 0, since the clipped signal is divided by it again.
    case 33: // Coilby
        return setCatalogueEntry (d, "Coilby", "Three dispersive waveguides", 0xFFB8AB8Au, {
            { "tension", "Tension", 0.0f, 1.0f, 0.5f, "" },
            { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
            { "tone", "Tone", 500.0f, 12000.0f, 4500.0f, "Hz" },
            { "dispersion", "Dispersion", 0.0f, 0.85f, 0.65f, "" },
            { "drive", "Drive", 1.0f, 5.0f, 1.0f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Size and predelay add up in the image taps: the last one on the right lies at (4.8 + 4.7 *
    // 5) * 2 + 200 = 256.6 ms with both at maximum, and the predelay lines have to hold that much.
    // Early / Late at 0 leaves the taps alone, at 1 only the tank.
    case 34: // Attison
        return setCatalogueEntry (d, "Attison", "Image taps and short scattering tank", 0xFF727C7Bu, {
            { "size", "Size", 0.3f, 2.0f, 1.0f, "" },
            { "earlylate", "Early / Late", 0.0f, 1.0f, 0.5f, "" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
            { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Width sits at index 3 here, not at 5 as in the other reverbs. The longest comb is (41 + 7.91
    // * 7) * 2 = 192.74 ms, and full modulation adds up to 0.7 ms on top.
    case 35: // Navelle
        return setCatalogueEntry (d, "Navelle", "Modulated comb bank and diffusion", 0xFF4E695Fu, {
            { "size", "Size", 0.5f, 2.0f, 1.0f, "" },
            { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
            { "modulation", "Modulation", 0.0f, 1.0f, 0.4f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Feedback ends at 0.95, short of the unity gain at which a plain loop would no longer die
    // away.
    case 36: // Loopwin
        return setCatalogueEntry (d, "Loopwin", "Saturating tape echo", 0xFF73734Du, {
            { "time", "Time", 10.0f, 1800.0f, 360.0f, "ms" },
            { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
            { "age", "Age", 0.0f, 1.0f, 0.3f, "" },
            { "tone", "Tone", 500.0f, 16000.0f, 6500.0f, "Hz" },
            { "wow", "Wow", 0.0f, 1.0f, 0.3f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // The time range stops at 1500 ms, shorter than the 1800 ms of the tape echo, and Clock noise
    // defaults to 0.
    case 37: // Pailor
        return setCatalogueEntry (d, "Pailor", "Clocked bucket approximation", 0xFFC6BDA3u, {
            { "time", "Time", 10.0f, 1500.0f, 280.0f, "ms" },
            { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
            { "colour", "Clock colour", 0.0f, 1.0f, 0.5f, "" },
            { "tone", "Tone", 500.0f, 12000.0f, 4500.0f, "Hz" },
            { "noise", "Clock noise", 0.0f, 0.01f, 0.0f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // The two times are separate rows, so the sides start at unequal delays of 300 and 450 ms.
    case 38: // Twinfall
        return setCatalogueEntry (d, "Twinfall", "Free-time crossed stereo echo", 0xFF445C77u, {
            { "timeL", "Time L", 1.0f, 2000.0f, 300.0f, "ms" },
            { "timeR", "Time R", 1.0f, 2000.0f, 450.0f, "ms" },
            { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
            { "crossfeed", "Crossfeed", 0.0f, 1.0f, 0.65f, "" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Three rows per tap, in the order time, gain, pan: tap n starts at index 3 * (n - 1), so tap
    // 3 has its time at 6. With feedback, damping and mix this makes 15 values, which
    // maxParameters must be able to hold. Negative gains invert a tap.
    case 39: // Echolm
        return setCatalogueEntry (d, "Echolm", "Four independently placed taps", 0xFF777D81u, {
            { "time1", "Tap 1 time", 1.0f, 2000.0f, 150.0f, "ms" },
            { "gain1", "Tap 1 gain", -1.0f, 1.0f, 0.7f, "" },
            { "pan1", "Tap 1 pan", -1.0f, 1.0f, -0.8f, "" },
            { "time2", "Tap 2 time", 1.0f, 2000.0f, 300.0f, "ms" },
            { "gain2", "Tap 2 gain", -1.0f, 1.0f, 0.5f, "" },
            { "pan2", "Tap 2 pan", -1.0f, 1.0f, 0.8f, "" },
            { "time3", "Tap 3 time", 1.0f, 2000.0f, 450.0f, "ms" },
            { "gain3", "Tap 3 gain", -1.0f, 1.0f, 0.35f, "" },
            { "pan3", "Tap 3 pan", -1.0f, 1.0f, -0.3f, "" },
            { "time4", "Tap 4 time", 1.0f, 2000.0f, 600.0f, "ms" },
            { "gain4", "Tap 4 gain", -1.0f, 1.0f, 0.25f, "" },
            { "pan4", "Tap 4 pan", -1.0f, 1.0f, 0.3f, "" },
            { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Shimmer feedback must not go below 0: feedbackNetwork takes a negative value as the sign to
    // leave out the pitch-shifted path, and at 0 that path still runs but adds nothing. The
    // default shift of 12 semitones is a ratio of 2, one octave up.
    case 40: // Glintar
        return setCatalogueEntry (d, "Glintar", "Pitch-fed scattering reverb", 0xFF9EB8C9u, {
            { "shift", "Shift", -12.0f, 12.0f, 12.0f, "st" },
            { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
            { "feedback", "Shimmer feedback", 0.0f, 0.8f, 0.45f, "" },
            { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
            { "size", "Size", 0.5f, 2.0f, 1.0f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Six rows instead of seven, which puts Mix at index 5; the engine follows through the count.
    case 41: // Chorvel
        return setCatalogueEntry (d, "Chorvel", "Six fractional-delay voices", 0xFFB7A77Fu, {
            { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
            { "depth", "Depth", 0.0f, 10.0f, 3.0f, "ms" },
            { "voices", "Voices", 1.0f, 6.0f, 6.0f, "" },
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "delay", "Delay", 12.0f, 40.0f, 20.0f, "ms" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Offset and feedback take both signs. The engine reports a latency for this id alone besides
    // 48, so the id and that test in prepare belong together.
    case 42: // Swooshen
        return setCatalogueEntry (d, "Swooshen", "Latency-compensated through-zero flange", 0xFF44494Eu, {
            { "delay", "Offset", -5.0f, 5.0f, 0.0f, "ms" },
            { "depth", "Depth", 0.0f, 5.0f, 3.0f, "ms" },
            { "feedback", "Feedback", -0.9f, 0.9f, 0.3f, "" },
            { "throughzero", "Through zero", 0.0f, 1.0f, 1.0f, "" },
            { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
            { "polarity", "Wet polarity", -1.0f, 1.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Stages is stored as a float like every other value, although it counts something whole.
    case 43: // Whorlen
        return setCatalogueEntry (d, "Whorlen", "Variable two-to-twelve-stage phaser", 0xFF75637Fu, {
            { "stages", "Stages", 2.0f, 12.0f, 12.0f, "" },
            { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
            { "depth", "Depth", 0.0f, 1.0f, 0.7f, "" },
            { "feedback", "Feedback", -0.85f, 0.85f, 0.4f, "" },
            { "centre", "Centre", 100.0f, 3000.0f, 700.0f, "Hz" },
            { "spread", "Stereo phase", 0.0f, 180.0f, 90.0f, "deg" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Fast defaults to 0, and acceleration is a time in seconds with a lower limit of 0.1, which
    // keeps it away from 0.
    case 44: // Spindor
        return setCatalogueEntry (d, "Spindor", "Accelerating split-band rotor", 0xFFA78D61u, {
            { "fast", "Fast", 0.0f, 1.0f, 0.0f, "" },
            { "acceleration", "Acceleration", 0.1f, 5.0f, 1.0f, "s" },
            { "balance", "Horn balance", 0.0f, 1.0f, 0.6f, "" },
            { "mic", "Mic distance", 0.0f, 1.0f, 0.6f, "" },
            { "crossover", "Crossover", 300.0f, 1800.0f, 800.0f, "Hz" },
            { "drive", "Drive", 1.0f, 4.0f, 1.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Shape, stereo phase and pan mode all default to 0, leaving rate and depth as the settings
    // that start away from their minimum, along with Mix.
    case 45: // Quiverl
        return setCatalogueEntry (d, "Quiverl", "Harmonic-shaped tremolo and pan", 0xFFB8AA8Au, {
            { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
            { "shape", "Shape", 0.0f, 1.0f, 0.0f, "" },
            { "depth", "Depth", 0.0f, 1.0f, 0.8f, "" },
            { "phase", "Stereo phase", 0.0f, 180.0f, 0.0f, "deg" },
            { "pan", "Pan mode", 0.0f, 1.0f, 0.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // The one entry whose Mix defaults to 1, so it starts fully wet. Output is in decibels: -18 is
    // a gain of about 0.126 and 12 one of about 3.98.
    case 46: // Widmar
        return setCatalogueEntry (d, "Widmar", "Mid-side width and bass fold", 0xFFA5AFB4u, {
            { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
            { "bassmono", "Bass mono", 0.0f, 1.0f, 1.0f, "" },
            { "frequency", "Bass cutoff", 40.0f, 500.0f, 150.0f, "Hz" },
            { "rotation", "Balance", -1.0f, 1.0f, 0.0f, "" },
            { "output", "Output", -18.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
        });
    // Detune is in cents, hundredths of a semitone: the maximum of 30 is a frequency ratio of
    // about 1.0175.
    case 47: // Twinley
        return setCatalogueEntry (d, "Twinley", "Opposed micro-pitch voices", 0xFF515B65u, {
            { "detune", "Detune", 0.0f, 30.0f, 9.0f, "cent" },
            { "delay", "Delay", 1.0f, 80.0f, 18.0f, "ms" },
            { "spread", "Spread", 0.0f, 1.0f, 1.0f, "" },
            { "window", "Grain window", 10.0f, 80.0f, 35.0f, "ms" },
            { "balance", "Voice balance", -1.0f, 1.0f, 0.0f, "" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Shift, fine and stereo offset are in hertz and signed, unlike the semitone shift of id 40.
    case 48: // Skewton
        return setCatalogueEntry (d, "Skewton", "Hilbert sideband and ring modulation", 0xFF6D7977u, {
            { "shift", "Shift", -2000.0f, 2000.0f, 100.0f, "Hz" },
            { "fine", "Fine", -10.0f, 10.0f, 0.0f, "Hz" },
            { "ring", "Ring blend", 0.0f, 1.0f, 0.0f, "" },
            { "stereo", "Stereo offset", -100.0f, 100.0f, 0.0f, "Hz" },
            { "output", "Output", -18.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    // Unknown ids still get a usable entry with a count of 1, so index count - 1 stays valid. The
    // engine leaves audio untouched for them.
    default:
        return setCatalogueEntry (d, "Time / Space", "Unsupported ID", 0xFF9BADAFu, {
            { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
        });
    }
}

} // namespace kyvsuite
