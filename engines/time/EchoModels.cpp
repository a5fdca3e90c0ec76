#include "TimeEngine.h"

#include <cmath>

namespace kyvsuite
{

using namespace timeblocks;

// Ids 36 to 39: the echoes. All four advance the slow modulation phase at 0.37 Hz every frame
// (only the tape echo reads it). Ids 36 to 38 keep a left and a right delay on long lines 0 and 1
// with a damping low-pass in each feedback path and end in the width stage; 39 reads four taps
// from one mono line. Every read comes before the frame's writes, so a delay of D ms is heard
// D ms later.

// Id 36: wow swings the delay by up to 2 ms (the right side 0.11 cycle later) and the loop
// saturates through tanh, harder with Age.
// p0 time, p1 feedback, p2 age, p3 tone, p4 wow, p5 width.
void TimeEngine::processLoopwin (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, 0.37, sampleRate);
    const double swing = 2.0 * p[2] * p[4];
    const float yL = longLines[0].read (samples (p[0] + std::sin (2.0 * M_PI * modulationPhase) * swing));
    const float yR = longLines[1].read (samples (p[0] + std::sin (2.0 * M_PI * (modulationPhase + 0.11)) * swing));
    const float step = dampingStep (p[3], sampleRate);

    const float drive = 3.0f * p[2] + 1.0f;
    const float lL = lowPass (dampingStates[0], yL, step);
    longLines[0].write (std::tanh ((lL * p[1] + f.inLeft) * drive) / drive);
    const float lR = lowPass (dampingStates[1], yR, step);
    longLines[1].write (std::tanh ((lR * p[1] + f.inRight) * drive) / drive);

    f.wetLeft = yL;
    f.wetRight = yR;
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 37: a 1024-stage bucket brigade approximated by a sample-and-hold clocked at 1024 stages per
// delay time, a clock-dependent low-pass, clock noise and a saturating loop.
// p0 time, p1 feedback, p2 clock colour, p3 tone, p4 clock noise, p5 width.
void TimeEngine::processPailor (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, 0.37, sampleRate);
    const double delay = samples (p[0]);
    const float yL = longLines[0].read (delay);
    const float yR = longLines[1].read (delay);

    double clock = 1024000.0 / p[0];
    if (clock < 1000.0) clock = 1000.0;
    if (clock > sampleRate) clock = sampleRate;
    bucketClockPhase += clock / sampleRate;
    if (bucketClockPhase >= 1.0)
    {
        bucketClockPhase -= 1.0;
        bucketHold[0] = yL;
        bucketHold[1] = yR;
    }

    const double clockFilter = (0.45 - 0.3 * p[2]) * clock;
    const float step = dampingStep (clockFilter < p[3] ? clockFilter : (double) p[3], sampleRate);

    const float colour = p[2];
    const float lL = lowPass (dampingStates[0], colour * bucketHold[0] + (1.0f - colour) * yL, step);
    longLines[0].write (std::tanh (nextNoise() * p[4] + lL * p[1] + f.inLeft));
    const float lR = lowPass (dampingStates[1], colour * bucketHold[1] + (1.0f - colour) * yR, step);
    longLines[1].write (std::tanh (nextNoise() * p[4] + lR * p[1] + f.inRight));

    f.wetLeft = lL;
    f.wetRight = lR;
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 38: free left and right times; Crossfeed sends each echo into the other side's line
// (1 is ping-pong, 0 two independent echoes).
// p0 time L, p1 time R, p2 feedback, p3 crossfeed, p4 damping, p5 width.
void TimeEngine::processTwinfall (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, 0.37, sampleRate);
    const float yL = longLines[0].read (samples (p[0]));
    const float yR = longLines[1].read (samples (p[1]));
    const float step = dampingStep (p[4], sampleRate);

    const float cross = p[3];
    const float lL = lowPass (dampingStates[0], (1.0f - cross) * yL + cross * yR, step);
    longLines[0].write (lL * p[2] + f.inLeft);
    const float lR = lowPass (dampingStates[1], (1.0f - cross) * yR + cross * yL, step);
    longLines[1].write (lR * p[2] + f.inRight);

    f.wetLeft = yL;
    f.wetRight = yR;
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 39: four taps on one mono line, each with its own time, gain and equal-power pan, scaled
// together by one plus the sum of the absolute gains; their mean is damped and fed back.
// Tap t (0 to 3): p(3t) time, p(3t + 1) gain, p(3t + 2) pan; p12 feedback, p13 damping.
void TimeEngine::processEcholm (Frame& f) noexcept
{
    const float* p = f.p;
    advancePhase (modulationPhase, 0.37, sampleRate);
    const float scale = 1.0f + std::fabs (p[1]) + std::fabs (p[4]) + std::fabs (p[7]) + std::fabs (p[10]);

    float sumLeft = 0.0f, sumRight = 0.0f;
    for (int t = 0; t < 4; ++t)
    {
        const float v = longLines[0].read (samples (p[3 * t])) * p[3 * t + 1] / scale;
        const float pan = p[3 * t + 2];
        sumLeft += std::sqrt ((1.0f - pan) * 0.5f) * v;
        sumRight += std::sqrt ((1.0f + pan) * 0.5f) * v;
    }

    const float l = lowPass (dampingStates[0], (sumLeft + sumRight) * 0.5f, dampingStep (p[13], sampleRate));
    longLines[0].write (l * p[12] + (f.inLeft + f.inRight) * 0.5f);

    f.wetLeft = sumLeft;
    f.wetRight = sumRight;
}

} // namespace kyvsuite
