// The modulation, stereo and shifter models (41 to 48).
#include "reference/time/TimeReadingEngine.h"

#include <cmath>

namespace kyvreference::timereading
{

// The voices sit a sixth of a cycle apart whatever n is, and take turns on the two input lines.
// Reading before writing makes a delay of d samples reach back d frames. With n below 1 the wet
// signal is zero, but the lines keep filling.
void TimeReadingEngine::chorus (Frame& f)
{
    const float* p = f.p;
    advance (mainPhase, p[0], sr);
    const int n = (int) std::round (p[2]);
    double a = 0.0, b = 0.0;
    if (n >= 1)
        for (int v = 0; v < n; ++v)
        {
            // q pans a voice while its two weights still add up to 2 / n: v = 1 with p[3] = 1
            // gives q = 0.866, so 0.134 / n left and 1.866 / n right.
            const double q = std::sin (2.0 * pi * v / 6.0) * std::min ((double) p[3], 1.0);
            const double delay = p[1] * std::sin (2.0 * pi * (mainPhase + v / 6.0)) + p[4];
            const double y = longLines[v % 2].read (ms (delay, sr));
            a += (1.0 - q) * y / n;
            b += (1.0 + q) * y / n;
        }
    longLines[0].write (f.inL);
    longLines[1].write (f.inR);
    const double mid = (a + b) / 2.0, side = (a - b) / 2.0 * p[3];
    f.wetL = mid + side;
    f.wetR = mid - side;
}

// The dry path is delayed by L, the reported latency, so a negative m puts the wet tap ahead of
// it: at 48 kHz L is 576, and m = -2 ms reads 480 samples back.
void TimeReadingEngine::flanger (Frame& f)
{
    const float* p = f.p;
    const double L = latencySamples;
    advance (mainPhase, p[4], sr);
    const double in[2] = { f.inL, f.inR };
    double dry[2], y[2];
    for (int c = 0; c < 2; ++c)
    {
        dry[c] = longLines[c].read (L);
        double m = p[1] * std::sin (2.0 * pi * (mainPhase + 0.03 * c)) + p[0];
        if (p[3] < 0.5)
            m += 11.0;
        y[c] = tankLines[c].read (m * 0.001 * sr + L);
        longLines[c].write (in[c]);
        tankLines[c].write (y[c] * p[2] + in[c]);
    }
    f.wetL = y[0] * p[5];
    f.wetR = y[1] * p[5];
    f.dryL = dry[0];
    f.dryR = dry[1];
}

void TimeReadingEngine::phaserModel (Frame& f)
{
    const float* p = f.p;
    advance (mainPhase, p[1], sr);
    const int n = (int) std::round (p[0]);
    const double in[2] = { f.inL, f.inR };
    double out[2];
    for (int c = 0; c < 2; ++c)
    {
        const double lfo = std::sin (c * p[5] * pi / 180.0 + 2.0 * pi * mainPhase);
        // The sweep spans 3 * p[2] octaves either way: p[4] = 800 and p[2] = 1 give 100 to 6400
        // Hz. The clamp keeps tan() short of its pole at sr / 2, so |a| stays below 1 and the
        // all-pass stages stay stable.
        double freq = p[4] * std::pow (2.0, 3.0 * p[2] * lfo);
        freq = std::min (std::max (freq, 20.0), 0.4 * sr);
        const double t = std::tan (pi * freq / sr);
        const double a = (1.0 - t) / (1.0 + t);
        double x = in[c] + p[3] * phaserFeedback[c];
        for (int k = 0; k < n; ++k)
        {
            const double y = phaser[c][k] - a * x;
            phaser[c][k] = (float) (x + a * y);
            x = y;
        }
        phaserFeedback[c] = (float) x;
        out[c] = x;
    }
    f.wetL = out[0];
    f.wetR = out[1];
}

void TimeReadingEngine::rotor (Frame& f)
{
    const float* p = f.p;
    const double target = p[0] >= 0.5 ? 6.3 : 0.75;
    // The speed glides with a time constant of p[1] seconds: from 0.75 towards 6.3 Hz it reaches
    // about 4.26 Hz in that time. After prepare() it starts from 0.
    rotorSpeed = rotorSpeed + (target - rotorSpeed) * (1.0 - std::exp (-1.0 / (p[1] * sr)));
    advance (mainPhase, rotorSpeed, sr);
    advance (drumPhase, 0.78 * rotorSpeed, sr);

    const double x = std::tanh ((f.inL + f.inR) * 0.5 * p[5]) / p[5];
    const double low = lowPass (damping[0], x, dampingCoefficient (p[4], sr));
    const double high = x - low;

    const double H = 2.0 * pi * mainPhase, D = 2.0 * pi * drumPhase, m = p[3];
    const double h1 = longLines[0].read (ms (3.0 + 1.2 * m * std::sin (H), sr));
    const double d1 = longLines[1].read (ms (4.0 + 0.4 * m * std::sin (D), sr));
    const double h2 = longLines[0].read (ms (3.0 + 1.2 * m * std::sin (H + pi), sr));
    const double d2 = longLines[1].read (ms (4.0 + 0.4 * m * std::sin (D + pi), sr));
    longLines[0].write (high);
    longLines[1].write (low);

    const double b = p[2];
    f.wetL = (1.0 + 0.25 * m * std::sin (D)) * d1 * 2.0 * (1.0 - b) + (1.0 + 0.5 * m * std::sin (H)) * h1 * 2.0 * b;
    f.wetR = (1.0 + 0.5 * m * std::sin (H + pi)) * h2 * 2.0 * b + (1.0 + 0.25 * m * std::sin (D + pi)) * d2 * 2.0 * (1.0 - b);
}

void TimeReadingEngine::tremolo (Frame& f)
{
    const float* p = f.p;
    advance (mainPhase, p[0], sr);
    const double T = 2.0 * pi * mainPhase;
    const double offset = p[4] >= 0.5 ? pi : p[3] * pi / 180.0;
    auto gain = [p] (double t)
    {
        // The divisor is 1 + p[1] * (1/3 + 1/5), the most the three sines could add up to, so lfo
        // stays within -1 to 1 and the gain between 1 - p[2] and 1.
        const double lfo = (std::sin (t) + p[1] * std::sin (3.0 * t) / 3.0 + p[1] * std::sin (5.0 * t) / 5.0) / (1.0 + 0.5333333333333333 * p[1]);
        return 1.0 - p[2] * (lfo + 1.0) / 2.0;
    };
    f.wetL = gain (T) * f.inL;
    f.wetR = gain (T + offset) * f.inR;
}

void TimeReadingEngine::widthTool (Frame& f)
{
    const float* p = f.p;
    const double mid = (f.inL + f.inR) / 2.0, side = (f.inL - f.inR) / 2.0;
    const double ls = lowPass (damping[0], side, dampingCoefficient (p[2], sr));
    // Taking p[1] of the low-passed side away narrows mainly the lows; the mid is left alone until
    // the gain g.
    const double side2 = (side - ls * p[1]) * p[0];
    const double g = std::pow (10.0, p[4] / 20.0);
    f.wetL = (mid + side2) * g;
    f.wetR = (mid - side2) * g;
    balance (f.wetL, f.wetR, p[3]);
}

void TimeReadingEngine::doubler (Frame& f)
{
    const float* p = f.p;
    const double B = ms (p[1], sr), W = ms (p[3], sr);
    const double in[2] = { f.inL, f.inR };
    // A phase step of (1 - ratio) / W changes the delay by 1 - ratio samples a frame, so the line
    // is read at ratio times its recording speed: p[0] = 12 gives 0.9931 left and 1.0070 right.
    // grainRead() fades each tap to zero at its own wrap, which hides the jump.
    const double ratio[2] = { std::pow (2.0, -p[0] / 1200.0), std::pow (2.0, p[0] / 1200.0) };
    double y[2];
    for (int v = 0; v < 2; ++v)
    {
        // The voice phase wraps into [0, 1) like every phase here, so the taps stay inside the window.
        voicePhase[v] = frac (voicePhase[v] + (1.0 - ratio[v]) / W);
        y[v] = grainRead (grainLines[v], voicePhase[v], W, B);
        grainLines[v].write (in[v]);
    }
    const double mid = (y[0] + y[1]) / 2.0, side = (y[0] - y[1]) / 2.0 * p[2];
    f.wetL = mid + side;
    f.wetR = mid - side;
    balance (f.wetL, f.wetR, p[4]);
}

void TimeReadingEngine::shifter (Frame& f)
{
    const float* p = f.p;
    const int h = hilbertIndex;
    const double in[2] = { f.inL, f.inR };
    double dry[2], wet[2];
    for (int c = 0; c < 2; ++c)
    {
        hilbertHistory[c][h] = (float) in[c];
        double Q = 0.0;
        // Even taps are zero, so the sum steps over them. Adding 129 keeps the ring index from
        // going negative: h = 0 and k = 127 give 2.
        for (int k = 1; k <= 127; k += 2)
            Q += hilbert[k] * hilbertHistory[c][(h - k + 129) % 129];
        // The centre tap, 64 frames old, matches the filter's delay; using it as the dry signal
        // too keeps the mix aligned.
        const double I = hilbertHistory[c][(h - 64 + 129) % 129];
        dry[c] = I;
        advance (voicePhase[c], c == 0 ? (double) p[0] + p[1] : (double) p[0] + p[1] + p[3], sr);
        const double s = std::sin (2.0 * pi * voicePhase[c]), co = std::cos (2.0 * pi * voicePhase[c]);
        const double r = I * co;
        // I * cos - Q * sin keeps one sideband, which shifts the spectrum by the voice frequency;
        // p[2] = 1 leaves ring modulation with both sidebands.
        wet[c] = ((r - Q * s) * (1.0 - p[2]) + r * p[2]) * std::pow (10.0, p[4] / 20.0);
    }
    hilbertIndex = (h + 1) % 129;
    f.dryL = dry[0];
    f.dryR = dry[1];
    f.wetL = wet[0];
    f.wetR = wet[1];
}

} // namespace kyvreference::timereading
