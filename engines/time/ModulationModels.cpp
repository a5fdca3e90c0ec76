#include "TimeEngine.h"

#include <cmath>

namespace kyvsuite
{

using namespace timeblocks;

// Ids 41 to 48: modulation, stereo and the frequency shifter. None has the reverbs' width stage:
// the wet pair goes straight to the mix. The flanger (42) and the shifter (48) are late by their
// latency and replace the dry pair with their input delayed by exactly that much.

// Id 41: up to six voices spread evenly over one modulation cycle, even voices reading the left
// input and odd ones the right, each panned by its place on the cycle.
// p0 rate, p1 depth, p2 voices, p3 width, p4 delay.
void TimeEngine::processChorvel (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, p[0], sampleRate);
    const int voices = (int) std::lround (p[2]);
    const double spread = p[3] < 1.0f ? (double) p[3] : 1.0;

    // Each voice's place on the cycle never changes: its sine is taken once.
    static const double placeSines[6] = { std::sin (0.0), std::sin (2.0 * M_PI * 1 / 6.0), std::sin (2.0 * M_PI * 2 / 6.0),
                                          std::sin (2.0 * M_PI * 3 / 6.0), std::sin (2.0 * M_PI * 4 / 6.0),
                                          std::sin (2.0 * M_PI * 5 / 6.0) };
    float a = 0.0f, b = 0.0f;
    for (int v = 0; v < voices; ++v)
    {
        const auto q = (float) (placeSines[v] * spread);
        const float y = longLines[v % 2].read (samples (p[1] * std::sin (2.0 * M_PI * (modulationPhase + v / 6.0)) + p[4]));
        a += (1.0f - q) * y / (float) voices;
        b += (1.0f + q) * y / (float) voices;
    }
    longLines[0].write (f.inLeft);
    longLines[1].write (f.inRight);

    const float mid = (a + b) * 0.5f;
    const float side = (a - b) * 0.5f * p[3];
    f.wetLeft = mid + side;
    f.wetRight = mid - side;
}

// Id 42: the dry path is delayed by the 12 ms latency, so the flanger delay can sweep through it
// (2 to 22 ms around it) with Through zero on; off, it stays at least 1 ms behind.
// p0 offset, p1 depth, p2 feedback, p3 through zero, p4 rate, p5 wet polarity.
void TimeEngine::processSwooshen (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, p[4], sampleRate);
    const auto late = (double) latencySamples;
    const double behind = p[3] < 0.5f ? 11.0 : 0.0;
    const float in[2] = { f.inLeft, f.inRight };
    float dry[2], wet[2];
    for (int c = 0; c < 2; ++c)
    {
        dry[c] = longLines[c].read (late);
        const double ms = p[1] * std::sin (2.0 * M_PI * (modulationPhase + 0.03 * c)) + p[0] + behind;
        const float y = tankLines[c].read (ms * 0.001 * sampleRate + late);
        longLines[c].write (in[c]);
        tankLines[c].write (y * p[2] + in[c]);
        wet[c] = y * p[5];
    }
    f.dryLeft = dry[0];
    f.dryRight = dry[1];
    f.wetLeft = wet[0];
    f.wetRight = wet[1];
}

// Id 43: two to twelve first-order all-passes per channel, their corner swept up to three octaves
// either side of Centre, with feedback around the chain.
// p0 stages, p1 rate, p2 depth, p3 feedback, p4 centre, p5 stereo phase (degrees).
void TimeEngine::processWhorlen (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, p[1], sampleRate);
    const int stages = (int) std::lround (p[0]);
    const float in[2] = { f.inLeft, f.inRight };
    float out[2];
    for (int c = 0; c < 2; ++c)
    {
        const double lfo = std::sin (c * p[5] * M_PI / 180.0 + 2.0 * M_PI * modulationPhase);
        double frequency = p[4] * std::pow (2.0, 3.0 * p[2] * lfo);
        if (frequency < 20.0) frequency = 20.0;
        if (frequency > 0.4 * sampleRate) frequency = 0.4 * sampleRate;
        const double t = std::tan (M_PI * frequency / sampleRate);
        const auto a = (float) ((1.0 - t) / (1.0 + t));

        float x = in[c] + p[3] * phaserFeedback[c];
        float* s = phaserStates[c];
        for (int k = 0; k < stages; ++k)
        {
            const float y = s[k] - a * x;
            s[k] = x + a * y;
            x = y;
        }
        phaserFeedback[c] = x;
        out[c] = x;
    }
    f.wetLeft = out[0];
    f.wetRight = out[1];
}

// Id 44: a horn (highs) and a drum (lows) rotating at a speed that glides toward slow or fast;
// each side hears both rotors from opposite sides, with Doppler from the moving delays and
// amplitude modulation from the gains.
// p0 fast, p1 acceleration (s), p2 horn balance, p3 mic distance, p4 crossover, p5 drive.
void TimeEngine::processSpindor (Frame& f) noexcept
{
    const float* p = f.p;
    const double target = p[0] >= 0.5f ? 6.3 : 0.75;
    const double glide = rotorGlide (p[1] * sampleRate);
    rotorSpeed += (target - rotorSpeed) * glide;
    advancePhase (modulationPhase, rotorSpeed, sampleRate);
    advancePhase (rotorPhase, 0.78 * rotorSpeed, sampleRate);

    const float drive = p[5];
    const float x = std::tanh ((f.inLeft + f.inRight) * 0.5f * drive) / drive;
    const float low = lowPass (dampingStates[0], x, dampingStep (p[4], sampleRate));
    const float high = x - low;

    const double horn = 2.0 * M_PI * modulationPhase, drum = 2.0 * M_PI * rotorPhase;
    const double mic = p[3];
    const double sinHorn = std::sin (horn), sinDrum = std::sin (drum);
    const double sinHornOpposite = std::sin (horn + M_PI), sinDrumOpposite = std::sin (drum + M_PI);
    const float h1 = longLines[0].read (samples (3.0 + 1.2 * mic * sinHorn));
    const float d1 = longLines[1].read (samples (4.0 + 0.4 * mic * sinDrum));
    const float h2 = longLines[0].read (samples (3.0 + 1.2 * mic * sinHornOpposite));
    const float d2 = longLines[1].read (samples (4.0 + 0.4 * mic * sinDrumOpposite));
    longLines[0].write (high);
    longLines[1].write (low);

    const float balance = p[2];
    f.wetLeft = (float) (1.0 + 0.25 * mic * sinDrum) * d1 * 2.0f * (1.0f - balance)
              + (float) (1.0 + 0.5 * mic * sinHorn) * h1 * 2.0f * balance;
    f.wetRight = (float) (1.0 + 0.5 * mic * sinHornOpposite) * h2 * 2.0f * balance
               + (float) (1.0 + 0.25 * mic * sinDrumOpposite) * d2 * 2.0f * (1.0f - balance);
}

// Id 45: a gain that dips with a sine, squared up by its third and fifth harmonics with Shape;
// Pan mode puts the right channel half a cycle after the left.
// p0 rate, p1 shape, p2 depth, p3 stereo phase (degrees), p4 pan mode.
void TimeEngine::processQuiverl (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, p[0], sampleRate);
    const double angle = 2.0 * M_PI * modulationPhase;
    const double offset = p[4] >= 0.5f ? M_PI : p[3] * M_PI / 180.0;
    const double shape = p[1];
    const auto gainAt = [&] (double t) {
        const double lfo = (std::sin (t) + shape * std::sin (3.0 * t) / 3.0 + shape * std::sin (5.0 * t) / 5.0)
                         / (1.0 + 0.5333333333333333 * shape);
        return (float) (1.0 - p[2] * (lfo + 1.0) * 0.5);
    };
    f.wetLeft = gainAt (angle) * f.inLeft;
    f.wetRight = gainAt (angle + offset) * f.inRight;
}

// Id 46: mid/side width with the low side folded to mono, an output trim and a balance.
// p0 width, p1 bass mono, p2 bass cutoff, p3 balance, p4 output (dB).
void TimeEngine::processWidmar (Frame& f) noexcept
{
    const float* p = f.p;
    const float mid = (f.inLeft + f.inRight) * 0.5f;
    const float side = (f.inLeft - f.inRight) * 0.5f;
    const float lowSide = lowPass (dampingStates[0], side, dampingStep (p[2], sampleRate));
    const float shaped = (side - lowSide * p[1]) * p[0];
    const auto gain = (float) outputGain (p[4]);
    f.wetLeft = (mid + shaped) * gain;
    f.wetRight = (mid - shaped) * gain;
    balanceStage (f.wetLeft, f.wetRight, p[3]);
}

// Id 47: two grain-reader voices detuned in opposite directions, the left input on one and the
// right on the other, spread in mid/side and balanced.
// p0 detune (cents), p1 delay, p2 spread, p3 grain window, p4 voice balance.
void TimeEngine::processTwinley (Frame& f) noexcept
{
    const float* p = f.p;
    const double base = samples (p[1]);
    const double window = samples (p[3]);
    const double down = detuneDown (-p[0]);
    const double up = detuneUp (p[0]);
    const double ratios[2] = { down, up };
    const float in[2] = { f.inLeft, f.inRight };
    float y[2];
    for (int v = 0; v < 2; ++v)
    {
        voicePhases[v] = fractionalPart (voicePhases[v] + (1.0 - ratios[v]) / window);
        y[v] = grainRead (grainLines[v], voicePhases[v], window, base);
        grainLines[v].write (in[v]);
    }
    const float mid = (y[0] + y[1]) * 0.5f;
    const float side = (y[0] - y[1]) * 0.5f * p[2];
    f.wetLeft = mid + side;
    f.wetRight = mid - side;
    balanceStage (f.wetLeft, f.wetRight, p[4]);
}

// Id 48: a 129-tap Hilbert pair gives each channel its input delayed by 64 samples (I) and the same
// turned by a quarter cycle (Q); I cos - Q sin keeps only the upper sideband of the oscillator, so
// every frequency moves by the shift. Ring blend crossfades to plain ring modulation.
// p0 shift, p1 fine, p2 ring blend, p3 stereo offset, p4 output (dB).
void TimeEngine::processSkewton (Frame& f) noexcept
{
    const float* p = f.p;
    const int h = hilbertIndex;
    float* left = hilbertHistory[0];
    float* right = hilbertHistory[1];
    left[h] = f.inLeft;
    right[h] = f.inRight;

    // Q for both channels in one pass, each as four interleaved partial sums (k = 1, 3, 5, 7
    // modulo 8) so that the additions do not wait on one another.
    float ql[4] = { 0.0f, 0.0f, 0.0f, 0.0f }, qr[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int k = 1; k < hilbertLength; k += 8)
        for (int j = 0; j < 4; ++j)
        {
            const int at = h - k - 2 * j;
            const int index = at < 0 ? at + hilbertLength : at;
            const float c = hilbertCoefficients[k + 2 * j];
            ql[j] += c * left[index];
            qr[j] += c * right[index];
        }
    const float q[2] = { (ql[0] + ql[1]) + (ql[2] + ql[3]), (qr[0] + qr[1]) + (qr[2] + qr[3]) };
    const int centre = h >= 64 ? h - 64 : h - 64 + hilbertLength;
    const float delayed[2] = { left[centre], right[centre] };

    const double frequencies[2] = { (double) p[0] + p[1], (double) p[0] + p[1] + p[3] };
    const auto gain = (float) outputGain (p[4]);
    const float ring = p[2];
    float wet[2];
    for (int c = 0; c < 2; ++c)
    {
        const double angle = 2.0 * M_PI * advancePhase (voicePhases[c], frequencies[c], sampleRate);
        const auto s = (float) std::sin (angle), co = (float) std::cos (angle);
        const float r = delayed[c] * co;
        wet[c] = ((r - q[c] * s) * (1.0f - ring) + r * ring) * gain;
    }
    hilbertIndex = h + 1 == hilbertLength ? 0 : h + 1;
    f.dryLeft = delayed[0];
    f.dryRight = delayed[1];
    f.wetLeft = wet[0];
    f.wetRight = wet[1];
}

} // namespace kyvsuite
