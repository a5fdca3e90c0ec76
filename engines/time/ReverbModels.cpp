#include "TimeEngine.h"

#include <cmath>

namespace kyvsuite
{

using namespace timeblocks;

// Ids 31 to 35 and 40: the six reverbs. Each shares the front end below (predelay, damping step,
// the slow modulation phase) and ends in the width stage; in between, its own network.

void TimeEngine::fixDiffuserTaps() noexcept
{
    double* d = diffuserDelays;
    for (int k = 0; k < 12; ++k)
        d[k] = (double) NAN;
    switch (modelId)
    {
        case 31: case 34: case 40: // the network's input diffusers
            d[0] = 0.0037 * sampleRate;
            d[1] = 0.0061 * sampleRate;
            break;
        case 32: // two in series per side, then one in each loop
            d[0] = 0.0047 * sampleRate;
            d[1] = 0.0093 * sampleRate;
            d[2] = 0.006 * sampleRate;
            d[3] = 0.0114 * sampleRate;
            d[4] = samples (23.0);
            d[5] = samples (29.0);
            break;
        case 33: // four per waveguide, spaced wider on each
            for (int i = 0; i < 3; ++i)
            {
                const double spacing = 0.17 + 0.13 * i;
                for (int m = 0; m < 4; ++m)
                    d[4 * i + m] = samples (0.35 + m * spacing);
            }
            break;
        case 35: // two in series per side
            d[0] = 0.0127 * sampleRate;
            d[1] = 0.0043 * sampleRate;
            d[2] = 0.0147 * sampleRate;
            d[3] = 0.0053 * sampleRate;
            break;
        default: break;
    }
    for (int k = 0; k < 12; ++k)
        if (std::isfinite (d[k]))
            diffuserTaps[k] = diffuserLines[k].fixTap (d[k]);
}

TimeEngine::ReverbInput TimeEngine::reverbFrontEnd (const Frame& f, double predelayMs, double dampingHz) noexcept
{
    float left = f.inLeft, right = f.inRight;
    if (predelayMs >= 0.001)
    {
        const double d = samples (predelayMs);
        left = longLines[0].read (d);
        right = longLines[1].read (d);
    }
    // Written whatever the predelay, so that turning it up later finds the recent past in place.
    longLines[0].write (f.inLeft);
    longLines[1].write (f.inRight);
    advancePhase (modulationPhase, 0.19, sampleRate);
    return { left, right, dampingStep (dampingHz, sampleRate) };
}

// A Householder reflection of the damped line outputs plus the diffused input, even lines fed from
// the left and odd ones from the right. The reflection is orthogonal and every line's gain is its
// decay gain, so each line falls by 60 dB in the decay time whatever its length.
void TimeEngine::feedbackNetwork (const ReverbInput& in, int lines, double firstMs, double spacingMs, double size,
                                  double decay, float diffusion, float shimmerFeedback, float shift,
                                  float& outLeft, float& outRight) noexcept
{
    const float diffused[2] = { diffuse (0, in.left, diffusion),
                                diffuse (1, in.right, diffusion) };

    double delays[8];
    float damped[8];
    float sum = 0.0f;
    for (int k = 0; k < lines; ++k)
    {
        delays[k] = samples ((firstMs + spacingMs * k) * size);
        damped[k] = lowPass (dampingStates[k], tankLines[k].read (delays[k]), in.dampingStep);
        sum += damped[k];
    }
    const float reflected = 2.0f * sum / (float) lines;

    float out[2] = { 0.0f, 0.0f };
    if (shimmerFeedback < 0.0f)
    {
        for (int k = 0; k < lines; ++k)
        {
            const float g = decayGains[k] (delays[k], decay, sampleRate);
            tankLines[k].write (g * (damped[k] - reflected) + 0.3f * diffused[k % 2]);
            out[k % 2] += 0.4f * damped[k];
        }
    }
    else
    {
        // The mean of the damped outputs comes back through the grain reader, shifted in pitch, and
        // is fed to the lines with alternating signs; the reflection gives up the same share.
        const double window = 0.06 * sampleRate;
        const double ratio = pitchRatio (shift);
        voicePhases[0] = fractionalPart (voicePhases[0] + (1.0 - ratio) / window);
        const float z = grainRead (grainLines[0], voicePhases[0], window, 0.002 * sampleRate) * shimmerFeedback;
        grainLines[0].write (sum / 8.0f);

        for (int k = 0; k < lines; ++k)
        {
            const float g = decayGains[k] (delays[k], decay, sampleRate);
            const float shimmer = k % 2 == 0 ? -z : z;
            tankLines[k].write (g * ((damped[k] - reflected) * (1.0f - shimmerFeedback) + shimmer) + 0.3f * diffused[k % 2]);
            out[k % 2] += 0.4f * damped[k];
        }
    }
    outLeft = out[0];
    outRight = out[1];
}

// Id 31: the eight-line network. p0 size, p1 decay, p2 predelay, p3 damping, p4 diffusion, p5 width.
void TimeEngine::processVaultis (Frame& f) noexcept
{
    const float* p = f.p;
    const auto in = reverbFrontEnd (f, p[2], p[3]);
    feedbackNetwork (in, 8, 23.0, 9.71, p[0], p[1], p[4], -1.0f, 0.0f, f.wetLeft, f.wetRight);
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 32: two cross-coupled loops, each a modulated delay, damping, decay gain and an all-pass, fed
// from a diffused input. p0 decay, p1 diffusion, p2 predelay, p3 damping, p4 modulation, p5 width.
void TimeEngine::processSheeton (Frame& f) noexcept
{
    const float* p = f.p;
    const auto in = reverbFrontEnd (f, p[2], p[3]);
    const float diffusion = p[1];
    const double decay = p[0];

    const float dL = diffuse (1, diffuse (0, in.left, diffusion), diffusion);
    const float dR = diffuse (3, diffuse (2, in.right, diffusion), diffusion);

    // Each tap swings by up to 0.6 ms, a quarter cycle apart.
    const double swing = samples (p[4] * 0.6);
    const float a = tankLines[0].read (0.079 * sampleRate + std::sin (2.0 * M_PI * modulationPhase) * swing);
    const float b = tankLines[1].read (0.093 * sampleRate + std::sin (2.0 * M_PI * (modulationPhase + 0.25)) * swing);
    const float la = lowPass (dampingStates[0], a, in.dampingStep);
    const float lb = lowPass (dampingStates[1], b, in.dampingStep);

    const float g0 = decayGains[0] (0.079 * sampleRate + 0.029 * sampleRate, decay, sampleRate);
    tankLines[0].write (diffuse (4, g0 * lb + 0.5f * dL, diffusion));
    f.wetLeft = la + 0.3f * tankLines[1].read (samples (39.0));

    const float g1 = decayGains[1] (0.093 * sampleRate + 0.029 * sampleRate, decay, sampleRate);
    tankLines[1].write (diffuse (5, g1 * la + 0.5f * dR, diffusion));
    f.wetRight = lb + 0.3f * tankLines[0].read (samples (46.0));

    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 33: three waveguides, each a delay, a soft-clipped feedback and four dispersing all-passes,
// fed from both raw inputs. p0 tension, p1 decay, p2 tone, p3 dispersion, p4 drive, p5 width.
void TimeEngine::processCoilby (Frame& f) noexcept
{
    const float* p = f.p;
    const auto in = reverbFrontEnd (f, 0.0, p[2]);
    const double decay = p[1];
    const float dispersion = p[3];
    const float drive = p[4];
    const float feed = (f.inLeft + f.inRight) * 0.3f;

    // The waveguides share no line or state: all three soft clips run first, back to back.
    float y[3], v[3];
    for (int i = 0; i < 3; ++i)
    {
        const double delay = samples ((31.0 + 13.0 * i) * (1.35 - 0.7 * p[0]));
        y[i] = tankLines[i].read (delay);
        const float damped = lowPass (dampingStates[i], y[i], in.dampingStep);
        const float g = decayGains[i] (delay, decay, sampleRate);
        v[i] = std::tanh ((feed + g * damped) * drive) / drive;
    }
    for (int i = 0; i < 3; ++i)
    {
        for (int m = 0; m < 4; ++m)
            v[i] = diffuse (4 * i + m, v[i], dispersion);
        tankLines[i].write (v[i]);
    }

    f.wetLeft = 0.5f * y[0] - 0.25f * y[1] + 0.5f * y[2];
    f.wetRight = -0.25f * y[0] + 0.5f * y[1] + 0.5f * y[2];
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 34: six image taps on the predelay lines, blended with a short four-line network.
// p0 size, p1 early / late, p2 damping, p3 decay, p4 predelay, p5 width.
void TimeEngine::processAttison (Frame& f) noexcept
{
    const float* p = f.p;
    const double size = p[0];
    const double predelay = p[4];
    const auto in = reverbFrontEnd (f, predelay, p[2]);

    float lateLeft, lateRight;
    feedbackNetwork (in, 4, 11.0, 6.83, size, p[3], 0.65f, -1.0f, 0.0f, lateLeft, lateRight);

    // Read after this frame's input was written.
    float tapsLeft = 0.0f, tapsRight = 0.0f;
    for (int j = 0; j < 6; ++j)
    {
        const float weight = 0.24f - 0.025f * (float) j;
        tapsLeft += weight * longLines[j % 2].read (samples ((3.1 + 4.7 * j) * size + predelay));
        tapsRight += weight * longLines[(j + 1) % 2].read (samples ((4.8 + 4.7 * j) * size + predelay));
    }

    const float late = p[1];
    f.wetLeft = tapsLeft * (1.0f - late) + lateLeft * late;
    f.wetRight = tapsRight * (1.0f - late) + lateRight * late;
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

// Id 35: eight modulated combs, their raw outputs summed per side and diffused by two all-passes.
// p0 size, p1 decay, p2 modulation, p3 width, p4 damping, p5 predelay.
void TimeEngine::processNavelle (Frame& f) noexcept
{
    const float* p = f.p;
    const double size = p[0];
    const double decay = p[1];
    const auto in = reverbFrontEnd (f, p[5], p[4]);
    const float feed[2] = { 0.22f * in.left, 0.22f * in.right };
    const double swing = samples (p[2] * 0.7);

    double delays[8], angles[8];
    for (int k = 0; k < 8; ++k)
    {
        delays[k] = samples ((41.0 + 7.91 * k) * size);
        angles[k] = 2.0 * M_PI * (modulationPhase + 0.137 * k);
    }
    DelayLine::ReadPoint points[8];
    locateModulated (tankLines, delays, angles, swing, points, 8);

    float out[2] = { 0.0f, 0.0f };
    for (int k = 0; k < 8; ++k)
    {
        const float y = tankLines[k].at (points[k]);
        const float damped = lowPass (dampingStates[k], y, in.dampingStep);
        tankLines[k].write (damped * decayGains[k] (delays[k], decay, sampleRate) + feed[k % 2]);
        out[k % 2] += 0.35f * y;
    }

    f.wetLeft = diffuse (1, diffuse (0, out[0], 0.65f), 0.55f);
    f.wetRight = diffuse (3, diffuse (2, out[1], 0.65f), 0.55f);
    widthStage (f.wetLeft, f.wetRight, p[3]);
}

// Id 40: the eight-line network with a pitch-shifted feedback path.
// p0 shift, p1 decay, p2 shimmer feedback, p3 damping, p4 size, p5 width.
void TimeEngine::processGlintar (Frame& f) noexcept
{
    const float* p = f.p;
    const auto in = reverbFrontEnd (f, 0.0, p[3]);
    feedbackNetwork (in, 8, 23.0, 9.71, p[4], p[1], 0.65f, p[2], p[0], f.wetLeft, f.wetRight);
    widthStage (f.wetLeft, f.wetRight, p[5]);
}

} // namespace kyvsuite
