/*
 * Fills a model descriptor with the name, tagline and parameter rows of the instrument chosen by
 * id. InstrumentEngine calls this in its constructor, keeps the defaults as fallback values and
 * later clamps incoming values to each row's range. The engine knows a parameter only by its
 * position, so the row order here and the index numbers there form one contract. A row inserted in
 * the middle shifts the later indices without any compile error.
 */
#include "InstrumentCatalogue.h"

#include "../../shell/CatalogueEntry.h"

namespace kyvsuite
{

// Parameter ids are host automation ids and state keys; their order is the engine's value order.
// Changing either breaks users' saved projects and presets.
ModelDescriptor& fillInstrumentDescriptor (ModelDescriptor& d, int modelId) noexcept
{
    // Rows read id, label, minimum, maximum, default, unit. Every playable model except Kitrix
    // opens with output, attack, decay, sustain and release, since the shared envelope reads p[1]
    // to p[4]; p[0] is the final gain for all of them.
    switch (modelId)
    {
    // lforate has to stay at index 12, counting output as 0, because lfoRateIndex looks for it
    // there.
    case 55: // Polyra
        return setCatalogueEntry (d, "Polyra", "Polyphonic dual oscillator subtractive", 0xFFB48A51u, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
            { "shape", "Saw / Pulse", 0.0f, 1.0f, 0.25f, "" },
            { "detune", "Oscillator Detune", 0.0f, 35.0f, 8.0f, "cent" },
            { "pulse", "Pulse Width", 0.1f, 0.9f, 0.5f, "" },
            { "cutoff", "Cutoff", 30.0f, 18000.0f, 4500.0f, "Hz" },
            { "resonance", "Resonance", 0.0f, 1.0f, 0.18f, "" },
            { "filterenv", "Filter Envelope", 0.0f, 5.0f, 1.8f, "oct" },
            { "tracking", "Key Tracking", 0.0f, 1.0f, 0.5f, "" },
            { "lforate", "Vibrato Rate", 0.05f, 15.0f, 5.0f, "Hz" },
            { "lfodepth", "Vibrato Depth", 0.0f, 1.0f, 0.02f, "st" },
            { "spread", "Stereo Spread", 0.0f, 1.0f, 0.6f, "" },
        });
    // A single voice plays this model. renderFrame reads glide from index 11 here but from index 8
    // for Lowdrop; at the minimum of 0 the pitch jumps instead of gliding.
    case 56: // Leadwin
        return setCatalogueEntry (d, "Leadwin", "Legato lead and bass circuit", 0xFFD9C99Bu, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
            { "shape", "Saw / Pulse", 0.0f, 1.0f, 0.7f, "" },
            { "pulse", "Pulse Width", 0.1f, 0.9f, 0.45f, "" },
            { "sub", "Sub Oscillator", 0.0f, 1.0f, 0.3f, "" },
            { "cutoff", "Cutoff", 30.0f, 18000.0f, 1800.0f, "Hz" },
            { "resonance", "Resonance", 0.0f, 1.0f, 0.3f, "" },
            { "filterenv", "Filter Envelope", 0.0f, 6.0f, 2.5f, "oct" },
            { "glide", "Glide", 0.0f, 2.0f, 0.08f, "s" },
            { "drive", "Drive", 0.0f, 6.0f, 1.0f, "" },
        });
    // This model has no row for the shared LFO, so lfoRateIndex gives -1 and the phase stands
    // still. The modulator rows at 14 and 15 are separate from the amplitude envelope in rows 1 to
    // 4.
    case 57: // Operix
        return setCatalogueEntry (d, "Operix", "Four operator, 2x sampled FM graph", 0xFF718E9Du, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
            { "ratio1", "Operator 1 Ratio", 0.25f, 8.0f, 1.0f, "" },
            { "ratio2", "Operator 2 Ratio", 0.25f, 12.0f, 2.0f, "" },
            { "ratio3", "Operator 3 Ratio", 0.25f, 12.0f, 3.0f, "" },
            { "ratio4", "Operator 4 Ratio", 0.25f, 16.0f, 1.0f, "" },
            { "index2", "Operator 2 Index", 0.0f, 8.0f, 2.0f, "rad" },
            { "index3", "Operator 3 Index", 0.0f, 8.0f, 1.0f, "rad" },
            { "index4", "Operator 4 Index", 0.0f, 8.0f, 0.5f, "rad" },
            { "feedback", "Operator 4 Feedback", 0.0f, 2.0f, 0.2f, "rad" },
            { "algorithm", "Chain / Parallel Pairs", 0.0f, 1.0f, 0.0f, "" },
            { "moddecay", "Modulator Decay", 0.02f, 8.0f, 1.2f, "s" },
            { "modsustain", "Modulator Sustain", 0.0f, 1.0f, 0.25f, "" },
        });
    // renderFrame reads position at 6, warp at 7, scanrate at 10 and scandepth at 11 by number.
    // With the defaults the scan swings from 0.15 to 0.45; position 0.8 with depth 0.5 would reach
    // 1.3 and is held at 1.
    case 58: // Scanyra
        return setCatalogueEntry (d, "Scanyra", "Original spectral tables with mip interpolation", 0xFF7DB7C7u, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
            { "table", "Table Family", 0.0f, 2.0f, 0.0f, "" },
            { "position", "Spectral Position", 0.0f, 1.0f, 0.3f, "" },
            { "warp", "Spectral Warp", 0.0f, 1.0f, 0.15f, "" },
            { "cutoff", "Cutoff", 30.0f, 18000.0f, 9000.0f, "Hz" },
            { "resonance", "Resonance", 0.0f, 1.0f, 0.1f, "" },
            { "scanrate", "Scan Rate", 0.01f, 12.0f, 0.3f, "Hz" },
            { "scandepth", "Scan Depth", 0.0f, 0.5f, 0.15f, "" },
        });
    // With sustain at 0 a held note fades out over its decay but still occupies a voice, because
    // the envelope frees a voice only in its release stage. tremrate at index 8 drives the shared
    // LFO.
    case 59: // Tinella
        return setCatalogueEntry (d, "Tinella", "Struck tine modes and velocity FM", 0xFFC9B98Eu, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 2.5f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.18f, "s" },
            { "tone", "Tone", 0.0f, 1.0f, 0.6f, "" },
            { "tine", "Tine", 0.0f, 1.0f, 0.45f, "" },
            { "inharmonic", "Inharmonicity", 0.0f, 0.04f, 0.008f, "" },
            { "tremrate", "Tremolo Rate", 0.1f, 12.0f, 4.0f, "Hz" },
            { "tremdepth", "Tremolo Depth", 0.0f, 1.0f, 0.25f, "" },
            { "drive", "Pickup Drive", 0.0f, 5.0f, 0.5f, "" },
        });
    // The drawbar rows at 5 to 13 keep the usual console order, so 5 1/3 ft comes before 8 ft
    // although it sounds higher. The first nine offsets in updateWheels follow the same order,
    // from -12 for 16 ft to 36 for 1 ft. rotary at 18 and depth at 19 are read by number.
    case 60: // Drawbel
        return setCatalogueEntry (d, "Drawbel", "Coherent tonewheels and nine drawbars", 0xFFA77C4Du, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.003f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 1.0f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.025f, "s" },
            { "draw16", "16 ft", 0.0f, 8.0f, 8.0f, "" },
            { "draw513", "5 1/3 ft", 0.0f, 8.0f, 5.0f, "" },
            { "draw8", "8 ft", 0.0f, 8.0f, 8.0f, "" },
            { "draw4", "4 ft", 0.0f, 8.0f, 5.0f, "" },
            { "draw223", "2 2/3 ft", 0.0f, 8.0f, 3.0f, "" },
            { "draw2", "2 ft", 0.0f, 8.0f, 2.0f, "" },
            { "draw135", "1 3/5 ft", 0.0f, 8.0f, 0.0f, "" },
            { "draw113", "1 1/3 ft", 0.0f, 8.0f, 0.0f, "" },
            { "draw1", "1 ft", 0.0f, 8.0f, 0.0f, "" },
            { "percussion", "Percussion", 0.0f, 1.0f, 0.35f, "" },
            { "percharm", "Percussion Harmonic", 2.0f, 3.0f, 3.0f, "" },
            { "percdecay", "Percussion Decay", 0.03f, 2.0f, 0.3f, "s" },
            { "leakage", "Leakage", 0.0f, 0.1f, 0.01f, "" },
            { "rotary", "Rotary Rate", 0.0f, 8.0f, 0.8f, "Hz" },
            { "depth", "Rotary Depth", 0.0f, 1.0f, 0.35f, "" },
        });
    // Rows 3 and 4 are body and tail, not sustain and release. This works because renderFrame
    // hands the model to kitrix and skips advanceEnvelope, which would take them for a sustain
    // level and a release time.
    case 61: // Kitrix
        return setCatalogueEntry (d, "Kitrix", "GM kick, snare, clap, hats, toms and metal", 0xFFC87843u, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.001f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 0.6f, "s" },
            { "body", "Body", 0.0f, 1.0f, 0.7f, "" },
            { "tail", "Tail", 0.05f, 2.0f, 0.5f, "" },
            { "pitch", "Kit Pitch", -12.0f, 12.0f, 0.0f, "st" },
            { "tone", "Tone", 0.0f, 1.0f, 0.6f, "" },
            { "kick", "Kick Level", 0.0f, 2.0f, 1.0f, "" },
            { "snare", "Snare Level", 0.0f, 2.0f, 1.0f, "" },
            { "hat", "Hat Level", 0.0f, 2.0f, 0.6f, "" },
            { "clap", "Clap Level", 0.0f, 2.0f, 0.8f, "" },
            { "tom", "Tom Level", 0.0f, 2.0f, 0.8f, "" },
            { "metal", "Cymbal / Bell Level", 0.0f, 2.0f, 0.5f, "" },
        });
    // Glide sits at index 8, the position renderFrame uses for the mono model that is not 56. A
    // legato note carries on the fading envelope; only a note struck with no other key down starts
    // a new attack.
    case 62: // Lowdrop
        return setCatalogueEntry (d, "Lowdrop", "Pitch-drop bass with legato glide", 0xFFDC884Au, {
            { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
            { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
            { "decay", "Decay", 0.01f, 12.0f, 2.0f, "s" },
            { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
            { "release", "Release", 0.005f, 8.0f, 0.2f, "s" },
            { "pitch", "Tune", -24.0f, 24.0f, 0.0f, "st" },
            { "drop", "Pitch Drop", 0.0f, 36.0f, 12.0f, "st" },
            { "dropdecay", "Pitch Decay", 0.005f, 0.5f, 0.045f, "s" },
            { "glide", "Glide", 0.0f, 2.0f, 0.1f, "s" },
            { "drive", "Drive", 0.0f, 12.0f, 2.0f, "" },
            { "click", "Click", 0.0f, 1.0f, 0.1f, "" },
        });
    default:
        // The empty row list leaves a count of 0, which process and processBlock test before
        // rendering, so an unknown id gives silence and no parameter index is read.
        return setCatalogueEntry (d, "Unknown Instrument", "Unsupported instrument", 0xFF777777u, {});
    }
}

} // namespace kyvsuite
