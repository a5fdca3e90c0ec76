// The echoes (36 to 39).
#include "reference/time/TimeReadingEngine.h"

#include <cmath>

namespace kyvreference::timereading
{

// Runs feedback delays: each call reads the lines, filters what came out, and writes it back mixed
// with the input. stereoEcho keeps one line per side and chooses among three loops by model;
// fourTaps reads a single line at four times and pans the results. The wet signal is taken before
// the damping filter, except in the clocked loop, which outputs the filtered signal.
void TimeReadingEngine::stereoEcho (Frame& f)
{
    const float* p = f.p;
    advance (mainPhase, 0.37, sr);

    double timeL = p[0], timeR = p[0];
    if (modelId == 36)
    {
        timeL = p[0] + std::sin (2.0 * pi * mainPhase) * 2.0 * p[2] * p[4];
        timeR = p[0] + std::sin (2.0 * pi * (mainPhase + 0.11)) * 2.0 * p[2] * p[4];
    }
    else if (modelId == 38)
        timeR = p[1];
    const double yL = longLines[0].read (ms (timeL, sr));
    const double yR = longLines[1].read (ms (timeR, sr));

    if (modelId == 36)
    {
        const double k = dampingCoefficient (p[3], sr);
        // Dividing by drive again keeps quiet signals at unit gain while lowering the ceiling: at
        // p[2] = 1 the drive is 4 and writes stay within 0.25.
        const double drive = 3.0 * p[2] + 1.0;
        const double lL = lowPass (damping[0], yL, k);
        longLines[0].write (std::tanh ((lL * p[1] + f.inL) * drive) / drive);
        const double lR = lowPass (damping[1], yR, k);
        longLines[1].write (std::tanh ((lR * p[1] + f.inR) * drive) / drive);
        f.wetL = yL;
        f.wetR = yR;
    }
    else if (modelId == 38)
    {
        const double k = dampingCoefficient (p[4], sr);
        // At p[3] = 0 each side feeds itself, at 1 the repeats swap sides.
        const double lL = lowPass (damping[0], (1.0 - p[3]) * yL + p[3] * yR, k);
        longLines[0].write (lL * p[2] + f.inL);
        const double lR = lowPass (damping[1], (1.0 - p[3]) * yR + p[3] * yL, k);
        longLines[1].write (lR * p[2] + f.inR);
        f.wetL = yL;
        f.wetR = yR;
    }
    else
    {
        // Longer times slow the hold clock: p[0] = 500 gives 2048. The cap at sr keeps the phase
        // step at or below 1, so one subtraction is enough to wrap it.
        const double fc = std::min (std::max (1000.0, 1024000.0 / p[0]), sr);
        clockPhase += fc / sr;
        if (clockPhase >= 1.0)
        {
            clockPhase -= 1.0;
            hold[0] = (float) yL;
            hold[1] = (float) yR;
        }
        double freq = (0.45 - 0.3 * p[2]) * fc;
        if (! (freq < p[3]))
            freq = p[3];
        const double k = dampingCoefficient (std::min (freq, 0.45 * sr), sr);
        const double lL = lowPass (damping[0], (double) p[2] * hold[0] + (1.0 - p[2]) * yL, k);
        longLines[0].write (std::tanh (noise (noiseState) * p[4] + lL * p[1] + f.inL));
        const double lR = lowPass (damping[1], (double) p[2] * hold[1] + (1.0 - p[2]) * yR, k);
        longLines[1].write (std::tanh (noise (noiseState) * p[4] + lR * p[1] + f.inR));
        f.wetL = lL;
        f.wetR = lR;
    }
    width (f.wetL, f.wetR, p[5]);
}

void TimeReadingEngine::fourTaps (Frame& f)
{
    const float* p = f.p;
    advance (mainPhase, 0.37, sr);
    // Keeps the summed tap gains below 1: four levels of 1 give 0.2 each.
    const double m = 1.0 + std::fabs (p[1]) + std::fabs (p[4]) + std::fabs (p[7]) + std::fabs (p[10]);
    double left = 0.0, right = 0.0;
    for (int t = 1; t <= 4; ++t)
    {
        const double v = longLines[0].read (ms (p[3 * t - 3], sr)) * p[3 * t - 2] / m;
        const double pan = p[3 * t - 1];
        left += std::sqrt ((1.0 - pan) / 2.0) * v;
        right += std::sqrt ((1.0 + pan) / 2.0) * v;
    }
    // Feedback is the mono mean of the panned taps, so panning also alters how strongly a tap
    // recirculates.
    const double l = lowPass (damping[0], (left + right) / 2.0, dampingCoefficient (p[13], sr));
    longLines[0].write (l * p[12] + (f.inL + f.inR) / 2.0);
    f.wetL = left;
    f.wetR = right;
}

} // namespace kyvreference::timereading
