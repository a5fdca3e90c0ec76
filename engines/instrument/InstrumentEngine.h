#pragma once

#include "InstrumentCatalogue.h"
#include "InstrumentLanes.h"

#include <cmath>
#include <cstdint>

namespace kyvsuite
{

// One voice of the pool. Every field is cleared when the voice starts or is freed.
struct InstrumentVoice
{
    int note = -1;       // MIDI note; -1 while the voice is free
    int stage = 0;       // envelope stage: 1 attack, 2 decay, 3 sustain, 4 release
    int drumKind = 0;    // Kitrix only
    bool gate = false;   // key is down
    uint64_t stamp = 0;  // noteCounter when the voice was (re)started; larger is newer
    double pitch = 60.0; // MIDI note number, fractional while gliding
    double age = 0.0;    // seconds since the voice started
    float velocity = 0.0f;
    float level = 0.0f;  // amplitude envelope
    float feedback = 0.0f; // Operix: last output of operator 4
    float filterBand = 0.0f, filterLow = 0.0f; // state-variable filter integrators
    float noiseLow = 0.0f; // Kitrix: low-passed noise
    double phases[6] {};

    bool isFree() const noexcept { return note < 0; }
};

// A pure function of one input, evaluated again only when the input changes. The result for an
// input is always the same, so skipping the evaluation changes no output.
struct Memo
{
    double input = NAN;
    double output = 0.0;

    template <typename Function>
    double operator() (double x, Function&& f) noexcept
    {
        if (! (x == input))
        {
            input = x;
            output = f (x);
        }
        return output;
    }
};

// The eight MIDI instruments (ids 55 to 62). All storage is inline: the adaptor owns the engine
// by value and nothing here touches the heap, so note calls and processing are real-time safe.
// Any other id stays silent.
class InstrumentEngine
{
public:
    explicit InstrumentEngine (int id) noexcept;

    void prepare (double rate, int maximumBlockSize) noexcept;
    // Writes one stereo frame (the incoming samples are ignored); values are the parameters in
    // descriptor order, or null for the defaults.
    void process (float& left, float& right, const float* values) noexcept;
    // Frames whose values stay the same: exactly process on each frame, values limited once.
    void processBlock (float* left, float* right, int numFrames, const float* values) noexcept;
    // Any integer is accepted: notes outside 0 to 127 are ignored.
    void noteOn (int note, float velocity) noexcept;
    void noteOff (int note) noexcept;
    // All voices freed at once, without a release.
    void allNotesOff() noexcept;
    // The host's transport started or jumped: the shared LFO, the tonewheels and the noise go back
    // to where prepare leaves them, so the same notes from the same start render the same bits.
    // Sounding voices play on.
    void restartFreeRunning() noexcept
    {
        lfoPhase = 0.0;
        for (double& phase : wheelPhases)
            phase = 0.0;
        noiseState = 6464791u;
    }

    static constexpr int numVoices = 16;
    static constexpr int numWheels = 176;
    static constexpr int tableSize = 1024;
    static constexpr int tableLevels = 8;

    bool isMono() const noexcept { return modelId == 56 || modelId == 62; }

    int modelId;
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0; // 1 / sampleRate, the step of every voice's age
    double pitchBend = 0.0; // semitones, stored by the adaptor already limited to -48 .. 48
    double lfoPhase = 0.0;
    bool prepared = false;
    uint64_t noteCounter = 0;
    uint32_t noiseState = 6464791u;
    InstrumentVoice voices[numVoices] {};
    uint64_t keyStamps[128] {};
    float keyVelocities[128] {};
    ModelDescriptor descriptor;
    float fallbackValues[maxParameters] {};
    // Scanyra: family x frame x level, one cycle plus a guard sample equal to sample 0.
    float wavetables[3][3][tableLevels][tableSize + 1] {};
    double wheelPhases[numWheels] {};
    double wheelFrequencies[numWheels] {};
    float outputSmoothing[2] {};
    // Lanes run four voices in one instruction where the processor has AVX2 and FMA; the output is
    // the same either way (tests clear this to compare).
    bool wideLanes = false;
    // The same for the maths library's double exponential and sine and its float tanh, done several
    // values at a time.
    bool expLanesOn = false, doubleSineLanesOn = false, tanhLanesOn = false;
    // Every lane off: the library one value at a time (tests compare the two).
    void disableLanes() noexcept { wideLanes = expLanesOn = doubleSineLanesOn = tanhLanesOn = false; }

    // Uniform in -1 .. 1; every draw advances the shared state once.
    float noise() noexcept
    {
        uint32_t x = noiseState;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        noiseState = x;
        return (float) (x >> 8) * 1.192093e-07f - 1.0f;
    }

    // Drum kind of a Kitrix note, -1 for notes that make no sound.
    static int drumKindForNote (int note) noexcept;

private:
    // The values of one sample, limited to the catalogue ranges.
    void sanitise (const float* values, float* p) const noexcept;
    void renderFrame (float& left, float& right, const float* p, double shared) noexcept;
    // Polyra's and Scanyra's frame: their voices keep their state in lanes.
    void renderResidentFrame (float& left, float& right, const float* p, double shared) noexcept;
    // The voices' sums through the output level.
    void writeFrame (float outLeft, float outRight, const float* p, float& left, float& right) noexcept;
    void startVoice (InstrumentVoice& v, int note, float velocity) noexcept;
    InstrumentVoice& allocateVoice (int note) noexcept;
    // Drawbel: the wheels the sounding notes read with a weight (leakage, percussion, the
    // drawbar gains) that is not zero, and every wheel's step, for the next run.
    void updateWheels (const float* weights, int percussionOffset) noexcept;
    // Each drawbar's wheel, in semitones from the note's 8 ft wheel.
    static constexpr int drawbarOffsets[9] = { -12, 7, 0, 12, 19, 24, 28, 31, 36 };
    // Advances the voice's envelope; false once the voice has been freed in its release.
    bool advanceEnvelope (InstrumentVoice& v, const float* p) noexcept;
    // 440 Hz * 2^((pitch - 69) / 12), limited to 0.44 x rate.
    double voiceFrequency (int index, double pitch) noexcept;
    // The same two inlined, for the loop of the voices in lanes (elsewhere the inlined code costs
    // more than the calls).
    // The envelope's attack step and decay and release coefficients for the values p (each
    // evaluated only when its value or the rate moves).
    struct EnvelopeSteps
    {
        float attack, decay, release;
    };
    EnvelopeSteps envelopeSteps (const float* p) noexcept;
    bool advanceEnvelopeInline (InstrumentVoice& v, const float* p, const EnvelopeSteps& steps) noexcept;
    double voiceFrequencyInline (int index, double pitch) noexcept;
    // Low-pass output of the voice's zero-delay-feedback state-variable filter.
    float filter (int index, InstrumentVoice& v, float x, double cutoff, float resonance) noexcept;
    // g = tan (pi x cutoff / rate), the cutoff limited to 10 Hz .. 0.42 x rate.
    double filterGain (int index, double cutoff) noexcept
    {
        cutoff = cutoff < 10.0 ? 10.0 : (0.42 * sampleRate < cutoff ? 0.42 * sampleRate : cutoff);
        return filterGains[index] (cutoff, [this] (double c) { return std::tan (M_PI * c / sampleRate); });
    }
    void buildWavetables() noexcept;
    // Also sets the voice's lane to a free voice's (filter at rest, oscillators mid-cycle).
    void clearVoice (InstrumentVoice& v) noexcept;
    // The end of a voice's sample: envelope and velocity, age, placement.
    void finishVoice (InstrumentVoice& v, float s, float pan, float& left, float& right) noexcept;
    // Operix's and Lowdrop's one-pole smoothing of the summed output.
    void smoothOutput (float& outLeft, float& outRight) noexcept;
    // Polyra and Scanyra: the voice's amplitude, age and placement gains into its lane; its share
    // of the sums is computed when the lanes run.
    void finishLaneVoice (int index, InstrumentVoice& v, float pan) noexcept;

    // Voice sample and stereo position (-1 .. 1) of each model.
    // Polyra and Scanyra fill the voice's lane (lane index); oscillators and filters then run for all
    // voices. Polyra returns the voice's position.
    float loadPolyraLane (int index, const InstrumentVoice& v, const float* p, double f) noexcept;
    float leadwin (int index, InstrumentVoice& v, const float* p, double f) noexcept;
    // Operix: fills the voice's lane (modulation envelope, operator steps and indices); the lanes then
    // run for all voices at once.
    void loadOperatorLane (int index, InstrumentVoice& v, const float* p, double f, int lane) noexcept;
    void loadScanyraLane (int index, InstrumentVoice& v, const float* p, double f) noexcept;
    // Scanyra: the table samples of the voices in lanes, with this frame's family and frame blends.
    void runScanyraTables (const float* p, int count) noexcept;
    // Tinella: the voice's mode angles and decays into its lane (its phases advance); then the
    // sines of every voice's modes at once, and each voice's sample, in voice order.
    void loadTinellaLane (int index, InstrumentVoice& v, const float* p, double f, int lane) noexcept;
    // Every lane's modes and their sum through the tanh, into shaped.
    void runTinellaLanes (const float* p, int count) noexcept;
    void renderTinellaRun (float* left, float* right, const float* p, int count) noexcept;
    // Frames of a run: each model's own run where it has one, else frame by frame.
    void renderRun (float* left, float* right, const float* p, int count) noexcept;
    // Drawbel: the nine drawbar gains of a frame (the same through a run).
    void drawbarGainsOfFrame (const float* p, float* gains) noexcept;
    void renderDrawbelRun (float* left, float* right, const float* p, int count) noexcept;
    // Kitrix: a drum's decay arguments at age t (their count returned); its oscillators' phase
    // steps through frames of a run (exps, the frames' exponentials of its first decay): one row
    // for a drum whose steps stay, else a row for each of count frames, stride apart (those past
    // its frames zero); its sample before velocity from the sines at the frames' phases (a row of
    // sineStride a frame), the exponentials and the frame's noise draw n.
    static int drumSineCount (int kind) noexcept;
    static bool drumSweeps (int kind) noexcept { return kind == 0 || kind == 5; }
    int kitrixDecayArguments (const InstrumentVoice& v, const double* ages, int frames, const float* p, double* e) noexcept;
    void kitrixSteps (const InstrumentVoice& v, const float* p, const double* exps, int frames, int count, double* steps, int stride) noexcept;
    struct DrumNoise
    {
        const float* draws; // frame j's noise draw at draws[j x stride]
        const float* lows;  // and its low-passed noise
        int stride;
    };
    void kitrix (const InstrumentVoice& v, const float* p, int frames, const double* ages, const DrumNoise& noise, const double* sines,
                 int sineStride, const double* exps, float* out) noexcept;
    // Operix over a run of frames (processBlock): in how many of its first frames each voice
    // sounds, with what amplitude, and the operators' indices and outputs.
    struct OperatorFrames
    {
        int frames[numVoices];
        float amplitude[OperatorRun::frames][numVoices];
        double modulation[numVoices * OperatorRun::frames]; // each voice's envelope exponentials
        OperatorRun lanes;
    };
    OperatorFrames operatorRun;
    void renderOperatorRun (float* left, float* right, const float* p, int count) noexcept;
    // Kitrix over a run of frames. A drum sounds from the run's first frame until it ends (no voice
    // starts within a run): its frames are consecutive lanes, one voice after another.
    static constexpr int drumLaneCount = OperatorRun::frames * numVoices;
    struct DrumLanes
    {
        int first[numVoices] {}, frames[numVoices] {}; // voice i's frames are lanes first[i] .. first[i] + frames[i] - 1
        double age[drumLaneCount] {};
        float noise[drumLaneCount] {}, low[drumLaneCount] {}, out[drumLaneCount] {};
        float draws[drumLaneCount] {}; // the run's noise draws, in draw order
        int expFirst[numVoices] {}; // voice i's exponentials: a row of its frames per decay
        double exps[drumLaneCount * 4] {};
        double sines[drumLaneCount * 6 + 12] {}; // room for the phase runs' spills
        // The oscillators of the run's drums as the lanes of two phase runs, the drums whose steps
        // stay, then the sweeping ones (a row of steps each frame); each drum's first lane in its run.
        static constexpr int fixedLanes = numVoices * 6, sweepLanes = numVoices * 2;
        int slot[numVoices] {};
        double fixedPhases[fixedLanes + 4] {}, fixedSteps[fixedLanes + 4] {};
        double sweepPhases[sweepLanes + 4] {}, sweepSteps[OperatorRun::frames * sweepLanes + 4] {};
    };
    DrumLanes drumLanes;
    void renderKitrixRun (float* left, float* right, const float* p, int count) noexcept;
    float lowdrop (InstrumentVoice& v, const float* p, double f) noexcept;

    // Rate-dependent coefficients and per-voice pure functions, evaluated only when their input moves.
    Memo attackStep, decayCoefficient, releaseCoefficient, glideCoefficient, outputGain, detuneFactor, drawbarGains[9];
    Memo frequencies[numVoices], filterGains[numVoices], cutoffFactors[numVoices];
    // Scanyra: each voice's mip levels, their blend and its phase step, for the frequency and rate
    // they were computed for (computed afresh after a prepare).
    struct ScanyraTerms
    {
        double frequency = NAN;
        int levelA = 1, levelB = 1;
        float levelBlend = 0.0f;
        double increment = 0.0;
    };
    ScanyraTerms scanyraTerms[numVoices];
    // Polyra: each voice's filter gain and position, kept while the values they follow stay (the
    // gain also follows the rate, and is computed afresh after a prepare).
    struct PolyraTerms
    {
        int note = -1, placedNote = -1;
        float tracking = NAN, level = NAN, envelope = NAN, cutoff = NAN, spread = NAN;
        double gain = 0.0;
        float pan = 0.0f;
    };
    PolyraTerms polyraTerms[numVoices];
    // Operix: each voice's operator phase steps, for the frequency, ratios and rate they were
    // computed for (computed afresh after a prepare).
    struct OperatorTerms
    {
        double frequency = NAN;
        float ratios[4] { NAN, NAN, NAN, NAN };
        double rate = NAN;
        double step[4] {};
    };
    OperatorTerms operatorTerms[numVoices];
    // Tinella: each voice's mode steps and which modes are above the limit, for the frequency,
    // stretch and rate they were computed for.
    struct TinellaTerms
    {
        double frequency = NAN;
        float stretch = NAN;
        double rate = NAN;
        bool silent[4] {};
        double increment[4] {};
    };
    TinellaTerms tinellaTerms[numVoices];
    // Kitrix: each voice's oscillator steps for the frequencies and rate they were computed for.
    struct DrumSteps
    {
        double rate = NAN;
        double frequency[6] { NAN, NAN, NAN, NAN, NAN, NAN };
        double step[6] {};
    };
    DrumSteps drumSteps[numVoices];
    Memo kitPitch, kitNoiseCoefficient, tomTunings[numVoices];
    Memo vibratoFactor, warpExponent; // shared by all voices within a sample
    // What the voices of a frame share, from the LFO: Polyra's vibrato factor, Scanyra's frame
    // position (2 x the warped position), Tinella's tremolo sine, Drawbel's rotary placement.
    // Computed for a run of frames ahead of them.
    static constexpr int sharedRun = OperatorRun::frames;
    double sharedValues[sharedRun] {};
    double frameShared = 0.0; // the value of the frame being rendered
    // Advances the LFO over the next count frames (at most sharedRun) and fills sharedValues.
    void prepareSharedFrames (const float* p, int count) noexcept;
    // Drawbel: which tonewheels a sounding voice reads in a run (only those need their sine); all
    // false between runs.
    bool wheelInUse[numWheels] {};
    // The wheels the sounding notes read, for the notes and weights they were gathered for (the
    // list changes only when a voice starts or ends, or a weight turns to zero or from it).
    int wheelsInUse[numWheels] {};
    int wheelsInUseCount = 0;
    int wheelNotes[numVoices];
    int wheelsRead = 0; // the offsets (drawbars' bits 0 to 8, the leakage's bit 9) they read
    bool wheelNotesValid = false;
    // Drawbel: per-wheel phase steps for the bend and rate they were computed for.
    double wheelSteps[numWheels] {};
    bool wheelSilent[numWheels] {};
    int firstWholeStepWheel = numWheels; // wheels from here on step a cycle or more per sample
    double wheelStepBend = NAN, wheelStepRate = NAN;
    // Drawbel over a run of frames: the wheels' samples at each frame, and for each voice sounding
    // at the run's start its frames' percussion decays and amplitudes; then the sums of each frame.
    // Rows and decays a run does not need keep what an earlier run left (finite values, all that
    // a weight of zero needs: see updateWheels).
    struct DrawbelFrames
    {
        WheelRun wheels;
        int sineWheels[numWheels] {};
        alignas (16) float decay[numVoices][sharedRun] {};
        alignas (16) float amplitude[numVoices][sharedRun] {};
        double exponents[numVoices * sharedRun] {};
        alignas (16) float gainLeft[sharedRun] {}, gainRight[sharedRun] {};
        alignas (16) float left[sharedRun] {}, right[sharedRun] {};
    };
    DrawbelFrames drawbelFrames;
    OperatorLanes operatorLanes {};
    VoiceLanes voiceLanes {};
    // Tinella's lanes: one per sounding voice and frame of a run, voice after voice; voice i's
    // frames are lanes first[i] .. first[i] + frames[i] - 1 (frames[i] is 0 for a voice without).
    static constexpr int modeLaneCount = sharedRun * numVoices;
    struct ModeLanes
    {
        float angle[4][modeLaneCount] {}, sine[4][modeLaneCount] {};
        float shaped[modeLaneCount] {};
        double modulationScale[modeLaneCount] {}, age[modeLaneCount] {};
        double exponent[5][modeLaneCount] {};
        int silent[4][modeLaneCount] {}; // modes above the limit: not 0
        float amplitude[modeLaneCount] {};
        int first[numVoices] {}, frames[numVoices] {};
    };
    ModeLanes modeLanes {};
    // Each voice's constant-power gains for the position they were computed for.
    struct Placement
    {
        float pan = NAN, left = 0.0f, right = 0.0f;
    };
    Placement placements[numVoices];
    const Placement& placement (int index, float pan) noexcept;
};

} // namespace kyvsuite
