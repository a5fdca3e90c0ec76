/*
 * Maps a model id to its display name, subtitle, colour and parameter list, written into the
 * caller's descriptor through setCatalogueEntry. Ids 2 to 20 have an entry each, and any other id
 * gets a named entry with no parameters. The lists are a contract with the audio code: the process
 * methods read their values by position, as p[0], p[1] and so on, so a row's place decides which
 * control it drives.
 */
#include "DynamicsCatalogue.h"

#include "../../shell/CatalogueEntry.h"

namespace kyvsuite
{

// Parameter ids are host automation ids and state keys; their order is the engine's value order.
// Changing either breaks users' saved projects and presets.
ModelDescriptor& fillDynamicsDescriptor (ModelDescriptor& d, int modelId) noexcept
{
    // A row holds id, label, lowest, highest and starting value, then unit. Korvel's ratio is the
    // fourth row and so arrives as p[3]; a row inserted above it would make the engine read the
    // release time as the ratio.
    switch (modelId)
    {
    // There is no threshold row because the detector works against a fixed -18 dB, and the input
    // gain pushes the signal into it. With ratio 4 a fed-back level of -12 dB gives (4 - 1) x 6 =
    // 18 dB of reduction.
    case 2: // Korvel
        return setCatalogueEntry (d, "Korvel", "Fast feedback compressor", 0xFF404650u, {
            { "input", "Input", -12.0f, 36.0f, 12.0f, "dB" },
            { "attack", "Attack", 0.02f, 5.0f, 0.2f, "ms" },
            { "release", "Release", 20.0f, 1200.0f, 100.0f, "ms" },
            { "ratio", "Ratio", 2.0f, 20.0f, 4.0f, ":1" },
            { "output", "Output", -30.0f, 18.0f, -6.0f, "dB" },
            { "colour", "Iron", 0.0f, 1.0f, 0.25f, "" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The ratio divides in the slope 1 - 1/ratio, so its lower bound of 1 means no reduction and
    // keeps zero out. At the starting ratio of 4 the slope is 0.75, and 8 dB over the threshold,
    // past the knee, gives 6 dB. A knee of 0 selects the hard corner.
    case 3: // Ambrine
        return setCatalogueEntry (d, "Ambrine", "Linked bus compressor", 0xFFB7BAC0u, {
            { "threshold", "Threshold", -48.0f, 0.0f, -18.0f, "dB" },
            { "ratio", "Ratio", 1.0f, 10.0f, 4.0f, ":1" },
            { "attack", "Attack", 0.1f, 100.0f, 10.0f, "ms" },
            { "release", "Release", 30.0f, 1500.0f, 200.0f, "ms" },
            { "sc_hpf", "SC HPF", 20.0f, 500.0f, 80.0f, "Hz" },
            { "knee", "Knee", 0.0f, 18.0f, 6.0f, "dB" },
            { "makeup", "Makeup", -12.0f, 24.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The ratio has no row: it is computed from the level and rises from 1.25 towards 5. Recovery
    // is a base time, multiplied by 1 plus the program level, so 400 ms becomes 600 ms at a level
    // of 0.5. Balance is halved, then multiplied into the left and divided out of the right.
    case 4: // Velmora
        return setCatalogueEntry (d, "Velmora", "Program-dependent variable mu", 0xFFC4AA78u, {
            { "drive", "Drive", 0.0f, 24.0f, 6.0f, "dB" },
            { "threshold", "Threshold", -36.0f, 0.0f, -12.0f, "dB" },
            { "recovery", "Recovery", 60.0f, 2000.0f, 400.0f, "ms" },
            { "balance", "Balance", -6.0f, 6.0f, 0.0f, "dB" },
            { "attack", "Attack", 1.0f, 100.0f, 20.0f, "ms" },
            { "warmth", "Warmth", 0.0f, 1.0f, 0.3f, "" },
            { "output", "Output", -24.0f, 18.0f, -3.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Crush sets three things at once: the starting 60 gives a threshold of -33.6 dB, a ratio of
    // 25.6 and 14.4 dB of make-up. Blend is the dry/wet mix, read from p[3] and not from the last
    // row, and sustain is the detector's release time.
    case 5: // Grizzen
        return setCatalogueEntry (d, "Grizzen", "Aligned parallel destruction", 0xFFA73732u, {
            { "crush", "Crush", 0.0f, 100.0f, 60.0f, "%" },
            { "attack", "Attack", 0.1f, 50.0f, 3.0f, "ms" },
            { "sustain", "Sustain", 30.0f, 1500.0f, 250.0f, "ms" },
            { "blend", "Blend", 0.0f, 100.0f, 50.0f, "%" },
            { "tone", "Tone", 500.0f, 18000.0f, 8000.0f, "Hz" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
        });
    // Attack and sustain are amounts in dB with zero in the middle, unlike the attack times of the
    // compressors; the one time in this list is the length.
    case 6: // Stavrik
        return setCatalogueEntry (d, "Stavrik", "Dual-envelope transient shaping", 0xFFB7BAC0u, {
            { "attack", "Attack", -18.0f, 18.0f, 3.0f, "dB" },
            { "sustain", "Sustain", -18.0f, 18.0f, 0.0f, "dB" },
            { "sensitivity", "Sensitivity", 0.0f, 100.0f, 50.0f, "%" },
            { "length", "Length", 20.0f, 500.0f, 100.0f, "ms" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Release stands before attack here, the reverse of Korvel and Ambrine, so a position cannot
    // be carried over from one model to another.
    case 7: // Sarnet
        return setCatalogueEntry (d, "Sarnet", "Hysteretic gate and expander", 0xFF414E45u, {
            { "threshold", "Threshold", -80.0f, 0.0f, -40.0f, "dB" },
            { "range", "Range", 0.0f, 90.0f, 60.0f, "dB" },
            { "hold", "Hold", 0.0f, 500.0f, 50.0f, "ms" },
            { "release", "Release", 5.0f, 1500.0f, 100.0f, "ms" },
            { "attack", "Attack", 0.05f, 50.0f, 1.0f, "ms" },
            { "hysteresis", "Hysteresis", 0.0f, 18.0f, 6.0f, "dB" },
            { "expansion", "Expansion", 1.0f, 20.0f, 8.0f, ":1" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Listen is declared as an ordinary 0 to 1 value, and nothing in the row makes it a two-state
    // switch. Width is a Q, so larger numbers mean a narrower band.
    case 8: // Whisra
        return setCatalogueEntry (d, "Whisra", "Split-band sibilance control", 0xFFE7DDC8u, {
            { "frequency", "Frequency", 2000.0f, 12000.0f, 6500.0f, "Hz" },
            { "threshold", "Threshold", -60.0f, 0.0f, -24.0f, "dB" },
            { "range", "Range", 0.0f, 24.0f, 9.0f, "dB" },
            { "listen", "Listen", 0.0f, 1.0f, 0.0f, "" },
            { "width", "Width", 0.4f, 4.0f, 1.0f, "Q" },
            { "release", "Release", 10.0f, 300.0f, 70.0f, "ms" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The lookahead bounds limit the span the engine can be asked for: 10 ms is 480 samples at 48
    // kHz. Check what it can hold before raising them.
    case 9: // Bastrel
        return setCatalogueEntry (d, "Bastrel", "Lookahead sample-peak limiter", 0xFF30333Au, {
            { "ceiling", "Ceiling", -18.0f, 0.0f, -1.0f, "dB" },
            { "lookahead", "Lookahead", 0.1f, 10.0f, 5.0f, "ms" },
            { "release", "Release", 5.0f, 1000.0f, 100.0f, "ms" },
            { "input", "Input", -12.0f, 36.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The crossover ranges do not overlap: the low one ends at 1000 Hz and the high one starts at
    // 1200 Hz, so no setting within them can swap the bands. Three thresholds share one ratio and
    // one make-up.
    case 10: // Morvane
        return setCatalogueEntry (d, "Morvane", "Complementary three-band compression", 0xFFB7BAC0u, {
            { "low_x", "Low Crossover", 60.0f, 1000.0f, 180.0f, "Hz" },
            { "high_x", "High Crossover", 1200.0f, 12000.0f, 3500.0f, "Hz" },
            { "low_threshold", "Low Threshold", -48.0f, 0.0f, -18.0f, "dB" },
            { "mid_threshold", "Mid Threshold", -48.0f, 0.0f, -18.0f, "dB" },
            { "high_threshold", "High Threshold", -48.0f, 0.0f, -18.0f, "dB" },
            { "ratio", "Ratio", 1.0f, 12.0f, 3.0f, ":1" },
            { "makeup", "Makeup", -12.0f, 24.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Boost and cut are separate rows that both count upwards from zero, so a cut of 6 dB is
    // stored as +6. The list ends with the output and has no mix.
    case 11: // Elbrith
        return setCatalogueEntry (d, "Elbrith", "Interacting passive-style curves", 0xFFB8794Bu, {
            { "low_boost", "Low Boost", 0.0f, 18.0f, 0.0f, "dB" },
            { "low_cut", "Low Cut", 0.0f, 18.0f, 0.0f, "dB" },
            { "low_freq", "Low Frequency", 30.0f, 300.0f, 80.0f, "Hz" },
            { "high_boost", "High Boost", 0.0f, 18.0f, 0.0f, "dB" },
            { "high_cut", "High Cut", 0.0f, 18.0f, 0.0f, "dB" },
            { "high_freq", "High Frequency", 2000.0f, 16000.0f, 8000.0f, "Hz" },
            { "bandwidth", "Bandwidth", 0.3f, 3.0f, 0.7f, "Q" },
            { "output", "Output", -18.0f, 12.0f, 0.0f, "dB" },
        });
    // The HPF starts at the bottom of its range, 20 Hz, which is its lowest setting and not an off
    // position. Low and high have gains but no frequency rows.
    case 12: // Hollin
        return setCatalogueEntry (d, "Hollin", "Console channel equalizer", 0xFFB7BAC0u, {
            { "hpf", "HPF", 20.0f, 400.0f, 20.0f, "Hz" },
            { "low", "Low", -18.0f, 18.0f, 0.0f, "dB" },
            { "mid_freq", "Mid Frequency", 150.0f, 8000.0f, 1000.0f, "Hz" },
            { "mid_gain", "Mid Gain", -18.0f, 18.0f, 0.0f, "dB" },
            { "mid_q", "Mid Q", 0.3f, 5.0f, 0.8f, "Q" },
            { "high", "High", -18.0f, 18.0f, 0.0f, "dB" },
            { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The slope range matches what the shelf design in BiquadSection responds to: below 0.25 and
    // above 1 that design holds its end values.
    case 13: // Zephane
        return setCatalogueEntry (d, "Zephane", "Variable-turnover high shelf", 0xFFDBCCA0u, {
            { "frequency", "Frequency", 2000.0f, 20000.0f, 10000.0f, "Hz" },
            { "gain", "Gain", -18.0f, 18.0f, 0.0f, "dB" },
            { "slope", "Slope", 0.25f, 1.0f, 0.7f, "" },
            { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The low cut and fundamental ranges overlap from 30 to 150 Hz, so the cut can be set above
    // the fundamental. Boost starts at +3 dB, not at zero.
    case 14: // Keelstone
        return setCatalogueEntry (d, "Keelstone", "Resonant bass foundation", 0xFF485C72u, {
            { "low_cut", "Low Cut", 15.0f, 150.0f, 25.0f, "Hz" },
            { "fundamental", "Fundamental", 30.0f, 350.0f, 80.0f, "Hz" },
            { "boost", "Boost", -18.0f, 18.0f, 3.0f, "dB" },
            { "resonance", "Resonance", 0.5f, 3.0f, 0.707f, "Q" },
            { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The band labels are fixed text and do not follow the frequency scale. There is neither an
    // output nor a mix row.
    case 15: // Scalvin
        return setCatalogueEntry (d, "Scalvin", "Six independent gain bands", 0xFFB7BAC0u, {
            { "gain1", "60 Hz", -18.0f, 18.0f, 0.0f, "dB" },
            { "gain2", "180 Hz", -18.0f, 18.0f, 0.0f, "dB" },
            { "gain3", "540 Hz", -18.0f, 18.0f, 0.0f, "dB" },
            { "gain4", "1.6 kHz", -18.0f, 18.0f, 0.0f, "dB" },
            { "gain5", "4.8 kHz", -18.0f, 18.0f, 0.0f, "dB" },
            { "gain6", "12 kHz", -18.0f, 18.0f, 0.0f, "dB" },
            { "frequency", "Frequency Scale", 0.5f, 1.5f, 1.0f, "x" },
            { "q", "Global Q", 0.25f, 10.0f, 1.0f, "Q" },
        });
    // This is the longest list, with thirteen values, so storage for a model's values must reach
    // p[12], the master.
    case 16: // Dozmar
        return setCatalogueEntry (d, "Dozmar", "Twelve proportional-Q bands", 0xFF34373Du, {
            { "gain1", "31 Hz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain2", "63 Hz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain3", "125 Hz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain4", "250 Hz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain5", "500 Hz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain6", "1 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain7", "2 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain8", "3 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain9", "4 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain10", "6 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain11", "8 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "gain12", "16 kHz", -15.0f, 15.0f, 0.0f, "dB" },
            { "master", "Master", -24.0f, 12.0f, 0.0f, "dB" },
        });
    // The engine reads the ranges as p[0] to p[3] in a loop, so these four rows must stay first
    // and in band order. The sign picks cut or boost: a range of -6 dB with the band 9 dB over the
    // threshold gives half, -3 dB.
    case 17: // Fennick
        return setCatalogueEntry (d, "Fennick", "Four independently detected dynamic bells", 0xFFB7BAC0u, {
            { "range1", "Low Range", -18.0f, 18.0f, -6.0f, "dB" },
            { "range2", "Low Mid Range", -18.0f, 18.0f, -6.0f, "dB" },
            { "range3", "High Mid Range", -18.0f, 18.0f, -6.0f, "dB" },
            { "range4", "High Range", -18.0f, 18.0f, -6.0f, "dB" },
            { "frequency", "Frequency Scale", 0.5f, 2.0f, 1.0f, "x" },
            { "q", "Q", 0.4f, 5.0f, 1.0f, "Q" },
            { "threshold", "Threshold", -60.0f, 0.0f, -24.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Values run mid pair, then side pair, low before high in both. The low frequency ends at 1000
    // Hz and the high one starts at 1500 Hz, so the two cannot cross.
    case 18: // Parrow
        return setCatalogueEntry (d, "Parrow", "Normalized mid/side shelves", 0xFFB7BAC0u, {
            { "mid_low", "Mid Low", -18.0f, 18.0f, 0.0f, "dB" },
            { "mid_high", "Mid High", -18.0f, 18.0f, 0.0f, "dB" },
            { "side_low", "Side Low", -18.0f, 18.0f, 0.0f, "dB" },
            { "side_high", "Side High", -18.0f, 18.0f, 0.0f, "dB" },
            { "low_freq", "Low Frequency", 40.0f, 1000.0f, 180.0f, "Hz" },
            { "high_freq", "High Frequency", 1500.0f, 16000.0f, 6000.0f, "Hz" },
            { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // The engine also caps the cutoff at 0.4 x rate, so at 44.1 kHz settings above 17640 Hz act
    // alike. Response is the attack time and three times it the release: 50 ms rises, 150 ms
    // falls. Tracking of +4 octaves multiplies the cutoff by up to 16.
    case 19: // Cindral
        return setCatalogueEntry (d, "Cindral", "2x nonlinear four-pole ladder", 0xFF4B443Cu, {
            { "cutoff", "Cutoff", 20.0f, 20000.0f, 3000.0f, "Hz" },
            { "resonance", "Resonance", 0.0f, 1.0f, 0.2f, "" },
            { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
            { "tracking", "Envelope Tracking", -4.0f, 4.0f, 0.0f, "oct" },
            { "response", "Response", 1.0f, 500.0f, 50.0f, "ms" },
            { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Vowel and morph are added, then moved by the LFO by up to the depth. Vowel 1 with morph 0.5
    // gives position 1.5, where the first formant is the geometric mean of 400 and 300 Hz, about
    // 346 Hz. Sums outside 0 .. 4 hold the end vowels.
    case 20: // Oravel
        return setCatalogueEntry (d, "Oravel", "Morphing parallel vowel resonators", 0xFFD9C99Du, {
            { "vowel", "Vowel", 0.0f, 4.0f, 0.0f, "" },
            { "morph", "Morph", -1.0f, 1.0f, 0.0f, "" },
            { "rate", "Rate", 0.0f, 8.0f, 0.4f, "Hz" },
            { "depth", "Depth", 0.0f, 2.0f, 0.4f, "" },
            { "resonance", "Resonance", 1.0f, 15.0f, 5.0f, "Q" },
            { "shift", "Shift", -12.0f, 12.0f, 0.0f, "st" },
            { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
            { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
        });
    // Ids 0 and 1 land here too. The descriptor still gets a name, a subtitle and a colour, but
    // the empty list gives it no parameters.
    default:
        return setCatalogueEntry (d, "Dynamics / EQ", "Unsupported catalog ID: bypass", 0xFFB7BAC0u, {});
    }
}

} // namespace kyvsuite
