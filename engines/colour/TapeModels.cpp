#include "ColourEngine.h"

#include <cmath>

namespace kyvsuite
{

// Tape transport of the multitrack and cassette models: the input goes into the tape line; the
// dry signal is read exactly one latency back, the tape signal around it by wow and flutter.
// Both channels share the modulation, so the stereo image does not wander.
void ColourEngine::tapeTransport (Frame& f, float depth, float tape[2]) noexcept
{
    for (int c = 0; c < 2; ++c)
        tapeDelay[c][tapeWrite] = f.in[c];

    const float slow = std::sin (static_cast<float> (twoPi * 0.8 * f.clock));
    const float fast = std::sin (static_cast<float> (twoPi * 7.3 * f.clock));
    const float m = slow + 0.15f * fast;
    const float swing = static_cast<float> (0.001 * sampleRate) * depth * m;
    const double delay = static_cast<double> (latencySamples) + static_cast<double> (swing);

    for (int c = 0; c < 2; ++c)
    {
        f.dry[c] = wholeRead (tapeDelay[c], tapeWrite, static_cast<uint64_t> (latencySamples));
        tape[c] = fractionalRead (tapeDelay[c], tapeWrite, delay);
    }
    tapeWrite = tapeWrite + 1 == tapeDelay[0].size() ? 0 : tapeWrite + 1;
}

// 21: tape saturation with bias, a speed-dependent tone low-pass and an HF trim that restores
// (or cuts) what the low-pass took.
void ColourEngine::processSpoolin (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float bias = 0.2f * p[2];
    const float biasTanh = offsetTanh (bias, [] (float b) { return tanh (b); });
    const float k = pole (poleC, static_cast<double> (250.0f * p[1] + 7000.0f));
    const float trim = cachedGain (gainA, p[4]) - 1.0f;

    shaperRun (
        f, count, [&] (Frame& frame, float* tape) { tapeTransport (frame, p[3], tape); }, biasedTanh (d, bias, biasTanh),
        [&] (Frame& frame, const float* y)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float l = onePole (postC[c], y[c], k);
                frame.wet[c] = dcBlock (c, l + trim * (y[c] - l));
            }
        });
}

// 22: mastering tape: soft tanh, a head bump below 90 Hz and a high trim above 6500 Hz.
void ColourEngine::processTapford (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float softness = p[3];
    const float divisor = softness * d.rootG;
    const float air = cachedGain (gainA, p[2]) - 1.0f;
    const float bump = cachedGain (gainB, p[1]) - 1.0f;

    shaperRun (f, count, inputAsIs, scaledTanh (d.g, softness, divisor),
               [&] (Frame& frame, const float* y)
               {
                   for (int c = 0; c < 2; ++c)
                   {
                       const float z = onePole (preA[c], y[c], pole90);
                       const float l = onePole (postC[c], y[c], pole6500);
                       frame.wet[c] = dcBlock (c, y[c] + air * (y[c] - l) + bump * z);
                   }
               });
}

// 23: cassette: age drives harder and narrows the bandwidth; hiss from the shared noise.
void ColourEngine::processNimbrel (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float age = 1.0f + p[1];
    const float k = pole (poleC, static_cast<double> ((1.0f - 0.4f * p[1]) * p[4]));

    shaperRun (
        f, count, [&] (Frame& frame, float* tape) { tapeTransport (frame, (p[1] + 0.3f) * p[3], tape); }, scaledTanh (d.g, age, d.rootG),
        [&] (Frame& frame, const float* y)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float l = onePole (postC[c], y[c], k);
                const float n = noise();
                frame.wet[c] = dcBlock (c, l + n * p[2] * 0.003f);
            }
        });
}

} // namespace kyvsuite
