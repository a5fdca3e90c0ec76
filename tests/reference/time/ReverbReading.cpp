// The reverbs (31 to 35 and 40): a shared front end (predelay, damping, slow oscillator), each
// model's core, and the width stage.
#include "reference/time/TimeReadingEngine.h"

#include <cmath>

namespace kyvreference::timereading
{

// Sorts each model's own parameter order into common roles. A role without a control gets a
// constant, such as size 1, diffusion 0.65 or modulation 0. Parameters absent from a row are read
// by the core itself, as spring() does with p[0], p[3] and p[4].
TimeReadingEngine::ReverbRoles TimeReadingEngine::rolesOf (const float* p) const
{
    switch (modelId)
    {
        case 31: return { p[0], p[1], p[2], p[3], p[4], 0.0, p[5] };
        case 32: return { 1.0, p[0], p[2], p[3], p[1], p[4], p[5] };
        case 33: return { 1.0, p[1], 0.0, p[2], 0.65, 0.0, p[5] };
        case 34: return { p[0], p[3], p[4], p[2], 0.65, 0.0, p[5] };
        case 35: return { p[0], p[1], p[5], p[4], 0.65, p[2], p[3] };
        default: return { p[4], p[1], 0.0, p[3], 0.65, 0.0, p[5] }; // 40
    }
}

void TimeReadingEngine::reverb (Frame& f)
{
    const ReverbRoles r = rolesOf (f.p);
    double pL = f.inL, pR = f.inR;
    // Line::read() cannot go below one sample, so a predelay near zero has to skip the line to
    // stay undelayed. The lines are written regardless, because model 34 takes its early taps from
    // them.
    if (! (r.predelay < 0.001))
    {
        pL = longLines[0].read (ms (r.predelay, sr));
        pR = longLines[1].read (ms (r.predelay, sr));
    }
    longLines[0].write (f.inL);
    longLines[1].write (f.inR);
    const double k = dampingCoefficient (r.damping, sr);
    advance (mainPhase, 0.19, sr);

    double oL = 0.0, oR = 0.0;
    switch (modelId)
    {
        case 32: plate (f, r, pL, pR, k, oL, oR); break;
        case 33: spring (f, r, k, oL, oR); break;
        case 35: hall (f, r, pL, pR, k, oL, oR); break;
        default: network (f, r, pL, pR, k, oL, oR); break;
    }
    width (oL, oR, r.width);
    f.wetL = oL;
    f.wetR = oR;
}

void TimeReadingEngine::network (Frame& f, const ReverbRoles& r, double pL, double pR, double k, double& oL, double& oR)
{
    const float* p = f.p;
    const int n = modelId == 34 ? 4 : 8;
    const double d[2] = { diffuserLines[0].allPass (pL, 0.0037 * sr, r.diffusion),
                          diffuserLines[1].allPass (pR, 0.0061 * sr, r.diffusion) };
    double D[8], l[8], S = 0.0;
    // All lines are read before the first is written, since the reflection needs their sum S.
    for (int i = 0; i < n; ++i)
    {
        D[i] = ms ((n == 8 ? 23.0 + 9.71 * i : 11.0 + 6.83 * i) * r.size, sr);
        l[i] = lowPass (damping[i], tankLines[i].read (D[i]), k);
        S += l[i];
    }

    double z = 0.0;
    if (modelId == 40)
    {
        const double W = 0.06 * sr;
        // At p[0] = 12 the ratio is 2, so the delay shrinks by one sample a frame and crosses the
        // 60 ms window in 60 ms.
        voicePhase[0] = frac (voicePhase[0] + (1.0 - std::pow (2.0, p[0] / 12.0)) / W);
        z = grainRead (grainLines[0], voicePhase[0], W, 0.002 * sr) * p[2];
        grainLines[0].write (S / 8.0);
    }

    double o[2] = { 0.0, 0.0 };
    for (int i = 0; i < n; ++i)
    {
        // g loses 60 dB in r.decay seconds: a 23 ms line with a decay of 2 s gets 0.924. The
        // reflection l - 2S/n itself keeps the energy: with n = 4, {1, 0, 0, 0} becomes {0.5,
        // -0.5, -0.5, -0.5}.
        const double g = decayGain (D[i], r.decay, sr);
        // The shimmer replaces the reflection inside the decay gain, so it decays with the loop.
        double reflection = l[i] - 2.0 * S / n;
        if (modelId == 40)
            reflection = (l[i] - 2.0 * S / 8.0) * (1.0 - p[2]) + (i % 2 == 0 ? -z : z);
        tankLines[i].write (g * reflection + 0.3 * d[i % 2]);
        o[i % 2] += 0.4 * l[i];
    }
    oL = o[0];
    oR = o[1];

    if (modelId == 34)
    {
        double tapsL = 0.0, tapsR = 0.0;
        for (int j = 0; j < 6; ++j)
        {
            // These taps read the raw input lines, so the predelay is added here, unscaled by
            // size. Each side starts on its own channel and then alternates, with weights falling
            // from 0.24 to 0.115.
            const double weight = 0.24 - 0.025 * j;
            tapsL += weight * longLines[j % 2].read (ms ((3.1 + 4.7 * j) * r.size + r.predelay, sr));
            tapsR += weight * longLines[(j + 1) % 2].read (ms ((4.8 + 4.7 * j) * r.size + r.predelay, sr));
        }
        oL = tapsL * (1.0 - p[1]) + o[0] * p[1];
        oR = tapsR * (1.0 - p[1]) + o[1] * p[1];
    }
}

// Two tanks feed each other: the damped output of one enters the other. Both are read before
// either write, while the last tap on tank 0 comes after its write, so reordering these lines
// moves a tap by a frame.
void TimeReadingEngine::plate (Frame&, const ReverbRoles& r, double pL, double pR, double k, double& oL, double& oR)
{
    const double g = r.diffusion;
    const double dL = diffuserLines[1].allPass (diffuserLines[0].allPass (pL, 0.0047 * sr, g), 0.0093 * sr, g);
    const double dR = diffuserLines[3].allPass (diffuserLines[2].allPass (pR, 0.006 * sr, g), 0.0114 * sr, g);

    const double a = tankLines[0].read (0.079 * sr + ms (std::sin (2.0 * pi * mainPhase) * r.modulation * 0.6, sr));
    const double b = tankLines[1].read (0.093 * sr + ms (std::sin (2.0 * pi * (mainPhase + 0.25)) * r.modulation * 0.6, sr));
    const double la = lowPass (damping[0], a, k), lb = lowPass (damping[1], b, k);

    const double g0 = decayGain (0.079 * sr + 0.029 * sr, r.decay, sr);
    tankLines[0].write (diffuserLines[4].allPass (g0 * lb + 0.5 * dL, ms (23.0, sr), g));
    oL = la + 0.3 * tankLines[1].read (ms (39.0, sr));

    const double g1 = decayGain (0.093 * sr + 0.029 * sr, r.decay, sr);
    tankLines[1].write (diffuserLines[5].allPass (g1 * la + 0.5 * dR, ms (29.0, sr), g));
    oR = lb + 0.3 * tankLines[0].read (ms (46.0, sr));
}

void TimeReadingEngine::spring (Frame& f, const ReverbRoles& r, double k, double& oL, double& oR)
{
    const float* p = f.p;
    double y[3];
    for (int i = 0; i < 3; ++i)
    {
        // p[0] = 0.5 makes the factor 1, for delays of 31, 44 and 57 ms; a higher p[0] shortens
        // them.
        const double D = ms ((31.0 + 13.0 * i) * (1.35 - 0.7 * p[0]), sr);
        y[i] = tankLines[i].read (D);
        const double l = lowPass (damping[i], y[i], k);
        const double g = decayGain (D, r.decay, sr);
        // The tanh sits inside the loop and holds v to 1 / p[4] before the all-passes, while quiet
        // signals keep unity gain. p[4] must not be zero.
        const double u = std::tanh (((f.inL + f.inR) * 0.3 + g * l) * p[4]);
        double v = u / p[4];
        const double e = 0.17 + 0.13 * i;
        for (int s = 0; s < 4; ++s)
            v = diffuserLines[4 * i + s].allPass (v, ms (0.35 + s * e, sr), p[3]);
        tankLines[i].write (v);
    }
    oL = 0.5 * y[0] - 0.25 * y[1] + 0.5 * y[2];
    oR = -0.25 * y[0] + 0.5 * y[1] + 0.5 * y[2];
}

void TimeReadingEngine::hall (Frame&, const ReverbRoles& r, double pL, double pR, double k, double& oL, double& oR)
{
    const double in[2] = { pL, pR };
    double o[2] = { 0.0, 0.0 };
    // The eight loops do not mix: even ones run left, odd ones right. decayGain() takes the
    // unmodulated D, so the moving read point leaves the loop gain steady.
    for (int i = 0; i < 8; ++i)
    {
        const double D = ms ((41.0 + 7.91 * i) * r.size, sr);
        const double y = tankLines[i].read (D + ms (std::sin (2.0 * pi * (mainPhase + 0.137 * i)) * r.modulation * 0.7, sr));
        const double l = lowPass (damping[i], y, k);
        tankLines[i].write (l * decayGain (D, r.decay, sr) + 0.22 * in[i % 2]);
        o[i % 2] += 0.35 * y;
    }
    oL = diffuserLines[1].allPass (diffuserLines[0].allPass (o[0], 0.0127 * sr, 0.65), 0.0043 * sr, 0.55);
    oR = diffuserLines[3].allPass (diffuserLines[2].allPass (o[1], 0.0147 * sr, 0.65), 0.0053 * sr, 0.55);
}

} // namespace kyvreference::timereading
